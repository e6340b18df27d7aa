// The short message that answers an action: every open and share of every
// screen tells the same words when the device takes nothing, says nothing
// when it does, and the message shows over the open screen and goes by itself.
#include "ContactInfoManager.h"
#include "ContactSceneManager.h"
#include "DataFolder.h"
#include "DescriptionSection.h"
#include "DeviceServices.h"
#include "DistributorInfoManager.h"
#include "DocumentLinkManager.h"
#include "Feedback.h"
#include "GallerySceneManager.h"
#include "Library.h"
#include "LibrarySceneManager.h"
#include "Lookup.h"
#include "PAVO_ResultManager.h"
#include "ProjectDocumentListItem.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TextLookup.h"

#include <QtTest>

#include <functional>

using namespace tvx;
using namespace tvx::test;

namespace {

// Wording found nowhere else in these tests, so a match proves that the message took its text from
// the language entry lblNotOpenedOrShared and not from a built-in sentence.
const QString kNotOpened = QStringLiteral("Nothing here takes it (test words)");

// What the device is asked for by an action; none: the address is refused first.
enum class Asks { Opener, ShareSheet, Viewer, Nothing };

// Puts recording doubles in place of the three device services for as long as it lives. The
// unique_ptr calls hand ownership to DeviceServices, so the raw pointers here are borrowed: read
// them, never delete them, and only while DeviceServices still holds the doubles.
struct Doubles
{
    RecordingUrlOpener *opener = new RecordingUrlOpener;
    RecordingShareSheet *sheet = new RecordingShareSheet;
    RecordingPdfViewRequest *viewer = new RecordingPdfViewRequest;
    explicit Doubles(bool succeed)
    {
        opener->succeeds = sheet->succeeds = viewer->succeeds = succeed;
        DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener>(opener));
        DeviceServices::setShareSheet(std::unique_ptr<ShareSheet>(sheet));
        DeviceServices::setPdfViewRequest(std::unique_ptr<PdfViewRequest>(viewer));
    }
    // Runs on every way out of a test, the early return after a failed helper included, so no
    // later row meets these doubles.
    ~Doubles() { DeviceServices::resetToDesktop(); }
    // For Nothing it adds up all three counts: none can be negative, so a sum of 0 proves that no
    // service was asked at all.
    qsizetype asked(Asks what) const
    {
        switch (what) {
        case Asks::Opener:
            return opener->opened.size();
        case Asks::ShareSheet:
            return sheet->calls.size();
        case Asks::Viewer:
            return viewer->viewed.size();
        case Asks::Nothing:
            return opener->opened.size() + sheet->calls.size() + viewer->viewed.size();
        }
        // Reached only with a value outside the enum; -1 equals neither of the counts a test
        // expects, 0 or 1.
        return -1;
    }
};

// The link is gone when this returns, while the test reads the message afterwards, so the message
// must not depend on the object that caused it.
void withDocumentLink(const QString &address, void (DocumentLinkManager::*action)())
{
    DocumentLinkManager link;
    link.SetData(address, nullptr, "5500", "A", "PF", std::nullopt, "2024-05-01", "Flyer");
    (link.*action)();
}

void readCaseStudyOnline(const QString &address)
{
    PAVO study;
    study.pavonum = "31";
    study.pdfurl = address;
    PAVO_ResultManager item;
    item.SetData(study, nullptr, false, nullptr);
    item.ShowProduct();
}

// Phone and e-mail are both filled in, so either action has something to open.
void withOffice(void (ContactInfoManager::*action)())
{
    ContactInfoManager office;
    office.SetData(Contact{"Liverpool", "Dock Road", "0151 100", "", "dock@example.com"});
    (office.*action)();
}

void withDistributor(void (DistributorInfoManager::*action)())
{
    DistributorInfoManager card;
    card.SetData(DistributorCard{"Dock Supplies", "", "", "0151 1", "", "", "tel:01511", "mailto:d@example.com"});
    (card.*action)();
}

