/*
 * Names the cached picture of a key and picks a picture's address out of a lookup answer, keeping
 * no state.
 */
#include "ImageCache.h"

#include "DataFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvx::ImageCache {

std::optional<QString> path(const QString &key)
{
    return DataFolder::path({QStringLiteral("img"), key, QStringLiteral("img_0.png")});
}

QString imageAddress(const QString &answer, const QString &member)
{
    // A wrong shape at any step yields an empty value, so unparsable text, an empty list or a
    // numeric member all end as an empty string.
    const QJsonValue value = QJsonDocument::fromJson(answer.toUtf8()).array().at(0).toObject().value(member);
    const QString address = value.toString();
    return address == QLatin1String("Null") ? QString() : address;
}

} // namespace tvx::ImageCache
