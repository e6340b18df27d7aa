#pragma once

#include <QHash>
#include <QString>

namespace tvx {

// The texts of the current language file by key. The localization files
// manager of the long-lived object puts them here at every load (none while
// it does not exist); everything else reads them through textOr.
void setLanguageTexts(const QHash<QString, QString> &texts);

// The text of `key` in the current language file, or `fallback` when there is
// no language file, the file lacks the key or its text is empty.
QString textOr(const QString &key, const QString &fallback);

} // namespace tvx
