#pragma once

#include <QString>

namespace tvx {

// Replaces every surrogate without its partner by U+FFFD, one unit for one.
// A lone surrogate (an escaped one in a JSON feed reads as such) makes a
// regular expression fail silently on the whole text; run remote text
// through this before matching it.
QString withoutLoneSurrogates(QString text);

} // namespace tvx
