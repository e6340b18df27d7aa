/*
 * Follows one case study from the search results through picture, PDF download, project selection
 * and reading online, using the real screens against a loopback index. A screen test creates its
 * environment first, then the index, whose constructor sets the search settings, and only then
 * opens the search and places items. Downloads finish while frames are stepped, so the tests wait
 * with stepUntil before they look at flags, files or request counts. The first two tests check the
 * naming and picture rules without any screen.
 */
#include "AppManager.h"
#include "CaseStudyTestSupport.h"
#include "DeviceServices.h"
#include "DialogPanel.h"
#include "InputSearch.h"
#include "Log.h"
#include "PAVORequest.h"
#include "PAVO_ResultManager.h"
#include "ProductAnswers.h"
#include "ProjectListItem.h"
#include "ProjectsFile.h"
#include "SpriteImage.h"

#include <QDirIterator>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Opens the long-lived holder before the search screen, because place() later takes the app
// manager from it. Returns null as soon as either fails to open, which callers check before going
// on.
InputSearch *openSearch(ScreenEnv &env)
{
    if (!openHolder(env, englishTexts()) || !env.openScreen(QStringLiteral("PAVO_SearchScene")))
        return nullptr;
    stepFrames(1);
    return openController<InputSearch>();
}

// Builds an item from the search screen's own template and fills it as a result would be. Null
// means the template gave no item; withPicture set to false stands for an entry that shows none.
PAVO_ResultManager *place(InputSearch *s, const PAVO &data, bool withPicture = true)
{
    auto *item = s->resultTemplate.place<PAVO_ResultManager>(s->DataContainer);
    if (item)
        item->SetData(data, AppManager::find(), withPicture, s);
    stepFrames(1);
    return item;
}

const QString kLong4 = QStringLiteral("http://127.0.0.1/pics/picture-number-four.png"); // 45 characters
// At 14 characters this is below the 34 that a usable picture address needs.
const QString kShort = QStringLiteral("http://h/p.png");

} // namespace

