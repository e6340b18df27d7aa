// What the user types into the library's search becomes a full-text match
// expression: it must never be a syntax error of the match language, never
// reach beyond the words (operators, column filters), and find a page that
// holds the words it was made of.
#include "FuzzSupport.h"
#include "LibraryQuery.h"

#include <sqlite3.h>

namespace {

sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *d = nullptr;
        tvxfuzz::check(sqlite3_open(":memory:", &d) == SQLITE_OK, "no in-memory database");
        tvxfuzz::check(sqlite3_exec(d,
                                    "CREATE VIRTUAL TABLE pages USING fts5(body, key UNINDEXED, page UNINDEXED,"
                                    " tokenize='unicode61 remove_diacritics 2');"
                                    "INSERT INTO pages VALUES('epoxy primer resistance', 'k', 0);",
                                    nullptr, nullptr, nullptr)
                           == SQLITE_OK,
                       "no full-text table");
        return d;
    }();
    return db;
}

// The rows the expression matches; -1 when the database refuses it.
int matches(const QByteArray &expression)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(database(), "SELECT count(*) FROM pages WHERE pages MATCH ?", -1, &st, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_text(st, 1, expression.constData(), int(expression.size()), SQLITE_TRANSIENT);
    int count = -1;
    if (sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = tvxfuzz::text(data, size);
    const QStringList words = tvx::LibraryQuery::wordsOf(typed);
    const QString expression = tvx::LibraryQuery::matchExpression(typed);
    tvxfuzz::check(words.size() <= tvx::LibraryQuery::MaxWords, "too many words");
    tvxfuzz::check(expression.isEmpty() == words.isEmpty(), "an expression without words, or words without one");
    // Nothing but quoted strings, each a prefix.
    QStringList rebuilt;
    for (const QString &w : words) {
        tvxfuzz::check(!w.isEmpty() && w.size() <= tvx::LibraryQuery::MaxWordLength, "a word of the wrong length");
        tvxfuzz::check(!w.contains(QLatin1Char('"')), "a quote inside a word");
        rebuilt.append(QLatin1Char('"') + w + QLatin1String("\"*"));
    }
    tvxfuzz::check(rebuilt.join(QLatin1Char(' ')) == expression, "the expression is more than its quoted words");
    if (!expression.isEmpty())
        tvxfuzz::check(matches(expression.toUtf8()) >= 0, "the match expression is refused");
    // Words the page holds, then the text: still taken, and the only page is
    // found exactly when the text adds no word the page lacks.
    const int found = matches(tvx::LibraryQuery::matchExpression(QStringLiteral("epoxy primer ") + typed).toUtf8());
    tvxfuzz::check(found == 0 || found == 1, "a match expression that is refused");
    if (words.isEmpty())
        tvxfuzz::check(found == 1, "text without words hid the page");
    tvxfuzz::afterInput();
    return 0;
}
