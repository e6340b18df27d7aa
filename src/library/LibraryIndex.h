#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace tvx {

// One page of a saved document that matches a search.
struct LibraryHit
{
    QString key;     // the document's path inside the data folder
    int page = 0;    // from 0
    QString snippet; // a few words around the match, the matched words in <b>
    QStringList matched; // the words of the page that matched, as written there
    double rank = 0; // bm25: lower is better
    qint64 rowid = 0; // the page's row, for a snippet made later
    bool hasSnippet = false;
};

// What the index knows of a document.
struct IndexedFile
{
    qint64 size = 0;
    qint64 modified = 0; // milliseconds since the epoch
    bool searchable = false;
    QString failure; // why its text could not be read
};

// The text of a PDF, a page at a time; `failure` says why there is none.
struct ExtractedText
{
    QStringList pages;
    QString failure;
};

// The full-text index of the saved documents: an SQLite file of the data
// folder holding every page's text in an FTS5 table (words split as Unicode
// has them, accents and case ignored). It is a cache: a file that is missing,
// damaged or of another version is made again, empty, and filled from the
// PDFs. One object per thread (an SQL connection belongs to its thread).
class LibraryIndex
{
public:
    static constexpr int Version = 1;

    LibraryIndex();
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex &) = delete;
    LibraryIndex &operator=(const LibraryIndex &) = delete;

    // `check`: verify the whole file (the indexer does; readers trust it).
    // False when not even a new file can be made.
    bool open(const QString &file, bool check = true);
    bool isOpen() const;
    // Whether the last open found a file it had to make again.
    bool wasRebuilt() const { return m_rebuilt; }

    static ExtractedText extractText(const QString &pdfPath);

    // Replaces what the index holds of `key`, in one transaction.
    bool store(const QString &key, qint64 size, qint64 modified, const ExtractedText &text);
    // For tests: called inside a document's transaction after each of its
    // pages went in (page from 0). Set before any index stores.
    static void setPageHook(std::function<void(const QString &key, int page)> hook);
    bool remove(const QString &key);
    QHash<QString, IndexedFile> files() const;

    // Snippets are made a screenful at a time: one reading of the match
    // serves them all.
    static constexpr int SnippetBatch = 12;

    // The best page of each matching document, best document first; the
    // first `snippets` hits (at most a batch) come with their snippets, the
    // others' are made when they scroll into view.
    QList<LibraryHit> search(const QString &typed, int limit = 50, int snippets = SnippetBatch) const;
    // Makes the snippets of `hits` (at most a batch), found for `typed`.
    void fillSnippets(const QString &typed, const QList<LibraryHit *> &hits) const;

    QSqlDatabase database() const;

private:
    enum Statement { FileOfKey, DropPages, DropFile, AddPage, AddFile, Ranked, Snippets, StatementCount };

    bool openFile(const QString &file);
    bool usable(bool check) const;
    bool createSchema();
    void tune();
    void close();
    // `which`, prepared once per connection (each keystroke and each page
    // would otherwise compile it again); null when it cannot be prepared.
    QSqlQuery *statement(Statement which) const;
    // Runs `which` with `values`; false, with the reason in the log, when it fails.
    bool run(Statement which, const QVariantList &values) const;
    // Takes the pages of `key` out, within the caller's transaction.
    bool dropPagesOf(const QString &key);
    void snippetsFor(const QString &expression, const QList<LibraryHit *> &hits) const;

    QString m_connection;
    bool m_rebuilt = false;
    mutable std::unique_ptr<QSqlQuery> m_statements[StatementCount];
};

} // namespace tvx
