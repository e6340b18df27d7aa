/*
 * Keeps the page texts of PDFs in an SQLite full-text table and finds the best matching page of
 * each document. Work starts with open(), which keeps a sound file or makes a new one; the
 * statements are then prepared on first use and live until close(). Writes go through store() and
 * remove(), each a single transaction over two tables: pages holds the text, files one row per
 * document. A search reads ranked pages first and makes the snippets in a second query, found
 * again by row number.
 */
#include "LibraryIndex.h"

#include "LibraryQuery.h"
#include "Log.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tvx {

namespace {

// Qt keeps SQL connections in one table for the whole process, by name, so each object needs a
// name of its own. Only the uniqueness of the number matters, hence the relaxed increment.
QAtomicInt connectionCount;

// Snippet marks no text of a PDF holds: the snippet is escaped, then marked.
const QChar MatchStart(0x2);
const QChar MatchEnd(0x3);

// Turns a snippet of the full-text table into HTML and collects the marked words. Escaping and
// marking happen in one pass, so the tags added here are not escaped themselves: with R&D marked,
// the result holds <b>R&amp;D</b> while `matched` gets the plain R&D. Words already in `matched`
// are not added again, but the comparison heeds case, so Fire and fire both stay.
QString markedSnippet(const QString &raw, QStringList *matched)
{
    QString out;
    out.reserve(raw.size() + 16);
    // Position in `raw`, not in `out`, which grows faster through tags and escapes; -1 means
    // outside a match.
    qsizetype start = -1;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == MatchStart) {
            start = i + 1;
            out += QLatin1String("<b>");
        } else if (c == MatchEnd) {
            if (start >= 0) {
                const QString word = raw.mid(start, i - start);
                if (!word.isEmpty() && !matched->contains(word))
                    matched->append(word);
            }
            start = -1;
            out += QLatin1String("</b>");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

// For statements run once, not worth keeping prepared. The result lets callers chain steps with &&
// and stop at the first failure, whose reason is then in the log.
bool exec(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    Log::write(QStringLiteral("Library index: ") + q.lastError().text());
    return false;
}

} // namespace

LibraryIndex::LibraryIndex()
    : m_connection(QStringLiteral("library-index-%1").arg(connectionCount.fetchAndAddRelaxed(1)))
{
}

LibraryIndex::~LibraryIndex() { close(); }

// Can be called at any time, also when nothing is open. The order matters: Qt wants no query and
// no handle of a connection left when it is removed, so the prepared statements go first.
void LibraryIndex::close()
{
    for (auto &statement : m_statements)
        statement.reset();
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle lives in a block of its own so that it is gone before removeDatabase() runs.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// The `false` keeps Qt from opening a closed connection as a side effect of asking for it.
QSqlDatabase LibraryIndex::database() const { return QSqlDatabase::database(m_connection, false); }

bool LibraryIndex::isOpen() const { return QSqlDatabase::contains(m_connection) && database().isOpen(); }

bool LibraryIndex::openFile(const QString &file)
{
    // The connection name stays the same for the object's life, so an earlier connection, with its
    // statements, must go before the name is added again.
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    // Another connection may hold the lock on the file: SQLite then retries for up to 5000 ms
    // before it reports the file as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        Log::write(QStringLiteral("Library index not opened: ") + db.lastError().text());
        return false;
    }
    return true;
}

// Goes from cheap to costly: the version, then whether both tables can be read, then, with
// `check`, the content. SQLite reads little or nothing when it opens a file, so damage shows only
// here. A database whose version was not set reports 0 and is refused.
bool LibraryIndex::usable(bool check) const
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || q.value(0).toInt() != Version)
        return false;
    if (!q.exec(QStringLiteral("SELECT count(*) FROM files")) || !q.exec(QStringLiteral("SELECT count(*) FROM pages")))
        return false;
    if (!check)
        return true;
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
        return false;
    // The full-text table's own structure, which the quick check does not read.
    return q.exec(QStringLiteral("INSERT INTO pages(pages) VALUES('integrity-check')"));
}

