/*
 * Puts together the two query addresses for the case-study index and turns an answer into records,
 * a picture choice and a save path. Both addresses share the start from head() and the end from
 * tail(), and differ in the filter and page between them. Nothing is kept between calls; the host
 * is read from the settings anew.
 */
#include "PAVORequest.h"

#include "DataFolder.h"
#include "Endpoints.h"
#include "JsonSerializer.h"
#include "Settings.h"

namespace tvx::PAVORequest {

namespace {

QString head(const QString &appId, const QString &apiKey, int hitsPerPage)
{
    return queryHost(appId) + QStringLiteral("/1/indexes/PAVO?X-Algolia-API-Key=") + apiKey
           + QStringLiteral("&X-Algolia-Application-Id=") + appId
           + QStringLiteral("&typoTolerance=false&hitsPerPage=") + QString::number(hitsPerPage);
}

// Typed text may hold "&" or "#", which would cut the value short if it were not encoded.
QString tail(const QString &query)
{
    return QStringLiteral("&attributesToHighlight=''&query=") + Endpoints::encodeValue(query);
}

} // namespace

QString queryHost(const QString &appId)
{
    QString host = Settings::instance().text(QStringLiteral("SearchHostTemplate"));
    return host.replace(QStringLiteral("{appId}"), appId);
}

QString searchAddress(const QString &appId, const QString &apiKey, int hitsPerPage, int page,
                      const QString &languageCode, const QString &query)
{
    return head(appId, apiKey, hitsPerPage) + QStringLiteral("&page=") + QString::number(page)
           + QStringLiteral("&filters=lang:") + languageCode + tail(query);
}

QString relatedAddress(const QString &appId, const QString &apiKey, int hitsPerPage,
                       const QString &languageCode, const QString &productNumber)
{
    // With "de" the filter stays empty, so hits are not limited by language; "en" narrows them to
    // English.
    const QString filter = languageCode == QLatin1String("en") ? QStringLiteral("&filters=lang:en") : QString();
    return head(appId, apiKey, hitsPerPage) + filter + QStringLiteral("&page=0") + tail(productNumber);
}

QString redacted(const QString &address, const QString &appId, const QString &apiKey)
{
    // An empty search text would match at every position and fill the address with placeholders,
    // hence the two checks.
    QString out = address;
    // The id also names the host; both may appear in any letter case there.
    if (!apiKey.isEmpty())
        out.replace(apiKey, QStringLiteral("<apiKey>"), Qt::CaseInsensitive);
    if (!appId.isEmpty())
        out.replace(appId, QStringLiteral("<appId>"), Qt::CaseInsensitive);
    return out;
}

std::optional<PAVOResults> readAnswer(const QString &body) { return json::fromJson<PAVOResults>(body); }

QString pictureOf(const PAVO &hit)
{
    // Order decides before length: if pic4 has 60 characters but contains "WHITE" and pic3 has 40
    // without it, pic3 is returned. The test is case-sensitive, so "white" does not rule a picture
    // out.
    for (const QString *pic : {&hit.pic4, &hit.pic3, &hit.pic2, &hit.pic1})
        if (pic->size() >= 34 && !pic->contains(QLatin1String("WHITE"), Qt::CaseSensitive))
            return *pic;
    return {};
}

std::optional<QString> savePathOf(const QString &number, const QString &url)
{
    return DataFolder::path({QStringLiteral("PAVO"), number, DataFolder::fileNameOf(url)});
}

} // namespace tvx::PAVORequest
