/*
 * Drives the navigation bar inside screens opened in a test environment and checks which controls
 * work with and without a network, where they lead, how they are named, whether their words are
 * drawn whole and which tab is marked. Each test builds its own ScreenEnv. The network state and
 * window size, where a test sets them, come before the screen is opened, while the language is
 * chosen afterwards, through managers that are looked up at that moment. Frames are then stepped
 * before layout or screen changes are read. The helpers reach the bar in two ways: as a controller
 * with its Button members, and as a tree of Qt Quick items.
 */
#include "AppManager.h"
#include "Controller.h"
#include "LayoutCheck.h"
#include "LocalizationFilesManager.h"
#include "Log.h"
#include "Lookup.h"
#include "NavigationManager.h"
#include "Reachability.h"
#include "Screens.h"
#include "TestEnv.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QtTest>

using namespace tvx;
using tvx::test::openController;
using tvx::test::stepFrames;

namespace {

// The network test looks each of these up with buttonNamed() and uses the result at once, so a
// name added here needs its button in that function's list too.
const QStringList kButtons{"btnHome",    "btnDownloads", "btnPAVOSearch",  "btnFindDistributor",
                           "btnContact", "btnSettings",  "btnHomeTop",     "btnMenu",
                           "btnMenuGallery", "btnMenuTickets", "btnMenuPAVOGenerator", "btnMenuLibrary"};

// Asked for anew at each use instead of being kept, because tests replace the open screen and then
// need the bar of the present one.
NavigationManager *bar() { return openController<NavigationManager>(); }

// Takes the bar as an argument so that a test with two screens open can ask one particular bar.
// The result is null when no listed button bears the name.
Button *buttonNamed(NavigationManager *nav, const QString &name)
{
    for (Button *b : {&nav->btnHome, &nav->btnDownloads, &nav->btnPAVOSearch, &nav->btnFindDistributor,
                      &nav->btnContact, &nav->btnSettings, &nav->btnHomeTop, &nav->btnMenu, &nav->btnMenuGallery,
                      &nav->btnMenuTickets, &nav->btnMenuPAVOGenerator, &nav->btnMenuLibrary})
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// The language-file key of each control's accessible name.
const QHash<QString, QString> kNameKeys{
    {"btnHome", "lblHome"},           {"btnDownloads", "lblProjects"},       {"btnPAVOSearch", "lblTabPAVOSearch"},
    {"btnFindDistributor", "lblTabFindDistributor"}, {"btnContact", "lblContacts"}, {"btnHomeTop", "lblNavHomeTop"},
    {"imp_ProductSearch", "lblSearchProducts"},   {"btnSearchProducts", "lblNavSearch"},
    {"btnSettings", "lblNavSettings"}, {"btnMenu", "lblMenu"},          {"btnMenuGallery", "lblGallery"},
    {"btnMenuTickets", "lblSupport"}, {"btnMenuPAVOGenerator", "lblSubmitPAVO"}, {"btnMenuLibrary", "lblLibrary"}};

// A cached language file giving each name key the text "<code> <key>".
void writeLanguage(const QString &dataDir, const QString &code)
{
    // The menu button has a second name while the menu is open. kNameKeys holds one key per
    // control, so this extra key is put in by hand.
    QJsonObject file{{"lblNavMenuClose", QJsonObject{{"Text", code + " lblNavMenuClose"}}}};
    // Iterating a QHash yields its values, here the language-file keys and not the object names.
    // For "us" and btnHome the entry is lblHome with the text "us lblHome", so a name read back
    // shows both its language and its key.
    for (const QString &key : kNameKeys)
        file.insert(key, QJsonObject{{"Text", code + ' ' + key}});
    // QFile does not create missing directories. mkpath() also succeeds when the path exists, so a
    // second language can be written beside the first.
    QDir().mkpath(dataDir + "/Loc/txt");
    QFile f(dataDir + "/Loc/txt/loc_" + code + ".txt");
    // In a helper, a failing QVERIFY returns from the helper only: the test is marked as failed,
    // but its caller runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(file).toJson());
}

// Both managers are used as soon as they are found, so the callers open a screen first. The code
// has to be set before the load, which takes no argument and works on the current language.
void useLanguage(const QString &code)
{
    AppManager::find()->CurrentLanguage = code;
    LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
}

// The controls of the open navigation bar (the closed menu's included) by object name.
QHash<QString, QQuickItem *> barControls()
{
    QHash<QString, QQuickItem *> out;
    // A std::function and not a plain lambda, because the visit calls itself for the children.
    // childItems() lists hidden items as well, which is how the entries of a closed menu are
    // reached.
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        // Matching by class name needs no private Qt Quick headers. The name is also the hash key:
        // of two controls with one object name only the later visited would remain, and a control
        // without a name would appear under an empty key.
        if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextField"))
            out.insert(item->objectName(), item);
        item->ensurePolished(); // laid out now, not at the next drawing
        for (QQuickItem *child : item->childItems())
            visit(child);
    };
    // Without an open bar the hash stays empty, and the callers' comparisons or null checks then
    // fail.
    if (auto *root = qobject_cast<QQuickItem *>(Screens::instance().findObject("NavigationBar")))
        visit(root);
    return out;
}

// Reads the name the way a screen reader gets it, through the accessibility interface. An item
// without such an interface gives an empty string, which fails the callers' checks instead of
// crashing them.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Whether `screen` was asked for: opened, or refused as unknown while it is
// not built yet.
bool wasOpened(const QString &screen)
{
    return Screens::instance().activeScreenName() == screen || Log::contains("Unknown screen: " + screen);
}

// The text of `key` in the demo services' language file `code`.
QString textOf(const QString &code, const QString &key)
{
    // TVX_DEMO_LANGUAGES has to be a string literal, as the compiler joins it to the rest of the
    // path.
    QFile f(QStringLiteral(TVX_DEMO_LANGUAGES "/loc_%1.json").arg(code));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing key passes through as an empty object and ends as an empty string, the same result
    // as an unreadable file. The caption test compares with this text and then has checkWhole()
    // refuse an empty one, so two empty strings cannot pass.
    return QJsonDocument::fromJson(f.readAll()).object().value(key).toObject().value("Text").toString();
}

// A label read whole: not elided, within its line limit, no word wider than
// the label, and its words drawn inside `box` (scene coordinates).
void checkWhole(QQuickItem *label, const QRectF &box, const QString &what)
{
    const QString text = label->property("text").toString();
    // Built before the checks so that each failure shows all the measurements: the size of the
    // drawn text, then that of the label, as in "btnHome 'Home': 40x14 of 60x16, 1 lines".
    const QString about = QString("%1 '%2': %3x%4 of %5x%6, %7 lines").arg(what, text)
                              .arg(label->property("contentWidth").toReal()).arg(label->property("contentHeight").toReal())
                              .arg(label->width()).arg(label->height()).arg(label->property("lineCount").toInt());
    QVERIFY2(!text.trimmed().isEmpty(), qPrintable(about));
    QVERIFY2(!label->property("truncated").toBool(), qPrintable(about));
    // A word too long to be wrapped makes contentWidth larger than the label although nothing is
    // elided, so the check on truncation would miss it. Half a pixel is allowed for rounding.
    QVERIFY2(label->property("contentWidth").toReal() <= label->width() + 0.5, qPrintable(about));
    // Qt's default for maximumLineCount is the largest int, so a label that sets no limit passes
    // this check.
    const int limit = label->property("maximumLineCount").toInt();
    QVERIFY2(label->property("lineCount").toInt() <= limit, qPrintable(about));
    const qreal left = label->property("leftPadding").toReal();
    const int align = label->property("horizontalAlignment").toInt();
    const qreal w = label->property("contentWidth").toReal(), h = label->property("contentHeight").toReal();
    // Reconstructs where the words are drawn. In a label 100 wide, centred words 60 wide start at
    // 20; with another alignment they are taken to start at the left padding. Vertically they are
    // taken as centred: 14 high in a label of 20 they start at 3. A label aligned in another way
    // would need its own case here.
    const qreal x = align == Qt::AlignHCenter ? (label->width() - w) / 2 : left;
    const QRectF words = label->mapRectToScene(QRectF(x, (label->height() - h) / 2, w, h));
    QVERIFY2(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(words),
             qPrintable(about + QString(" at %1,%2 in %3,%4 %5x%6").arg(words.x()).arg(words.y()).arg(box.x()).arg(box.y())
                                    .arg(box.width()).arg(box.height())));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus "_data" supplies
// its rows. The two have to be renamed together, or QFETCH finds no data.
class TestNavigation : public QObject
{
    Q_OBJECT
private slots:
    // Offline, what works from the device stays usable: the projects, the
    // contacts, the distributor finder with its saved list, the menu (a
    // submission can be prepared offline, the saved documents are on the
    // device). The bar follows the network while it is open, and the banner
    // says the device is offline.
    void networkStateDecidesWhatIsUsableAndTheBanner_data()
    {
        // Both directions are needed: a bar can be right about the state it was opened in and
        // still miss a later change, or the reverse.
        QTest::addColumn<bool>("online");
        QTest::newRow("opened online, then offline") << true;
        QTest::newRow("opened offline, then online") << false;
    }
    void networkStateDecidesWhatIsUsableAndTheBanner()
    {
        QFETCH(bool, online);
        // Each name here must also be in kButtons, since the check walks that list. Buttons in
        // kButtons but not here, such as btnHome and btnSettings, are expected to be unusable
        // offline.
        const QStringList offlineUsable{"btnDownloads", "btnFindDistributor", "btnContact", "btnMenu",
                                        "btnMenuPAVOGenerator", "btnMenuLibrary"};
        test::ScreenEnv env;
        // Set before the screen opens, so that the bar already starts in the state under test.
        Reachability::setOverride(online);
        QVERIFY(env.openScreen("NavBarFixture"));
        NavigationManager *nav = bar();
        QVERIFY(nav);
        QVERIFY(Controller::bindingErrors().isEmpty());
        auto *navigation = qobject_cast<QQuickItem *>(Screens::instance().findObject("NavigationBar"));
        QVERIFY(navigation);

        // The expected state of a button is "online, or in the offline list". With `up` false,
        // btnHome must be off and btnMenu on; with `up` true all must be on. A failure leaves only
        // the lambda, so later calls still run.
        auto check = [&](bool up) {
            for (const QString &name : kButtons)
                QVERIFY2(buttonNamed(nav, name)->isInteractable() == (up || offlineUsable.contains(name)),
                         qPrintable(name));
            QCOMPARE(nav->imp_ProductSearch.isInteractable(), up);
            QCOMPARE(nav->pnOfflineBanner.isActive(), !up);
            // The screens keep their content below the banner.
            const int barOnly = 64;
            // Online the height must be exactly that of the bar. Offline it only has to be larger,
            // so the height of the banner can change without touching this test.
            QVERIFY2(up ? navigation->property("topBarHeight").toInt() == barOnly
                        : navigation->property("topBarHeight").toInt() > barOnly,
                     qPrintable(navigation->property("topBarHeight").toString()));
        };
        check(online);
        // Looked at before the network is switched, so that it tells about the opening alone: the
        // entry is expected only from a bar opened online.
        QCOMPARE(Log::contains("NavigationBar"), online);

        // There and back again, so each row covers both changes on one and the same bar.
        Reachability::setOverride(!online);
        check(!online);
        Reachability::setOverride(online);
        check(online);
    }

    void eachOperationAndButtonOpensItsScreen_data()
    {
        // An empty button limits a row to the operation. That is the case for the search, which
        // starts from the text field and is tested through it further down. btnMenu has no row
        // because it opens a panel and not a screen.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("series") << "OpenSeriesScreen" << "btnHome" << "SeriesSelectionScreen";
        QTest::newRow("series from the top") << "OpenSeriesScreen" << "btnHomeTop" << "SeriesSelectionScreen";
        QTest::newRow("search") << "OpenSearchScreen" << "" << "SearchProductScene";
        QTest::newRow("case studies") << "OpenPAVOSearch" << "btnPAVOSearch" << "PAVO_SearchScene";
        QTest::newRow("settings") << "OpenSettingsScene" << "btnSettings" << "SettingsScene";
        QTest::newRow("submission") << "OpenPAVOGenerator" << "btnMenuPAVOGenerator" << "PAVO_Generator";
        QTest::newRow("distributors") << "OpenDistributorFinder" << "btnFindDistributor" << "FindDistributorScene";
        QTest::newRow("gallery") << "OpenGalleryScreen" << "btnMenuGallery" << "GalleryScene";
        QTest::newRow("tickets") << "OpenTicketsScreen" << "btnMenuTickets" << "TicketsScreen";
        QTest::newRow("contact") << "OpenContactScreen" << "btnContact" << "ContactScene";
        QTest::newRow("projects") << "OpenProjectsManagementScreen" << "btnDownloads" << "ProjectsManagement";
        QTest::newRow("library") << "OpenLibraryScene" << "btnMenuLibrary" << "LibraryScene";
    }
    void eachOperationAndButtonOpensItsScreen()
    {
        QFETCH(QString, operation);
        QFETCH(QString, button);
        QFETCH(QString, screen);
        {
            // The braces end this environment before the next one is made. The button half thus
            // starts from a fresh fixture and cannot pass on the screen that the operation opened.
            test::ScreenEnv env;
            QVERIFY(env.openScreen("NavBarFixture"));
            // Called the way the layout calls it.
            QVERIFY(QMetaObject::invokeMethod(bar(), operation.toLatin1().constData()));
            stepFrames(1);
            QVERIFY2(wasOpened(screen), qPrintable(Log::captured().join('\n')));
        }
        if (button.isEmpty())
            return;
        test::ScreenEnv env;
        QVERIFY(env.openScreen("NavBarFixture"));
        // click() is called on the button itself, so no pointer has to reach it. This is why the
        // menu's entries can be tested here without opening the menu.
        buttonNamed(bar(), button)->click();
        stepFrames(1);
        QVERIFY2(wasOpened(screen), qPrintable(Log::captured().join('\n')));
    }

    void menuOpensAndClosesFromItsButtonAndItsEntries()
    {
        test::ScreenEnv env;
        QVERIFY(env.openScreen("NavBarFixture"));
        auto *panel = qobject_cast<QQuickItem *>(Screens::instance().findObject("pnMenu"));
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        bar()->btnMenu.click();
        QVERIFY(panel->isVisible());
        bar()->btnMenu.click();
        QVERIFY(!panel->isVisible());
        // Opened once more, because the panel was just closed by its own button; only now can the
        // entry's click be what closes it.
        bar()->btnMenu.click();
        bar()->btnMenuTickets.click();
        QVERIFY(!panel->isVisible());
    }

    // Every control of the bars is named from the language file and is at
    // least a finger wide and high on a narrow phone. The names follow a
    // change of language, those of the closed menu too, and a bar made after
    // the change starts in the new language.
    void controlsAreNamedFromTheLanguageFile()
    {
        test::ScreenEnv env;
        Reachability::setOverride(true);
        writeLanguage(env.dataDir(), "us");
        writeLanguage(env.dataDir(), "ru");
        // The size is given before the window is shown and the screen opened. The bar takes its
        // width later, hence the wait for 360 before anything is measured.
        env.runtime().window().resize(360, 640); // a narrow phone
        env.runtime().window().show();
        QVERIFY(env.openScreen("NavBarFixture"));
        useLanguage("us");
        QVERIFY(test::stepUntil([] {
            auto *bar = qobject_cast<QQuickItem *>(Screens::instance().findObject("NavigationBar"));
            return bar && bar->width() == 360;
        }));

        QHash<QString, QQuickItem *> controls = barControls();
        // Comparing sets catches both directions: a control the bar lacks, and a new one, or one
        // without an object name, that has no entry in kNameKeys.
        QCOMPARE(QSet<QString>(controls.keyBegin(), controls.keyEnd()),
                 QSet<QString>(kNameKeys.keyBegin(), kNameKeys.keyEnd()));
        for (auto it = controls.cbegin(); it != controls.cend(); ++it) {
            QVERIFY2(!accessibleName(it.value()).trimmed().isEmpty(), qPrintable(it.key()));
            QVERIFY2(it.value()->width() >= 48 && it.value()->height() >= 48,
                     qPrintable(it.key() + QString(" %1x%2").arg(it.value()->width()).arg(it.value()->height())));
        }
        // Only the language file written above holds this text, so the name cannot come from a
        // caption built into the layout.
        QCOMPARE(accessibleName(controls["btnMenu"]), QStringLiteral("us lblMenu"));

        useLanguage("ru"); // the menu is closed meanwhile
        // Makes sure the entries are still hidden, so that the loop below proves the renaming of a
        // closed menu and not of an open one.
        QVERIFY(!controls["btnMenuGallery"]->isVisible());
        for (auto it = controls.cbegin(); it != controls.cend(); ++it)
            QCOMPARE(accessibleName(it.value()), "ru " + kNameKeys[it.key()]);
        bar()->btnMenu.click();
        // While the menu is open its button is named for closing it, with the key that
        // writeLanguage() adds separately.
        QCOMPARE(accessibleName(controls["btnMenu"]), QStringLiteral("ru lblNavMenuClose"));

        // A new bar: what no relabelling reaches is in the language at once.
        Screens::instance().openOnTop("NavBarOnlyFixture");
        test::stepFrames(2);
        // The earlier pointers belong to the first bar, so the controls are collected again. The
        // new bar's menu is closed, and btnMenu is therefore expected under lblMenu and not under
        // the closing name.
        controls = barControls();
        for (const char *name : {"btnMenu", "btnMenuGallery", "btnMenuTickets", "btnMenuPAVOGenerator", "btnHomeTop",
                                 "btnSearchProducts", "btnSettings"})
            QCOMPARE(accessibleName(controls[name]), "ru " + kNameKeys[name]);
    }

    // The search hint is read whole from the smallest phone to a desktop
    // window, and stays inside its field.
    void searchHintIsWholeAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("small phone") << 320;
        QTest::newRow("narrow phone") << 360;
        QTest::newRow("tablet") << 1000;
    }
    void searchHintIsWholeAtAnyWidth()
    {
        QFETCH(int, width);
        test::ScreenEnv env;
        Reachability::setOverride(true);
        env.runtime().window().resize(width, 700);
        env.runtime().window().show();
        QVERIFY(env.openScreen("NavBarFixture"));
        // The resize reaches the bar over some frames. Measuring before its width matches would
        // judge the layout of another size.
        QVERIFY(test::stepUntil([&] {
            auto *bar = qobject_cast<QQuickItem *>(Screens::instance().findObject("NavigationBar"));
            return bar && bar->width() == width;
        }));
        test::stepFrames(2);
        auto *hint = qobject_cast<QQuickItem *>(Screens::instance().findObject("lblSearchProducts"));
        auto *field = qobject_cast<QQuickItem *>(Screens::instance().findObject("imp_ProductSearch"));
        QVERIFY(hint && field);
        // This test chooses no language, so the words are expected as the bar shows them by
        // itself.
        QCOMPARE(hint->property("text").toString(), QStringLiteral("Search products"));
        QVERIFY(!hint->property("truncated").toBool());
        // The hint and the field each have their own coordinates, so both are mapped to the scene
        // before they are compared. The words are taken to start at the hint's left edge and to be
        // centred in its height: 14 high in 20 they begin at 3.
        const QRectF box = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        const QRectF words = hint->mapRectToScene(QRectF(0, (hint->height() - hint->property("contentHeight").toReal()) / 2,
                                                        hint->property("contentWidth").toReal(), hint->property("contentHeight").toReal()));
        QVERIFY2(box.contains(words), qPrintable(QString("%1 in %2").arg(words.width()).arg(box.width())));
    }

    // The bottom bar's captions and the search field's hint are read whole in
    // every language the app is served in, from the smallest phone to a
    // desktop window: words are not cut, no caption runs out of its tab or
    // onto the next, and the tabs sit side by side without overlapping.
    void barCaptionsAreWholeAtAnyWidth_data()
    {
        // The rows are made from the languages, so a list that came out short or empty would let
        // the test pass while checking little.
        QVERIFY(test::demoLanguages().size() >= 6);
        test::addWidthAndLanguageRows();
    }
    void barCaptionsAreWholeAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, code);
        test::ScreenEnv env;
        Reachability::setOverride(true);
        env.layOutAt(QSize(width, 700));
        QVERIFY(env.openScreen("NavBarFixture"));
        QVERIFY(test::useDemoLanguage(env.dataDir(), code));
        QVERIFY(test::stepUntil([&] {
            auto *bar = qobject_cast<QQuickItem *>(Screens::instance().findObject("NavigationBar"));
            return bar && bar->width() == width;
        }));
        const QHash<QString, QQuickItem *> controls = barControls();