// The version is written last: if making the tables breaks off halfway, the file still says 0, and
// the next open() refuses it and starts over.
bool LibraryIndex::createSchema()
{
    QSqlQuery q(database());
    // WAL lets readers go on while another connection writes. The mode is stored in the file, so
    // setting it once at creation is enough, unlike the settings of tune().
    return exec(q, QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS files(key TEXT PRIMARY KEY, size INTEGER, modified "
                                  "INTEGER, searchable INTEGER, failure TEXT)"))
        && exec(q, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS pages USING fts5(body, key UNINDEXED, page "
                                  "UNINDEXED, tokenize='unicode61 remove_diacritics 2')"))
        && exec(q, QStringLiteral("PRAGMA user_version=%1").arg(Version));
}

// Either the file there passes usable() and is kept, or it is deleted and an empty one is made. A
// file that was simply missing does not count as rebuilt. On false the connection is closed again,
// so isOpen() is false too.
bool LibraryIndex::open(const QString &file, bool check)
{
    m_rebuilt = false;
    const bool existed = QFileInfo::exists(file);
    if (existed && openFile(file) && usable(check)) {
        tune();
        return true;
    }
    if (existed) {
        Log::write(QStringLiteral("Library index unusable, made again from the saved documents"));
        m_rebuilt = true;
    }
    // The connection must let go of the file before it is deleted. The -wal and -shm files belong
    // to the old database and must not be left beside a new one of the same name.
    close();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    if (!openFile(file) || !createSchema()) {
        close();
        return false;
    }
    tune();
    return true;
}

