/*
 * Drives the product page through its controllers and compares the result with what a test server
 * was told to answer. A typical test prepares the server's answers and the files on the device,
 * opens the page with one product, advances frames until the page has settled, then reads
 * controllers, disk, log and recorded requests. That order matters, because the page looks up its
 * media, documents and saved copies once it is open. The description conversion is tested first as
 * plain functions on strings, without a page. Slots ending in "_data" give the rows for the slot
 * of the same name, which runs once per row.
 */
#include "AppManager.h"
#include "Classes.h"
#include "DataFolder.h"
#include "DescriptionSections.h"
#include "DeviceServices.h"
#include "DialogPanel.h"
#include "Feedback.h"
#include "LayoutCheck.h"
#include "Library.h"
#include "LibrarySceneManager.h"
#include "Log.h"
#include "Lookup.h"
#include "ProductPageSupport.h"
#include "ProductSelectionSceneManager.h"
#include "Screens.h"
#include "SpriteImage.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// The default long description holds a paragraph and a list, so a page built from it gets two
// sections: "Repairs." and the bullet "Fast". Passing text without a break gives a page with one
// section instead.
Product product(const QString &number = "5500", const QString &longDescription = "<p>Repairs.</p><ul><li>Fast</li></ul>")
{
    Product p;
    p.number = number;
    p.name = "Tervoxa " + number + " Metal Repair";
    // The tag and the non-breaking space are there for the subtitle check: the page has to show
    // text starting with "A putty", so neither may survive on screen.
    p.short_description = "<p>A <b>putty</b>&nbsp;for metal</p>";
    p.long_description = longDescription;
    return p;
}

// Callers pass a braced list of document sets, which becomes the QJsonArray; even a single set is
// therefore sent as a list of one.
QByteArray compact(const QJsonArray &a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

// Flattens the groups into one string each, in page order, so that order and primary mark are
// compared in one step: a primary B above a plain A reads as "B*", "A".
QStringList subtitles(ProductSceneManager *p)
{
    QStringList out;
    for (FormulationDocuments *g : groups(p))
        out << g->txtProductSubtitle.text() + (g->imIsPrimary.isActive() ? "*" : "");
    return out;
}

// Joins type and shown title, as in "PF:Flyer us", so a link with the right title under the wrong
// type still fails the comparison.
QStringList titles(const QList<DocumentLinkManager *> &links)
{
    QStringList out;
    for (DocumentLinkManager *l : links)
        out << l->DocumentType + ":" + l->DocumentTitle;
    return out;
}

// The position in this list is also the index that ShowLanguage takes.
QStringList optionTexts(ProductSceneManager *p)
{
    QStringList out;
    for (const DropdownOption &o : p->dp_Languages.options())
        out << o.text;
    return out;
}


} // namespace

