#include "LibraryIndex.h"

#include "LibraryQuery.h"
#include "Log.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tvx {

namespace {

QAtomicInt connectionCount;

// Snippet marks no text of a PDF holds: the snippet is escaped, then marked.
const QChar MatchStart(0x2);
const QChar MatchEnd(0x3);

QString markedSnippet(const QString &raw, QStringList *matched)
{
    QString out;
    out.reserve(raw.size() + 16);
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

void LibraryIndex::close()
{
    m_snippet.reset();
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase LibraryIndex::database() const { return QSqlDatabase::database(m_connection, false); }

bool LibraryIndex::isOpen() const { return QSqlDatabase::contains(m_connection) && database().isOpen(); }

bool LibraryIndex::openFile(const QString &file)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        Log::write(QStringLiteral("Library index not opened: ") + db.lastError().text());
        return false;
    }
    return true;
}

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

bool LibraryIndex::createSchema()
{
    QSqlQuery q(database());
    return exec(q, QStringLiteral("PRAGMA journal_mode=WAL"))
        && exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS files(key TEXT PRIMARY KEY, size INTEGER, modified "
                                  "INTEGER, searchable INTEGER, failure TEXT)"))
        && exec(q, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS pages USING fts5(body, key UNINDEXED, page "
                                  "UNINDEXED, tokenize='unicode61 remove_diacritics 2')"))
        && exec(q, QStringLiteral("PRAGMA user_version=%1").arg(Version));
}

bool LibraryIndex::open(const QString &file, bool check)
{
    m_rebuilt = false;
    const bool existed = QFileInfo::exists(file);
    if (existed && openFile(file) && usable(check)) {
        QSqlQuery q(database());
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        return true;
    }
    if (existed) {
        Log::write(QStringLiteral("Library index unusable, made again from the saved documents"));
        m_rebuilt = true;
    }
    close();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    if (!openFile(file) || !createSchema()) {
        close();
        return false;
    }
    QSqlQuery q(database());
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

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

// One statement that names a document by its key.
bool execForKey(QSqlQuery &q, const QString &sql, const QString &key)
{
    if (!q.prepare(sql))
        return false;
    q.addBindValue(key);
    return q.exec();
}

// Ends a document's transaction: committed when every statement went
// through, else rolled back with the reason in the log.
bool finish(QSqlDatabase &db, const QSqlQuery &q, bool ok)
{
    if (!ok) {
        Log::write(QStringLiteral("Library index: ") + q.lastError().text());
        db.rollback();
        return false;
    }
    return db.commit();
}

} // namespace

bool LibraryIndex::store(const QString &key, qint64 size, qint64 modified, const ExtractedText &text)
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    bool ok = execForKey(q, QStringLiteral("DELETE FROM pages WHERE key = ?"), key);
    ok = ok && q.prepare(QStringLiteral("INSERT INTO pages(body, key, page) VALUES(?, ?, ?)"));
    for (qsizetype page = 0; ok && page < text.pages.size(); ++page) {
        q.addBindValue(text.pages.at(page));
        q.addBindValue(key);
        q.addBindValue(int(page));
        ok = q.exec();
    }
    ok = ok && q.prepare(QStringLiteral("INSERT OR REPLACE INTO files(key, size, modified, searchable, failure) "
                                        "VALUES(?, ?, ?, ?, ?)"));
    q.addBindValue(key);
    q.addBindValue(size);
    q.addBindValue(modified);
    q.addBindValue(text.failure.isEmpty() ? 1 : 0);
    q.addBindValue(text.failure);
    ok = ok && q.exec();
    return finish(db, q, ok);
}

bool LibraryIndex::remove(const QString &key)
{
    QSqlDatabase db = database();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    const bool ok = execForKey(q, QStringLiteral("DELETE FROM pages WHERE key = ?"), key)
                    && execForKey(q, QStringLiteral("DELETE FROM files WHERE key = ?"), key);
    return finish(db, q, ok);
}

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

QList<LibraryHit> LibraryIndex::search(const QString &typed, int limit, int snippets) const
{
    QList<LibraryHit> hits;
    const QString expression = LibraryQuery::matchExpression(typed);
    if (expression.isEmpty() || !isOpen())
        return hits;
    // The best page of each document, best first: FTS5 orders by rank
    // (bm25) itself; the snippets are made for the pages kept only.
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT rowid, key, page, rank FROM pages WHERE pages MATCH ? ORDER BY rank"));
    q.addBindValue(expression);
    if (!q.exec()) {
        Log::write(QStringLiteral("Library search failed: ") + q.lastError().text());
        return hits;
    }
    QHash<QString, bool> seen;
    while (hits.size() < limit && q.next()) {
        const QString key = q.value(1).toString();
        if (seen.contains(key))
            continue;
        seen.insert(key, true);
        LibraryHit hit;
        hit.key = key;
        hit.page = q.value(2).toInt();
        hit.rank = q.value(3).toDouble();
        hit.rowid = q.value(0).toLongLong();
        hits.append(hit);
    }
    q.finish();
    for (qsizetype i = 0; i < qMin(hits.size(), qsizetype(snippets)); ++i)
        fillSnippet(typed, hits[i]);
    return hits;
}

void LibraryIndex::fillSnippet(const QString &typed, LibraryHit &hit) const
{
    hit.hasSnippet = true;
    if (!m_snippet) {
        m_snippet = std::make_unique<QSqlQuery>(database());
        m_snippet->setForwardOnly(true);
        if (!m_snippet->prepare(QStringLiteral("SELECT snippet(pages, 0, char(2), char(3), '\u2026', 14) FROM "
                                               "pages WHERE pages MATCH ? AND rowid = ?"))) {
            m_snippet.reset();
            return;
        }
    }
    QSqlQuery &q = *m_snippet;
    q.addBindValue(LibraryQuery::matchExpression(typed));
    q.addBindValue(hit.rowid);
    if (q.exec() && q.next())
        hit.snippet = markedSnippet(q.value(0).toString(), &hit.matched);
    q.finish();
}

} // namespace tvx