// These settings hold for the connection, not the file, so both ways through open() end here. A
// negative cache size counts in KiB: 16384 KiB are 16 MiB. Failures are ignored, as SQLite then
// works on with its defaults.
void LibraryIndex::tune()
{
    QSqlQuery q(database());
    // A commit needs no sync of its own in WAL mode: the app ending at any
    // point loses no commit, a power cut at most the last few, whose files
    // the next start reads again.
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The whole index of a few hundred documents (some 5 MB for 200 of 10
    // pages) stays in memory: merging the full-text segments at each commit
    // and reading the matches of a keystroke would otherwise read its pages
    // again from the file, tens of thousands of reads for 200 documents.
    q.exec(QStringLiteral("PRAGMA cache_size=-16384"));
}

// The pointer belongs to m_statements and is valid until close(). There is one query object per
// statement, so a caller must be done with its rows before the same statement runs again.
QSqlQuery *LibraryIndex::statement(Statement which) const
{
    std::unique_ptr<QSqlQuery> &slot = m_statements[which];
    if (slot)
        return slot.get();
    // Indexed by the enum Statement, so the order here must follow it. The entry for Snippets is
    // null because its text depends on SnippetBatch and is put together below.
    static const char *const sql[StatementCount] = {
        "SELECT 1 FROM files WHERE key = ?",
        "DELETE FROM pages WHERE key = ?",
        "DELETE FROM files WHERE key = ?",
        "INSERT INTO pages(body, key, page) VALUES(?, ?, ?)",
        "INSERT OR REPLACE INTO files(key, size, modified, searchable, failure) VALUES(?, ?, ?, ?, ?)",
        "SELECT rowid, key, page, rank FROM pages WHERE pages MATCH ? ORDER BY rank",
        nullptr,
    };
    QString text;
    if (which == Snippets) {
        // The pages are picked by a filter the full-text table does not see
        // (the "+"): it reads the match once, within the pages' range,
        // instead of once per page.
        QStringList ids;
        for (int i = 0; i < SnippetBatch; ++i)
            ids.append(QStringLiteral("?"));
        // char(2) and char(3) must stay equal to MatchStart and MatchEnd, which markedSnippet()
        // looks for. Column 0 is the body, and a snippet has at most 14 words.
        text = QStringLiteral("SELECT rowid, snippet(pages, 0, char(2), char(3), '\u2026', 14) FROM pages WHERE "
                              "pages MATCH ? AND rowid BETWEEN ? AND ? AND +rowid IN (%1)")
                   .arg(ids.join(QLatin1Char(',')));
    } else {
        text = QString::fromLatin1(sql[which]);
    }
    auto q = std::make_unique<QSqlQuery>(database());
    // Rows are read once, front to back, so Qt need not keep those already passed.
    q->setForwardOnly(true);
    if (!q->prepare(text)) {
        Log::write(QStringLiteral("Library index: ") + q->lastError().text());
        return nullptr;
    }
    // Stored only once prepared: after a failure the slot stays empty and the next call tries
    // again.
    slot = std::move(q);
    return slot.get();
}

// Binds by position, so `values` must follow the order of the question marks. Rows of a SELECT are
// then read from the same query, which statement() returns, as dropPagesOf() does.
bool LibraryIndex::run(Statement which, const QVariantList &values) const
{
    QSqlQuery *q = statement(which);
    if (!q)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        q->bindValue(int(i), values.at(i));
    if (q->exec())
        return true;
    Log::write(QStringLiteral("Library index: ") + q->lastError().text());
    return false;
}

// An empty `failure` means success, and `pages` then has one entry per page, with the list
// position as page number. On a failure `pages` is empty, and store() can still record the
// document.
ExtractedText LibraryIndex::extractText(const QString &pdfPath)
{
    ExtractedText text;
    QPdfDocument doc;
    doc.load(pdfPath);
    if (doc.status() != QPdfDocument::Status::Ready) {
        switch (doc.error()) {
        case QPdfDocument::Error::FileNotFound: text.failure = QStringLiteral("file not found"); break;
        case QPdfDocument::Error::InvalidFileFormat: text.failure = QStringLiteral("not a readable PDF"); break;
        case QPdfDocument::Error::IncorrectPassword: text.failure = QStringLiteral("protected by a password"); break;
        case QPdfDocument::Error::UnsupportedSecurityScheme: text.failure = QStringLiteral("unsupported protection"); break;
        default: text.failure = QStringLiteral("cannot be read"); break;
        }
        return text;
    }
    const int count = doc.pageCount();
    if (count <= 0) {
        text.failure = QStringLiteral("no pages");
        return text;
    }
    text.pages.reserve(count);
    for (int page = 0; page < count; ++page)
        text.pages.append(doc.getAllText(page).text());
    return text;
}

namespace {

// One hook for all indexes of the process. No lock guards it.
std::function<void(const QString &, int)> &pageHook()
{
    static std::function<void(const QString &, int)> hook;
    return hook;
}

// Ends a document's transaction: committed when every statement went
// through, else rolled back.
bool finish(QSqlDatabase &db, bool ok)
{
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

} // namespace

bool LibraryIndex::dropPagesOf(const QString &key)
{
    // The pages' key is not indexed: deleting by it reads every page. A
    // document the index has never held (the files table knows) has none.
    QSqlQuery *known = statement(FileOfKey);
    if (!known || !run(FileOfKey, {key}))
        return false;
    // The answer must be taken before finish(), which discards the row and leaves the query ready
    // for its next run.
    const bool held = known->next();
    known->finish();
    return !held || run(DropPages, {key});
}

// `ok` stops the work at the first failed statement, and finish() then rolls back, so the former
// pages and row of the document stay. A document without readable text gets no pages but still a
// files row, with searchable 0 and the reason, so files() reports it with its size and time.
bool LibraryIndex::store(const QString &key, qint64 size, qint64 modified, const ExtractedText &text)
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    bool ok = dropPagesOf(key);
    for (qsizetype page = 0; ok && page < text.pages.size(); ++page) {
        ok = run(AddPage, {text.pages.at(page), key, int(page)});
        if (ok && pageHook())
            pageHook()(key, int(page));
    }
    ok = ok && run(AddFile, {key, size, modified, text.failure.isEmpty() ? 1 : 0, text.failure});
    return finish(db, ok);
}

void LibraryIndex::setPageHook(std::function<void(const QString &, int)> hook) { pageHook() = std::move(hook); }

// The pages must go before the files row: dropPagesOf() looks for that row and, not finding it,
// would leave the pages in place. Removing a key the index does not hold succeeds.
bool LibraryIndex::remove(const QString &key)
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    return finish(db, dropPagesOf(key) && run(DropFile, {key}));
}

