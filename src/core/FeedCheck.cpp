#include "FeedCheck.h"

#include "Log.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tvx {

bool acceptFeed(FeedKind kind, const QString &answer, const QString &where)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    const bool parsed = error.error == QJsonParseError::NoError;
    bool valid = false;
    const char *name = "";
    switch (kind) {
    case FeedKind::LocalizationIndex:
        name = "localization index";
        valid = parsed && doc.isObject() && doc.object().value(QStringLiteral("Items")).isArray();
        break;
    case FeedKind::LanguageFile:
        name = "language file";
        valid = parsed && doc.isObject();
        break;
    case FeedKind::ProductFeed:
        name = "product feed";
        valid = parsed && doc.isArray();
        break;
    case FeedKind::Contacts:
        name = "contacts";
        valid = parsed && doc.isObject() && doc.object().value(QStringLiteral("array")).isArray();
        break;
    }
    if (!valid)
        Log::write(QStringLiteral("Refused the %1 answer: not a valid feed, %2 stays as it was")
                       .arg(QLatin1String(name), where));
    return valid;
}

} // namespace tvx
