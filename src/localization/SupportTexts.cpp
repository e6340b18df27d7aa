/*
 * Looks a key up in the current language file and falls back to the English text given by the
 * caller.
 */
#include "SupportTexts.h"

#include "LocalizationFilesManager.h"

namespace tvx {

QString supportText(const char *key, const char *english)
{
    const LocalizationFilesManager *loc = LocalizationFilesManager::find();
    const QString text = loc ? loc->textFor(QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

} // namespace tvx
