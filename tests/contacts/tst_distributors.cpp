/*
 * Runs the distributor finder from end to end: a search gets a position from a location service,
 * asks the locator over HTTP and shows a card for each entry of the answer. Finder connects the
 * screen to a local TestServer and a ScriptedLocationService; a test adjusts its fields, opens the
 * screen, steps frames until the loading panel goes, then compares cards, status text, requests
 * and service calls. What the search reads must be scripted before the screen opens, because
 * opening it starts a search. Coordinate, telephone and mail texts are also tested without a
 * screen, and the last tests run QtLocationService on NMEA files.
 */
#include "Controller.h"
#include "DataFolder.h"
#include "DeviceServices.h"
#include "LayoutCheck.h"
#include "DistributorInfoManager.h"
#include "FindDistributor.h"
#include "Log.h"
#include "Lookup.h"
#include "Positioning.h"
#include "Reachability.h"
#include "Screens.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestServer.h"

#include <QGeoPositionInfoSource>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

using Status = LocationService::Status;
const QByteArray kRoute = "/api/geolocation/GetDistributors/json";

// The first entry is complete. The second lacks address, state, phone and fax, so its call address
// has to come from the mobile, and its email carries a query part, which makes it unfit for the
// mail button.
const QByteArray kTwo = R"([{"distributorshipName":"Dock Supplies","address":"1 Quay","city":"Liverpool",)"
                        R"("state":"Merseyside","postalCode":"L3 4BD","country":"UK","phone":"0151 1",)"
                        R"("cellPhone":"07700 1","email":"dock@example.com","fax":"0151 2","distance":1.5},)"
                        R"({"distributorshipName":"Second","city":"Hull","postalCode":"HU7","country":"UK",)"
                        R"("cellPhone":"07700 2","email":"a@b.example?cc=x@y.example"}])";

FindDistributor *finder() { return openController<FindDistributor>(); }

// Null entries of MyDistributors are skipped, so counts made on this list are of cards that can be
// read. Without an open finder the list is empty.
QList<DistributorInfoManager *> cards()
{
    QList<DistributorInfoManager *> out;
    if (FindDistributor *f = finder())
        for (const auto &card : std::as_const(f->MyDistributors))
            if (card)
                out.append(card);
    return out;
}

QStringList names()
{
    QStringList out;
    for (auto *card : cards())
        out.append(card->txtName.text());
    return out;
}

// The distributor finder against a scripted locator and a scripted location service.
struct Finder
{
    // Declared first, so the environment is set up before the server and before the constructor
    // body writes settings, and is torn down after both other helpers.
    ScreenEnv env;
    TestServer locator;
    // Not owned: DeviceServices holds the service once the constructor has run. Tests use this
    // pointer to change the script while the screen is using the service.
    ScriptedLocationService *location = nullptr;
    // The handler reads this member on every request, so assigning it changes the next answer
    // without registering the route again.
    TestServer::Reply answer = TestServer::json(kTwo);

    Finder()
    {
        Settings::instance().set("DistributorApiHost", locator.url());
        Settings::instance().set("FallbackLatitude", "53.4084");
        Settings::instance().set("FallbackLongitude", "-2.9916");
        auto scripted = std::make_unique<ScriptedLocationService>();
        location = scripted.get();
        // The position differs from the fallback 53.4084, -2.9916 set above, so the coordinates in
        // a request tell which of the two the search used.
        location->fix = {53.39250f, -2.98300f, 12.5f, 4.75f, 1766485800.25};
        DeviceServices::setLocation(std::move(scripted));
        // The handler captures this, so a Finder must stay where it was constructed for as long as
        // its server answers.
        locator.on("GET", kRoute, TestServer::Handler([this](const TestServer::Request &) { return answer; }));
    }
    bool open() { return env.openScreen("FindDistributorScene") && finder(); }
    bool loading() const { return finder() && finder()->pnLoadingScreen.isActive(); }
    // Also true when no finder is open, because loading() is then false. Callers therefore check
    // open() first.
    bool searchEnded() { return stepUntil([this] { return !loading(); }, 2000); }
    QString status() const { return finder()->MyLocation.text(); }
    // Latitude and longitude of each request in order of arrival, as the bytes the query held, so
    // that the number format is compared as well as the value.
    QList<QPair<QByteArray, QByteArray>> positionsAsked() const
    {
        QList<QPair<QByteArray, QByteArray>> out;
        for (const auto &r : locator.requests())
            out.append({r.queryValue("latitude"), r.queryValue("longitude")});
        return out;
    }
};

} // namespace

