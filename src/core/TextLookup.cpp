/*
 * Holds one process-wide table of texts, which setLanguageTexts() replaces as a whole, so keys of
 * the previous language do not linger.
 */
#include "TextLookup.h"

namespace tvx {

namespace {
QHash<QString, QString> &languageTexts()
{
    static QHash<QString, QString> texts;
    return texts;
}
} // namespace

void setLanguageTexts(const QHash<QString, QString> &texts) { languageTexts() = texts; }

QString textOr(const QString &key, const QString &fallback)
{
    const QString text = languageTexts().value(key);
    return text.isEmpty() ? fallback : text;
}

} // namespace tvx
