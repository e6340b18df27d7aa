#pragma once

#include <QString>
#include <QStringList>

namespace tvx::LibraryQuery {

// The words of what the user typed, as the index splits text: runs of letters,
// digits and marks. At most `MaxWords`, each at most `MaxWordLength` long.
QStringList wordsOf(const QString &typed);

// The full-text match expression for `typed`: every word quoted as a string of
// its own and matched as a prefix, all words required. Whatever the user types
// stays words to look for, never operators, column filters or syntax errors.
// Empty when there is no word to look for.
QString matchExpression(const QString &typed);

inline constexpr int MaxWords = 12;
inline constexpr int MaxWordLength = 64;

} // namespace tvx::LibraryQuery