// The library's reader on a saved document, then `action` in it.
void withLibraryReader(ScreenEnv &env, void (LibrarySceneManager::*action)())
{
    const QString path = DataFolder::root() + "/5500/A/PF/flyer.pdf";
    // Just the PDF header and end mark, with no page in it; the reader must still open on it, as
    // the viewerOpen() check below demands.
    writeFile(path, "%PDF-1.4\n%%EOF\n");
    Library::instance().noteSaved(path, "Flyer", "us", "https://docs.example/flyer.pdf");
    // The scene is opened only once the index is complete. A failing QVERIFY leaves this helper
    // but not the test that called it, which is why the test asks currentTestFailed() after the
    // action.
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QVERIFY(env.openScreen("LibraryScene"));
    auto *library = openController<LibrarySceneManager>();
    QVERIFY(library);
    library->OpenPath(path);
    // Checked before the action, so a reader that did not open is told apart from an action that
    // went wrong.
    QVERIFY(library->viewerOpen());
    (library->*action)();
}

// One way to open or share something: the name labels its rows, asks tells which double must be
// called, and act carries it out. Actions that need no screen or data folder ignore the ScreenEnv.
struct Caller
{
    const char *name;
    Asks asks;
    std::function<void(ScreenEnv &)> act;
};

const QList<Caller> &callers()
{
    // Static, so the table is built once and the references taken with at() stay good. The data
    // function and the test both find an entry by its position.
    static const QList<Caller> table{
        {"document link: open", Asks::Opener,
         [](ScreenEnv &) { withDocumentLink("https://docs.example/a.pdf", &DocumentLinkManager::OpenDocument); }},
        {"document link: share", Asks::ShareSheet,
         [](ScreenEnv &) { withDocumentLink("https://docs.example/a.pdf", &DocumentLinkManager::ShareDocument); }},
        {"document link: open, no web address", Asks::Nothing,
         [](ScreenEnv &) { withDocumentLink("ftp://docs.example/a.pdf", &DocumentLinkManager::OpenDocument); }},
        {"document link: share, no web address", Asks::Nothing,
         [](ScreenEnv &) { withDocumentLink("file:///etc/passwd", &DocumentLinkManager::ShareDocument); }},
        {"case study: read online", Asks::Opener, [](ScreenEnv &) { readCaseStudyOnline("https://cases.example/31.pdf"); }},
        {"case study: read online, no web address", Asks::Nothing,
         [](ScreenEnv &) { readCaseStudyOnline("javascript:alert(1)"); }},
        {"library reader: open in another app", Asks::Viewer,
         [](ScreenEnv &env) { withLibraryReader(env, &LibrarySceneManager::OpenInAnotherApp); }},
        {"library reader: share", Asks::ShareSheet,
         [](ScreenEnv &env) { withLibraryReader(env, &LibrarySceneManager::ShareDocument); }},
        {"contacts: maker's web site", Asks::Opener, [](ScreenEnv &) { ContactSceneManager().VisitWebsite(); }},
        {"contacts: maker's e-mail", Asks::Opener, [](ScreenEnv &) { ContactSceneManager().EmailClick(); }},
        {"office: phone", Asks::Opener, [](ScreenEnv &) { withOffice(&ContactInfoManager::PhoneClick); }},
        {"office: e-mail", Asks::Opener, [](ScreenEnv &) { withOffice(&ContactInfoManager::EmailClick); }},
        {"distributor: call", Asks::Opener, [](ScreenEnv &) { withDistributor(&DistributorInfoManager::CallClick); }},
        {"distributor: e-mail", Asks::Opener, [](ScreenEnv &) { withDistributor(&DistributorInfoManager::EmailClick); }},
        {"gallery: other file", Asks::Opener,
         [](ScreenEnv &) { GallerySceneManager().OpenMedium("https://media.example/sheet.docx"); }},
        {"gallery: video, no web address", Asks::Nothing,
         [](ScreenEnv &) { GallerySceneManager().ShowVideo("file:///tmp/clip.mp4"); }},
        {"gallery: picture, no web address", Asks::Nothing,
         [](ScreenEnv &) { GallerySceneManager().ShowImage("data:image/png;base64,AAAA"); }},
        {"product description: link", Asks::Opener,
         [](ScreenEnv &) { DescriptionSection().OpenLink("https://tervoxa.example/primer"); }},
        {"project: saved document", Asks::Viewer,
         [](ScreenEnv &env) {
             // The row itself writes no file at this path, unlike the library reader's rows.
             ProjectDocumentListItem row;
             row.SetData(ProjectItem{"Flyer", "", env.dataDir() + "/5500/A/PF/flyer.pdf", 0}, 0, nullptr);
             row.OpenItem();
         }},
    };
    return table;
}

} // namespace