// Each screen test has its own environment and server, so files and request counts from one test
// do not reach the next.
class TestCaseStudyItem : public QObject
{
    Q_OBJECT
private slots:
    // A case study's PDF and a product document are kept under one rule: the
    // last segment of the address's path, without query or fragment.
    void savedFileNamesFollowOneRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h.example/up/report.pdf" << "report.pdf";
        QTest::newRow("query") << "https://h.example/up/a.pdf?v=2" << "a.pdf";
        QTest::newRow("fragment") << "https://h.example/up/a.pdf#page=3" << "a.pdf";
        // Cutting at the last slash of the whole address would give y.pdf; the query has to go
        // first.
        QTest::newRow("slash in the query") << "https://h.example/up/a.pdf?from=/x/y.pdf" << "a.pdf";
        // The name is decoded for the disk: %20 becomes a blank.
        QTest::newRow("encoded blank") << "https://h.example/up/Data%20sheet.pdf?v=1" << "Data sheet.pdf";
    }
    void savedFileNamesFollowOneRule()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        TempEnv env;
        // An empty optional would fail the comparison, so this also proves that a path was found.
        // For a.pdf the two paths end in /PAVO/1234/a.pdf and /P1/F2/TDS/a.pdf.
        QCOMPARE(PAVORequest::savePathOf("1234", url), std::optional<QString>(env.dataDir() + "/PAVO/1234/" + name));
        QCOMPARE(documentSavePath(url, "P1", "F2", "TDS"), std::optional<QString>(env.dataDir() + "/P1/F2/TDS/" + name));
    }

    void thePictureIsTheFirstUsableFromPic4Down_data()
    {
        QTest::addColumn<QStringList>("pics"); // pic1 .. pic4
        QTest::addColumn<int>("chosen");       // 1..4, 0 = none
        // The host part has 19 characters and the fill 15, which makes 34, the shortest length
        // accepted; chopping one off gives the longest one refused.
        const QString at34 = QStringLiteral("http://example.org/") + QString(15, 'a'); // exactly 34
        const QString at33 = at34.chopped(1);
        // The four addresses differ in their endings, so the comparison shows which one was
        // chosen.
        QTest::newRow("pic4 wins over all") << QStringList{kLong4, kLong4 + "1", kLong4 + "2", kLong4 + "3"} << 4;
        QTest::newRow("exactly 34 counts") << QStringList{"", "", "", at34} << 4;
        // pic4 fails by one character and pic3 and pic2 are empty, so the choice falls through to
        // pic1.
        QTest::newRow("33 is too short") << QStringList{kLong4, "", "", at33} << 1;
        // With 50 characters pic4 is long enough and is passed over for the word alone; pic3 is
        // empty, so pic2 is taken.
        QTest::newRow("WHITE skipped") << QStringList{"", kLong4, "", kLong4 + "WHITE"} << 2;
        QTest::newRow("lower-case white is fine") << QStringList{"", "", "", kLong4 + "white"} << 4;
        QTest::newRow("all too short") << QStringList{kShort, kShort, kShort, kShort} << 0;
        // The word counts wherever it stands, here also in front of the address.
        QTest::newRow("all WHITE") << QStringList{kLong4 + "WHITE", "WHITE" + kLong4, kLong4 + "WHITE", kLong4 + "WHITE"} << 0;
        QTest::newRow("all absent") << QStringList{"", "", "", ""} << 0;
    }
    void thePictureIsTheFirstUsableFromPic4Down()
    {
        QFETCH(QStringList, pics);
        QFETCH(int, chosen);
        PAVO p;
        p.pic1 = pics[0];
        p.pic2 = pics[1];
        p.pic3 = pics[2];
        p.pic4 = pics[3];
        // chosen counts from 1 while the list counts from 0; 0 expects an empty text.
        QCOMPARE(PAVORequest::pictureOf(p), chosen ? pics[chosen - 1] : QString());
    }

    void aUsablePictureIsFetchedAndShownOthersAreNotAsked()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        PAVO shown = CaseStudyIndex::hit("x", 0, index.server.url());
        // Both pictures exist on the server, so the missing request for this one further down
        // comes from the choice of pic4 and not from a failed fetch.
        shown.pic1 = index.pictureUrl("picture-number-one.png");
        shown.pic4 = index.pictureUrl("picture-number-four.png");
        PAVO none = CaseStudyIndex::hit("x", 1, index.server.url());
        // The word sits in the query here; the rule looks at the whole address, not only at the
        // file name.
        none.pic4 = index.pictureUrl("picture-number-four.png") + "?WHITE";
        PAVO related = CaseStudyIndex::hit("x", 2, index.server.url());
        // Has the same usable picture as the first item, so only the withPicture flag can keep it
        // from being shown.
        related.pic4 = shown.pic4;
        PAVO_ResultManager *a = place(s, shown);
        PAVO_ResultManager *b = place(s, none);
        PAVO_ResultManager *c = place(s, related, false);
        QVERIFY(a && b && c);
        // Makes sure a fetch is under way; otherwise the wait below would end at once and prove
        // nothing.
        QVERIFY(a->loadingPicture());
        QVERIFY(stepUntil([&] { return !a->loadingPicture(); }));
        QVERIFY(!a->im_Pic.sprite().isNull());
        QCOMPARE(a->tempTex.size(), QSize(64, 36));
        // All three items name this path, so a count of 1 leaves room for the first item's fetch
        // only.
        QCOMPARE(index.server.count("/pics/picture-number-four.png"), 1);
        QCOMPARE(index.server.count("/pics/picture-number-one.png"), 0);
        QVERIFY(b->im_Pic.sprite().isNull());
        QVERIFY(c->im_Pic.sprite().isNull());
        QVERIFY(!c->withPicture());
        QCOMPARE(a->txtTitle.text(), QString("x case 1"));
    }

    void addingToAProjectSavesThePdfAndOpensTheOverlay()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        PAVO_ResultManager *item = place(s, CaseStudyIndex::hit("x", 4, index.server.url()));
        QVERIFY(item);
        // Index 4 gives number 3004, which names both the folder and the file.
        const QString path = env.dataDir() + "/PAVO/3004/PAVO_3004.pdf";
        QCOMPARE(item->SavePath, path);
        QVERIFY(!item->saved());
        item->AddToProject();
        stepFrames(1);
        // The loading screen covers the time of the download and must be gone once the project
        // overlay is up.
        QVERIFY(s->LoadingScreen.isActive());
        QVERIFY(stepUntil([&] { return s->ProjectSelectionPanel.isActive(); }));
        QVERIFY(!s->LoadingScreen.isActive());
        QVERIFY(fileBytes(path).startsWith("%PDF-"));
        // The full listing also shows that no partial or temporary file is left beside the PDF.
        QCOMPARE(filesUnder(env.dataDir() + "/PAVO"), QStringList{"3004/PAVO_3004.pdf"});
        QVERIFY(item->saved());
        QCOMPARE(item->btnDownloadImage.element()->tint(), PAVO_ResultManager::kSavedTint);

        // A tap on the first project puts the case study into it.
        QList<QQuickItem *> projects = s->ProjectsDataContainer.placedItems();
        // Checked before constFirst() is used, which must not be called on an empty list.
        QVERIFY(!projects.isEmpty());
        controllersIn<ProjectListItem>({projects.constFirst()}).constFirst()->ShowProject();
        stepFrames(1);
        // Reads the stored projects back, so the check does not rest on what the screen shows.
        const QList<Project> stored = ProjectsFile::read();
        QCOMPARE(stored.constFirst().Items.size(), 1);
        QCOMPARE(stored.constFirst().Items.constFirst().URL, path);
        QCOMPARE(stored.constFirst().Items.constFirst().Type, 1);
        // Built from volume 7, number 3004 and the title of index 4, which counts from 1 and so
        // reads "x case 5".
        QCOMPARE(stored.constFirst().Items.constFirst().Name, QString("Volume - 7, No - 3004, x case 5"));
    }

    void aPdfAlreadySavedIsTintedAndNotFetchedAgain()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        // The file is put in place before the item is, because the item is expected to know it as
        // saved right after SetData.
        const QString path = env.dataDir() + "/PAVO/3002/PAVO_3002.pdf";
        // Opening a file for writing does not create its folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Differs from what the server holds for 3002, so an overwritten file would show in the
        // last comparison.
        f.write("%PDF-1.4 kept");
        f.close();
        PAVO_ResultManager *item = place(s, CaseStudyIndex::hit("x", 2, index.server.url()));
        QVERIFY(item && item->saved());
        QCOMPARE(item->btnDownloadImage.element()->tint(), PAVO_ResultManager::kSavedTint);
        item->AddToProject();
        // The overlay opens for a kept file too; only the download is left out.
        QVERIFY(stepUntil([&] { return s->ProjectSelectionPanel.isActive(); }));
        QCOMPARE(index.server.count("/pdf/PAVO_3002.pdf"), 0);
        QCOMPARE(fileBytes(path), QByteArray("%PDF-1.4 kept"));
    }

    void aFailedSaveSaysSoAndOpensNoOverlay_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("kind"); // 0 missing, 1 not a PDF, 2 dropped
        // For kind 0 the test registers no reply, so the server has no gone.pdf to give.
        QTest::newRow("not found") << "gone.pdf" << "4001" << 0;
        // The server does deliver this one; the save has to fail because the content does not
        // start like a PDF.
        QTest::newRow("not a PDF") << "page.pdf" << "4002" << 1;
        // The part that arrives starts with a proper PDF header, so the header alone must not make
        // the save count as complete.
        QTest::newRow("connection dropped") << "half.pdf" << "4003" << 2;
        // PAVO_3000.pdf is there to be fetched, which leaves the number as the only reason to
        // fail: as a folder name, .. would lead out of the PAVO folder.
        QTest::newRow("number that is no folder name") << "PAVO_3000.pdf" << ".." << 0;
    }
    void aFailedSaveSaysSoAndOpensNoOverlay()
    {
        QFETCH(QString, file);
        QFETCH(QString, number);
        QFETCH(int, kind);
        ScreenEnv env;
        CaseStudyIndex index;
        TestServer::Reply reply;
        // A valid header and 8000 filler bytes give the connection something to break off in the
        // middle of.
        reply.body = kind == 1 ? QByteArray("<html>maintenance</html>") : QByteArray("%PDF-1.4\n") + QByteArray(8000, 'x');
        reply.dropMidBody = kind == 2;
        if (kind)
            index.server.get("/pdf/" + file.toLatin1(), reply);
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        PAVO p = CaseStudyIndex::hit("x", 0, index.server.url());
        p.pavonum = number;
        p.pdfurl = index.pdfUrl(file);
        PAVO_ResultManager *item = place(s, p);
        QVERIFY(item);
        item->AddToProject();
        QVERIFY(stepUntil([&] { return !item->saving(); }));
        // Two more frames give a wrongly opened overlay time to appear before its absence is
        // checked.
        stepFrames(2);
        QVERIFY(!s->LoadingScreen.isActive());
        QVERIFY(!s->ProjectSelectionPanel.isActive());
        QVERIFY(!s->PAVOToSave);
        QVERIFY(!item->saved());
        QCOMPARE(item->btnDownloadImage.element()->tint(), QColor(Qt::white));
        // The filter matches both a file inside the PAVO folder and a PAVO_3000.pdf that landed
        // one level above it.
        QCOMPARE(filesUnder(env.dataDir()).filter("PAVO"), QStringList());
        DialogPanel *dialog = s->dialogPanel();
        QVERIFY(dialog);
        // The text comes from the lblPAVOSaveFailed entry of englishTexts(), so the two must
        // change together.
        QCOMPARE(dialog->txtWarning.text(), QString("Could not save"));
    }

    void readingOnlineOpensThePdfAddress()
    {
        ScreenEnv env;
        CaseStudyIndex index;
        auto opener = std::make_unique<RecordingUrlOpener>();
        // Ownership moves to DeviceServices on the next line; this plain pointer is kept to read
        // the record and is valid only while that opener stays installed.
        RecordingUrlOpener *recorded = opener.get();
        DeviceServices::setUrlOpener(std::move(opener));
        InputSearch *s = openSearch(env);
        QVERIFY(s);
        PAVO_ResultManager *item = place(s, CaseStudyIndex::hit("x", 1, index.server.url()));
        // Goes through the button in the placed item, so its connection to the item is tested as
        // well.
        QVERIFY(tapNamed(placedItemOf(item), "btnShowProduct"));
        QCOMPARE(recorded->opened, QStringList{index.pdfUrl("PAVO_3001.pdf")});
        // Reading online must leave no copy on the disk.
        QVERIFY(filesUnder(env.dataDir()).filter("PAVO").isEmpty());
    }
};

QTEST_MAIN(TestCaseStudyItem)
#include "tst_casestudy_item.moc"
#include "TestFiles.h"
