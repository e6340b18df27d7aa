#pragma once

#include <QJsonValue>
#include <QString>

namespace tvx {

// A short line of the support screens in the current language, or its
// English text when the language file has none.
QString supportText(const char *key, const char *english);

// A member of a help-desk answer as text (ids may come as numbers).
QString deskText(const QJsonValue &value);

} // namespace tvx
