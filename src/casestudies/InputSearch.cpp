/*
 * Runs the case-study search: a query typed or handed over by m_manager becomes a request, and its
 * answer becomes rows in one growing list with a page counter. Scrolling near the end and the next
 * and previous buttons all lead to CallAlgolia, which asks for ResultPage of CurrentQuery. Answers
 * arrive later in the GetRequest coroutine, so m_generation tells it whether the query is still
 * the one it asked for. m_placedPages maps each page in the list to its first row, so a page is
 * shown again by scrolling instead of being added twice.
 */
#include "InputSearch.h"

#include "AppManager.h"
#include "Classes.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "PAVORequest.h"
#include "PAVO_ResultManager.h"
#include "Screens.h"
#include "Settings.h"

namespace tvx {

InputSearch::InputSearch(QObject *parent) : ProjectsScene(parent) {}

void InputSearch::start()
{
    Init();
    appId = Settings::instance().text(QStringLiteral("appId"));
    apiKey = Settings::instance().text(QStringLiteral("apiKey"));
    txtResultAmount.setActive(false);
    txtSearchStatus.setActive(false);
    btnPrev.setInteractable(false);
    btnNext.setInteractable(false);
    pnPager.setActive(false);
    txtSearchQuery.setText(GetLocalizationForKey(QStringLiteral("lblPAVOSearch")));
    txtResultPageAmount.setText(QStringLiteral("0"));
    // A product number left by another screen starts a search at once, without passing through the
    // text field or ValueChangeCheck.
    if (m_manager && !m_manager->m_ProductNumber.isEmpty()) {
        CurrentQuery = m_manager->takeProductNumber();
        ResultPage = 0;
        ++m_generation;
        CallAlgolia();
    }
    LoadProjects();
    ApplyLocalization();
}

void InputSearch::ValueChangeCheck()
{
    CurrentQuery = SearchInput.text();
    txtSearchQuery.setText(CurrentQuery);
    // Must come before CallAlgolia: it raises m_generation, which the new request then records. In
    // the other order the request would take its own answer for an outdated one.
    ClearResults();
    if (!Searching()) {
        // Nothing to page through: the buttons would ask for the empty query.
        btnPrev.setInteractable(false);
        btnNext.setInteractable(false);
        return;
    }
    ResultPage = 0;
    CallAlgolia();
}

// Blanks alone don't count as a query. The trimming is for this test; CurrentQuery keeps its
// spaces and is sent with them.
bool InputSearch::Searching() const { return !CurrentQuery.trimmed().isEmpty(); }

int InputSearch::LastPlacedPage() const
{
    // Gives -1 when no page is placed. Pages can be missing in between: with 0, 1 and 3 placed the
    // result is 3.
    int last = -1;
    for (auto it = m_placedPages.cbegin(); it != m_placedPages.cend(); ++it)
        last = qMax(last, it.key());
    return last;
}

void InputSearch::ClearResults()
{
    for (const QPointer<QQuickItem> &item : std::as_const(m_pavos))
        destroyPlaced(item);
    // The "no records" row is in this list too, so it goes away along with real results.
    m_pavos.clear();
    m_placedPages.clear();
    // Whatever is still on the way belongs to the query before.
    ++m_generation;
    GettingMore = false;
    ShowUnavailable(false);
    // Outdated requests leave GetRequest before they lower the counter, so it is zeroed here on
    // their behalf. Otherwise the screen would stay in its loading state.
    if (m_inFlight != 0) {
        m_inFlight = 0;
        emit loadingChanged();
    }
}

void InputSearch::OnDragScroll()
{
    // The position falls towards 0 at the end of the list, so loading starts within the last
    // twentieth of the scroll range.
    if (GettingMore || scrollRect.verticalNormalizedPosition() > 0.05 || !Searching())
        return;
    // The list ends with its highest page, whichever page the counter shows.
    const int next = LastPlacedPage() + 1;
    // With nothing placed, next is 0 and scrolling asks for nothing, since the first page comes
    // from the query itself. With 3 pages and 0 and 1 placed, next is 2 and is loaded; after that
    // it is 3 and the loading ends.
    if (next < 1 || next >= results.nbPages)
        return;
    // Set before the request, so that the many scroll events near the end don't each ask for the
    // same page.
    GettingMore = true;
    ResultPage = next;
    CallAlgolia();
}

void InputSearch::GoToNextResultPage()
{
    // Pages count from 0: with 3 pages, ResultPage 2 is the last, as 2 + 1 is not below 3.
    if (!Searching() || ResultPage + 1 >= results.nbPages)
        return;
    // Moved on before the answer is known, because CallAlgolia reads it. GetRequest steps it back
    // if the page can't be fetched.
    ++ResultPage;
    if (m_placedPages.contains(ResultPage)) {
        // Listed already (after a previous-page tap): shown, not asked for again.
        ShowPage(ResultPage);
        ShowPageCounter(ResultPage);
        return;
    }
    CallAlgolia();
}

void InputSearch::GoToPrevResultPage()
{
    if (!Searching() || ResultPage <= 0)
        return;
    --ResultPage;
    if (m_placedPages.contains(ResultPage)) {
        ShowPage(ResultPage);
        ShowPageCounter(ResultPage);
        return;
    }
    CallAlgolia();
}

void InputSearch::CallAlgolia()
{
    // Without a manager the language passed on is an empty string.
    const QString language = Classes::GetRealLanguageISO(m_manager ? m_manager->CurrentLanguage : QString());
    algoliaURL = PAVORequest::searchAddress(appId, apiKey, HitsPerPage, ResultPage, language, CurrentQuery);
    startTask(this, GetRequest(algoliaURL));
}

void InputSearch::setInFlight(int delta)
{
    const bool was = loading();
    // Never drops below zero, and the signal goes out just when loading() changes, so overlapping
    // requests don't emit it for each one.
    m_inFlight = qMax(0, m_inFlight + delta);
    if (was != loading())
        emit loadingChanged();
}

// The address is taken by value because the coroutine outlives the call; a reference could dangle
// after the first co_await.
Task InputSearch::GetRequest(QString uri)
{
    // Both are noted before the wait, since the user can type or turn pages while the request is
    // on its way.
    const quint64 generation = m_generation;
    const int askedPage = ResultPage;
    setInFlight(+1);
    auto request = Http::get(uri);
    co_await completion(request);
    if (generation != m_generation)
        co_return; // the query has changed since: this answer is not the list's
    setInFlight(-1);

    // The address is built with the application id and key, so log lines use the form returned by
    // redacted() instead of the raw address.
    const QString logged = PAVORequest::redacted(uri, appId, apiKey);
    std::optional<PAVOResults> answer;
    if (request->outcome() == HttpOutcome::NetworkError) {
        Log::write(QStringLiteral(": Error: ") + request->errorText());
    } else if (request->outcome() == HttpOutcome::HttpError) {
        Log::write(QStringLiteral("Case-study search refused: ") + request->errorText() + QStringLiteral(" ") + logged);
    } else if (!(answer = PAVORequest::readAnswer(request->text()))) {
        Log::write(QStringLiteral("Case-study search answer unreadable: ") + logged);
    }
    // Empty after a network error, a refusal or an unreadable answer; all three are handled alike
    // from here.
    if (!answer) {
        // The list stays as it was; a later tap on "next" asks for the same page again.
        if (ResultPage == askedPage && ResultPage > 0 && !m_placedPages.contains(askedPage))
            --ResultPage;
        ShowUnavailable(true);
        co_return;
    }
    ShowUnavailable(false);
    // Stored before the counters are updated, because they read the totals from `results`.
    results = *answer;
    ShowAnswerCounters();
    if (results.nbHits <= 0) {
        // The "no records" row is placed just in an empty list, so it can't end up beneath real
        // results or appear twice.
        if (m_pavos.isEmpty()) {
            if (QQuickItem *item = no_resultTemplate.place(DataContainer)) {
                if (QObject *label = findNamed(item, QStringLiteral("lblNoRecordsFound")))
                    Label::setOn(label, GetLocalizationForKey(QStringLiteral("lblNoRecordsFound")));
                m_pavos.append(item);
            }
        }
        co_return;
    }
    if (m_placedPages.contains(results.page)) {
        // Already in the list (a previous-page tap, or two loads of one page):
        // never placed twice; the list is moved to where that page starts.
        GettingMore = false;
        ShowPage(results.page);
        co_return;
    }
    // The index the new page's first row will get: with 20 rows listed it is 20. If no row could
    // be placed, the page is still recorded, with a null pointer, so it counts as loaded.
    const int first = int(m_pavos.size());
    LoadResults(results.hits);
    m_placedPages.insert(results.page, first < m_pavos.size() ? m_pavos.at(first) : QPointer<QQuickItem>());
}

void InputSearch::ShowAnswerCounters()
{
    txtResultAmount.setText(GetLocalizationForKey(QStringLiteral("About")) + QStringLiteral(": ")
                            + QString::number(results.nbHits));
    txtResultAmount.setActive(true);
    ShowPageCounter(results.page);
    if (!pnPager.isActive()) {
        pnPager.setActive(true);
        ApplyLocalization(); // the buttons' names were hidden until now
    }
}

void InputSearch::ShowPageCounter(int page)
{
    // The page is shown counting from 1: page 1 of 5 reads "2 of 5" with both buttons on, and page
    // 4 turns "next" off. With no pages the text is "0".
    txtResultPageAmount.setText(results.nbPages > 0 ? QString::number(page + 1) + QLatin1Char(' ')
                                                          + GetLocalizationForKey(QStringLiteral("of"))
                                                          + QLatin1Char(' ') + QString::number(results.nbPages)
                                                    : QStringLiteral("0"));
    btnNext.setInteractable(page + 1 < results.nbPages);
    btnPrev.setInteractable(page > 0);
}

void InputSearch::ShowUnavailable(bool shown)
{
    // The text is set on showing, so it follows the current language; hiding leaves it untouched.
    if (shown)
        txtSearchStatus.setText(GetLocalizationForKey(QStringLiteral("lblPAVOSearchUnavailable")));
    txtSearchStatus.setActive(shown);
}

void InputSearch::ShowPage(int page) { scrollRect.scrollToTop(m_placedPages.value(page)); }

void InputSearch::LoadResults(const QList<PAVO> &pavos)
{
    for (const PAVO &hit : pavos) {
        if (auto *item = resultTemplate.place<PAVO_ResultManager>(DataContainer)) {
            item->SetData(hit, m_manager, true, this);
            // The placed item is kept, not its controller, because that is what ClearResults
            // destroys and ShowPage scrolls to.
            m_pavos.append(placedItemOf(item));
        }
    }
    // The rows are in, so scrolling may ask for the next page again.
    GettingMore = false;
    ApplyLocalization();
}

void InputSearch::GoHome() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

} // namespace tvx
