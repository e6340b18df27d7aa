/*
 * Sets up the surroundings a test needs to open the product page: a local server answering for the
 * API and the media site, feed objects and PDF bytes to serve from it, and a language file.
 * openPage() works in a fixed order: holder screen, texts, current product, then the page, because
 * the later steps use the AppManager that the first has confirmed. The lookups below it walk from
 * the page's controller to its document groups and their links, and documentsShown() steps frames
 * until the expected number of groups stands.
 */
#include "ProductPageSupport.h"

#include "AppManager.h"
#include "Controller.h"
#include "LocalizationFilesManager.h"
#include "Log.h"
#include "Lookup.h"
#include "PreferenceStore.h"
#include "Screens.h"
#include "Settings.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace tvx::test {

ProductSite::ProductSite()
{
    // Both settings point at the one server, so API and media requests are told apart by their
    // paths alone.
    Settings::instance().set("ProductApiHost", server.url());
    Settings::instance().set("ProductMediaHost", server.url());
    // The handlers read the members through `this` at the time of each request, so a test can
    // assign a new reply after construction and the next request gets it. For the same reason the
    // object has to stay where it was built.
    server.on("GET", "/api/", TestServer::Handler([this](const TestServer::Request &) { return documents; }));
    server.on("GET", "/wp-json/wp/v2/product_image",
              TestServer::Handler([this](const TestServer::Request &) { return idLookup; }));
    server.on("GET", "/wp-json/wp/v2/media", TestServer::Handler([this](const TestServer::Request &) { return media; }));
    server.on("POST", "/login/", TestServer::Handler([this](const TestServer::Request &) { return login; }));
}

void ProductSite::servePdf(const QString &file, const QByteArray &bytes, int status, bool drop)
{
    TestServer::Reply reply;
    reply.status = status;
    reply.body = bytes;
    reply.contentType = "application/pdf";
    reply.dropMidBody = drop;
    server.get("/docs/" + file.toUtf8(), reply);
}

QList<TestServer::Request> ProductSite::requestsTo(const QByteArray &path) const
{
    QList<TestServer::Request> out;
    // Exact comparison: "/docs/" does not match "/docs/a.pdf". The order of server.requests() is
    // kept.
    for (const auto &r : server.requests())
        if (r.path == path)
            out.append(r);
    return out;
}

QByteArray pdfOf(int size, char fill)
{
    const QByteArray start = "%PDF-1.4\n";
    const QByteArray end = "\n%%EOF\n";
    // The header takes 9 bytes and the trailer 7, so pdfOf(100) holds 84 fill characters. A size
    // below 16 gives the bare 16 bytes, which is longer than asked for.
    return start + QByteArray(qMax(0, size - int(start.size() + end.size())), fill) + end;
}

QJsonObject doc(const QString &url, const QJsonValue &size, const QString &date, const QString &name)
{
    QJsonObject d{{"doc_url", url}, {"doc_size", size}, {"doc_date", date}};
    // Without a name the member is left out of the object altogether, not sent as an empty string.
    if (!name.isEmpty())
        d.insert("doc_name", name);
    return d;
}

QJsonObject docSet(const QString &iso, const QString &formulation, const QJsonValue &primary, const QStringList &types)
{
    QJsonObject set{{"iso_code", iso}, {"formulation_number", formulation}, {"is_primary", primary}};
    for (const QString &t : types) {
        // For formulation "1110" and "us", type CR ends in 1110_CR_us.pdf, and SD in
        // 1110_SD_us1.pdf and 1110_SD_us2.pdf. These are not docUrl() addresses, so ProductSite
        // does not serve them.
        const QString base = "https://docs.example/" + formulation + "_" + t + "_" + iso;
        if (t == "SD")
            set.insert(t, QJsonArray{doc(base + "1.pdf", 1000, "2024-01-01", "Base " + iso),
                                     doc(base + "2.pdf", 1000, "2024-01-02", "Hardener " + iso)});
        else
            set.insert(t, QJsonArray{doc(base + ".pdf")});
    }
    return set;
}