// Each page test makes its own ScreenEnv and ProductSite on the stack, so no row sees the files or
// requests of another. The site is declared after the environment and is therefore destroyed
// before it.
class TestProductPage : public QObject
{
    Q_OBJECT

private slots:
    // The feed's description markup, converted and split into the two sections.
    void descriptionIsSplitAtTheFirstBreak_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("benefits"); // "<none>": no key-benefits section
        // Traced: the closing p becomes the break that splits, and the rule vanishes. The heading
        // turns into bold text with a break before and after it, the opening ul adds one more
        // break, each li becomes a bullet ending in a break, and the closing ul adds the last one.
        QTest::newRow("paragraph then list")
            << "<p>Repairs&nbsp;cracks.</p><hr/><h4>Benefits</h4><ul><li>Up to 120&deg;C</li><li>Fast</li></ul>"
            << "Repairs cracks." << "<br><b>Benefits</b><br><br> \u2022 Up to 120\u00b0C<br> \u2022 Fast<br><br>";
        // The opening ul is itself turned into a break, and the split uses it up. That is why the
        // benefits start with the bullet here, while after a paragraph they start with "<br>".
        QTest::newRow("no paragraph, the list's break splits")
            << "Good for shafts<ul><li>Hard</li></ul>" << "Good for shafts" << " \u2022 Hard<br><br>";
        QTest::newRow("no break at all: all description") << "Plain text &deg;F only" << "Plain text \u00b0F only"
                                                          << "<none>";
        // The degree sign is expected where C or F follows the entity directly; with a blank
        // between them the entity is left alone. The closing p still makes a break with nothing
        // after it, so the benefits are empty rather than absent.
        QTest::newRow("degree with a space stays as typed")
            << "<p>Up to 90&deg; C</p>" << "Up to 90&deg; C" << "";
        // The second anchor has a capital A, two blanks and single quotes: opening anchors are
        // found whatever their case, unlike the plain tag replacements further down.
        QTest::newRow("opening anchors go, their text and closing tag stay")
            << "<p>See <a href=\"https://x.example/g\">the guide</a>.</p><ul><li>Read <A  HREF='y'>more</a></li></ul>"
            << "See the guide</a>." << "<br> \u2022 Read more</a><br><br>";
        QTest::newRow("whitespace of any kind before the a")
            << "<p>A <\ta href=\"file:///etc/passwd\">x</a> B <\r\n a\nhref='y'>z</a></p>" << "A x</a> B z</a>" << "";
        // Taking out one tag must not leave another behind.
        QTest::newRow("a tag made by taking out an inner one")
            << "<p>A <<a>a href=\"https://x.example\">link</a></p><ul><li><\n<A>a href=y>m</a></li></ul>"
            << "A link</a>" << "<br> \u2022 m</a><br><br>";
        // Traced: taking out the inner "<a>" leaves "<<a>A href='y'>B", taking out the next leaves
        // "<A href='y'>B", and the third removal leaves "B". A single pass over the text would
        // stop after the first.
        QTest::newRow("nested three deep") << "<p><<<a>a>A href='y'>B</p>" << "B" << "";
        // Each removal uncovers exactly one new tag, so 4000 removals are needed one after the
        // other before "C" is left. It also keeps the removal from depending on a small fixed
        // number of passes.
        QTest::newRow("nested thousands deep")
            << "<p>" + QString("<").repeated(4000) + QString("a>").repeated(4000) + "C</p>" << "C" << "";
        // Note that "<abbr>" does go: the match is an opening bracket, optional whitespace and a
        // letter a, not the exact tag name. The "<" before "<i>" stays because no a follows it
        // directly, and "a>" alone has no opening bracket.
        QTest::newRow("other tags and lone brackets stay")
            << "<p>1 < 2, <b>b</b> <<i>x</i> a>b <abbr>y</p>" << "1 < 2, <b>b</b> <<i>x</i> a>b y" << "";
        // The capital P tags are not converted, so they make no break; the literal "<br>" in the
        // input is what splits the text here.
        QTest::newRow("replacements are case-sensitive") << "<P>Upper</P><br>rest" << "<P>Upper</P>" << "rest";
        QTest::newRow("both rule forms removed") << "<p>A<hr />B<hr/>C</p>" << "ABC" << "";
    }
    void descriptionIsSplitAtTheFirstBreak()
    {
        QFETCH(QString, input);
        QFETCH(QString, description);
        QFETCH(QString, benefits);
        const auto s = splitDescription(input);
        QCOMPARE(s.description, description);
        QCOMPARE(s.keyBenefits.value_or("<none>"), benefits);
    }

    // The section is headed by its title already: the feed's own heading of the
    // same words does not open it again. Any other first line stays.
    void keyBenefitsDoNotRepeatTheirTitle_data()
    {
        QTest::addColumn<QString>("benefits");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString list = " \u2022 Hard<br> \u2022 Fast<br><br>";
        // The breaks around the heading go together with it, so the section starts straight at the
        // first bullet and not with blank lines.
        QTest::newRow("heading of the title") << "<br><b>Key benefits</b><br><br>" + list << "Key benefits" << list;
        // The comparison ignores case, outer blanks and runs of blanks: " KEY  benefits " counts
        // as "Key benefits".
        QTest::newRow("other case and blanks") << "<br><b> KEY  benefits </b><br>" + list << "Key benefits" << list;
        QTest::newRow("in the user's language") << QString::fromUtf8("<br><b>Преимущества</b><br>") + list
                                                << QString::fromUtf8("Преимущества") << list;
        QTest::newRow("another heading stays") << "<br><b>Typical uses</b><br>" + list << "Key benefits"
                                               << "<br><b>Typical uses</b><br>" + list;
        QTest::newRow("no heading") << list << "Key benefits" << list;
        // The heading is dropped just when it stands first; the same words after the list are part
        // of the text.
        QTest::newRow("the title later in the text stays") << list + "<b>Key benefits</b>" << "Key benefits"
                                                           << list + "<b>Key benefits</b>";
        // An empty bold heading would equal an empty title. With no title given nothing may be
        // removed, so the text has to come back unchanged.
        QTest::newRow("no title to compare") << "<b></b>" + list << "" << "<b></b>" + list;
    }
    void keyBenefitsDoNotRepeatTheirTitle()
    {
        QFETCH(QString, benefits);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(withoutRepeatedTitle(benefits, title), shown);
    }

    // Name, subtitle, the two sections, the picture strip; requests side by side.
    void pageShowsTheProduct()
    {
        ScreenEnv env;
        ProductSite site;
        // PNG keeps colours exactly, which lets the test compare one pixel of the shown sprite
        // with this red.
        const QByteArray red = pictureBytes("PNG", QColor(200, 20, 20));
        TestServer::Reply picture;
        picture.body = red;
        picture.contentType = "image/png";
        site.server.get("/pics/1.png", picture);
        // Three entries, of which one has a usable address: the second has no large size and the
        // third has the text "Null" in its place. All three still get a place in the strip, so the
        // count is 3 while one picture is fetched.
        site.media = TestServer::json(R"([{"id":1,"media_details":{"sizes":{"large":{"source_url":")"
                                      + site.server.url("/pics/1.png").toUtf8()
                                      + R"("}}}},{"id":2,"media_details":{"sizes":{}}},)"
                                        R"({"id":3,"media_details":{"sizes":{"large":{"source_url":"Null"}}}}])");
        // The documents answer comes late; the picture lookups must not wait for it.
        site.documents.delayMs = 600;
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QCOMPARE(p->txtProductName.text(), QStringLiteral("Tervoxa 5500 Metal Repair"));
        // The expected subtitle is computed with the app's own StripHTML, so on its own this would
        // not notice a fault there; the fixed "A putty" on the next line ties it to a known text.
        QCOMPARE(p->txtProductSubtitle.text(), Classes::StripHTML(product().short_description).trimmed());
        QVERIFY(p->txtProductSubtitle.text().startsWith("A putty"));

        // The sections are checked in page order, description first. The first starts open and the
        // second closed, so both states are covered.
        const auto sections = p->tr_AcordionContainer.placedItems();
        QCOMPARE(sections.size(), 2);
        auto *first = componentOf<DescriptionSection>(sections[0]);
        auto *second = componentOf<DescriptionSection>(sections[1]);
        QVERIFY(first && second);
        QCOMPARE(first->txtTitle.text(), QStringLiteral("Description us"));
        QCOMPARE(first->txtLongDescription.text(), QStringLiteral("Repairs."));
        QVERIFY(first->isOpen());
        QCOMPARE(second->txtTitle.text(), QStringLiteral("Key benefits us"));
        QCOMPARE(second->txtLongDescription.text(), QStringLiteral("<br> \u2022 Fast<br><br>"));
        QVERIFY(!second->isOpen());

        // This must be reached while the documents answer is still held back by its 600 ms delay.
        // If the media lookup waited for the documents, ProductDocsData would already be set at
        // the next check.
        QVERIFY(stepUntil([&] { return p->tr_GalleryContainer.count() == 3; }));
        QVERIFY(!p->ProductDocsData); // still waiting: the requests run side by side
        // The parent number is the id found by the earlier lookup on the media site; when that
        // lookup finds nothing the same query is sent with an empty parent.
        QCOMPARE(site.requestsTo("/wp-json/wp/v2/media").first().query,
                 QByteArray("parent=77&_fields=title,media_details,id&orderby=id&order=asc"));
        // The first placed item belongs to media id 1, the one entry with a picture, because the
        // request asks for ascending ids.
        auto *shown = componentOf<ProductGalleryItem>(p->tr_GalleryContainer.placedItems()[0]);
        QVERIFY(stepUntil([&] { return !shown->imProductImage.overrideSprite().isNull(); }));
        QCOMPARE(shown->imProductImage.overrideSprite().pixelColor(1, 1), QColor(200, 20, 20));
        QCOMPARE(site.requestsTo("/pics/1.png").size(), 1); // "Null" and a missing size are not fetched
        QVERIFY(stepUntil([&] { return bool(p->ProductDocsData); }));
    }

    // From the smallest phone to a desktop window, in every language the app
    // is served in: nothing on the page overlaps or is cut, the text keeps a
    // readable line length, and the pictures are not blown up.
    void pageHoldsAtAnyWidth_data()
    {
        // The rows come from a shared helper, which has to supply the columns "width" and "code"
        // fetched below.
        addWidthAndLanguageRows();
    }
    void pageHoldsAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, code);
        ScreenEnv env;
        ProductSite site;
        TestServer::Reply picture;
        // At 800 by 600 the picture is a realistic source for the enlargement check: the more
        // widely it is drawn, the closer it gets to the limit of 1.25.
        picture.body = pictureBytes("JPG", QColor(40, 90, 160), QSize(800, 600));
        picture.contentType = "image/jpeg";
        site.server.get("/pics/1.jpg", picture);
        const QJsonObject sizes{{"large", QJsonObject{{"source_url", site.server.url("/pics/1.jpg")}}}};
        QJsonArray media;
        // Both entries use the same address, so one served picture is enough to fill two places in
        // the strip.
        for (int id : {1, 2})
            media.append(QJsonObject{{"id", id}, {"media_details", QJsonObject{{"sizes", sizes}}}});
        site.media = TestServer::json(QJsonDocument(media).toJson());
        // Two groups of different length, three links and one link, with the primary mark on the
        // first, put the card layout under test in both forms.
        site.documents = TestServer::json(QJsonDocument(QJsonArray{docSet(code, "5500-00", true, {"CR", "PF", "SD"}),
                                                                   docSet(code, "5500-10", false, {"PSS"})})
                                              .toJson());
        // One sentence has 71 characters with its trailing blank, so five make 355. That is long
        // enough to wrap and to show a line that runs too wide.
        const QString paragraph = QString("Rebuilds worn, scored and cracked metal parts without heat or welding. ").repeated(5);
        Product p = product("5500", "<p>" + paragraph + "</p><ul><li>Machinable like steel once cured</li>"
                                    "<li>Cures at room temperature</li></ul>");
        p.short_description = "Steel-filled paste for rebuilding worn shafts, housings and keyways.";
        // The window size is set before anything is opened, so the screens are laid out at this
        // width from the start and not resized into it.
        env.layOutAt(QSize(width, 800));
        // The steps are done one by one here because the language has to be chosen between opening
        // the holder and opening the scene; the page takes its titles and its document groups from
        // the current language.
        QVERIFY(openHolder(env));
        QVERIFY(useDemoLanguage(env.dataDir(), code));
        AppManager::find()->CurrentProduct = p;
        Screens::instance().openOnTop(QStringLiteral("ProductScene"));
        QVERIFY(stepUntil([] { return page() != nullptr; }));
        ProductSceneManager *scene = page();
        // Everything that arrives late has to be in place before measuring: documents, strip and
        // the first picture. A check on a half-filled page would pass without having looked at the
        // finished layout.
        QVERIFY(documentsShown(scene, 2));
        QVERIFY(stepUntil([&] { return scene->tr_GalleryContainer.count() == 2; }));
        auto *shown = componentOf<ProductGalleryItem>(scene->tr_GalleryContainer.placedItems()[0]);
        QVERIFY(stepUntil([&] { return !shown->imProductImage.overrideSprite().isNull(); }));
        // The second section starts closed, so its text would escape the checks for cut and
        // overlapping text unless it is opened first.
        for (auto *section : scene->tr_AcordionContainer.placedItems())
            componentOf<DescriptionSection>(section)->tgAccordion.setOn(true); // both sections open
        stepFrames(2);
        QQuickItem *root = env.runtime().container();
        // Qt Quick puts off layout work until items are polished; without this the geometry read
        // below could still be that of an earlier state.
        polishTree(root);

        // Faults of all four kinds are gathered before the verdict, so one failing row reports the
        // whole list, one fault per line.
        QStringList faults = cutTexts(root);
        faults += overlappingSiblings(root);
        faults += overlongLines(root, themeValue("contentMaxWidth"));
        // A picture may be drawn up to a quarter larger than its source, so one 800 pixels wide
        // may cover 1000.
        faults += enlargedPictures(root, 1.25);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Without a break the whole text is the description; the page is built as usual.
    void descriptionWithoutBreakHasNoBenefitsSection()
    {
        ScreenEnv env;
        ProductSite site;
        // An empty list is a valid answer that names no id, which leads to the empty parent
        // checked at the end.
        site.idLookup = TestServer::json("[]"); // no entry on the media site
        site.documents = TestServer::json(compact({docSet("us", "A", true)}));
        // Neither a paragraph nor a list is in this text, so nothing in it turns into a break and
        // a single section is expected.
        QVERIFY(openPage(env, product("5500", "Just one line &deg;F")));
        ProductSceneManager *p = page();
        QCOMPARE(p->tr_AcordionContainer.count(), 1);
        QCOMPARE(componentOf<DescriptionSection>(p->tr_AcordionContainer.placedItems()[0])->txtLongDescription.text(),
                 QStringLiteral("Just one line \u00b0F"));
        QVERIFY(documentsShown(p, 1));
        // A product without a media entry still asks for media, with an empty parent.
        QVERIFY(stepUntil([&] { return !site.requestsTo("/wp-json/wp/v2/media").isEmpty(); }));
        QVERIFY(site.requestsTo("/wp-json/wp/v2/media").first().query.startsWith("parent=&"));
    }

    // Closing the page uncovers the list exactly as it was: same items, same scroll position.
    void closingThePageKeepsTheListAsItWas()
    {
        // A list screen is filled and scrolled, the product page is opened on top and closed
        // again, and the list is then compared by identity and not by content, so a list rebuilt
        // with equal items would fail.
        ScreenEnv env;
        ProductSite site;
        QVERIFY(openHolder(env));
        // Thirty products, numbered 7000 to 7029, make the list taller than its view, without
        // which there would be nothing to scroll. The series id is sent as the text "4" and has to
        // match the number 4 set below.
        QJsonArray feed;
        for (int i = 0; i < 30; ++i)
            feed.append(QJsonObject{{"number", QString::number(7000 + i)}, {"name", "Product " + QString::number(i)},
                                    {"series_id", "4"}});
        AppManager *app = AppManager::find();
        // The list takes its items from this text and from CurrentSeries, so both are set before
        // the screen opens.
        app->ProductsData = QString::fromUtf8(compact(feed));
        app->CurrentSeries.id = 4;
        QVERIFY(env.openScreen("ProductSelectionScreen"));
        // A QPointer turns null when its object is deleted, so the second check of it after
        // GetBack proves that the same controller is still alive.
        QPointer<ProductSelectionSceneManager> list;
        for (Controller *c : controllersUnder(Screens::instance().openScreens().first()))
            if (auto *l = qobject_cast<ProductSelectionSceneManager *>(c))
                list = l;
        QVERIFY(list);
        stepFrames(3);
        QObject *flick = nullptr;
        // Picks the flickable whose content is higher than itself, since one that fits its content
        // has no scroll position worth keeping.
        for (QQuickItem *i : Screens::instance().openScreens().first()->findChildren<QQuickItem *>())
            if (i->inherits("QQuickFlickable") && i->property("contentHeight").toDouble() > i->height())
                flick = i;
        QVERIFY(flick);
        flick->setProperty("contentY", 900.0);
        // These are item pointers; the later comparison holds only if the very same items are
        // still there in the same order.
        const QList<QQuickItem *> tiles = list->DataContainer.placedItems();

        app->CurrentProduct = product();
        Screens::instance().openOnTop("ProductScene");
        stepFrames(3);
        // The product page lies on top of the list and does not replace it, so both names are
        // open, the lower one first.
        QCOMPARE(Screens::instance().openScreenNames(), (QStringList{"ProductSelectionScreen", "ProductScene"}));
        page()->GetBack();
        stepFrames(2);
        QCOMPARE(Screens::instance().openScreenNames(), QStringList{"ProductSelectionScreen"});
        QVERIFY(list);
        QCOMPARE(list->DataContainer.placedItems(), tiles);
        QCOMPARE(flick->property("contentY").toDouble(), 900.0);
    }

    // Groups and links of one language: primary first, type order, flags, text values.
    void documentsAreGroupedByFormulation_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("groups");      // formulation, "*" for the primary mark
        QTest::addColumn<QStringList>("firstLinks");  // of the first group
        QTest::addColumn<QStringList>("options");

        // Giving CR two documents shows that the types differ: just the first CR is listed,
        // whereas SD lists several.
        QJsonObject twoCr = docSet("us", "B", false, {"PF"});
        twoCr.insert("CR", QJsonArray{doc("https://d.example/cr1.pdf"), doc("https://d.example/cr2.pdf")});
        // The primary flag is the text "true" here and counts like the boolean. The SD list starts
        // with an entry that has no address, followed by a good one.
        QJsonObject sdEmptyFirst = docSet("us", "A", "true", {"IF"});
        sdEmptyFirst.insert("SD", QJsonArray{doc(""), doc("https://d.example/sd.pdf", 1, "d", "Later")});
        QJsonObject noIso = docSet("us", "X", true);
        noIso.remove("iso_code");

        QTest::newRow("second set primary goes on top")
            << compact({docSet("us", "A", false), docSet("us", "B", true)}) << QStringList{"B*", "A"}
            << QStringList{"CR:Chemical resistance us", "PF:Flyer us"} << QStringList{"English (US)"};
        // Each primary set is put at the top as it comes: A gives "A", B is added below it, and C
        // goes above both, which ends as C, A, B.
        QTest::newRow("two primaries: reverse feed order on top")
            << compact({docSet("us", "A", true), docSet("us", "B", false), docSet("us", "C", "true")})
            << QStringList{"C*", "A*", "B"} << QStringList{"CR:Chemical resistance us", "PF:Flyer us"}
            << QStringList{"English (US)"};
        // The set names its types in reverse, yet the page has its own fixed order: CR, PF, PSS,
        // IF, CE, SD. The two SD entries keep the titles from the feed, while the others take
        // theirs from the language.
        QTest::newRow("type order, SD with its own titles, CE as dots")
            << compact({docSet("us", "A", true, {"SD", "CE", "IF", "PSS", "PF", "CR"})}) << QStringList{"A*"}
            << QStringList{"CR:Chemical resistance us", "PF:Flyer us", "PSS:Specification us",
                           "IF:Instructions us", "CE:...", "SD:Base us", "SD:Hardener us"}
            << QStringList{"English (US)"};
        QTest::newRow("only the first CR")
            << compact({twoCr}) << QStringList{"B"} << QStringList{"CR:Chemical resistance us", "PF:Flyer us"}
            << QStringList{"English (US)"};
        // The first SD entry decides for the whole type: as its address is empty, "Later" is not
        // shown either, although its own address is good.
        QTest::newRow("SD starting with an empty address shows none")
            << compact({sdEmptyFirst}) << QStringList{"A*"} << QStringList{"IF:Instructions us"}
            << QStringList{"English (US)"};
        // The number 1234 is shown as text, and is_primary given as 1 does not earn the mark, so
        // the group reads "1234" and not "1234*". Spanish occurs twice but is offered once, "zz"
        // and the set without iso_code add nothing, and the current language leads although the
        // feed starts with another.
        QTest::newRow("numbers as text; other languages offered once, flagless left out")
            << compact({docSet("e", "A", true), QJsonObject{{"iso_code", "us"}, {"formulation_number", 1234},
                                                         {"is_primary", 1}, {"PF", QJsonArray{doc("https://d.example/pf.pdf")}}},
                     docSet("zz", "A", true), docSet("ru", "A", true), docSet("e", "B", false), noIso})
            << QStringList{"1234"} << QStringList{"PF:Flyer us"}
            << QStringList{"English (US)", "Espa\u00f1ol", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"};
        // The current language is offered even when it has no documents, so the dropdown has an
        // entry for what is being shown.
        QTest::newRow("no set in the current language") << compact({docSet("p", "A", true)}) << QStringList{}
                                                        << QStringList{} << QStringList{"English (US)", "Portugu\u00eas"};
        QTest::newRow("empty list") << QByteArray("[]") << QStringList{} << QStringList{} << QStringList{"English (US)"};
        QTest::newRow("JSON but no list: as empty") << QByteArray(R"({"error":"none"})") << QStringList{}
                                                    << QStringList{} << QStringList{"English (US)"};
        // Here the options stay empty, unlike the row before: JSON of the wrong shape counts as an
        // answer without documents, text that is no JSON as no answer at all.
        QTest::newRow("not JSON: no options") << QByteArray("<html>oops</html>") << QStringList{} << QStringList{}
                                              << QStringList{};
    }
    void documentsAreGroupedByFormulation()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, firstLinks);
        QFETCH(QStringList, options);
        ScreenEnv env;
        ProductSite site;
        site.documents = TestServer::json(answer);
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, int(groups.size())));
        QCOMPARE(subtitles(p), groups);
        // The fetched variable "groups" hides the helper of that name inside this function, so the
        // helper has to be called by its full name.
        if (!groups.isEmpty())
            QCOMPARE(titles(linksOf(tvx::test::groups(p).first())), firstLinks);
        QCOMPARE(optionTexts(p), options);
        // Every group and link of the language shown, and nothing else.
        QCOMPARE(p->InstantiatedDocuments.size(), groups.size() + allLinks(p).size());
    }

    // The primary mark keeps clear of the formulation number, a long number too:
    // beside it with a gap, or on a line of its own; neither runs past the card.
    void primaryMarkKeepsClearOfTheNumber_data()
    {
        // The widths differ so that the mark is tried both with room beside the number and
        // without; the last number is too long for one line even on the wider screen.
        QTest::addColumn<QString>("formulation");
        QTest::addColumn<int>("width");
        QTest::newRow("short") << "A" << 400;
        QTest::newRow("as the feed writes it") << "1110-001" << 400;
        QTest::newRow("as the feed writes it, small phone") << "1110-001" << 320;
        QTest::newRow("longer than the line") << "1110-001-0000-0000-0000-0000-0000-0000" << 400;
    }
    void primaryMarkKeepsClearOfTheNumber()
    {
        QFETCH(QString, formulation);
        QFETCH(int, width);
        ScreenEnv env;
        ProductSite site;
        site.documents = TestServer::json(compact({docSet("us", formulation, true)}));
        env.layOutAt(QSize(width, 820));
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        FormulationDocuments *g = groups(p).first();
        auto *number = g->txtProductSubtitle.item();
        auto *mark = g->imIsPrimary.item();
        QVERIFY(number && mark && g->imIsPrimary.isActive());
        polishTree(Screens::instance().openScreens().constLast());
        // The painted size is used and not that of the item, since a text item can be wider than
        // its glyphs and would then seem to touch the mark.
        const QRectF text = number->mapRectToScene(
            QRectF(0, 0, number->property("paintedWidth").toReal(), number->property("paintedHeight").toReal()));
        const QRectF chip = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height()));
        const QString where = QStringLiteral("number %1,%2 %3x%4, mark %5,%6 %7x%8")
                                  .arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())
                                  .arg(chip.x()).arg(chip.y()).arg(chip.width()).arg(chip.height());
        QVERIFY2(text.width() > 0 && chip.width() > 0, qPrintable(where));
        // Either the mark starts below the text, or it starts at least 4 units to its right: text
        // ending at 120 needs a mark from 124 on.
        QVERIFY2(chip.top() >= text.bottom() || chip.left() >= text.right() + 4, qPrintable(where));
        auto *card = number->parentItem();
        QVERIFY(card);
        // The number's parent item stands for the card. Half a unit is allowed for rounding in the
        // scene coordinates.
        const QRectF line = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        QVERIFY2(text.right() <= line.right() + 0.5 && chip.right() <= line.right() + 0.5,
                 qPrintable(where + QStringLiteral(", card right %1").arg(line.right())));
    }

    // Picking languages quickly builds only the last one, from the kept answer.
    void languageChangeBuildsOnlyTheLastChoice()
    {
        ScreenEnv env;
        ProductSite site;
        site.documents = TestServer::json(
            compact({docSet("us", "A", true), docSet("e", "E1", true), docSet("e", "E2", false), docSet("ru", "R", true)}));
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        // The current language comes first, then the others in feed order, so index 1 is Spanish
        // and index 2 Russian in the calls below.
        QCOMPARE(optionTexts(p), (QStringList{"English (US)", "Espa\u00f1ol", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"}));
        // The old groups go immediately but the new ones are built after a short wait. The second
        // choice falls into that wait and has to cancel the first; otherwise the Russian group
        // "R*" would turn up among the Spanish ones.
        p->ShowLanguage(2);
        QCOMPARE(groups(p).size(), 0); // the old groups go at once
        stepFrames(3);
        p->ShowLanguage(1); // within the first choice's wait
        stepFrames(30);
        QCOMPARE(subtitles(p), (QStringList{"E1*", "E2"}));
        // Both choices are served from the answer already held, so the count of requests stays at
        // the one made when the page opened.
        QCOMPARE(site.requestsTo("/api/").size(), 1);
    }

    // A saved copy's colour: grey none, blue matching, orange differing; an
    // unknown reported size never marks a copy as differing.
    void saveButtonShowsTheCopysState_data()
    {
        // The reported size is a QJsonValue because the feed may send a number, a text or nothing.
        // A copy is "outdated" when a usable size is known and differs; with an unusable size it
        // counts as "current".
        QTest::addColumn<QJsonValue>("reported");
        QTest::addColumn<int>("saved"); // bytes on the device, -1 none
        QTest::addColumn<QString>("state");
        QTest::newRow("no copy") << QJsonValue(500) << -1 << "none";
        QTest::newRow("same size") << QJsonValue(500) << 500 << "current";
        QTest::newRow("same size given as text") << QJsonValue("500") << 500 << "current";
        QTest::newRow("other size") << QJsonValue(500) << 400 << "outdated";
        // Read as hexadecimal this would be 500 and make the 400 byte copy look outdated. It is
        // not a decimal number, so it counts as unknown.
        QTest::newRow("size not a decimal") << QJsonValue("0x1f4") << 400 << "current";
        QTest::newRow("size with a fraction") << QJsonValue(400.5) << 400 << "current";
        QTest::newRow("size missing") << QJsonValue() << 400 << "current";
        QTest::newRow("size negative text") << QJsonValue("-400") << 400 << "current";
    }
    void saveButtonShowsTheCopysState()
    {
        QFETCH(QJsonValue, reported);
        QFETCH(int, saved);
        QFETCH(QString, state);
        ScreenEnv env;
        ProductSite site;
        QJsonObject set = docSet("us", "A-1", true, {});
        // The address carries a query on purpose: the saved name has to be "flyer.pdf", without
        // "?v=2".
        set.insert("PF", QJsonArray{doc("https://d.example/files/flyer.pdf?v=2", reported)});
        site.documents = TestServer::json(compact({set}));
        // A copy's path is built from product number, formulation, type and file name, which keeps
        // equal file names of different sets or types apart.
        const QString path = env.dataDir() + "/5500/A-1/PF/flyer.pdf";
        // The copy is written before the page opens, so the link finds it when it works out its
        // state.
        if (saved >= 0)
            writeFile(path, pdfOf(saved));
        QVERIFY(openPage(env, product()));
        QVERIFY(documentsShown(page(), 1));
        DocumentLinkManager *link = allLinks(page()).first();
        QCOMPARE(link->SavePath, path);
        QCOMPARE(link->saveState(), state);
        const QColor expected = state == "none"      ? DocumentLinkManager::SaveNone
                                : state == "current" ? DocumentLinkManager::SaveCurrent
                                                     : DocumentLinkManager::SaveOutdated;
        // rgb() leaves out the alpha, so a tint drawn half transparent still counts as the right
        // colour.
        QCOMPARE(link->btnDownloadImage.element()->tint().rgb(), expected.rgb());
    }

    // Saving: only a whole PDF is kept; a failure is told and opens no overlay.
    void savingKeepsOnlyAWholePdf_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("toProject");
        QTest::addColumn<bool>("saved");
        // 150 * 1024 gives 153600 bytes, so the body is more than a few bytes and a cut connection
        // leaves a real partial download.
        const QByteArray pdf = pdfOf(150 * 1024);
        for (const bool project : {false, true}) {
            const char *how = project ? "to a project" : "on the device";
            QTest::addRow("good PDF %s", how) << 200 << pdf << false << project << true;
            // The status is 200 and the body has exactly the announced size, so neither gives the
            // error page away; it has to be turned down because it is not a PDF.
            QTest::addRow("error page with 200 %s", how) << 200 << QByteArray("<html>gone</html>") << false << project << false;
            QTest::addRow("404 %s", how) << 404 << QByteArray("missing") << false << project << false;
            QTest::addRow("connection cut %s", how) << 200 << pdf << true << project << false;
        }
    }
    void savingKeepsOnlyAWholePdf()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, toProject);
        QFETCH(bool, saved);
        ScreenEnv env;
        ProductSite site;
        site.servePdf("5500_PF.pdf", body, status, drop);
        QJsonObject set = docSet("us", "A", true, {});
        // The reported size is that of the served body, so a successful save ends as "current" and
        // not as "outdated".
        set.insert("PF", QJsonArray{doc(site.docUrl("5500_PF.pdf"), body.size())});
        site.documents = TestServer::json(compact({set}));
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        DocumentLinkManager *link = allLinks(p).first();
        const QString path = env.dataDir() + "/5500/A/PF/5500_PF.pdf";
        QCOMPARE(link->saveState(), QStringLiteral("none"));

        // Both ways use the same download; they part afterwards, when the project way opens the
        // overlay with this document.
        toProject ? link->SaveToProject() : link->DownloadDocument();
        stepFrames(1);
        // The loading screen must be seen up before waiting for it to go down; otherwise the wait
        // would end at once and the checks would run before the download.
        QVERIFY(p->LoadingScreen.isActive());
        QVERIFY(stepUntil([&] { return !p->LoadingScreen.isActive(); }));
        QCOMPARE(fileBytes(path), saved ? body : QByteArray("<missing>"));
        // Hidden files are listed too, so a partial or temporary file left beside the document
        // would show. A folder that does not exist gives an empty list, as the failing rows
        // expect.
        QCOMPARE(QDir(env.dataDir() + "/5500/A/PF").entryList(QDir::Files | QDir::Hidden),
                 saved ? QStringList{"5500_PF.pdf"} : QStringList{});
        QCOMPARE(link->saveState(), saved ? QStringLiteral("current") : QStringLiteral("none"));
        QCOMPARE(p->ProjectSelectionPanel.isActive(), saved && toProject);
        if (saved && toProject)
            QCOMPARE(p->DocumentToSave->SavePath, path);
        // A plain save answers at once; "To project" answers with the overlay,
        // then with the project that took the document.
        QCOMPARE(Feedback::Shown(), saved && !toProject ? QStringLiteral("On this device (us)") : QString());
        if (saved && toProject) {
            // Index 0 takes the first project offered by the overlay. The message appears after
            // this choice and not after the download.
            p->AddDocumentToProject(0);
            QCOMPARE(Feedback::Shown(), QStringLiteral("Now in My Documents (us)"));
        }
        DialogPanel *dialog = p->dialogPanel();
        QVERIFY(dialog);
        stepFrames(20);
        // Compares two truths, so it covers both directions: the warning has to be there after a
        // failure and must not be there after a success.
        QCOMPARE(dialog->txtWarning.text() == QStringLiteral("Could not save (us)"), !saved);
        if (!saved)
            QVERIFY(Log::containsPart("Document not saved, " + site.docUrl("5500_PF.pdf")));
    }

    // A save that fails on the device says why: a folder that cannot be made
    // (the download never starts), or a disk that fills while it runs. The
    // log names the cause; an earlier copy is kept.
    void aSaveThatFailsOnTheDeviceNamesTheCause_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("logged");
        QTest::newRow("folder cannot be made") << false << "Folder not writable (us)" << "Could not create the folder";
        // The expected log text is the system's own message for ENOSPC, asked for at run time
        // because its wording depends on the platform.
        QTest::newRow("disk full") << true << "Device full (us)" << qt_error_string(ENOSPC);
    }
    void aSaveThatFailsOnTheDeviceNamesTheCause()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, notice);
        QFETCH(QString, logged);
        ScreenEnv env;
        ProductSite site;
        const QByteArray pdf = pdfOf(200 * 1024);
        site.servePdf("5500_PF.pdf", pdf);
        QJsonObject set = docSet("us", "A", true, {});
        set.insert("PF", QJsonArray{doc(site.docUrl("5500_PF.pdf"), pdf.size())});
        site.documents = TestServer::json(compact({set}));
        const QString path = env.dataDir() + "/5500/A/PF/5500_PF.pdf";
        const QByteArray old = pdfOf(900, 'o');
        // Declared after the environment, so it is released first, before the data folder it is
        // mounted in.
        std::unique_ptr<FullDisk> disk;
        if (diskFull) {
            // The small file system covers just this product's folder; the rest of the data folder
            // keeps its room.
            disk = std::make_unique<FullDisk>(env.dataDir() + "/5500");
            // Mounting may need rights that the machine running the test does not give, so this
            // row is skipped there and not failed.
            if (!disk->mounted())
                QSKIP("no small file system can be mounted here");
            QVERIFY(disk->writeBeforeFull(path, old));
        } else {
            // A plain file sits where the folder "5500" is needed, so no folder can be created
            // below it. This works without changing any permissions.
            writeFile(env.dataDir() + "/5500", "a file where the product's folder goes");
        }
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        DocumentLinkManager *link = allLinks(p).first();
        // The earlier copy has 900 bytes and the feed reports 204800, so the disk-full row starts
        // as "outdated". That is why the question about the new revision has to be confirmed
        // before its download begins.
        QCOMPARE(link->saveState(), diskFull ? QStringLiteral("outdated") : QStringLiteral("none"));

        link->DownloadDocument();
        if (diskFull) {
            stepFrames(20);
            p->dialogPanel()->Confirm(); // the new revision
        }
        stepFrames(2);
        QVERIFY(stepUntil([&] { return !p->LoadingScreen.isActive(); }));
        stepFrames(20);
        QCOMPARE(p->dialogPanel()->txtWarning.text(), notice);
        QVERIFY2(Log::containsPart(logged), qPrintable(logged));
        QVERIFY(!p->ProjectSelectionPanel.isActive());
        if (diskFull) {
            // The failed download must not have touched the old copy, nor left a partial file next
            // to it.
            QCOMPARE(fileBytes(path), old);
            QCOMPARE(QDir(env.dataDir() + "/5500/A/PF").entryList(QDir::Files | QDir::Hidden), QStringList{"5500_PF.pdf"});
        }
    }

    // A copy on the device is not fetched again; to a project the overlay opens at once.
    void savedCopyIsNotFetchedAgain()
    {
        ScreenEnv env;
        ProductSite site;
        const QByteArray pdf = pdfOf(700);
        // The server's file has the same 700 bytes but other content, so the copy counts as
        // current, and a needless download would show in the bytes.
        site.servePdf("f.pdf", pdfOf(700, 'z'));
        QJsonObject set = docSet("us", "A", true, {});
        // Both types point to the same address, so the two links would share a file if the type
        // were not part of the path.
        set.insert("IF", QJsonArray{doc(site.docUrl("f.pdf"), 700)});
        set.insert("PF", QJsonArray{doc(site.docUrl("f.pdf"), 700)});
        site.documents = TestServer::json(compact({set}));
        writeFile(env.dataDir() + "/5500/A/IF/f.pdf", pdf);
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        const auto links = allLinks(p);
        // PF comes before IF on the page, so links[1] is the one with a copy and links[0] the one
        // without.
        QCOMPARE(titles(links), (QStringList{"PF:Flyer us", "IF:Instructions us"}));
        links[1]->SaveToProject();
        // Five frames of 0.03 s make 0.15 s.
        stepFrames(5, 0.03); // past the 0.1 s wait
        QVERIFY(p->ProjectSelectionPanel.isActive());
        QCOMPARE(site.requestsTo("/docs/f.pdf").size(), 0);
        QCOMPARE(fileBytes(env.dataDir() + "/5500/A/IF/f.pdf"), pdf);
        // The same file name under another type is stored apart.
        p->CloseProjectSelectionScreen();
        links[0]->DownloadDocument();
        QVERIFY(stepUntil([&] { return links[0]->saveState() == "current"; }));
        QCOMPARE(fileBytes(env.dataDir() + "/5500/A/PF/f.pdf"), pdfOf(700, 'z'));
        QCOMPARE(fileBytes(env.dataDir() + "/5500/A/IF/f.pdf"), pdf);
    }

    // An outdated copy asks first; yes replaces it at the same path, a failed
    // fetch keeps it, no leaves it alone. "To project" puts the copy on the
    // device into a project whatever the answer and the fetch.
    void outdatedCopyIsReplacedAfterConfirmation_data()
    {
        QTest::addColumn<bool>("toProject");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("replaced");
        // Three answers for each of the two ways give six rows; a replaced copy is expected just
        // where the answer is yes and the fetch works.
        for (const bool toProject : {false, true}) {
            const char *to = toProject ? "to project, " : "save, ";
            QTest::addRow("%syes", to) << toProject << true << 200 << true;
            QTest::addRow("%syes, but the fetch fails", to) << toProject << true << 503 << false;
            QTest::addRow("%sno", to) << toProject << false << 200 << false;
        }
    }
    void outdatedCopyIsReplacedAfterConfirmation()
    {
        QFETCH(bool, toProject);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(bool, replaced);
        ScreenEnv env;
        ProductSite site;
        // The two revisions differ in size, 400 against 900, which makes the copy outdated, and in
        // their fill, which tells them apart afterwards.
        const QByteArray old = pdfOf(400, 'o');
        const QByteArray fresh = pdfOf(900, 'n');
        site.servePdf("rev.pdf", fresh, status);
        QJsonObject set = docSet("us", "A", true, {});
        set.insert("PSS", QJsonArray{doc(site.docUrl("rev.pdf"), fresh.size())});
        site.documents = TestServer::json(compact({set}));
        const QString path = env.dataDir() + "/5500/A/PSS/rev.pdf";
        writeFile(path, old);
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        DocumentLinkManager *link = allLinks(p).first();
        QCOMPARE(link->saveState(), QStringLiteral("outdated"));

        toProject ? link->SaveToProject() : link->DownloadDocument();
        DialogPanel *dialog = p->dialogPanel();
        stepFrames(20);
        QCOMPARE(dialog->txtWarning.text(), QStringLiteral("New revision (us)?"));
        QCOMPARE(site.requestsTo("/docs/rev.pdf").size(), 0); // nothing before the answer
        confirm ? dialog->Confirm() : dialog->Cancel();
        // The loading screen may not be up directly after the answer, so frames are run first; a
        // wait started at once could end before the fetch had begun.
        stepFrames(30);
        QVERIFY(stepUntil([&] { return !p->LoadingScreen.isActive(); }));
        QCOMPARE(site.requestsTo("/docs/rev.pdf").size(), confirm ? 1 : 0);
        // With a status of 503 the old bytes must still be there, so the new file may take the
        // place of the old one only after a complete download.
        QCOMPARE(fileBytes(path), replaced ? fresh : old);
        QCOMPARE(link->saveState(), replaced ? QStringLiteral("current") : QStringLiteral("outdated"));
        QCOMPARE(QDir(env.dataDir() + "/5500/A/PSS").entryList(QDir::Files | QDir::Hidden), QStringList{"rev.pdf"});
        QCOMPARE(p->ProjectSelectionPanel.isActive(), toProject);
    }

    // A save that brings no file leaves no folders behind; folders already there stay.
    void aFailedSaveLeavesNoEmptyFolders()
    {
        ScreenEnv env;
        ProductSite site;
        const QByteArray pdf = pdfOf(600);
        site.servePdf("gone.pdf", pdf, 404);
        QJsonObject set = docSet("us", "A", true, {});
        set.insert("PF", QJsonArray{doc(site.docUrl("gone.pdf"), pdf.size())});
        site.documents = TestServer::json(compact({set}));
        // This file gives "5500" content of its own. The clean-up after the failure has to remove
        // "A" with its "PF" below it and then stop at this folder.
        writeFile(env.dataDir() + "/5500/other.txt", "kept");
        QVERIFY(openPage(env, product()));
        ProductSceneManager *p = page();
        QVERIFY(documentsShown(p, 1));
        allLinks(p).first()->DownloadDocument();
        stepFrames(2);
        QVERIFY(stepUntil([&] { return !p->LoadingScreen.isActive(); }));
        // Proves that the download was really tried; without a request the missing folder would
        // say nothing about the clean-up.
        QCOMPARE(site.requestsTo("/docs/gone.pdf").size(), 1);
        QVERIFY(!QFileInfo::exists(env.dataDir() + "/5500/A"));
        QCOMPARE(fileBytes(env.dataDir() + "/5500/other.txt"), QByteArray("kept"));
    }

    // Only web addresses reach the viewer and the share sheet.
    void openAndShareOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("handedOn");
        QTest::newRow("https") << "https://d.example/a.pdf" << true;
        QTest::newRow("http") << "http://d.example/a.pdf" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("intent") << "intent://x#Intent;end" << false;
        // An address without a scheme is refused and not completed to a web address.
        QTest::newRow("no scheme") << "d.example/a.pdf" << false;
    }
    // A link tapped in a description section goes through the app's opener,
    // which takes only web addresses.
    void descriptionLinksOpenOnlyWebAddresses_data() { openAndShareOnlyWebAddresses_data(); }
    void descriptionLinksOpenOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, handedOn);
        ScreenEnv env;
        ProductSite site;
        // DeviceServices takes ownership through the unique_ptr, and this raw pointer is kept for
        // reading the recorded calls. It must not be used after resetToDesktop.
        auto *opener = new RecordingUrlOpener;
        DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener>(opener));
        QVERIFY(openPage(env, product()));
        const auto sections = page()->tr_AcordionContainer.placedItems();
        QVERIFY(!sections.isEmpty());
        auto *label = sections[0]->findChild<QQuickItem *>("txtLongDescription");
        QVERIFY(label);
        // Invokes the text item's own signal, the one a tap on a link emits, so the whole path
        // from the QML handler to the opener is run.
        QVERIFY(QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, url)));
        QCOMPARE(opener->opened, handedOn ? QStringList{url} : QStringList{});
        if (!handedOn)
            QVERIFY(Log::contains("Refused to open address: " + url));
        // The opener is set for the whole process and not for this environment, so the desktop one
        // is put back for the tests that follow.
        DeviceServices::resetToDesktop();
    }

    void openAndShareOnlyWebAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, handedOn);
        ScreenEnv env;
        ProductSite site;
        auto *opener = new RecordingUrlOpener;
        auto *sheet = new RecordingShareSheet;
        DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener>(opener));
        DeviceServices::setShareSheet(std::unique_ptr<ShareSheet>(sheet));
        QJsonObject set = docSet("us", "A", true, {});
        set.insert("CR", QJsonArray{doc(url)});
        site.documents = TestServer::json(compact({set}));
        QVERIFY(openPage(env, product()));
        QVERIFY(documentsShown(page(), 1));
        DocumentLinkManager *link = allLinks(page()).first();
        // Both calls are made on the same link, so one row shows that opening and sharing accept
        // the same addresses.
        link->OpenDocument();
        link->ShareDocument();
        QCOMPARE(opener->opened, handedOn ? QStringList{url} : QStringList{});
        QCOMPARE(sheet->calls.size(), handedOn ? 1 : 0);
        if (handedOn) {
            QCOMPARE(sheet->calls[0].text, url);
            // The shared title is made of the product number and the document title; the product's
            // full name with "Metal Repair" is not in it.
            QCOMPARE(sheet->calls[0].title, QStringLiteral("Tervoxa 5500 Chemical resistance us"));
        } else {
            QVERIFY(Log::contains("Not opened, not a web address: " + url));
        }
        DeviceServices::resetToDesktop();
    }

    // Without a documents answer (offline, or the API failing) the page lists
    // this product's documents saved on the device instead of "no documents",
    // and one opens in the library's reader; with an answer it lists the answer.
    void withoutAnswerTheSavedDocumentsAreListed_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("no answer") << false;
        QTest::newRow("answer") << true;
    }
    void withoutAnswerTheSavedDocumentsAreListed()
    {
        QFETCH(bool, answered);
        ScreenEnv env;
        ProductSite site;
        site.documents = answered ? TestServer::json(compact({docSet("us", "A", true)}))
                                  : TestServer::json("unavailable", 503);
        // Writes the file and also notes it in the library, which is where the title and language
        // of a saved document come from. The key is the path below the data folder, starting with
        // the product number.
        const auto saveCopy = [](const QString &key, const QString &title) {
            const QString path = DataFolder::root() + "/" + key;
            writeFile(path, pdfOf(300));
            Library::instance().noteSaved(path, title, "us", {});
        };
        saveCopy("5500/B/CR/chart.pdf", "Resistance chart");
        saveCopy("5500/A/PF/flyer.pdf", "Flyer");
        // This copy and the next belong to another product and to a case study. They must not be
        // listed, so the expected count is 2 of 4.
        saveCopy("6600/A/PF/other.pdf", "Another product");
        saveCopy("PAVO/12/report.pdf", "A case study");
        QVERIFY(openPage(env, product("5500")));
        ProductSceneManager *p = page();
        QObject *none = Screens::instance().findObject("lblNoDocuments");
        QVERIFY(none);
        if (answered) {
            QVERIFY(documentsShown(p, 1));
            // With an answer the saved copies of this product are left out altogether, even though
            // two of them exist.
            QCOMPARE(p->savedDocumentList().count(), 0);
            return;
        }
        QVERIFY(stepUntil([&] { return p->savedDocumentList().count() == 2; }, 600));
        // "Flyer" was saved after "Resistance chart" but is listed first, so the list does not
        // simply follow the order of saving.
        QCOMPARE(p->savedDocumentList().rows().at(0).title, QString("Flyer"));
        QCOMPARE(p->savedDocumentList().rows().at(1).title, QString("Resistance chart"));
        stepFrames(2);
        QVERIFY(!none->property("visible").toBool());

        // Index 1 is the second row, "Resistance chart", so the reader has to show chart.pdf from
        // formulation B.
        p->OpenSavedDocument(1);
        QVERIFY(stepUntil([] { return Screens::instance().activeScreenName() == "LibraryScene"; }, 60));
        stepFrames(2);
        auto *library = openController<LibrarySceneManager>();
        QVERIFY(library);
        QVERIFY(library->viewerOpen());
        QCOMPARE(library->viewerSource().toLocalFile(), DataFolder::root() + "/5500/B/CR/chart.pdf");
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it; without that the test would not link.
QTEST_MAIN(TestProductPage)
#include "tst_product_page.moc"
