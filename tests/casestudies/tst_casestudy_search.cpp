/*
 * Checks the case-study search from the address it builds to the cards it places, with a local
 * CaseStudyIndex in the service's place. Most tests set up the index, open the screen through
 * openSearch(), change the field with type() and wait in answered() before they read the list, the
 * counters and the buttons. Further pages come from scrollToBottom() or from the page buttons. The
 * number of searches the index has received is the main evidence: it shows both that a request was
 * made and that none was made where the list already had the answer.
 */
#include "AppManager.h"
#include "CaseStudyTestSupport.h"
#include "InputSearch.h"
#include "LayoutCheck.h"
#include "Lookup.h"
#include "Log.h"
#include "PAVORequest.h"
#include "PAVO_ResultManager.h"
#include "Settings.h"
#include "Http.h"

#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Gives null when the holder or the screen fails to open, so callers check the result before use.
// The language is set before the screen opens, and one frame passes before the controller is
// looked up.
InputSearch *openSearch(ScreenEnv &env, const QString &language = QStringLiteral("us"))
{
    if (!openHolder(env, englishTexts()))
        return nullptr;
    AppManager::find()->CurrentLanguage = language;
    if (!env.openScreen(QStringLiteral("PAVO_SearchScene")))
        return nullptr;
    stepFrames(1);
    return openController<InputSearch>();
}

QStringList titles(InputSearch *s)
{
    QStringList out;
    for (auto *item : controllersIn<PAVO_ResultManager>(s->DataContainer.placedItems()))
        out.append(item->txtTitle.text());
    return out;
}

// Counts whatever is in the container, not only result cards: a search without hits gives 1, for
// the item that says nothing was found.
int placed(InputSearch *s) { return s->DataContainer.count(); }

// Types `text` as one change of the field.
void type(InputSearch *s, const QString &text) { s->SearchInput.setText(text); }

// `requests` is the total since the index was made, not since the last call, hence 1, 2, 3 in
// successive waits. Both conditions are needed: loading may not have begun when the wait starts,
// and a counted request may still be waiting for its answer to be placed.
bool answered(CaseStudyIndex &index, int requests, InputSearch *s)
{
    return stepUntil([&] { return index.searchCount() >= requests && !s->loading(); });
}

void scrollToBottom(InputSearch *s)
{
    stepFrames(2); // the new cards are laid out
    // Position 1 is the top and 0 the bottom. Going to the top first makes the second call a real
    // movement even when the list already stands at the bottom.
    s->scrollRect.setVerticalNormalizedPosition(1);
    s->scrollRect.setVerticalNormalizedPosition(0);
}

} // namespace

