/*
 * Keeps the saved documents' records and a full-text index of them, which a low-priority thread
 * brings up to date. At start that thread compares the disk with the index and queues what is new
 * or changed; later saves join the same queue through noteSaved. The mutex guards what both
 * threads touch: the queue, the indexed states and the flags. Records, the last listing and the
 * search reader are used outside it by the calling side, which therefore has to stay on one
 * thread. The indexer writes through its own LibraryIndex, and searches read through another.
 */
#include "Library.h"

#include "DataFolder.h"
#include "Background.h"
#include "Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace tvx {

namespace {

std::unique_ptr<Library> current;

QString indexFile(const QString &root) { return root + QStringLiteral("/Library/index.sqlite"); }

} // namespace

Library &Library::instance()
{
    const QString root = DataFolder::root();
    if (!current || current->m_root != root) {
        // The old library goes first: reset(new Library) alone would construct the new one, and
        // start its indexer, while the old indexer was still running.
        current.reset();
        current.reset(new Library(root));
        // The indexer's thread ends before the application object goes.
        static const bool routine = [] {
            qAddPostRoutine(&Library::shutdown);
            return true;
        }();
        Q_UNUSED(routine);
    }
    return *current;
}

void Library::shutdown() { current.reset(); }

Library::Library(const QString &root) : m_root(root)
{
    // The indexer never touches m_records, so they need no lock.
    m_records = SavedDocuments::read(m_root);
    startIndexer();
}

Library::~Library()
{
    {
        QMutexLocker lock(&m_mutex);
        // Set under the mutex, so the indexer can't miss the wake between testing m_stop and
        // starting to wait.
        m_stop = true;
        m_wake.wakeAll();
    }
    if (m_thread) {
        // A document being read is finished first. Keys still queued are dropped; the comparison
        // at the next start finds them again.
        m_thread->wait();
        delete m_thread;
    }
}

void Library::startIndexer()
{
    m_thread = QThread::create([this] { indexerLoop(); });
    m_thread->setObjectName(QStringLiteral("library indexer"));
    m_thread->start(QThread::LowestPriority);
}

void Library::indexerLoop()
{
    LibraryIndex index;
    DataFolder::ensureFolder(m_root + QStringLiteral("/Library"));
    const bool opened = index.open(indexFile(m_root));
    QHash<QString, IndexedFile> known = opened ? index.files() : QHash<QString, IndexedFile>();

    // What is on disk against what the index holds: vanished documents leave
    // it, new and changed ones are read.
    QStringList todo;
    if (opened) {
        QHash<QString, bool> onDisk;
        for (const LibraryEntry &e : SavedDocuments::scan(m_root, {})) {
            onDisk.insert(e.key, true);
            const auto it = known.constFind(e.key);
            // Size and modification time stand for the content: a file indexed at 10 bytes and now
            // 12 is read again, one with both unchanged is not.
            if (it == known.cend() || it->size != e.size || it->modified != e.saved.toMSecsSinceEpoch())
                todo.append(e.key);
        }
        for (auto it = known.begin(); it != known.end();) {
            if (!onDisk.contains(it.key())) {
                index.remove(it.key());
                it = known.erase(it);
            } else {
                ++it;
            }
        }
    }
    {
        QMutexLocker lock(&m_mutex);
        // Changed files keep their old state here until they are read again; entries() sees the
        // mismatch and reports them as pending.
        m_indexed = known;
        m_ready = opened;
        // noteSaved may have queued a key while the disk was being scanned.
        for (const QString &key : todo)
            if (!m_queue.contains(key))
                m_queue.append(key);
    }
    // Queued, so the signal is emitted on the library's own thread and not on the indexer's.
    QMetaObject::invokeMethod(this, [this] { emit indexed(); }, Qt::QueuedConnection);

    for (;;) {
        QString key;
        {
            QMutexLocker lock(&m_mutex);
            // Only here, with the queue empty, does the loop report itself idle. The condition is
            // tested again after each wake.
            while (m_queue.isEmpty() && !m_stop) {
                m_busy = false;
                m_idle.wakeAll();
                m_wake.wait(&m_mutex);
            }
            if (m_stop)
                break;
            // Set under the same lock that takes the key, so waitUntilIndexed can't see an empty
            // queue and an idle indexer while a document is being read.
            m_busy = true;
            key = m_queue.takeFirst();
        }
        // Without an index the keys are still taken off, or waitUntilIndexed would wait for a
        // queue that never empties.
        if (!opened)
            continue;
        const QString path = m_root + QLatin1Char('/') + key;
        const QFileInfo info(path);
        // The file may have been deleted between being queued and being reached.
        if (!info.isFile()) {
            index.remove(key);
            QMutexLocker lock(&m_mutex);
            m_indexed.remove(key);
            continue;
        }
        const ExtractedText text = LibraryIndex::extractText(path);
        if (!text.failure.isEmpty())
            Log::write(QStringLiteral("Saved document cannot be searched, ") + key + QStringLiteral(": ") + text.failure);
        // A failed extraction is recorded too, so entries() reports the document as unreadable
        // instead of pending for ever.
        const IndexedFile state{info.size(), info.lastModified().toMSecsSinceEpoch(), text.failure.isEmpty(),
                                text.failure};
        if (index.store(key, state.size, state.modified, text)) {
            QMutexLocker lock(&m_mutex);
            m_indexed.insert(key, state);
        }
        QMetaObject::invokeMethod(this, [this] { emit indexed(); }, Qt::QueuedConnection);
        detail::wakeFrameLoop();
    }
    QMutexLocker lock(&m_mutex);
    m_busy = false;
    m_idle.wakeAll();
}