class TestDistributors : public QObject
{
    Q_OBJECT
private slots:
    void coordinatesInPlainDecimalWithSevenDigits_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fallback latitude") << 53.4084f << "53.4084";
        QTest::newRow("negative") << -2.9916f << "-2.9916";
        // Seven significant digits, not seven decimals: three stand before the point, which leaves
        // four after it.
        QTest::newRow("rounded to seven digits") << 123.456789f << "123.4568";
        // The nearest float is about 1.99999988. Rounded to seven digits it is 2.000000, and the
        // trailing zeros and the point are dropped.
        QTest::newRow("rounds up to a whole number") << 1.9999999f << "2";
        QTest::newRow("rounds up, negative") << -19.999998f << "-20";
        // Leading zeros do not count as digits, and small values are written out in full, never
        // with an exponent.
        QTest::newRow("small") << 0.00001234567f << "0.00001234567";
        QTest::newRow("small, negative") << -0.000001f << "-0.000001";
        // The float lies slightly below 0.0001, at about 0.0000999999975, so rounding carries it
        // into the next decade; the text must still come out as 0.0001.
        QTest::newRow("float just below a tenth thousandth") << 0.0001f << "0.0001";
        QTest::newRow("whole") << 53.0f << "53";
        QTest::newRow("whole, negative") << -90.0f << "-90";
        // Digits past the seventh are rounded away but their place is kept: 1234567|8 becomes
        // 1234568 followed by a zero.
        QTest::newRow("whole beyond seven digits") << 12345678.0f << "12345680";
        QTest::newRow("zero") << 0.0f << "0";
        // The sign goes with the value: a request must not hold "-0".
        QTest::newRow("negative zero") << -0.0f << "0";
    }
    void coordinatesInPlainDecimalWithSevenDigits()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(FindDistributor::coordinateText(value), text);
    }

    void locationOffSearchesAroundTheFallbackPosition()
    {
        Finder f;
        f.location->enabled = false;
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        QVERIFY(Controller::bindingErrors().isEmpty());
        QCOMPARE(f.status(), "Location Service DISABLED");
        // The fallback comes from the settings as text and must arrive unchanged after its passage
        // through the coordinate format.
        QCOMPARE(f.positionsAsked(), (QList<QPair<QByteArray, QByteArray>>{{"53.4084", "-2.9916"}}));
        QCOMPARE(f.locator.requests().value(0).query, "latitude=53.4084&longitude=-2.9916");
        QCOMPARE(names(), (QStringList{"Dock Supplies", "Second"}));
        // With location switched off the service is not even started; the search goes straight to
        // the locator.
        QVERIFY(!f.location->calls.contains("start 10 10"));
        // The request is logged with its coordinates replaced, so the log does not tell where the
        // search took place.
        QVERIFY(Log::containsPart(" requeststring " + f.locator.url() + "/api/geolocation/GetDistributors/json?latitude=withheld&longitude=withheld"));
        // The answer is logged by its size: the cards' numbers and addresses stay out.
        QVERIFY(Log::contains(QStringLiteral(" response %1 characters").arg(kTwo.size())));
        for (const char *personal : {"dock@example.com", "07700 1", "0151 1"})
            QVERIFY2(!Log::containsPart(personal), personal);
    }

    // Waits of one second while the service initializes; the fix is read once
    // it reports anything but initializing, unless the twenty checks are spent.
    // Frames of exactly one second: one check each.
    void positionFixAndTheTwentyChecks_data()
    {
        QTest::addColumn<Status>("afterStart");
        QTest::addColumn<int>("changesBeforeCheck"); // 0: never
        QTest::addColumn<Status>("changesTo");
        QTest::addColumn<QString>("status");
        const QString located = "Location: 53.3925 -2.983 12.5 4.75 1766485800.25";
        QTest::newRow("running at once") << Status::Running << 0 << Status::Running << located;
        // Stopped ends the wait just as Running does: only Initializing keeps the search waiting,
        // and only Failed is reported as a failure.
        QTest::newRow("neither initializing nor failed") << Status::Stopped << 0 << Status::Stopped << located;
        // These two rows mark the limit. A status that changes before check 19 is still read in
        // time, but at check 20 the count is spent and the search times out although the service
        // is running.
        QTest::newRow("running by the nineteenth check") << Status::Initializing << 19 << Status::Running << located;
        QTest::newRow("running by the twentieth check") << Status::Initializing << 20 << Status::Running << "Timed out";
        QTest::newRow("never") << Status::Initializing << 0 << Status::Running << "Timed out";
        QTest::newRow("failed at once") << Status::Failed << 0 << Status::Failed << "Unable to determine device location";
        QTest::newRow("failed while waiting") << Status::Initializing << 4 << Status::Failed << "Unable to determine device location";
    }
    void positionFixAndTheTwentyChecks()
    {
        QFETCH(Status, afterStart);
        QFETCH(int, changesBeforeCheck);
        QFETCH(Status, changesTo);
        QFETCH(QString, status);
        Finder f;
        f.location->statusAfterStart = afterStart;
        QVERIFY(f.open());
        QCOMPARE(f.location->calls.value(0), "start 10 10");
        // The bound of 25 leaves room beyond the twenty checks. The status is changed before the
        // frame is stepped, so a row value of 19 is what the nineteenth check sees.
        for (int check = 1; check <= 25 && f.loading() && f.locator.requests().isEmpty(); ++check) {
            if (check == changesBeforeCheck)
                f.location->currentStatus = changesTo;
            stepFrames(1, 1.0);
            // Applies to the row that never changes: through check 18 the loading panel must still
            // be up, which catches a search that gives up too early.
            if (check < 19 && afterStart == Status::Initializing && changesBeforeCheck == 0)
                QVERIFY(f.loading());
        }
        QVERIFY(f.searchEnded());
        QCOMPARE(f.status(), status);
        const bool located = status.startsWith("Location");
        // A timeout or a failure ends the search without a request. The fallback position serves
        // the case of location switched off, not these.
        QCOMPARE(f.locator.requests().size(), located ? 1 : 0);
        if (located)
            QCOMPARE(f.positionsAsked().value(0), (QPair<QByteArray, QByteArray>{"53.3925", "-2.983"}));
        // The screen shows where the device is; the log tells only that a fix came, and how good.
        QVERIFY(Log::contains(located ? QString("Location: withheld withheld withheld 4.75 1766485800.25") : status));
        if (located)
            for (const char *coordinate : {"53.3925", "-2.983"})
                QVERIFY2(!Log::containsPart(coordinate), coordinate);
        // Stopped in every outcome, once.
        QCOMPARE(f.location->calls, (QStringList{"start 10 10", "stop"}));
        QCOMPARE(cards().size(), located ? 2 : 0);
    }

    // From the smallest phone to a desktop window, in every language the app
    // is served in: the cards sit side by side without overlapping, more
    // columns on wider screens, and nothing on them or above them is cut.
    void cardsHoldAtAnyWidth_data()
    {
        addWidthAndLanguageRows();
    }
    void cardsHoldAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, code);
        Finder f;
        // The first entry has long and accented texts to strain the layout; the other two leave
        // out members, so cards of uneven content stand side by side.
        f.answer = TestServer::json(R"([{"distributorshipName":"Suministros Industriales del Llobregat y del Baix","address":"Carrer de la Botànica 42, Polígon Pedrosa","city":"Hospitalet de Llobregat","state":"Catalunya","postalCode":"08908","country":"España","phone":"+34 932 550 410","cellPhone":"+34 612 550 411","email":"ventas.industriales@llobregat-si.example","fax":"+34 932 550 412"},)"
                                    R"({"distributorshipName":"Dock Supplies","address":"1 Quay","city":"Liverpool","postalCode":"L3 4BD","country":"UK","phone":"0151 1","email":"dock@example.com"},)"
                                    R"({"distributorshipName":"Second","city":"Hull","country":"UK","cellPhone":"07700 2"}])");
        // The size is set before the screens open, and the language while the holder screen is
        // open, so the finder is built with both already in force.
        f.env.layOutAt(QSize(width, 800));
        QVERIFY(f.env.openScreen("FixtureContactsHolder"));
        QVERIFY(useDemoLanguage(f.env.dataDir(), code));
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        QCOMPARE(cards().size(), 3);
        QQuickItem *root = f.env.runtime().container();
        // Qt Quick settles positions and sizes in the polish step. Measuring before it could read
        // geometry that is out of date.
        polishTree(root);

        QList<QQuickItem *> boxes;
        for (DistributorInfoManager *card : cards())
            boxes.append(placedItemOf(card));
        // Faults are collected from all the checks before the test fails, so one run lists
        // everything wrong at this width and language.
        QStringList faults = cutTexts(root);
        faults += overlaps(boxes);
        faults += overlappingSiblings(root);
        // A card has to lie within 0 to width and be at most 520 wide, which on a wide screen
        // forces more columns instead of stretched cards.
        for (QQuickItem *box : std::as_const(boxes))
            if (sceneRect(box).left() < 0 || sceneRect(box).right() > width || box->width() > 520)
                faults.append(QString("a card %1 px wide at %2").arg(box->width()).arg(sceneRect(box).left()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void cardsJoinTheirPartsWhateverTheyHold()
    {
        Finder f;
        // Three kinds of entry: members missing, a number where text is expected, and an element
        // that is no object. Each still gets a card.
        f.answer = TestServer::json(R"([{"distributorshipName":"A","address":"1 Road","city":"Hull","postalCode":"HU7",)"
                                    R"("country":"UK","cellPhone":"07700 2","fax":"9"},)"
                                    R"({"distributorshipName":7,"state":"S"}, "not an object"])");
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        const auto shown = cards();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0]->txtName.text(), "A");
        QCOMPARE(shown[0]->txtAddress.text(), "1 Road");
        // City, state, postal code and country are joined by single blanks even when a part is
        // missing: "Hull", "", "HU7" and "UK" give two blanks after Hull.
        QCOMPARE(shown[0]->txtExtAddress.text(), "Hull  HU7 UK");
        // The separator between telephone and mobile is likewise kept when one side, or both, is
        // empty.
        QCOMPARE(shown[0]->txtPhone.text(), ", 07700 2");
        QCOMPARE(shown[0]->txtEmail.text(), "");
        QCOMPARE(shown[0]->txtFax.text(), "9");
        QCOMPARE(shown[1]->txtName.text(), "7"); // every member read as text
        QCOMPARE(shown[1]->txtExtAddress.text(), " S  ");
        QCOMPARE(shown[1]->txtPhone.text(), ", ");
        // Four empty parts leave just the three blanks between them.
        QCOMPARE(shown[2]->txtExtAddress.text(), "   ");
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    // Our own controls: the number a dialler takes and an address that adds no mail fields.
    void callAndEmailOpenOnlyPlainAddresses()
    {
        Finder f;
        auto opener = std::make_unique<RecordingUrlOpener>();
        RecordingUrlOpener *opened = opener.get();
        DeviceServices::setUrlOpener(std::move(opener));
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        const auto shown = cards();
        QCOMPARE(shown.size(), 2);
        for (auto *card : shown) {
            for (const char *button : {"btnCall", "btnWrite"}) {
                QObject *b = findNamed(placedItemOf(card), button);
                QVERIFY(b);
                // Emitting clicked by name would reach a disabled button too, so the enabled state
                // has to be checked here, as a finger would find it.
                if (b->property("enabled").toBool())
                    QMetaObject::invokeMethod(b, "clicked");
            }
        }
        QVERIFY(!shown[1]->canMail());
        // Card by card, call before mail. "0151 1" gives tel:01511; the second card has no phone,
        // so "07700 2" gives tel:077002, and its disabled mail button adds no fourth address.
        QCOMPARE(opened->opened, (QStringList{"tel:01511", "mailto:dock@example.com", "tel:077002"}));
    }

    // The number a dialler takes, from the phone or else the mobile: digits of
    // another script become ASCII ones, which a tel: address needs.
    void callAddressOfACard_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("cellPhone");
        QTest::addColumn<QString>("call");
        QTest::newRow("spaces and a plus") << "+44 161 496 0322" << "" << "tel:+441614960322";
        // A plus is kept only in first place; the one inside "0151+1" is dropped like a blank.
        QTest::newRow("a plus only first") << "0151+1" << "" << "tel:01511";
        QTest::newRow("eastern Arabic digits") << QString::fromUtf8("+٩٧١ ٤ ٣٩٠") << "" << "tel:+9714390";
        // Holding a digit is not enough to be usable: "ext. 1" contains a 1, yet the mobile is
        // taken.
        QTest::newRow("no usable phone: the mobile") << "ext. 1" << "07700 1" << "tel:077001";
        // An empty address stands for a card that cannot be called.
        QTest::newRow("neither") << "n/a" << "" << "";
    }
    void callAddressOfACard()
    {
        QFETCH(QString, phone);
        QFETCH(QString, cellPhone);
        QFETCH(QString, call);
        QCOMPARE(readDistributor(QJsonObject{{"phone", phone}, {"cellPhone", cellPhone}}).callAddress, call);
    }

    // Only a plain address is offered to the mail program.
    void mailAddressOfACard_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mail");
        QTest::newRow("plain") << "sales@dar.example" << "mailto:sales@dar.example";
        QTest::newRow("added fields") << "a@b.example?cc=x@y.example" << "";
        // A regular expression that ends in $ would accept this text, because $ also matches
        // before a final line break.
        QTest::newRow("a final line break") << "sales@dar.example\n" << "";
        // The two zero characters are appended as QChar, which makes them part of the string
        // instead of its end.
        QTest::newRow("control characters") << QStringLiteral("sales@dar.example") + QChar(0) + QChar(0) << "";
        QTest::newRow("no domain") << "sales@" << "";
    }
    void mailAddressOfACard()
    {
        QFETCH(QString, email);
        QFETCH(QString, mail);
        QCOMPARE(readDistributor(QJsonObject{{"email", email}}).mailAddress, mail);
    }

    void answersReplaceOrKeepTheCards_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("after");
        const QStringList kept{"Dock Supplies", "Second"};
        QTest::newRow("empty array clears") << 200 << QByteArray("[]") << QStringList{};
        // A successful answer counts as the new list even when it is no array, and so empties the
        // screen. An HTTP error says nothing about the list and leaves the cards.
        QTest::newRow("not an array clears") << 200 << QByteArray(R"({"Message":"x"})") << QStringList{};
        QTest::newRow("HTTP error keeps") << 500 << QByteArray("oops") << kept;
        QTest::newRow("new list replaces")
            << 200 << QByteArray(R"([{"distributorshipName":"Third"}])") << QStringList{"Third"};
    }
    void answersReplaceOrKeepTheCards()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, after);
        Finder f;
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        QCOMPARE(names().size(), 2);
        // The first search has filled the screen from kTwo; this answer is for the second search,
        // started by hand below.
        f.answer = TestServer::json(body, status);
        finder()->GetMyLocation();
        stepFrames(1);
        QVERIFY(f.searchEnded());
        QCOMPARE(names(), after);
        // One request for each search: this proves that the second one reached the locator, which
        // the names alone cannot show where the cards are kept.
        QCOMPARE(f.locator.requests().size(), 2);
        // Cards kept after an HTTP error are from this session, so the saved-list notice stays
        // away. It appears when a newly opened screen has to fall back on the file.
        QVERIFY(!finder()->txtSavedList.isActive());
    }

    // The last list fetched is kept and shown, dated, when the locator cannot be had.
    void savedListWhenTheLocatorFailsOrTheDeviceIsOffline_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("locator fails") << false;
        QTest::newRow("offline") << true;
    }
    void savedListWhenTheLocatorFailsOrTheDeviceIsOffline()
    {
        QFETCH(bool, offline);
        QByteArray before;
        {
            // The inner block ends the first Finder before the second is made, since both install
            // their services and settings in shared places.
            Finder first;
            QVERIFY(first.open());
            QVERIFY(first.searchEnded());
            const QString saved = FindDistributor::savedListPath();
            const QJsonObject kept = QJsonDocument::fromJson(DataFolder::readText(saved).toUtf8()).object();
            // The answer is stored whole under "list", so members that the cards do not show, such
            // as distance, are kept as well.
            QCOMPARE(kept.value("list").toArray(), QJsonDocument::fromJson(kTwo).array());
            QVERIFY(QDateTime::fromString(kept.value("fetched").toString(), Qt::ISODate).isValid());
            // Written in place of a temporary file: nothing else is left beside it.
            QCOMPARE(QDir(QFileInfo(saved).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{"distributors.txt"});
            // Read inside the block, while the first environment and its data folder still exist.
            before = DataFolder::readBytes(saved).value_or("missing");
        }

        // A new environment keeps the data folder only when told: copy the file over.
        Finder f;
        // Must come after the new Finder has set up its data folder and before the screen opens
        // and searches.
        QVERIFY(DataFolder::writeBytes(FindDistributor::savedListPath(), before));
        f.answer = TestServer::json("down", 503);
        Reachability::setOverride(!offline);
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        QCOMPARE(names(), (QStringList{"Dock Supplies", "Second"}));
        // Offline the locator is not asked at all; otherwise one failed request precedes the
        // fallback to the file.
        QCOMPARE(f.locator.requests().size(), offline ? 0 : 1);
        QVERIFY(finder()->txtSavedList.isActive());
        QVERIFY2(finder()->txtSavedList.text().startsWith("Saved list of "), qPrintable(finder()->txtSavedList.text()));
        QVERIFY(!finder()->txtDistributorsEmpty.isActive());
        // Showing the saved list must not write it again, or its date would become that of the
        // failed search.
        QCOMPARE(DataFolder::readBytes(FindDistributor::savedListPath()).value_or("missing"), before);
    }

    // With no list saved, the empty screen says why.
    void noSavedListSaysWhyTheScreenIsEmpty_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("reason");
        QTest::newRow("locator fails") << false << "The distributor finder cannot be reached";
        QTest::newRow("offline") << true << "You are offline";
    }
    void noSavedListSaysWhyTheScreenIsEmpty()
    {
        QFETCH(bool, offline);
        QFETCH(QString, reason);
        Finder f;
        f.answer = TestServer::json("down", 503);
        Reachability::setOverride(!offline);
        QVERIFY(f.open());
        QVERIFY(f.searchEnded());
        QVERIFY(cards().isEmpty());
        QVERIFY(!finder()->txtSavedList.isActive());
        QVERIFY(finder()->txtDistributorsEmpty.isActive());
        QVERIFY2(finder()->txtDistributorsEmpty.text().startsWith(reason),
                 qPrintable(finder()->txtDistributorsEmpty.text()));
        // A failed search leaves no file behind, otherwise the next start would show an empty list
        // as a saved one.
        QVERIFY(!DataFolder::exists(FindDistributor::savedListPath()));

        // A list fetched later takes the notice away.
        Reachability::setOverride(true);
        f.answer = TestServer::json(kTwo);
        finder()->GetMyLocation();
        QVERIFY(f.searchEnded());
        QCOMPARE(names(), (QStringList{"Dock Supplies", "Second"}));
        QVERIFY(!finder()->txtDistributorsEmpty.isActive());
    }

    // A second search while one waits for a fix replaces it: one service run,
    // one request.
    void secondSearchReplacesTheFirst()
    {
        Finder f;
        f.location->statusAfterStart = Status::Initializing;
        QVERIFY(f.open());
        // Four waits of the first search pass, well short of its twenty.
        stepFrames(4, 1.0);
        QCOMPARE(f.location->calls, QStringList{"start 10 10"});
        finder()->GetMyLocation();
        // The running service is stopped within the call itself; the new start follows in a later
        // frame.
        QCOMPARE(f.location->calls, (QStringList{"start 10 10", "stop"}));
        // Frames of no length let the new search start its service without using up any of its
        // waits of one second.
        stepFrames(2, 0.0);
        f.location->currentStatus = Status::Running;
        QVERIFY(f.searchEnded());
        stepFrames(30, 1.0); // the first search would have timed out by now
        // Thirty more seconds pass the limit of twenty checks. A first search still alive would
        // show up here as an extra stop, or below as another request or a "Timed out" status.
        QCOMPARE(f.location->calls, (QStringList{"start 10 10", "stop", "start 10 10", "stop"}));
        QCOMPARE(f.locator.requests().size(), 1);
        QCOMPARE(names().size(), 2);
        QVERIFY(f.status().startsWith("Location: "));
    }

    void leavingTheScreenStopsTheService()
    {
        Finder f;
        f.location->statusAfterStart = Status::Initializing;
        QVERIFY(f.open());
        stepFrames(3, 1.0);
        QVERIFY(f.env.openScreen("FixtureContactsHolder"));
        // The wait was still going on when the screen closed; the stop must come with the closing,
        // or the service would run on with no screen to use it.
        QCOMPARE(f.location->calls, (QStringList{"start 10 10", "stop"}));
    }

    void permissionAskedOnceMoreWhenRefused_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("grantOnRequest");
        QTest::addColumn<int>("requests");
        QTest::newRow("already granted") << true << true << 0;
        QTest::newRow("granted when asked") << false << true << 1;
        // Two requests: the first is refused, and the permission is asked for once more, not
        // endlessly.
        QTest::newRow("refused") << false << false << 2;
    }
    void permissionAskedOnceMoreWhenRefused()
    {
        QFETCH(bool, granted);
        QFETCH(bool, grantOnRequest);
        QFETCH(int, requests);
        Finder f;
        f.location->permission = granted;
        f.location->grantOnRequest = grantOnRequest;
        // Opened without open(), so that exactly two frames are stepped before the permission
        // requests are counted.
        Screens::instance().open("FindDistributorScene");
        stepFrames(1);
        stepFrames(1, 0.0); // the screen has started; the search waits for the end of the frame
        QCOMPARE(f.location->calls.count("request permission"), requests);
        QVERIFY(f.searchEnded());
        // The search itself does not wait for the answer.
        QCOMPARE(f.locator.requests().size(), 1);
    }

    // The Qt Positioning service: statuses from a replayed NMEA log.
    void qtServiceReplaysAnNmeaLog()
    {
        TempEnv env;
        const QString log = env.path("fix.nmea");
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // NMEA writes degrees and minutes together: 4123.2440 is 41 degrees and 23.2440 minutes,
        // 41 + 23.2440 / 60 = 41.3874, and 00210.1162 is 2 + 10.1162 / 60 = 2.168603. These are
        // the texts compared below.
        file.write("$GPRMC,103000.00,A,4123.2440,N,00210.1162,E,0.0,0.0,231226,,,A*5B\r\n"
                   "$GPGGA,103000.00,4123.2440,N,00210.1162,E,1,09,0.9,12.0,M,49.6,M,,*57\r\n"
                   "$GPRMC,103001.00,A,4123.2440,N,00210.1162,E,0.0,0.0,231226,,,A*5A\r\n"
                   "$GPGGA,103001.00,4123.2440,N,00210.1162,E,1,09,0.9,12.0,M,49.6,M,,*56\r\n");
        file.close();
        Settings::instance().set("NmeaReplayFile", log);
        QtLocationService service;
        QVERIFY(service.isEnabledByUser());
        QVERIFY(service.hasFineLocationPermission());
        QCOMPARE(service.status(), Status::Stopped);
        service.start(10, 10);
        // Either status is right here, as the first fix may or may not have been replayed by the
        // time start() returns.
        QVERIFY(service.status() == Status::Initializing || service.status() == Status::Running);
        QTRY_COMPARE_WITH_TIMEOUT(service.status(), Status::Running, 5000);
        QCOMPARE(FindDistributor::coordinateText(service.lastData().latitude), "41.3874");
        QCOMPARE(FindDistributor::coordinateText(service.lastData().longitude), "2.168603");
        QVERIFY(service.lastData().timestamp > 1.7e9);
        service.stop();
        QCOMPARE(service.status(), Status::Stopped);
        // Each start replays the log from its beginning.
        service.start(10, 10);
        QTRY_COMPARE_WITH_TIMEOUT(service.status(), Status::Running, 5000);

        // A replay file that does not exist makes the service report itself as switched off, and a
        // start goes to Failed at once instead of Initializing.
        Settings::instance().set("NmeaReplayFile", env.path("missing.nmea"));
        QtLocationService none;
        QVERIFY(!none.isEnabledByUser());
        none.start(10, 10);
        QCOMPARE(none.status(), Status::Failed);
    }

    void qtServiceErrors_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<Status>("status");
        QTest::newRow("access refused") << int(QGeoPositionInfoSource::AccessError) << Status::Failed;
        QTest::newRow("source closed") << int(QGeoPositionInfoSource::ClosedError) << Status::Failed;
        QTest::newRow("unknown") << int(QGeoPositionInfoSource::UnknownSourceError) << Status::Failed;
        // Not a final error: the service goes on waiting, and the finder's own count of checks
        // decides when to give up.
        QTest::newRow("no fix in time") << int(QGeoPositionInfoSource::UpdateTimeoutError) << Status::Initializing;
    }
    void qtServiceErrors()
    {
        QFETCH(int, error);
        QFETCH(Status, status);
        TempEnv env;
        // An empty log can be opened but holds no fix, so the service stays at Initializing and a
        // change of status can come only from takeError().
        const QString log = env.path("empty.nmea");
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Settings::instance().set("NmeaReplayFile", log);
        QtLocationService service;
        service.start(10, 10);
        QCOMPARE(service.status(), Status::Initializing);
        service.takeError(error);
        QCOMPARE(service.status(), status);
    }
};

QTEST_MAIN(TestDistributors)
#include "tst_distributors.moc"
