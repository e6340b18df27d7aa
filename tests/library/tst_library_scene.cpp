// The library screen offscreen: the saved documents listed, the search as the
// user types, and the reader opened at the page of a hit.
#include "Library.h"
#include "LibrarySceneManager.h"

#include "DataFolder.h"
#include "LayoutCheck.h"
#include "Lookup.h"
#include "PdfWriter.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QQuickWindow>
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
    void readerCentresThePage_data();
    void readerCentresThePage();
    void listHoldsAtAnyWidth_data();
    void listHoldsAtAnyWidth();
};

// From the smallest phone to a desktop window, in every language the app is
// served in: the documents sit one under the other without overlapping, in a
// readable column in the middle of a wide window, and nothing is cut.
void TestLibraryScene::listHoldsAtAnyWidth_data()
{
    addWidthAndLanguageRows();
}

void TestLibraryScene::listHoldsAtAnyWidth()
{
    QFETCH(int, width);
    QFETCH(QString, code);
    ScreenEnv env;
    save("1121/1121-00/PSS/sheet.pdf", {"Technical data."}, "Product Specification Sheet of the High-Temperature Metal Repair Paste");
    save("1121/1121-00/CR/chart.pdf", {"Acids."}, "Chemical Resistance Chart");
    save("PAVO/31/report.pdf", {"Pump casing rebuilt."}, "Cooling water pump casing rebuilt in one shift at the harbour station");
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    env.layOutAt(QSize(width, 800));
    QVERIFY(env.openScreen("FixtureLongLived"));
    QVERIFY(useDemoLanguage(env.dataDir(), code));
    QVERIFY(env.openScreen("LibraryScene"));
    auto *manager = openController<LibrarySceneManager>();
    QVERIFY(manager);
    QCOMPARE(manager->model().count(), 3);
    stepFrames(2);
    QQuickItem *root = env.runtime().container();
    polishTree(root);

    const QList<QQuickItem *> cards = shownItemsNamed(root, "btnLibraryDocument");
    QCOMPARE(cards.size(), 3);
    QStringList faults = cutTexts(root);
    faults += overlaps(cards);
    faults += overlappingSiblings(root);
    const qreal most = themeValue("contentMaxWidth");
    for (QQuickItem *card : std::as_const(cards)) {
        const QRectF box = sceneRect(card);
        if (box.left() < 0 || box.right() > width || box.width() > most)
            faults.append(QString("a document %1..%2").arg(box.left()).arg(box.right()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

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

void TestLibraryScene::readerCentresThePage_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("phone") << 400;
    QTest::newRow("wide window") << 1200;
}

// The page shown sits in the middle of the reader, at a phone's width and in
// a wide window, laid out without showing the window.
void TestLibraryScene::readerCentresThePage()
{
    QFETCH(int, width);
    ScreenEnv env;
    // Not shown: the window's content takes the size itself.
    env.runtime().window().resize(width, 800);
    env.runtime().window().contentItem()->setSize(QSizeF(width, 800));
    save("2100/F1/PF/flyer.pdf", {"Ceramic coating for pumps.", "Applied by brush."}, "Product flyer");
    QVERIFY(Library::instance().waitUntilIndexed(20000));
    QVERIFY(env.openScreen("LibraryScene"));
    auto *manager = openController<LibrarySceneManager>();
    QVERIFY(manager);
    named("ifLibrarySearch")->setProperty("text", QStringLiteral("brush"));
    stepFrames(2);
    manager->OpenDocument(0);
    stepFrames(2);
    auto *viewer = qobject_cast<QQuickItem *>(named("pnLibraryViewer"));
    auto *pages = qobject_cast<QQuickItem *>(named("pdfLibraryPages"));
    QVERIFY(viewer && pages);
    QVERIFY2(stepUntil([&] { return viewer->width() == width; }, 60), qPrintable(QString::number(viewer->width())));

    // The image of the first page, once laid out at its final scale.
    const auto firstPage = [&]() -> QQuickItem * {
        const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *item) -> QQuickItem * {
            if (QByteArray(item->metaObject()->className()).contains("PdfPageImage") && item->isVisible()
                && item->property("currentFrame").toInt() == 0 && item->width() > 0)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = find(child))
                    return found;
            return nullptr;
        };
        return find(pages);
    };
    QVERIFY(stepUntil([&] {
        polishTree(viewer);
        QQuickItem *image = firstPage();
        // Drawn: the picture of the page has been made (status Ready).
        return image && image->width() > width * 0.8 && image->property("status").toInt() == 1;
    }, 600));
    for (int i = 0; i < 10; ++i) {
        stepFrames(1);
        polishTree(viewer);
    }
    QQuickItem *image = firstPage();
    QVERIFY(image);
    const QRectF box = image->mapRectToItem(viewer, QRectF(0, 0, image->width(), image->height()));
    QVERIFY2(box.width() < width, qPrintable(QString::number(box.width())));
    QVERIFY2(qAbs(box.left() - (width - box.right())) <= 1,
             qPrintable(QString("%1..%2 of %3").arg(box.left()).arg(box.right()).arg(width)));
    QVERIFY(QMetaObject::invokeMethod(named("btnLibraryViewerBack"), "clicked"));
    stepFrames(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestLibraryScene)
#include "tst_library_scene.moc"