bool Library::waitUntilIndexed(int msecs)
{
    QMutexLocker lock(&m_mutex);
    // One deadline for the whole wait: being woken early doesn't start the time again.
    const QDeadlineTimer deadline(msecs);
    while (m_busy || !m_queue.isEmpty())
        if (!m_idle.wait(&m_mutex, deadline))
            return false;
    return true;
}

void Library::enqueue(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // A key already being read has left the queue, so a save made during that reading queues it
    // once more.
    if (!m_queue.contains(key))
        m_queue.append(key);
    m_busy = true;
    m_wake.wakeAll();
}

std::optional<QString> Library::keyOf(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    // The slash matters: with root "/data", the path "/data2/a" must not match. "/data/x/../a/b"
    // is cleaned to "/data/a/b" and gives the key "a/b".
    if (!clean.startsWith(m_root + QLatin1Char('/')))
        return std::nullopt;
    const QString key = clean.mid(m_root.size() + 1);
    if (!SavedDocuments::entryOf(key))
        return std::nullopt;
    return key;
}

void Library::record(const SavedDocument &doc)
{
    for (SavedDocument &r : m_records) {
        if (r.key == doc.key) {
            // An unchanged record is not written to disk again.
            if (r.title == doc.title && r.language == doc.language && r.outdated == doc.outdated
                && r.address == doc.address)
                return;
            r = doc;
            SavedDocuments::write(m_root, m_records);
            return;
        }
    }
    m_records.append(doc);
    SavedDocuments::write(m_root, m_records);
}

QString Library::addressOf(const QString &key) const
{
    for (const SavedDocument &r : m_records)
        if (r.key == key)
            return r.address;
    return {};
}

void Library::noteSaved(const QString &path, const QString &title, const QString &language, const QString &address)
{
    const auto key = keyOf(path);
    if (!key)
        return;
    SavedDocument doc{*key, title, language, false, address};
    // A title or language not known at this save keeps the one recorded before.
    for (const SavedDocument &r : m_records) {
        if (r.key == *key) {
            if (doc.title.isEmpty())
                doc.title = r.title;
            if (doc.language.isEmpty())
                doc.language = r.language;
        }
    }
    record(doc);
    // Without this, search would filter the new document out until the next call of entries().
    if (m_listed)
        m_listed->insert(*key);
    enqueue(*key);
}

void Library::noteOutdated(const QString &path, bool outdated)
{
    const auto key = keyOf(path);
    if (!key)
        return;
    for (const SavedDocument &r : m_records) {
        if (r.key == *key) {
            SavedDocument doc = r;
            doc.outdated = outdated;
            record(doc);
            return;
        }
    }
    // A document with no record gets one only when there is an outdated flag to keep.
    if (outdated)
        record(SavedDocument{*key, QString(), QString(), outdated, QString()});
}

QList<LibraryEntry> Library::entries()
{
    QList<LibraryEntry> list = SavedDocuments::scan(m_root, m_records);
    m_listed.emplace();
    for (const LibraryEntry &e : std::as_const(list))
        m_listed->insert(e.key);
    // Taken after the disk scan, so the indexer isn't held up by it.
    QMutexLocker lock(&m_mutex);
    for (LibraryEntry &e : list) {
        const auto it = m_indexed.constFind(e.key);
        // A file changed since it was read waits for its new reading.
        if (it == m_indexed.cend() || it->modified != e.saved.toMSecsSinceEpoch() || it->size != e.size)
            e.search = LibraryEntry::Search::Pending;
        else
            e.search = it->searchable ? LibraryEntry::Search::Ready : LibraryEntry::Search::Unreadable;
    }
    return list;
}

QList<LibraryHit> Library::search(const QString &typed, int limit)
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_ready)
            return {};
    }
    // Opened at the first search after the indexer has opened the index, then kept; a failed open
    // is tried again at the next search.
    if (!m_readerOpen) {
        m_reader = std::make_unique<LibraryIndex>();
        m_readerOpen = m_reader->open(indexFile(m_root), false);
        if (!m_readerOpen)
            return {};
    }
    // The limit applies before the filter below, so fewer hits may come back: 50 found with 3 gone
    // from disk gives 47.
    QList<LibraryHit> hits = m_reader->search(typed, limit);
    // A document gone from disk since it was read is not offered: as the
    // last listing found, which spares each keystroke a look at every hit's
    // file (a tenth of its time over 200 documents).
    if (m_listed)
        hits.removeIf([this](const LibraryHit &h) { return !m_listed->contains(h.key); });
    else
        hits.removeIf([this](const LibraryHit &h) { return !QFileInfo::exists(m_root + QLatin1Char('/') + h.key); });
    return hits;
}

void Library::fillSnippets(const QString &typed, const QList<LibraryHit *> &hits)
{
    // Uses the reader that search() opened; before a successful search there is none and the hits
    // stay as they are.
    if (m_reader && m_readerOpen)
        m_reader->fillSnippets(typed, hits);
}

} // namespace tvx
