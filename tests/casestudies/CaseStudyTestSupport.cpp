/*
 * Plays the case-study index for tests and opens the app's long-lived screen with known texts. The
 * constructor points the settings at a loopback server, whose search handler computes hits from
 * the query and the position, so a test can predict each title, number and PDF address. Tests may
 * change the hit count, delay or status of a query while the server runs; a mutex guards those
 * three maps. openHolder has to succeed before screens that need the app manager or the texts are
 * opened.
 */
#include "CaseStudyTestSupport.h"

#include "AppManager.h"
#include "LocalizationFilesManager.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

namespace tvx::test {

CaseStudyIndex::CaseStudyIndex()
{
    Settings::instance().set(QStringLiteral("SearchHostTemplate"), server.url());
    Settings::instance().set(QStringLiteral("appId"), kAppId);
    Settings::instance().set(QStringLiteral("apiKey"), kApiKey);
    // The handler looks the query up at each request, so counts, delays and statuses set after
    // construction still take effect. It captures this object, which must outlive the requests.
    server.on("GET", "/1/indexes/PAVO", TestServer::Handler([this](const TestServer::Request &r) { return answer(r); }));
    // The PDFs of the first 30 case studies and two pictures.
    for (int i = 0; i < 30; ++i) {
        // Numbers run from 3000 to 3029 and match those made by hit(). A hit at index 30 or above
        // still carries a PDF address, but no file is registered for it here.
        const QByteArray path = "/pdf/PAVO_" + QByteArray::number(3000 + i) + ".pdf";
        TestServer::Reply reply;
        reply.contentType = "application/pdf";
        // The path is written into the body, so each PDF has its own bytes.
        reply.body = "%PDF-1.4\n% case study " + path + "\n%%EOF\n";
        server.get(path, reply);
    }
    for (const char *name : {"/pics/picture-number-four.png", "/pics/picture-number-one.png"}) {
        TestServer::Reply reply;
        reply.contentType = "image/png";
        // The picture test compares the loaded texture with this size of 64 by 36.
        reply.body = pictureBytes("PNG", QColor(20, 140, 60), QSize(64, 36));
        server.get(name, reply);
    }
}

void CaseStudyIndex::setHits(const QString &query, int count)
{
    QMutexLocker lock(&m_mutex);
    m_hits.insert(query, count);
}

void CaseStudyIndex::setDelay(const QString &query, int ms)
{
    QMutexLocker lock(&m_mutex);
    m_delays.insert(query, ms);
}

void CaseStudyIndex::setStatus(const QString &query, int status)
{
    QMutexLocker lock(&m_mutex);
    m_status.insert(query, status);
}

// The id and title count from 1, the number from 3000: query "x" at index 4 gives id 5, number
// 3004, title "x case 5" and a PDF address ending in /pdf/PAVO_3004.pdf.
PAVO CaseStudyIndex::hit(const QString &query, int index, const QString &base)
{
    PAVO p;
    p.id = index + 1;
    p.pavonum = QString::number(3000 + index);
    p.volumenum = QStringLiteral("7");
    p.lang = QStringLiteral("en");
    p.title = QStringLiteral("%1 case %2").arg(query).arg(index + 1);
    p.problem = QStringLiteral("<p>Problem of case %1</p>").arg(index + 1);
    p.pdfurl = base + QStringLiteral("/pdf/PAVO_%1.pdf").arg(p.pavonum);
    return p;
}

TestServer::Reply CaseStudyIndex::answer(const TestServer::Request &r)
{
    const QString query = QString::fromUtf8(r.queryValue("query"));
    int count = 25, delay = 0, status = 200;
    {
        // The lock covers only the three lookups, so a setter does not wait while an answer is
        // built. A query without an entry gets 25 hits, no delay and status 200.
        QMutexLocker lock(&m_mutex);
        count = m_hits.value(query, 25);
        delay = m_delays.value(query, 0);
        status = m_status.value(query, 200);
    }
    // A hitsPerPage that is zero or not a number becomes 1, which keeps the nbPages division below
    // from dividing by zero.
    const int perPage = qMax(1, r.queryValue("hitsPerPage").toInt());
    const int page = r.queryValue("page").toInt();
    QJsonArray hits;
    const QString base = server.url();
    // Pages count from 0. With 25 hits and 10 per page, page 2 runs from index 20 to 24, and page
    // 3 is empty.
    for (int i = page * perPage; i < qMin(count, (page + 1) * perPage); ++i) {
        const PAVO p = hit(query, i, base);
        hits.append(QJsonObject{{"id", p.id}, {"volumenum", p.volumenum}, {"pavonum", p.pavonum}, {"lang", p.lang},
                                {"title", p.title}, {"problem", p.problem}, {"pdfurl", p.pdfurl}});
    }
    // nbPages rounds up: 25 hits at 10 per page give (25 + 9) / 10 = 3, and no hits give 0.
    const QJsonObject body{{"hits", hits},
                           {"nbHits", count},
                           {"page", page},
                           {"nbPages", (count + perPage - 1) / perPage},
                           {"hitsPerPage", perPage},
                           {"query", query}};
    // Any status but 200 replaces the hits with an error message; the delay below applies to both
    // kinds of answer.
    TestServer::Reply reply = status == 200 ? TestServer::json(QJsonDocument(body).toJson(QJsonDocument::Compact))
                                            : TestServer::json(R"({"message":"Service unavailable"})", status);
    reply.delayMs = delay;
    return reply;
}

QList<TestServer::Request> CaseStudyIndex::searches() const
{
    QList<TestServer::Request> out;
    // PDF and picture requests are left out, so searchCount() counts searches alone.
    for (const auto &r : server.requests())
        if (r.path == "/1/indexes/PAVO")
            out.append(r);
    return out;
}

QHash<QString, QString> englishTexts()
{
    return {{"lblPAVOSearch", "Case study search"},
            {"of", "of"},
            {"About", "About"},
            {"lblNoRecordsFound", "No records found"},
            {"lblVolume", "Volume"},
            {"lblPAVOSearchUnavailable", "Search is unavailable, try again"},
            {"lblPAVOSaveFailed", "Could not save"},
            {"lblRelatedPAVOs", "Related case studies"},
            {"lblMoreRelatedPAVOs", "More case studies"},
            {"lblPAVODescriptionTooShort", "Description too short"},
            {"lblPAVOPhotoMissing", "Photo {0} is missing"},
            {"lblPAVONoCamera", "No camera"},
            {"lblPAVOPhotosSavedIn", "Photos are in:"},
            {"lblPAVOPhotoUnreadable", "Unreadable picture"},
            {"lblPAVOShared", "Handed on"}};
}

bool openHolder(ScreenEnv &env, const QHash<QString, QString> &texts)
{
    if (!env.openScreen(QStringLiteral("FixtureCaseStudiesHolder")))
        return false;
    // Gives the opened screen one frame before the two managers are looked up.
    stepFrames(1);
    auto *loc = LocalizationFilesManager::find();
    if (!AppManager::find() || !loc)
        return false;
    // Each text is wrapped in an object of its own, as in {"of": {"Text": "of"}}. Without texts
    // the current language becomes an empty object.
    QJsonObject doc;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        doc.insert(it.key(), QJsonObject{{"Text", it.value()}});
    loc->setCurrentLocalization(QJsonDocument(doc));
    return true;
}

bool tapNamed(QObject *scope, const QString &name)
{
    QObject *b = findNamed(scope, name);
    if (!b || !b->property("enabled").toBool())
        return false;
    // Emits the button's signal directly, without a pointer event, so position and overlap play no
    // part. True means the button was found and enabled, not that something reacted.
    QMetaObject::invokeMethod(b, "clicked");
    return true;
}

} // namespace tvx::test
