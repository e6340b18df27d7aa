#pragma once

#include "DemoSettings.h"
#include "PdfWriter.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tvxdemo {

// Folders of the content dir, one per host that serves files.
namespace Folder {
inline const QString ProductApi = QStringLiteral("product-api");
inline const QString Content = QStringLiteral("content");
inline const QString ProductMedia = QStringLiteral("product-media");
inline const QString GalleryMedia = QStringLiteral("gallery-media");
} // namespace Folder

// A picture to draw: the full image at `path` and smaller copies.
struct ImageSpec
{
    QString path; // relative to the content dir
    QString title;
    QString caption;
    QSize size;
    quint32 seed = 0;
    QList<QPair<QString, QSize>> copies;
};

struct VideoSpec
{
    QString path;
    int seconds = 4;
    QString pattern; // lavfi source name
};

// An account of the maker's site; only a salted hash of the password is kept.
struct SiteAccount
{
    QString email;
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;
};

// The sample content, read from the data files built into the program and
// expanded into the answers of every service. Read-only once loaded, so the
// server threads share it without locks.
class Content
{
public:
    bool load(const DemoSettings &settings, QString *error);

    static const QStringList &languages(); // app language codes with content

    QByteArray productFeed(const QString &lang) const; // empty when the language has no feed
    QJsonArray documentSets(const QString &number) const;
    QJsonArray productImages(const QString &slug) const;
    QJsonArray productMedia(int parentId) const;
    QJsonArray galleryMedia() const;
    QByteArray locIndex() const;
    QByteArray locFile(const QString &fileName) const; // empty when unknown
    QByteArray contacts() const;
    QJsonArray distributors() const; // with "latitude" and "longitude"
    const QList<QJsonObject> &caseStudies() const { return m_caseStudies; }
    const QList<SiteAccount> &accounts() const { return m_accounts; }
    QJsonObject helpDeskSeed() const { return m_helpDesk; }
    QByteArray websitePage() const;

    const QHash<QString, QByteArray> &pdfs() const { return m_pdfs; } // path → bytes
    const QList<ImageSpec> &images() const { return m_images; }
    const QList<VideoSpec> &videos() const { return m_videos; }

private:
    bool loadCatalogue(QString *error);
    void buildDocuments(const QJsonObject &product, const QJsonObject &english);
    void buildProductMedia();
    void buildCaseStudies(const QJsonArray &data);
    void buildGallery(const QJsonArray &data);
    void buildLocalization();
    QString longDescription(const QJsonObject &product, const QJsonObject &cat) const;
    QByteArray documentPdf(const QJsonObject &product, const QJsonObject &cat, const QString &formulation,
                           const QString &type, const QString &title, const QString &lang, const QString &date) const;

    QString m_productApi, m_content, m_productMedia, m_galleryMedia;
    QJsonArray m_series;
    QJsonArray m_products;                  // the language-neutral product data
    QHash<QString, QJsonObject> m_catalogue; // language → texts
    QHash<QString, QByteArray> m_feeds;
    QHash<QString, QJsonArray> m_documents;
    QHash<QString, QJsonArray> m_productImages;
    QHash<int, QJsonArray> m_attachments;
    QJsonArray m_gallery;
    QByteArray m_locIndex;
    QHash<QString, QByteArray> m_locFiles;
    QByteArray m_contacts;
    QJsonArray m_distributors;
    QList<QJsonObject> m_caseStudies;
    QList<SiteAccount> m_accounts;
    QJsonObject m_helpDesk;
    QHash<QString, QByteArray> m_pdfs;
    QList<ImageSpec> m_images;
    QList<VideoSpec> m_videos;
};

// Reads a JSON data file built into the program.
QJsonDocument readDataFile(const QString &name, QString *error);

} // namespace tvxdemo
