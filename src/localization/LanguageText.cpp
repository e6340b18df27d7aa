/*
 * Looks the text up at every read and keeps no copy, so passing on the notifier's signal is enough
 * for bindings to follow a new language.
 */
#include "LanguageText.h"

#include "LocalizationFilesManager.h"

namespace tvx {

LanguageText::LanguageText(QObject *parent) : QObject(parent)
{
    connect(&LocalizationNotifier::instance(), &LocalizationNotifier::changed, this, &LanguageText::textChanged);
}

void LanguageText::setKey(const QString &key)
{
    // An unchanged key emits nothing, which spares bindings a needless read.
    if (key == m_key)
        return;
    m_key = key;
    emit textChanged();
}

void LanguageText::setFallback(const QString &fallback)
{
    if (fallback == m_fallback)
        return;
    m_fallback = fallback;
    emit textChanged();
}

QString LanguageText::text() const
{
    return textOr(m_key, m_fallback);
}

} // namespace tvx
