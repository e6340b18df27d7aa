#pragma once

#include "LibraryIndex.h"
#include "SavedDocuments.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QWaitCondition>

#include <memory>
#include <optional>

class QThread;

namespace tvx {

// The saved documents of this device: every PDF the app saved in the data
// folder, what it knows of each, and the search inside them. The text of a
// document goes into the index on a thread of its own, at the lowest priority,
// when the document is saved and, at start, for every document not yet (or no
// longer) indexed. Used on the UI thread.
class Library : public QObject
{
    Q_OBJECT
public:
    // The library of the current data folder; made again when the folder changes.
    static Library &instance();
    // Stops the indexer and forgets the library (tests, shutdown).
    static void shutdown();
    ~Library() override;

    QString root() const { return m_root; }
    // Every saved PDF on disk now, with its index state.
    QList<LibraryEntry> entries();
    QList<LibraryHit> search(const QString &typed, int limit = 50);
    // The snippets of hits whose snippets were left for later (at most a batch).
    void fillSnippets(const QString &typed, const QList<LibraryHit *> &hits);

    // A document the app has just written (or written anew): recorded and indexed.
    void noteSaved(const QString &path, const QString &title, const QString &language, const QString &address);
    // What the documents answer says of a saved copy.
    void noteOutdated(const QString &path, bool outdated);
    // The key of `path` when it is a saved document of this data folder.
    std::optional<QString> keyOf(const QString &path) const;
    // The address a saved document was downloaded from; empty when not recorded.
    QString addressOf(const QString &key) const;

    // Whether the indexer has nothing left to do; waits at most `msecs`.
    bool waitUntilIndexed(int msecs);

signals:
    // The index took in a document (its search state changed).
    void indexed();

private:
    explicit Library(const QString &root);
    void startIndexer();
    void enqueue(const QString &key);
    void indexerLoop();
    void record(const SavedDocument &doc);

    QString m_root;
    QList<SavedDocument> m_records;
    // The documents on disk at the last listing, and those saved since: the
    // search offers no other. Not listed yet, the search asks the disk.
    std::optional<QSet<QString>> m_listed;
    std::unique_ptr<LibraryIndex> m_reader;
    bool m_readerOpen = false;

    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    QStringList m_queue;
    QHash<QString, IndexedFile> m_indexed; // what the indexer last reported
    bool m_ready = false;                  // the indexer has opened the index
    bool m_busy = true;
    bool m_stop = false;
    QThread *m_thread = nullptr;
};

} // namespace tvx
