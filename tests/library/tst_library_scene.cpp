// The library screen offscreen: the saved documents listed, the search as the
// user types, and the reader opened at the page of a hit.
#include "Library.h"
#include "LibrarySceneManager.h"

#include "DataFolder.h"
#include "Lookup.h"
#include "PdfWriter.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

QString save(const QString &key, const QStringList &pages, const QString &title)
{
    tvxdemo::PdfWriter pdf;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        pdf.addParagraph(pages.at(i));
    }
    const QString path = DataFolder::root() + QLatin1Char('/') + key;
    writeFile(path, pdf.finish());
    Library::instance().noteSaved(path, title, QStringLiteral("us"), QStringLiteral("https://docs.example/") + key);
    return path;
}

QObject *named(const char *name) { return Screens::instance().findObject(QString::fromLatin1(name)); }

} // namespace

class TestLibraryScene : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Library::shutdown(); }

    void listsSearchesAndOpensAtTheHit();
};

void TestLibraryScene::listsSearchesAndOpensAtTheHit()
{
    ScreenEnv env;
    save("2100/F1/PF/flyer.pdf", {"Ceramic coating for pumps.", "Applied by brush."}, "Product flyer");
    save("2100/F1/CR/chart.pdf", {"Chart cover: sulphuric and other acids", "Acids", "Sulphuric acid resistance: excellent."}, "Resistance chart");
    save("PAVO/31/report.pdf", {"Pump casing rebuilt with ceramic coating."}, "Pump casing repair");
    QVERIFY(Library::instance().waitUntilIndexed(20000));

    QVERIFY(env.openScreen("LibraryScene"));
    auto *manager = openController<LibrarySceneManager>();
    QVERIFY(manager);
    QCOMPARE(manager->model().count(), 3);
    QVERIFY(Controller::bindingErrors().isEmpty());

    // Typed into the field: the hits follow each change of the text.
    QObject *field = named("ifLibrarySearch");
    QVERIFY(field);
    field->setProperty("text", QStringLiteral("ceramic coat"));
    stepFrames(2);
    QCOMPARE(manager->model().count(), 2);
    field->setProperty("text", QStringLiteral("sulphuric resist"));
    stepFrames(2);
    QCOMPARE(manager->model().count(), 1);
    const LibraryRow hit = manager->model().rows().first();
    QCOMPARE(hit.key, QString("2100/F1/CR/chart.pdf"));
    QCOMPARE(hit.page, 2);
    QVERIFY2(hit.snippet.contains("<b>Sulphuric</b>"), qPrintable(hit.snippet));
    QVERIFY(hit.detail.endsWith("page 3"));
    field->setProperty("text", QStringLiteral("zirconium"));
    stepFrames(2);
    QCOMPARE(manager->model().count(), 0);
    QVERIFY(!manager->emptyText().isEmpty());
    field->setProperty("text", QStringLiteral("sulphuric resistance"));
    stepFrames(2);

    // The reader opens at the hit's page, the word marked.
    manager->OpenDocument(0);
    stepFrames(2);
    QPointer<QObject> viewer = named("pnLibraryViewer");
    QPointer<QObject> pages = named("pdfLibraryPages");
    QVERIFY(viewer && pages);
    QVERIFY(stepUntil([&] { return pages->property("currentPage").toInt() == 2; }, 600));
    QVERIFY(viewer->property("visible").toBool());
    QCOMPARE(pages->property("searchString").toString(), QString("Sulphuric"));
    QVERIFY(stepUntil([&] {
        auto *model = qobject_cast<QAbstractItemModel *>(pages->property("searchModel").value<QObject *>());
        return model && model->rowCount() == 2;
    }, 600));
    // The word is on the cover too: the reader stays at the hit's page.
    stepFrames(10);
    QCOMPARE(pages->property("currentPage").toInt(), 2);

    // Back closes the reader and leaves the hits as they were.
    QVERIFY(QMetaObject::invokeMethod(named("btnLibraryViewerBack"), "clicked"));
    stepFrames(2);
    QVERIFY(!viewer || !viewer->property("visible").toBool());
    QVERIFY(!manager->viewerOpen());
    QCOMPARE(manager->model().count(), 1);
}

QTEST_MAIN(TestLibraryScene)
#include "tst_library_scene.moc"
