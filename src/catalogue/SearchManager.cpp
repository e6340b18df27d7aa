#include "SearchManager.h"

#include "AppManager.h"
#include "FrameLoop.h"
#include "JsonHelper.h"
#include "Log.h"
#include "Screens.h"
#include "UISearchResultManager.h"

#include <QStringMatcher>

#include <algorithm>

namespace tvx {

namespace {
constexpr double TypingPauseSeconds = 1.5;
constexpr double OverlayDrawSeconds = 0.1;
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
        bool ok = false;
        setProducts(JsonHelper::getJsonArray<Product>(m_manager->ProductsData, &ok));
        if (!ok && !m_manager->ProductsData.isEmpty())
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

void SearchManager::setProducts(QList<Product> feed)
{
    products = std::move(feed);
    m_lowered.clear();
    m_ends.clear();
    m_ends.reserve(products.size());
    for (const Product &p : std::as_const(products)) {
        for (const QString *text : {&p.name, &p.short_description, &p.long_description}) {
            m_lowered += text->toLower();
            m_lowered += QChar(0);
        }
        m_ends.append(m_lowered.size());
    }
    m_lowered.squeeze();
}

void SearchManager::SearchText()
{
    DataToSearch = ChatInput.text();
    SearchData(DataToSearch, false);
}

void SearchManager::SearchData(const QString &aDataToSearch, bool CheckImediate)
{
    txtSearchText.setText(aDataToSearch);
    clearResults();
    // A search still in its pause or its wait is dropped: only the newest one fills the list.
    ++m_run;
    Cheking = false;
    LoadingScreen.setActive(false);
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

Task SearchManager::PrepareList()
{
    const quint64 run = m_run;
    LoadingScreen.setActive(true);
    co_await seconds(OverlayDrawSeconds);
    if (run != m_run)
        co_return;
    const QString text = DataToSearch;
    for (const Product &p : SearchWords(text)) {
        QQuickItem *placed = SearchResultTemplate.place(DataContainer);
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

QList<Product> SearchManager::SearchWords(const QString &aToSearch) const
{
    // The text is used whole (not split, not trimmed); both sides lower-cased,
    // compared ordinally, the descriptions as stored. A product matches when
    // its name, short or long description holds the text; which one does not
    // change the result, so one scan finds the first hit of each product.
    const QString needle = aToSearch.toLower();
    QList<Product> out;
    if (needle.isEmpty())
        return out;
    const QStringView texts(m_lowered);
    if (needle.contains(QChar(0))) {
        // The one text that could run across the separators: field by field.
        qsizetype start = 0;
        for (qsizetype i = 0; i < m_ends.size(); ++i) {
            const QStringView product = texts.mid(start, m_ends[i] - start);
            for (QStringView field : product.split(QChar(0), Qt::KeepEmptyParts))
                if (field.contains(needle)) {
                    out.append(products[i]);
                    break;
                }
            start = m_ends[i];
        }
        return out;
    }
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    auto product = m_ends.cbegin();
    for (qsizetype at = matcher.indexIn(texts); at >= 0; at = matcher.indexIn(texts, *product)) {
        product = std::upper_bound(product, m_ends.cend(), at);
        out.append(products[product - m_ends.cbegin()]);
    }
    return out;
}

void SearchManager::GoHome() { Screens::instance().open(QStringLiteral("SeriesSelectionScreen")); }

void SearchManager::clearResults()
{
    for (const QPointer<QQuickItem> &placed : std::as_const(m_SearchResults))
        if (placed)
            destroyPlaced(placed);
    m_SearchResults.clear();
}

} // namespace tvx
