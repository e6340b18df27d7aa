/*
 * Runs a delayed text search over the product records and places an item for each hit. Typed text
 * enters through SearchText and waits in everyFrame until the typing pause is over, while text
 * handed over by the AppManager skips that pause. Both paths end in PrepareList, a coroutine that
 * scans on a worker and then fills the list. SearchData raises m_run on each call, which tells a
 * PrepareList still waiting that it is outdated.
 */
#include "SearchManager.h"

#include "AppManager.h"
#include "Background.h"
#include "FrameLoop.h"
#include "Log.h"
#include "Screens.h"
#include "UISearchResultManager.h"

namespace tvx {

namespace {
// Counted from the latest SearchText: calls at 10.0 s and 11.0 s lead to one search, on the first
// frame at or after 12.5 s.
constexpr double TypingPauseSeconds = 1.5;
constexpr double OverlayDrawSeconds = 0.1;
// "ab" clears the old results and starts nothing; "abc" is searched.
constexpr int MinimumLength = 3;
} // namespace

SearchManager::SearchManager(QObject *parent) : LocalizedScene(parent) {}

void SearchManager::start()
{
    Init();
    LoadingScreen.setActive(false);
    FrameLoop::instance().addUpdate(this, [this](double) { everyFrame(); });
    if (!m_manager) {
        Log::write(QStringLiteral("SearchProductScene: no AppManager"));
    } else {
        // The records must be in place before the handed-over search below, because PrepareList
        // copies m_records when it sets up its scan.
        setRecords(m_manager->productRecords());
        if (!m_records->readable())
            Log::write(QStringLiteral("Product feed unreadable"));
    }
    clearResults();
    if (m_manager && !m_manager->m_SearchData.isEmpty()) {
        DataToSearch = m_manager->takeSearchData();
        // The field shows the handed-over text so that it can be refined.
        ChatInput.setText(DataToSearch);
        SearchData(DataToSearch, true);
    }
    ApplyLocalization();
}

void SearchManager::setProducts(QList<Product> feed) { setRecords(ProductRecords::of(std::move(feed))); }

// A null pointer becomes an empty record set, so m_records can be dereferenced after this call.
void SearchManager::setRecords(std::shared_ptr<const ProductRecords> records)
{
    m_records = records ? std::move(records) : ProductRecords::of({});
    products = m_records->products();
}

void SearchManager::SearchText()
{
    DataToSearch = ChatInput.text();
    SearchData(DataToSearch, false);
}

// PrepareList reads DataToSearch, not aDataToSearch, so the caller has to store the text there
// first, as start() and SearchText() do.
void SearchManager::SearchData(const QString &aDataToSearch, bool CheckImediate)
{
    txtSearchText.setText(aDataToSearch);
    clearResults();
    // A search still in its pause or its wait is dropped: only the newest one fills the list.
    ++m_run;
    Cheking = false;
    LoadingScreen.setActive(false);
    // The results are already cleared here, so a layout reacting to the signal reads searched as
    // false and resultCount as 0.
    if (m_finished) {
        m_finished = false;
        emit searchFinished();
    }
    if (aDataToSearch.size() < MinimumLength)
        return;
    if (CheckImediate) {
        startTask(this, PrepareList());
    } else {
        timeToShow = FrameLoop::instance().time();
        Cheking = true;
    }
}

void SearchManager::everyFrame()
{
    if (Cheking && FrameLoop::instance().time() - timeToShow >= TypingPauseSeconds) {
        Cheking = false;
        startTask(this, PrepareList());
    }
}

// The worker's lambda captures its own copies of the record pointer and the text, so later changes
// to the members do not reach a running scan.
Task SearchManager::PrepareList()
{
    // Copied before the wait: if SearchData raises m_run from 4 to 5 meanwhile, the comparison
    // below fails and this run ends.
    const quint64 run = m_run;
    LoadingScreen.setActive(true);
    // The feed is scanned on a worker while the loading panel shows, so that
    // a big feed costs the list nothing beyond that wait.
    Ahead<QList<Product>> scan([records = m_records, text = DataToSearch] { return SearchWords(records, text); });
    co_await seconds(OverlayDrawSeconds);
    if (run != m_run)
        co_return;
    const QList<Product> found = scan.take();
    for (const Product &p : found) {
        QQuickItem *placed = SearchResultTemplate.place(DataContainer);
        // A result that could not be placed is left out, so resultCount counts placed items, not
        // matches.
        if (!placed)
            continue;
        m_SearchResults.append(placed);
        for (Controller *c : controllersUnder(placed))
            if (auto *result = qobject_cast<UISearchResultManager *>(c))
                result->SetData(p, m_manager);
    }
    m_finished = true;
    LoadingScreen.setActive(false);
    emit searchFinished(); // before relabelling: the "no results" line shows now
    ApplyLocalization();
}

QList<Product> SearchManager::SearchWords(const QString &aToSearch) const { return SearchWords(m_records, aToSearch); }

QList<Product> SearchManager::SearchWords(const std::shared_ptr<const ProductRecords> &records, const QString &aToSearch)
{
    // The records are null when start() found no AppManager and none were set; the search then
    // finds nothing.
    return records ? records->search(aToSearch) : QList<Product>();
}

void SearchManager::GoHome() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

void SearchManager::clearResults()
{
    // A QPointer turns null once its item is destroyed elsewhere, so such an item is not destroyed
    // a second time.
    for (const QPointer<QQuickItem> &placed : std::as_const(m_SearchResults))
        if (placed)
            destroyPlaced(placed);
    m_SearchResults.clear();
}

void SearchManager::SearchSavedDocuments()
{
    if (!m_manager)
        return;
    // Text in the field wins; an empty field falls back to the last text searched. It is stored
    // before the screen opens.
    m_manager->m_LibrarySearch = ChatInput.text().isEmpty() ? DataToSearch : ChatInput.text();
    Screens::instance().open(QStringLiteral("LibraryScene"));
}

} // namespace tvx
