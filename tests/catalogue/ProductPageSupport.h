#pragma once

// The product page under test: a loopback stand-in for the product API and
// the product media site, the long-lived object, and the page's parts.

#include "DescriptionSection.h"
#include "DocumentLinkManager.h"
#include "FormulationDocuments.h"
#include "ProductGalleryItem.h"
#include "ProductSceneManager.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tvx::test {

// The product API and the media site on one loopback server.
struct ProductSite
{
    TestServer::Reply documents = TestServer::json("[]");
    TestServer::Reply idLookup = TestServer::json(R"([{"id":77}])");
    TestServer::Reply media = TestServer::json("[]");
    TestServer::Reply login = TestServer::Reply{};
    // Last, so that it stops before the replies it serves go.
    TestServer server;

    ProductSite();
    QString docUrl(const QString &file) const { return server.url("/docs/" + file); }
    // Serves `bytes` as the PDF at docUrl(file).
    void servePdf(const QString &file, const QByteArray &bytes, int status = 200, bool drop = false);
    QList<TestServer::Request> requestsTo(const QByteArray &path) const;
};

QByteArray pdfOf(int size, char fill = 'a');

// A document object of the feed.
QJsonObject doc(const QString &url, const QJsonValue &size = 1000, const QString &date = "2024-05-01",
                const QString &name = QString());
// A document set of the feed with one document per type in `types` ("SD" gives two).
QJsonObject docSet(const QString &iso, const QString &formulation, const QJsonValue &primary,
                   const QStringList &types = {"CR", "PF"});

// Opens the long-lived object, sets the product and language texts, and opens the page.
bool openPage(ScreenEnv &env, const Product &product, const QString &language = "us");
bool openHolder(ScreenEnv &env);
// The language file `code` with these texts, loaded as current.
void useTexts(const ScreenEnv &env, const QString &code, const QHash<QString, QString> &texts);

ProductSceneManager *page();
QList<FormulationDocuments *> groups(ProductSceneManager *p);
QList<DocumentLinkManager *> linksOf(FormulationDocuments *g);
QList<DocumentLinkManager *> allLinks(ProductSceneManager *p);
// Steps until the documents of the page have been built (the 0.2 s wait included).
bool documentsShown(ProductSceneManager *p, int groupCount);


} // namespace tvx::test
