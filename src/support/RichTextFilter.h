#pragma once

#include <QString>

namespace tvx {

// Help-desk and e-mail HTML reduced to the plain formatting a rich-text label
// may show: bold, italic, line and paragraph breaks and lists. Every other tag
// goes (its text stays; scripts and styles go whole), attributes go, and text
// is escaped, so nothing can load an image, follow a link or fetch a style.
QString plainFormatting(const QString &html);

} // namespace tvx