// A failed query gives an empty result, which looks the same as an index without documents.
QHash<QString, IndexedFile> LibraryIndex::files() const
{
    QHash<QString, IndexedFile> out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT key, size, modified, searchable, failure FROM files")))
        return out;
    while (q.next())
        out.insert(q.value(0).toString(),
                   IndexedFile{q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toInt() != 0,
                               q.value(4).toString()});
    return out;
}

// The ranked query yields pages, not documents, so the first page seen of a key is its best and
// later ones are skipped. Pages in the order A3, A1, B0 give the hits A3 and B0. Reading stops as
// soon as `limit` documents are found.
QList<LibraryHit> LibraryIndex::search(const QString &typed, int limit, int snippets) const
{
    QList<LibraryHit> hits;
    const QString expression = LibraryQuery::matchExpression(typed);
    if (expression.isEmpty() || !isOpen())
        return hits;
    // The best page of each document, best first: FTS5 orders by rank
    // (bm25) itself; the snippets are made for the pages kept only.
    QSqlQuery *q = statement(Ranked);
    if (!q)
        return hits;
    q->bindValue(0, expression);
    if (!q->exec()) {
        Log::write(QStringLiteral("Library search failed: ") + q->lastError().text());
        return hits;
    }
    QSet<QString> seen;
    while (hits.size() < limit && q->next()) {
        QString key = q->value(1).toString();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        LibraryHit hit;
        hit.key = std::move(key);
        hit.page = q->value(2).toInt();
        hit.rank = q->value(3).toDouble();
        hit.rowid = q->value(0).toLongLong();
        hits.append(std::move(hit));
    }
    // The loop may stop before the last row; an unfinished SELECT would keep its read of the
    // database open.
    q->finish();
    // Pointers into `hits` are fine from here on because the list no longer grows. Of 5 hits with
    // 12 snippets asked for, 5 get one; asking for 30 still gives at most a batch.
    QList<LibraryHit *> first;
    for (qsizetype i = 0; i < qMin(hits.size(), qsizetype(qMin(snippets, SnippetBatch))); ++i)
        first.append(&hits[i]);
    snippetsFor(expression, first);
    return hits;
}

// The expression is built again from `typed`. With another text than the one searched for, pages
// that do not match it would get no snippet.
void LibraryIndex::fillSnippets(const QString &typed, const QList<LibraryHit *> &hits) const
{
    snippetsFor(LibraryQuery::matchExpression(typed), hits);
}

// Fills `snippet` and `matched` of the hits in place, finding each page by the rowid the search
// noted.
void LibraryIndex::snippetsFor(const QString &expression, const QList<LibraryHit *> &hits) const
{
    if (hits.isEmpty())
        return;
    Q_ASSERT(hits.size() <= SnippetBatch);
    qint64 low = hits.first()->rowid, high = low;
    // Marked as done before the query runs, so a hit whose snippet fails or comes back empty is
    // not asked for again. The same pass finds the range for the query: rows 40, 7 and 19 give 7
    // to 40.
    for (LibraryHit *hit : hits) {
        hit->hasSnippet = true;
        low = qMin(low, hit->rowid);
        high = qMax(high, hit->rowid);
    }
    QSqlQuery *q = statement(Snippets);
    if (expression.isEmpty() || !q)
        return;
    // The bindings follow the question marks: 0 is the expression, 1 and 2 the range, 3 to 14 the
    // pages. The count is fixed so that one prepared statement serves every batch; a repeated page
    // in the IN list adds no row.
    q->bindValue(0, expression);
    q->bindValue(1, low);
    q->bindValue(2, high);
    // A batch not full repeats its first page.
    for (int i = 0; i < SnippetBatch; ++i)
        q->bindValue(3 + i, hits.value(i, hits.first())->rowid);
    if (!q->exec()) {
        Log::write(QStringLiteral("Library snippets failed: ") + q->lastError().text());
        return;
    }
    // Rows need not come in the order of `hits`, so each is matched to its hit by rowid.
    while (q->next()) {
        const qint64 rowid = q->value(0).toLongLong();
        const QString raw = q->value(1).toString();
        for (LibraryHit *hit : hits)
            if (hit->rowid == rowid)
                hit->snippet = markedSnippet(raw, &hit->matched);
    }
    q->finish();
}

} // namespace tvx