        // Each tab is compared with all those before it, which covers every pair. Boxes that only
        // share an edge do not count as intersecting: 0 to 64 and 64 to 128 are accepted.
        QList<QRectF> tabs;
        for (const QString name : {"btnHome", "btnDownloads", "btnPAVOSearch", "btnFindDistributor", "btnContact"}) {
            QQuickItem *tab = controls.value(name);
            QVERIFY2(tab, qPrintable(name));
            const QRectF box = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
            for (const QRectF &other : std::as_const(tabs))
                QVERIFY2(!other.intersects(box), qPrintable(name));
            tabs.append(box);
            // A tab may hold other text items; the caption is the one whose object name starts
            // with "lbl". If several match, the last one found is measured.
            QQuickItem *caption = nullptr;
            for (QQuickItem *t : tab->findChildren<QQuickItem *>())
                if (t->inherits("QQuickText") && t->objectName().startsWith("lbl"))
                    caption = t;
            QVERIFY2(caption, qPrintable(name));
            checkWhole(caption, box, name);
        }
        auto *hint = qobject_cast<QQuickItem *>(Screens::instance().findObject("lblSearchProducts"));
        QQuickItem *field = controls.value("imp_ProductSearch");
        QVERIFY(hint && field);
        // Comes before the measuring: if the language had not taken effect, the fit of the wrong
        // words would be checked.
        QCOMPARE(hint->property("text").toString(), textOf(code, "lblSearchProducts"));
        checkWhole(hint, field->mapRectToScene(QRectF(0, 0, field->width(), field->height())), "search hint");
    }

    // The bottom bar marks the tab of the screen it is on, and its captions
    // read the same on every screen: screens relabel themselves in their own
    // ways, the bar does not follow them.
    void bottomBarMarksTheScreensTabAndKeepsItsCaptions()
    {
        test::ScreenEnv env;
        Reachability::setOverride(true);
        writeLanguage(env.dataDir(), "us");
        const QStringList tabs{"btnHome", "btnDownloads", "btnPAVOSearch", "btnFindDistributor", "btnContact"};
        // A screen of no relabelling of its own first.
        const QList<QPair<QString, QString>> screens{{"NavBarOnlyFixture", QString()},
                                                     {"SeriesSelectionScreen", "btnHome"},
                                                     {"ProjectsManagement", "btnDownloads"},
                                                     {"PAVO_SearchScene", "btnPAVOSearch"},
                                                     {"FindDistributorScene", "btnFindDistributor"},
                                                     {"ContactScene", "btnContact"},
                                                     {"TicketsScreen", QString()},
                                                     {"SettingsScene", QString()}};
        QVERIFY(env.openScreen("NavBarFixture"));
        useLanguage("us");
        // The captions as read on the first screen. Each later screen must show the same ones, so
        // the order of the list matters: the fixture at its head sets the standard.
        QHash<QString, QString> first;
        for (const auto &[screen, tab] : screens) {
            QVERIFY2(env.openScreen(screen), qPrintable(screen));
            stepFrames(2);
            NavigationManager *nav = bar();
            QVERIFY(nav);
            QCOMPARE(nav->currentTab(), tab);
            const QHash<QString, QQuickItem *> controls = barControls();
            for (const QString &name : tabs) {
                QQuickItem *button = controls.value(name);
                QVERIFY2(button, qPrintable(name));
                // For a screen without a tab `tab` is empty and equals none of the names, so each
                // button must then be unmarked.
                QCOMPARE(button->property("current").toBool(), name == tab);
                const QString caption = accessibleName(button);
                QCOMPARE(caption, "us " + kNameKeys[name]);
                if (!first.contains(name))
                    first.insert(name, caption);
                QVERIFY2(caption == first[name], qPrintable(screen + ": " + caption + " / " + first[name]));
            }
        }
    }

    // The product page goes on top of the screen it was chosen from and has
    // no tab of its own: its bar marks the tab the user came from.
    void aScreenOnTopMarksTheTabItCameFrom_data()
    {
        // Two rows start on screens that are not tabs themselves but count as part of the btnHome
        // tab; the last starts where no tab is marked, and none may appear on top either.
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("tab");
        QTest::newRow("from the product list") << "ProductSelectionScreen" << "btnHome";
        QTest::newRow("from the product search") << "SearchProductScene" << "btnHome";
        QTest::newRow("from the case-study search") << "PAVO_SearchScene" << "btnPAVOSearch";
        QTest::newRow("from a screen without a tab") << "TicketsScreen" << "";
    }
    void aScreenOnTopMarksTheTabItCameFrom()
    {
        QFETCH(QString, under);
        QFETCH(QString, tab);
        test::ScreenEnv env;
        Reachability::setOverride(true);
        QVERIFY(env.openScreen(under));
        // Opened on top, the earlier screen stays open beneath, so there can be two bars at once.
        Screens::instance().openOnTop(QStringLiteral("ProductScene"));
        QVERIFY(test::stepUntil([] { return Screens::instance().activeScreenName() == "ProductScene"; }));
        stepFrames(2);
        NavigationManager *top = nullptr;
        // The bar is searched for in the last of the open screens only. A search over all of them
        // could return the bar of the screen below, which marks the right tab anyway.
        for (Controller *c : controllersUnder(Screens::instance().openScreens().constLast()))
            if (auto *n = qobject_cast<NavigationManager *>(c))
                top = n;
        QVERIFY(top);
        QCOMPARE(top->currentTab(), tab);
        const QStringList tabs{"btnHome", "btnDownloads", "btnPAVOSearch", "btnFindDistributor", "btnContact"};
        for (const QString &name : tabs) {
            Button *button = buttonNamed(top, name);
            QVERIFY(button && button->object());
            QCOMPARE(button->object()->property("current").toBool(), name == tab);
        }
    }

    void searchHandsTheFieldTextOnEvenWhenEmpty_data()
    {
        // The empty row matters most: a search that skipped empty text would leave the previous
        // words in place.
        QTest::addColumn<QString>("words");
        QTest::newRow("empty") << "";
        QTest::newRow("words") << "epoxy coating";
    }
    void searchHandsTheFieldTextOnEvenWhenEmpty()
    {
        QFETCH(QString, words);
        test::ScreenEnv env;
        QVERIFY(env.openScreen("NavBarFixture"));
        AppManager *manager = AppManager::find();
        QVERIFY(manager);
        QCOMPARE(bar()->m_manager.data(), manager);
        // Old words put in on purpose, so that the "empty" row fails if the field's text is not
        // handed over.
        manager->m_SearchData = "left from before";
        bar()->imp_ProductSearch.setText(words);
        // The field's "enter" runs the search, as a tap on the keyboard does.
        QVERIFY(QMetaObject::invokeMethod(bar()->imp_ProductSearch.object(), "accepted"));
        // Checked before a frame is stepped: the words must be with the manager as soon as the
        // field is accepted, ahead of the screen change.
        QCOMPARE(manager->m_SearchData, words);
        stepFrames(1);
        QVERIFY(wasOpened("SearchProductScene"));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
