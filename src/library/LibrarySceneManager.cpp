#include "LibrarySceneManager.h"

#include "AppManager.h"
#include "Feedback.h"
#include "Library.h"
#include "LibraryQuery.h"
#include "Log.h"
#include "SavedDocuments.h"
#include "TextLookup.h"

namespace tvx {

LibrarySceneManager::LibrarySceneManager(QObject *parent) : LocalizedScene(parent) {}

QString LibrarySceneManager::text(const char *key, const char *fallback) const
{
    return textOr(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

LibraryTexts LibrarySceneManager::textsFor(std::function<QString(const QString &)> productName)
{
    const auto text = [](const char *key, const char *fallback) {
        return textOr(QString::fromLatin1(key), QString::fromUtf8(fallback));
    };
    LibraryTexts t;
    t.productName = std::move(productName);
    t.typeName = [](const QString &type) { return textOr(type.toLower(), type); };
    t.caseStudies = text("lblLibraryCaseStudies", "Case studies");
    t.caseStudy = text("lblLibraryCaseStudy", "Case study %1");
    t.formulation = text("lblLibraryFormulation", "Formulation %1");
    t.page = text("lblLibraryPage", "page %1");
    return t;
}

void LibrarySceneManager::start()
{
    Init();
    m_rows.setSnippetSource([this](const QList<LibraryRow *> &rows) {
        QList<LibraryHit> hits(rows.size());
        QList<LibraryHit *> pending;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            hits[i].rowid = rows.at(i)->rowid;
            pending.append(&hits[i]);
        }
        Library::instance().fillSnippets(m_query, pending);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            rows.at(i)->snippet = hits.at(i).snippet;
            rows.at(i)->matched = hits.at(i).matched;
        }
    });
    // The feed as the app has read it once for every screen.
    if (m_manager)
        for (const Product &p : m_manager->productRecords()->products())
            if (!p.number.isEmpty() && !p.name.isEmpty())
                m_productNames.insert(p.number, p.name);
    // Documents are read one after the other at start: one refresh for a burst.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(300);
    connect(&m_refresh, &QTimer::timeout, this, [this] { Refresh(); });
    connect(&Library::instance(), &Library::indexed, &m_refresh, [this] {
        if (!m_refresh.isActive())
            m_refresh.start();
    });
    Refresh();
    ApplyLocalization();
    emit textsChanged();
    // A document chosen on another screen opens at once.
    if (m_manager) {
        const QString path = m_manager->takeDocumentPath();
        if (!path.isEmpty())
            OpenPath(path);
        // Words handed over by the product search: the field shows them and searches.
        const QString words = m_manager->takeLibrarySearch();
        if (!words.isEmpty())
            ifLibrarySearch.setText(words);
    }
}

LibraryTexts LibrarySceneManager::texts() const
{
    return textsFor([this](const QString &number) { return m_productNames.value(number); });
}

void LibrarySceneManager::Refresh()
{
    m_entries = Library::instance().entries();
    ShowRows();
}

void LibrarySceneManager::ShowRows()
{
    if (m_query.isEmpty())
        m_rows.setRows(LibraryModel::rowsOf(m_entries, texts()));
    else
        m_rows.setRows(LibraryModel::rowsOf(Library::instance().search(m_query), m_entries, texts()));
    emit rowsChanged();
}

void LibrarySceneManager::Search(const QString &typed)
{
    const QString query = LibraryQuery::wordsOf(typed).join(QLatin1Char(' '));
    if (query == m_query)
        return;
    m_query = query;
    // The documents listed at the last change of the index: each keystroke
    // searches without walking the data folder again (a hit whose file has
    // gone since is left out by the search itself).
    ShowRows();
}

QString LibrarySceneManager::emptyText() const
{
    if (m_rows.count() > 0)
        return {};
    return m_query.isEmpty() ? text("lblLibraryEmpty", "No documents are saved on this device yet. Save a product's documents or a case study to read them here, offline too.")
                             : text("lblLibraryNoHits", "No saved document holds these words.");
}

void LibrarySceneManager::OpenDocument(int row)
{
    if (row < 0 || row >= m_rows.rows().size())
        return;
    Show(m_rows.rowWithSnippet(row));
}

void LibrarySceneManager::OpenPath(const QString &path)
{
    const auto key = Library::instance().keyOf(path);
    if (!key)
        return;
    for (const LibraryRow &r : LibraryModel::rowsOf(m_entries, texts()))
        if (r.key == *key)
            return Show(r);
}

void LibrarySceneManager::Show(const LibraryRow &row)
{
    m_viewer = row;
    emit viewerChanged();
}

void LibrarySceneManager::CloseViewer()
{
    if (!m_viewer)
        return;
    m_viewer.reset();
    emit viewerChanged();
}

QUrl LibrarySceneManager::viewerSource() const
{
    return m_viewer ? QUrl::fromLocalFile(m_viewer->path) : QUrl();
}

QString LibrarySceneManager::viewerWords() const
{
    // The reader marks one text: the first word the hit matched, as written there.
    return m_viewer && !m_viewer->matched.isEmpty() ? m_viewer->matched.first() : QString();
}

void LibrarySceneManager::OpenInAnotherApp()
{
    if (m_viewer && !Feedback::OpenFile(m_viewer->path))
        Log::write(QStringLiteral("Saved document not handed to another app: ") + m_viewer->key);
}

void LibrarySceneManager::ShareDocument()
{
    if (!m_viewer)
        return;
    const auto entry = SavedDocuments::entryOf(m_viewer->key);
    const QString title = QStringLiteral("Tervoxa ") + (entry ? entry->product : QString()) + QLatin1Char(' ')
                          + m_viewer->title;
    // The address it was saved from, as the product page shares it; the file
    // itself when the address was not recorded.
    const QString address = Library::instance().addressOf(m_viewer->key);
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        Feedback::Share(address, title);
    else
        Feedback::Share(title, title, {m_viewer->path});
}

QString LibrarySceneManager::outdatedText() const
{
    return text("lblLibraryOutdated", "A newer version is online");
}

QString LibrarySceneManager::unsearchableText() const
{
    return text("lblLibraryNotSearchable", "Cannot be searched");
}

} // namespace tvx
