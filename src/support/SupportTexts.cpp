/*
 * Picks the line a support screen shows and turns a JSON member into text.
 */
#include "SupportTexts.h"

#include "LocalizationFilesManager.h"

#include <QJsonValue>

namespace tvx {

QString supportText(const char *key, const char *english)
{
    const LocalizationFilesManager *loc = LocalizationFilesManager::find();
    const QString text = loc ? loc->textFor(QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

QString deskText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Format 'f' without decimals writes 1234567 in full, where the default would give
    // 1.23457e+06.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', 0);
    return QString();
}

} // namespace tvx