class TestFeedback : public QObject
{
    Q_OBJECT

private slots:
    // Library and language texts are shared by the whole process. Left standing, kNotOpened would
    // still be in force when the last test expects the built-in sentence.
    void cleanup()
    {
        Library::shutdown();
        setLanguageTexts({});
    }

    void everyOpenAndShareAnswersTheSameWay_data()
    {
        QTest::addColumn<int>("caller");
        QTest::addColumn<bool>("deviceTakesIt");
        // An entry that asks for Nothing gets no "taken" row, since the device's answer cannot
        // matter when it is never asked. With 19 entries, five of them refused, that makes 14 * 2
        // + 5 = 33 rows.
        for (int i = 0; i < callers().size(); ++i) {
            const Caller &c = callers().at(i);
            QTest::addRow("%s, nothing takes it", c.name) << i << false;
            if (c.asks != Asks::Nothing)
                QTest::addRow("%s, taken", c.name) << i << true;
        }
    }
    void everyOpenAndShareAnswersTheSameWay()
    {
        QFETCH(int, caller);
        QFETCH(bool, deviceTakesIt);
        const Caller &c = callers().at(caller);
        ScreenEnv env;
        setLanguageTexts({{"lblNotOpenedOrShared", kNotOpened}});
        // Declared after env and so destroyed before it: the services are reset while the
        // environment still stands.
        Doubles device(deviceTakesIt);
        c.act(env);
        // Without this the comparisons would run on an action that never took place and pile
        // misleading failures on the real one.
        if (QTest::currentTestFailed())
            return;
        // Exactly one call, so an action that asks the device twice fails as well.
        QCOMPARE(device.asked(c.asks), c.asks == Asks::Nothing ? 0 : 1);
        // Refused addresses come only with deviceTakesIt false, so they must show the same words
        // as a device that takes nothing.
        QCOMPARE(Feedback::Shown(), deviceTakesIt ? QString() : kNotOpened);
    }

    // Over the open screen, clear of the bottom bar, in the window's width;
    // gone after a few seconds, counted from the latest message.
    void theMessageShowsOverTheScreenAndGoes()
    {
        ScreenEnv env;
        QQuickItem *container = Screens::instance().container();
        container->setSize(Runtime::phoneSize()); // as the window lays out its content
        QVERIFY(env.openScreen("ContactScene"));
        Feedback::Saved();
        QCOMPARE(Feedback::Shown(), QString("Saved on this device"));
        QQuickItem *note = Feedback::Note();
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->parentItem(), container);
        // Every open screen is checked, not just the top one, since the note shares its parent
        // with them and z decides what is drawn above.
        for (QQuickItem *screen : Screens::instance().openScreens())
            QVERIFY(note->z() > screen->z());
        QVERIFY(note->x() >= 0 && note->x() + note->width() <= container->width());
        // The lower edge has to end at least 64 above the container's bottom, the strip kept clear
        // for the bottom bar.
        QVERIFY(note->y() > 0 && note->y() + note->height() <= container->height() - 64);

        // Saved() is 3 s old when the next message replaces it. After 3 s more, 6 s from the first
        // message, the second still shows, so the count began anew; 2 s later, at 5 s of its own,
        // it is gone.
        stepFrames(3, 1.0);
        // The name itself contains {1}. It must come out as typed, so the inserted name may not be
        // searched for placeholders again.
        Feedback::AddedTo("Site {1} pumps");
        QCOMPARE(Feedback::Shown(), QString("Added to Site {1} pumps"));
        QCOMPARE(Feedback::Note(), note); // one note, its text replaced
        stepFrames(3, 1.0);
        QCOMPARE(Feedback::Shown(), QString("Added to Site {1} pumps"));
        stepFrames(2, 1.0);
        QCOMPARE(Feedback::Shown(), QString());
        // The note is hidden and not destroyed, which is why the same pointer can still be used
        // here and below.
        QVERIFY(!note->isVisible());

        // A screen change leaves the one note where it is.
        Feedback::NotOpened();
        QVERIFY(env.openScreen("LibraryScene"));
        QCOMPARE(Feedback::Note(), note);
        // This test sets no language texts, so the sentence is the built-in one.
        QCOMPARE(Feedback::Shown(), QString("This could not be opened or shared on this device."));
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