bool openHolder(ScreenEnv &env)
{
    if (!env.openScreen("FixtureProductHolder"))
        return false;
    stepFrames(1);
    // openPage() uses AppManager::find() without a check of its own and relies on this result.
    return AppManager::find() != nullptr;
}

void useTexts(const ScreenEnv &env, const QString &code, const QHash<QString, QString> &texts)
{
    QJsonObject file;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        file.insert(it.key(), QJsonObject{{QStringLiteral("Text"), it.value()}});
    // The file has to be written and the code set before the load further down. Without an
    // AppManager or a LocalizationFilesManager, just the file and the preference are left behind
    // for later.
    writeFile(env.dataDir() + "/Loc/txt/loc_" + code + ".txt", QJsonDocument(file).toJson());
    PreferenceStore::instance().setString(QStringLiteral("CurrentLanguage"), code);
    if (AppManager *app = AppManager::find())
        app->CurrentLanguage = code;
    if (LocalizationFilesManager *loc = LocalizationFilesManager::find())
        loc->LoadCurrentLocalizationFile();
}

bool openPage(ScreenEnv &env, const Product &product, const QString &language)
{
    if (!openHolder(env))
        return false;
    // Each text carries the language code, so a label reading "Flyer us" also tells which language
    // file it came from.
    useTexts(env, language,
             {{"lblDescription", "Description " + language},
              {"lblKeyBenefits", "Key benefits " + language},
              {"cr", "Chemical resistance " + language},
              {"pf", "Flyer " + language},
              {"pss", "Specification " + language},
              {"if", "Instructions " + language},
              {"sd", "Safety data " + language},
              {"lblDocumentSaveFailed", "Could not save (" + language + ")"},
              {"lblSavedConfirmation", "On this device (" + language + ")"},
              {"lblAddedToProject", "Now in {0} (" + language + ")"},
              {"lblSaveDiskFull", "Device full (" + language + ")"},
              {"lblSaveNotWritable", "Folder not writable (" + language + ")"},
              {"lblDocumentUpdateAsk", "New revision (" + language + ")?"},
              {"lblPasswordIncorrect", "Wrong password (" + language + ")"},
              {"lblEmailNotFound", "Unknown address (" + language + ")"},
              {"lblLoginConnectionError", "No connection (" + language + ")"},
              {"lblInsertCredentials", "Type both (" + language + ")"}});
    // Set before the scene opens, so that the page finds its product when it is built.
    AppManager::find()->CurrentProduct = product;
    Screens::instance().openOnTop(QStringLiteral("ProductScene"));
    stepFrames(2);
    return Screens::instance().activeScreenName() == QLatin1String("ProductScene") && page();
}

ProductSceneManager *page() { return openController<ProductSceneManager>(); }

QList<FormulationDocuments *> groups(ProductSceneManager *p) { return controllersIn<FormulationDocuments>(p->FormulationsContainer); }
QList<DocumentLinkManager *> linksOf(FormulationDocuments *g) { return controllersIn<DocumentLinkManager>(g->tr_Documents); }

QList<DocumentLinkManager *> allLinks(ProductSceneManager *p)
{
    QList<DocumentLinkManager *> out;
    for (FormulationDocuments *g : groups(p))
        out += linksOf(g);
    return out;
}

bool documentsShown(ProductSceneManager *p, int groupCount)
{
    // An unreadable answer leaves no data but does leave a log line, and counts as answered too.
    // It reads `p`, so it may be called only after the null check below.
    const auto answered = [&] { return p->ProductDocsData || Log::containsPart("Product documents unreadable"); };
    // The count has to hold for 15 more frames, a quarter of a second and so longer than the 0.2 s
    // wait. Without them a groupCount of 0 would be met before the page had built anything. A null
    // page fails here without being dereferenced.
    return stepUntil([&] { return p && answered() && groups(p).size() == groupCount; }, 2000)
           && (stepFrames(15, 1.0 / 60), groups(p).size() == groupCount);
}

} // namespace tvx::test
