#pragma once

#include <QString>

namespace tvx {

// A short line of the support screens in the current language, or its
// English text when the language file has none.
QString supportText(const char *key, const char *english);

} // namespace tvx