class TestCaseStudySearch : public QObject
{
    Q_OBJECT
private slots:
    void addressIsTheConcatenationWithOnlyTheQueryEncoded_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tail");
        // The tail is what follows hitsPerPage=10. Only the query is percent-encoded: the quotes
        // after attributesToHighlight and the colon in lang:en stay as they are.
        QTest::newRow("plain word") << "pump" << 0 << "en" << "&page=0&filters=lang:en&attributesToHighlight=''&query=pump";
        // An unencoded & would end the query parameter early, so "a b&c=d" has to become
        // a%20b%26c%3Dd.
        QTest::newRow("spaces, & and =") << "a b&c=d" << 2 << "ru"
                                         << "&page=2&filters=lang:ru&attributesToHighlight=''&query=a%20b%26c%3Dd";
        // An unencoded # would start the fragment and cut the query off, and a bare + may be read
        // as a space.
        QTest::newRow("# and +") << "#1+2" << 1 << "cn" << "&page=1&filters=lang:cn&attributesToHighlight=''&query=%231%2B2";
        // The accented letter is encoded as its two UTF-8 bytes, C3 and B3.
        QTest::newRow("non-ASCII") << QStringLiteral("reparaci\u00f3n") << 0 << "es"
                                   << "&page=0&filters=lang:es&attributesToHighlight=''&query=reparaci%C3%B3n";
    }
    void addressIsTheConcatenationWithOnlyTheQueryEncoded()
    {
        QFETCH(QString, query);
        QFETCH(int, page);
        QFETCH(QString, language);
        QFETCH(QString, tail);
        TempEnv env;
        // The application id also goes into the host name, in place of {appId}, so it stands in
        // the address twice.
        Settings::instance().set("SearchHostTemplate", "https://{appId}-dsn.example.net");
        const QString address = PAVORequest::searchAddress(kAppId, kApiKey, 10, page, language, query);
        QCOMPARE(address, "https://" + kAppId + "-dsn.example.net/1/indexes/PAVO?X-Algolia-API-Key=" + kApiKey
                              + "&X-Algolia-Application-Id=" + kAppId + "&typoTolerance=false&hitsPerPage=10" + tail);
        const QString logged = PAVORequest::redacted(address, kAppId, kApiKey);
        // Host names are often lower-cased in a URL, so the id is looked for without regard to
        // case. The rest of the address from the page on must survive, as that is what makes the
        // log line useful.
        QVERIFY(!logged.contains(kAppId, Qt::CaseInsensitive));
        QVERIFY(!logged.contains(kApiKey, Qt::CaseInsensitive));
        QVERIFY(logged.endsWith(tail));
    }

    void theServiceReceivesTheQueryWhole()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env, "ru");
        QVERIFY(s);
        type(s, "a b&c=d#e+f");
        QVERIFY(answered(index, 1, s));
        const TestServer::Request r = index.searches().constFirst();
        // First the raw query string as it was sent, then the decoded value: together they show
        // that the field's text was encoded once and arrives unchanged.
        QCOMPARE(r.query, QByteArray("X-Algolia-API-Key=" + kApiKey.toLatin1() + "&X-Algolia-Application-Id="
                                     + kAppId.toLatin1()
                                     + "&typoTolerance=false&hitsPerPage=10&page=0&filters=lang:ru"
                                       "&attributesToHighlight=''&query=a%20b%26c%3Dd%23e%2Bf"));
        QCOMPARE(r.queryValue("query"), QByteArray("a b&c=d#e+f"));
        QCOMPARE(titles(s).constFirst(), QString("a b&c=d#e+f case 1"));
    }

    // From the smallest phone to a desktop window, in every language the app
    // is served in: the cards sit side by side without overlapping, nothing
    // on the screen is cut, and wider screens take more columns rather than
    // widening the cards past what their pictures (decoded at most 480 px
    // wide) can fill.
    void resultsHoldAtAnyWidth_data()
    {
        addWidthAndLanguageRows();
    }
    void resultsHoldAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, code);
        ScreenEnv env;
        CaseStudyIndex index;
        // The size is set before the holder and the screen are opened, so they are laid out at
        // this width from the start.
        env.layOutAt(QSize(width, 800));
        QVERIFY(openHolder(env));
        QVERIFY(useDemoLanguage(env.dataDir(), code));
        QVERIFY(env.openScreen(QStringLiteral("PAVO_SearchScene")));
        stepFrames(1);
        InputSearch *s = openController<InputSearch>();
        QVERIFY(s);
        type(s, "pump");
        QVERIFY(answered(index, 1, s));
        const QList<QQuickItem *> cards = s->DataContainer.placedItems();
        QCOMPARE(cards.size(), 10);
        // The geometry is read only once no card is loading its picture any more.
        QVERIFY(stepUntil([&] {
            const auto items = controllersIn<PAVO_ResultManager>(cards);
            return std::none_of(items.begin(), items.end(), [](auto *i) { return i->loadingPicture(); });
        }));
        QQuickItem *root = env.runtime().container();
        // Qt Quick leaves part of its layout to the polish step before a frame; running it here
        // keeps the measurements below from being stale.
        polishTree(root);

        // The problem text is an excerpt of the case study, cut on purpose.
        QStringList faults = cutTexts(root, {"txtDescription"});
        // Faults are gathered rather than failing at the first, so one run names every bad card
        // and text at this width.
        faults += overlaps(cards);
        // A card may be stretched to 1.25 times the picture width, that is 600 px, and must lie
        // between 0 and the window's width.
        for (QQuickItem *card : cards)
            if (sceneRect(card).left() < 0 || sceneRect(card).right() > width || card->width() > 1.25 * 480)
                faults.append(QString("a card %1 px wide at %2").arg(card->width()).arg(sceneRect(card).left()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // With ten hits per page, 25 hits make pages of 10, 10 and 5 cards, so the list grows from 10
    // to 20 to 25. Each scroll to the bottom asks for one page, and the counter follows the page
    // that was placed last.
    void twentyFiveHitsComeInThreePagesAsTheListIsScrolled()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        QVERIFY(!s->txtResultAmount.isActive());
        // No pager before there is anything to page through.
        QVERIFY(!s->pnPager.isActive());
        type(s, "pump");
        QVERIFY(answered(index, 1, s));
        QCOMPARE(placed(s), 10);
        QVERIFY(s->pnPager.isActive());
        QCOMPARE(s->txtResultPageAmount.text(), QString("1 of 3"));
        QCOMPARE(s->txtResultAmount.text(), QString("About: 25"));
        QVERIFY(s->txtResultAmount.isActive());
        QVERIFY(s->btnNext.isInteractable());
        QVERIFY(!s->btnPrev.isInteractable());
        // The problem text reaches the card without its markup.
        auto items = controllersIn<PAVO_ResultManager>(s->DataContainer.placedItems());
        QCOMPARE(items.constFirst()->txtDescription.text().trimmed(), QString("Problem of case 1"));

        scrollToBottom(s);
        QVERIFY(answered(index, 2, s));
        QCOMPARE(placed(s), 20);
        QCOMPARE(s->txtResultPageAmount.text(), QString("2 of 3"));
        scrollToBottom(s);
        QVERIFY(answered(index, 3, s));
        QCOMPARE(placed(s), 25);
        QCOMPARE(s->txtResultPageAmount.text(), QString("3 of 3"));
        QVERIFY(s->btnPrev.isInteractable());
        QVERIFY(!s->btnNext.isInteractable()); // the last page
        QCOMPARE(titles(s).constLast(), QString("pump case 25"));
        QList<QByteArray> pages;
        for (const auto &r : index.searches())
            pages.append(r.queryValue("page"));
        // Pages are numbered from 0 in the request but from 1 on the screen: "1 of 3" belongs to
        // page=0.
        QCOMPARE(pages, (QList<QByteArray>{"0", "1", "2"}));

        // Past the last page scrolling asks for nothing more.
        scrollToBottom(s);
        // There is no event to wait for when nothing should happen, so some frames are run to give
        // an unwanted request time to show up.
        stepFrames(20);
        QCOMPARE(index.searchCount(), 3);
        QCOMPARE(placed(s), 25);
    }

    void aPageAlreadyInTheListIsNeverPlacedAgain()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        type(s, "pump");
        QVERIFY(answered(index, 1, s));
        // "Next" on a page that is not in the list yet appends it, the same as scrolling does.
        s->btnNext.click();
        QVERIFY(answered(index, 2, s));
        QCOMPARE(placed(s), 20);
        // Back to the first page: its cards are there, so nothing is asked.
        s->btnPrev.click();
        stepFrames(10);
        QCOMPARE(index.searchCount(), 2);
        QCOMPARE(placed(s), 20);
        QCOMPARE(s->txtResultPageAmount.text(), QString("1 of 3"));
        QVERIFY(!s->btnPrev.isInteractable());
        QVERIFY(s->btnNext.isInteractable());
        QCOMPARE(titles(s).count("pump case 1"), 1);
        // Forward again: page 1 is in the list too; page 2 is new and appended.
        s->btnNext.click();
        stepFrames(10);
        QCOMPARE(index.searchCount(), 2);
        QCOMPARE(s->txtResultPageAmount.text(), QString("2 of 3"));
        // The list is moved to where the page starts, and back.
        const QQuickItem *view = s->scrollRect.item();
        // With ten cards per page, items 0 and 10 are the first cards of the first and second
        // page. A y of 0 relative to the view means that the card's top edge stands at the top of
        // the visible area.
        const QQuickItem *firstPage = s->DataContainer.placedItems().at(0);
        const QQuickItem *secondPage = s->DataContainer.placedItems().at(10);
        QCOMPARE(secondPage->mapToItem(view, QPointF()).y(), 0.0);
        s->btnPrev.click();
        QCOMPARE(firstPage->mapToItem(view, QPointF()).y(), 0.0);
        s->btnNext.click();
        QCOMPARE(secondPage->mapToItem(view, QPointF()).y(), 0.0);
        s->btnNext.click();
        QVERIFY(answered(index, 3, s));
        QCOMPARE(index.searches().constLast().queryValue("page"), QByteArray("2"));
        QCOMPARE(placed(s), 25);
        const QStringList all = titles(s);
        // A set drops repeated titles, so 25 entries prove that no card is in the list twice.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 25);
    }

    // The list ends with its highest page: scrolling there after a previous-page
    // tap asks for the page after it, never again for one listed.
    void scrollingAfterPreviousAsksForThePageAfterTheList()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        type(s, "pump");
        QVERIFY(answered(index, 1, s));
        s->btnNext.click();
        QVERIFY(answered(index, 2, s));
        // From here the page shown and the end of the list differ: the counter is back at "1 of 3"
        // while the list holds pages 0 and 1. The scroll must go by the list and ask for page 2,
        // not by the counter and ask for page 1 again.
        s->btnPrev.click();
        stepFrames(5);
        scrollToBottom(s);
        QVERIFY(answered(index, 3, s));
        QCOMPARE(index.searches().constLast().queryValue("page"), QByteArray("2"));
        QCOMPARE(placed(s), 25);
        // The counter jumps from 1 to 3, as the second page was in the list already.
        QCOMPARE(s->txtResultPageAmount.text(), QString("3 of 3"));
        scrollToBottom(s);
        stepFrames(20);
        QCOMPARE(index.searchCount(), 3);
    }

    void anAnswerToAnEarlierQueryIsDropped()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        // The delay makes the first query's answer come after the second's, which is the order
        // that would overwrite the newer list.
        index.setDelay("pu", 400);
        index.setHits("pump", 3);
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        type(s, "pu");
        // Two frames let the first search go out before the text changes; the check below expects
        // both searches to have reached the index.
        stepFrames(2);
        type(s, "pump");
        QVERIFY(stepUntil([&] { return placed(s) == 3; }));
        // The slow answer arrives after the new one and is not placed.
        QVERIFY(stepUntil([&] { return Http::inFlight() == 0 && index.searchCount() == 2; }));
        stepFrames(5);
        QCOMPARE(titles(s), (QStringList{"pump case 1", "pump case 2", "pump case 3"}));
        QCOMPARE(s->txtResultPageAmount.text(), QString("1 of 1"));
        QCOMPARE(s->txtResultAmount.text(), QString("About: 3"));
    }

    void theSameQueryTypedAgainGetsOneListNotTwo()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        index.setHits("tank", 4);
        // Both searches have the same text, so comparing an answer's query with the field cannot
        // tell the first from the second. Clearing the field in between has to make the first
        // answer stale; otherwise its four cards would be added to the other four.
        index.setDelay("tank", 300);
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        type(s, "tank");
        stepFrames(2);
        type(s, "");
        type(s, "tank");
        QVERIFY(stepUntil([&] { return index.searchCount() == 2 && Http::inFlight() == 0 && !s->loading(); }));
        stepFrames(5);
        QCOMPARE(placed(s), 4);
    }

    void emptyOrBlankQueriesSendNothingAndKeepTheCounters()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        // Spaces alone count as no query, so no request may leave.
        type(s, "   ");
        stepFrames(10);
        QCOMPARE(index.searchCount(), 0);
        type(s, "pump");
        QVERIFY(answered(index, 1, s));
        QCOMPARE(placed(s), 10);
        type(s, ""); // the whole field cleared in one step
        stepFrames(10);
        QCOMPARE(index.searchCount(), 1);
        QCOMPARE(placed(s), 0);
        // Clearing the field empties the list but leaves both counters at the last answer's
        // values.
        QCOMPARE(s->txtResultPageAmount.text(), QString("1 of 3"));
        QCOMPARE(s->txtResultAmount.text(), QString("About: 25"));
        // Nothing to page through: neither the arrows nor a scroll ask for the empty query.
        QVERIFY(!s->btnNext.isInteractable());
        QVERIFY(!s->btnPrev.isInteractable());
        // Called directly, because the disabled buttons would not pass a click on. The methods
        // themselves have to refuse when there is no query.
        s->GoToNextResultPage();
        s->OnDragScroll();
        stepFrames(10);
        QCOMPARE(index.searchCount(), 1);
        QCOMPARE(placed(s), 0);
    }

    void pageButtonsFollowTheNumberOfHits_data()
    {
        QTest::addColumn<int>("hits");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("counter");
        // No hits give one placed item, the "No records found" one, and the counter "0" rather
        // than "0 of 0".
        QTest::newRow("none") << 0 << false << 1 << "0";
        QTest::newRow("one") << 1 << false << 1 << "1 of 1";
        QTest::newRow("ten") << 10 << false << 10 << "1 of 1";
        // The number of pages is rounded up: 11 hits at 10 per page are 2 pages, so "next" is
        // enabled although only 10 cards are placed.
        QTest::newRow("eleven") << 11 << true << 10 << "1 of 2";
    }
    void pageButtonsFollowTheNumberOfHits()
    {
        QFETCH(int, hits);
        QFETCH(bool, next);
        QFETCH(int, items);
        QFETCH(QString, counter);
        ScreenEnv env;
        CaseStudyIndex index;
        index.setHits("word", hits);
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        type(s, "word");
        QVERIFY(answered(index, 1, s));
        QCOMPARE(placed(s), items);
        QCOMPARE(s->btnNext.isInteractable(), next);
        QVERIFY(!s->btnPrev.isInteractable());
        QCOMPARE(s->txtResultPageAmount.text(), counter);
        if (hits == 0) {
            QObject *label = findNamed(s->DataContainer.placedItems().constFirst(), "lblNoRecordsFound");
            QVERIFY(label);
            QCOMPARE(label->property("text").toString(), QString("No records found"));
            // An empty answer is not a failure, so the status text used for failed searches stays
            // hidden.
            QVERIFY(!s->txtSearchStatus.isActive());
        }
    }

    void aFailedSearchSaysSoAndLeavesTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("logged");
        QTest::newRow("error status") << 503 << false << "Case-study search refused";
        // The status of this row is not read, since the branch for a dropped connection sets its
        // own reply.
        QTest::newRow("connection dropped") << 200 << true << ": Error: ";
    }
    void aFailedSearchSaysSoAndLeavesTheList()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QString, logged);
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        type(s, "pump");
        QVERIFY(answered(index, 1, s));
        QCOMPARE(placed(s), 10);
        // The next page fails.
        if (drop) {
            // Set only after the first page has been answered, so the cut reply meets the request
            // for the second page.
            TestServer::Reply half = TestServer::json(QByteArray(4000, ' ') + "{}");
            half.dropMidBody = true;
            index.server.get("/1/indexes/PAVO", half);
        } else {
            index.setStatus("pump", status);
        }
        scrollToBottom(s);
        QVERIFY(answered(index, 2, s));
        QCOMPARE(placed(s), 10);
        QVERIFY(s->txtSearchStatus.isActive());
        QCOMPARE(s->txtSearchStatus.text(), QString("Search is unavailable, try again"));
        // A failed page does not move the counter on, and the ten cards already listed stay.
        QCOMPARE(s->txtResultPageAmount.text(), QString("1 of 3"));
        QVERIFY(Log::containsPart(logged));
        for (const QString &line : Log::captured()) {
            QVERIFY2(!line.contains(kAppId, Qt::CaseInsensitive), qPrintable(line));
            QVERIFY2(!line.contains(kApiKey, Qt::CaseInsensitive), qPrintable(line));
        }
        // Once the service is back, "next" asks for the page that failed.
        if (!drop) {
            // Only the error status is taken back here; the reply for the dropped connection stays
            // in place, so that row ends with the checks above.
            index.setStatus("pump", 200);
            s->btnNext.click();
            QVERIFY(answered(index, 3, s));
            // The page number had not advanced on the failure, so "next" asks for page 1 again and
            // its ten cards make 20. Success also hides the status text.
            QCOMPARE(index.searches().constLast().queryValue("page"), QByteArray("1"));
            QCOMPARE(placed(s), 20);
            QVERIFY(!s->txtSearchStatus.isActive());
        }
    }

    void theProductNumberHandedOverIsSearchedOnceAtOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("filter");
        // The search screen turns the app's language codes into the index's: "uk" is filtered as
        // en, "p" as pt and "c" as cn.
        QTest::newRow("uk") << "uk" << QByteArray("lang:en");
        QTest::newRow("p") << "p" << QByteArray("lang:pt");
        QTest::newRow("c") << "c" << QByteArray("lang:cn");
    }
    void theProductNumberHandedOverIsSearchedOnceAtOnce()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, filter);
        ScreenEnv env;
        CaseStudyIndex index;
        index.setHits("1110", 7);
        QVERIFY(openHolder(env, englishTexts()));
        AppManager *app = AppManager::find();
        app->CurrentLanguage = language;
        // This call opens the search screen by itself and hands the number over, so no
        // openScreen() is needed here.
        app->ShowRelatedPAVOs("1110");
        stepFrames(3);
        auto *s = openController<InputSearch>();
        QVERIFY(s);
        QVERIFY(answered(index, 1, s));
        const TestServer::Request r = index.searches().constFirst();
        QCOMPARE(r.queryValue("query"), QByteArray("1110"));
        QCOMPARE(r.queryValue("page"), QByteArray("0"));
        QCOMPARE(r.queryValue("hitsPerPage"), QByteArray("10"));
        QCOMPARE(r.queryValue("filters"), filter);
        QVERIFY(app->m_ProductNumber.isEmpty());
        QCOMPARE(placed(s), 7);
        // The number is searched without being written into the field, and the title line keeps
        // its usual text.
        QCOMPARE(s->SearchInput.text(), QString());
        QCOMPARE(s->txtSearchQuery.text(), QString("Case study search"));

        // Opened again from the navigation bar: nothing is asked.
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        QVERIFY(env.openScreen("PAVO_SearchScene"));
        stepFrames(10);
        QCOMPARE(index.searchCount(), 1);
    }
};

// Provides main() for this test program; the moc output of the class above has to follow in the
// same source file.
QTEST_MAIN(TestCaseStudySearch)
#include "tst_casestudy_search.moc"
