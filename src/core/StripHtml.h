#pragma once

#include <QString>

namespace tvx::html {

// HTML to plain text: tags dropped, table cells and rows ended by "&" and
// ";", line breaks, list items, divisions and paragraphs turned into carriage
// returns, a few entities replaced and all others removed, and runs of
// carriage returns and tabs reduced. On a failure the line "Error" is logged
// and `source` comes back unchanged.
QString stripHtml(const QString &source);

// The final reduction of carriage-return and tab runs. It gives exactly what
// this loop gives, in linear time:
//   breaks = CR x3, tabs = TAB x5
//   for (i = 0; i < length of text; ++i):
//       replace each breaks by CR CR, then each tabs by TAB x4 (left to right,
//       no rescan), then lengthen breaks and tabs by one character each.
QString reduceBreakAndTabRuns(const QString &text);

} // namespace tvx::html
