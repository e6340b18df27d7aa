#pragma once

#include "Lookup.h"
#include "Records.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

namespace tvx::test {

inline const QString kAppId = QStringLiteral("TVXTEST123");
inline const QString kApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// A loopback stand-in for the case-study index, its pictures and its PDFs.
// Every query matches `hitsFor` hits (25 unless told otherwise), paged by the
// request's page and hitsPerPage; a query may be held back for a while.
class CaseStudyIndex
{
public:
    CaseStudyIndex();
    TestServer server;

    void setHits(const QString &query, int count);
    void setDelay(const QString &query, int ms);
    void setStatus(const QString &query, int status);
    // A case study numbered `number` whose PDF is served at /pdf/<file>.
    static PAVO hit(const QString &query, int index, const QString &base);
    QString pdfUrl(const QString &file) const { return server.url(QStringLiteral("/pdf/") + file); }
    QString pictureUrl(const QString &file) const { return server.url(QStringLiteral("/pics/") + file); }

    QList<TestServer::Request> searches() const;
    int searchCount() const { return int(searches().size()); }

private:
    TestServer::Reply answer(const TestServer::Request &r);
    mutable QMutex m_mutex;
    QHash<QString, int> m_hits;
    QHash<QString, int> m_delays;
    QHash<QString, int> m_status;
};

// The long-lived object, with the given texts as the current language file.
bool openHolder(ScreenEnv &env, const QHash<QString, QString> &texts = {});
QHash<QString, QString> englishTexts();

// What a tap on `button` does, by its object name under `scope`.
bool tapNamed(QObject *scope, const QString &name);

} // namespace tvx::test
