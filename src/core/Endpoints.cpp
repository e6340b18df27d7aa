/*
 * Builds request addresses by joining a host read from the settings, a fixed path and the caller's
 * encoded values. The host text is used as it stands and the paths begin with a slash, so the
 * setting has to carry the scheme and no closing slash.
 */
#include "Endpoints.h"

#include "Settings.h"

#include <QUrl>

namespace tvx::Endpoints {

namespace {

QString host(const char *key) { return Settings::instance().text(QLatin1String(key)); }

} // namespace

// "a b&c" becomes "a%20b%26c", so the ampersand cannot start another parameter. The encoded form
// is pure ASCII, which makes the Latin-1 conversion lossless.
QString encodeValue(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString productFeed(const QString &languageCode)
{
    return host("ProductApiHost") + QStringLiteral("/api/?desc_id=") + encodeValue(languageCode);
}

QString documents(const QString &productNumber)
{
    return host("ProductApiHost") + QStringLiteral("/api/?prod=") + encodeValue(productNumber);
}

QString login() { return host("ProductApiHost") + QStringLiteral("/login/"); }

QString localizationIndex() { return host("ContentHost") + QStringLiteral("/Tervoxa_App/loc/loc.json"); }

QString contacts() { return host("ContentHost") + QStringLiteral("/Tervoxa_App/Contact/contacts.json"); }

// `fieldList` must bring its own leading "&"; encoding it would turn its separators into part of
// the slug.
QString productImageLookup(const QString &slug, const QString &fieldList)
{
    return host("ProductMediaHost") + QStringLiteral("/wp-json/wp/v2/product_image?slug=") + encodeValue(slug)
           + fieldList;
}

QString productMedia(const QString &wordpressId)
{
    // Sorting by ascending id asks for a fixed order rather than the service's default.
    return host("ProductMediaHost") + QStringLiteral("/wp-json/wp/v2/media?parent=") + encodeValue(wordpressId)
           + QStringLiteral("&_fields=title,media_details,id&orderby=id&order=asc");
}

QString galleryMedia() { return host("GalleryMediaHost") + QStringLiteral("/wp-json/wp/v2/media?_embed"); }

QString distributors(const QString &latitude, const QString &longitude)
{
    return host("DistributorApiHost") + QStringLiteral("/api/geolocation/GetDistributors/json?latitude=")
           + encodeValue(latitude) + QStringLiteral("&longitude=") + encodeValue(longitude);
}

} // namespace tvx::Endpoints
