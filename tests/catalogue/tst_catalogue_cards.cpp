// The series and product cards with the demo services' texts, in every
// language they serve, at the width of a small phone: in that language, whole.
#include "AppManager.h"
#include "Lookup.h"
#include "LocalizationFilesManager.h"
#include "ProductIconManager.h"
#include "ProductSelectionSceneManager.h"
#include "SearchManager.h"
#include "Screens.h"
#include "SeriesIconManager.h"
#include "SeriesSelectionSceneManager.h"
#include "Settings.h"
#include "TestEnv.h"
#include "TestServer.h"
#include "UISearchResultManager.h"

#include "Content.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// Whether the label shows its whole text inside its own width: not elided,
// not cut at a line limit, not running past its edge.
QString cutText(const Label &label)
{
    QQuickItem *text = label.item();
    if (!text)
        return QStringLiteral("%1: no label").arg(label.objectName());
    // A width below 1 means that the label was never laid out and is reported like a cut. The half
    // pixel allows for rounding: in a label 100 px wide, content of 100.4 px passes and 100.6 px
    // is reported. An empty result means the text is whole.
    const double width = text->width();
    const double content = text->property("contentWidth").toDouble();
    if (width < 1 || text->property("truncated").toBool() || content > width + 0.5)
        return QStringLiteral("\"%1\" (%2 of %3 px%4)")
            .arg(label.text())
            .arg(content)
            .arg(width)
            .arg(text->property("truncated").toBool() ? ", cut" : "");
    return QString();
}

QQuickItem *activeScreen()
{
    // The last open screen is taken as the one on top; with none open the result is null.
    const QList<QQuickItem *> open = Screens::instance().openScreens();
    return open.isEmpty() ? nullptr : open.last();
}

} // namespace

// For each language one test goes from the series list to the product list of each series and on
// to the search. Cut texts are gathered on the way instead of failing at the first, so one run
// names them all.
class TestCatalogueCards : public QObject
{
    Q_OBJECT
    tvxdemo::Content m_content;

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the other test functions, so they can count on loaded
        // content.
        QString error;
        QVERIFY2(m_content.load(tvxdemo::DemoSettings(), &error), qPrintable(error));
    }

    void cardsShowTheirTextsWhole_data()
    {
        QTest::addColumn<QString>("language");
        for (const QString &code : tvxdemo::Content::languages())
            QTest::newRow(qPrintable(code)) << code;
    }
    void cardsShowTheirTextsWhole()
    {
        QFETCH(QString, language);
        ScreenEnv env;
        env.layOutAt(QSize(320, 740));
        // The cards' texts are what is checked; their pictures are not fetched.
        Settings::instance().set("ProductMediaHost", TestServer::closedUrl(QString()));
        // QFile does not create missing directories, so the path has to exist before the file is
        // opened.
        QDir().mkpath(env.dataDir() + "/Loc/txt");
        QFile file(env.dataDir() + "/Loc/txt/loc_" + language + ".txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_content.locFile("loc_" + language + ".txt"));
        // Closed now because the file is read again further down in this function, before the
        // destructor would flush it.
        file.close();

        QVERIFY(env.openScreen("FixtureCatalogueHolder"));
        stepFrames(1);
        AppManager *app = AppManager::find();
        QVERIFY(app);
        // The load on the next line is for the current language, so the code has to be set first.
        app->CurrentLanguage = language;
        LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
        app->ProductsData = QString::fromUtf8(m_content.productFeed(language));
        QVERIFY(!app->ProductsData.isEmpty());

        QStringList cut;
        QVERIFY(env.openScreen("SeriesSelectionScreen"));
        // Widths and the truncated flag are read below, so the layout has to be settled first.
        polishTree(activeScreen());
        const QList<SeriesIconManager *> series =
            controllersIn<SeriesIconManager>(openController<SeriesSelectionSceneManager>()->DataContainer);
        QVERIFY(series.size() >= 6);
        // Named in the user's language: the built-in series list is English.
        const bool english = language == "us" || language == "uk";
        // Copies of the series, because the loop over them opens other screens and the tiles may
        // be gone by then.
        QList<Series> chosen;
        for (SeriesIconManager *tile : series) {
            chosen.append(tile->SeriesData);
            // Compares two truths: the text equals the built-in one exactly when the language is
            // English. In another language a name left untranslated gives true against false and
            // fails.
            QCOMPARE(tile->txtSeriesName.text() == tile->SeriesData.name, english);
            QCOMPARE(tile->txtSeriesSubtitle.text() == tile->SeriesData.short_description, english);
            for (const Label *l : {&tile->txtSeriesName, &tile->txtSeriesSubtitle})
                if (const QString c = cutText(*l); !c.isEmpty())
                    cut << "series card " + c;
        }
        int products = 0;
        for (const Series &s : chosen) {
            // The product list is built for the current series, so this comes before the screen is
            // opened.
            app->CurrentSeries = s;
            QVERIFY(env.openScreen("ProductSelectionScreen"));
            polishTree(activeScreen());
            auto *list = openController<ProductSelectionSceneManager>();
            QVERIFY(list);
            // The title has to match what the series card makes of the same series, translation
            // included.
            QCOMPARE(list->txtSeriesName.text(), SeriesIconManager::nameOf(s));
            QCOMPARE(list->txtSeriesSubtitle.text(), SeriesIconManager::subtitleOf(s));
            for (const Label *l : {&list->txtSeriesName, &list->txtSeriesSubtitle})
                if (const QString c = cutText(*l); !c.isEmpty())
                    cut << "product list title " + c;
            for (ProductIconManager *tile : controllersIn<ProductIconManager>(list->DataContainer)) {
                ++products;
                if (const QString c = cutText(tile->txtProductName); !c.isEmpty())
                    cut << "product card " + c;
            }
        }
        // Guards against passing on empty lists, where no text would have been looked at.
        QVERIFY(products >= 30);
        // Every product is found by the maker's name: the search's cards name them whole too.
        app->SearchProducts("Tervoxa");
        stepFrames(2);
        auto *search = openController<SearchManager>();
        QVERIFY(search);
        // The search finishes some frames after its screen opens, and its results are complete
        // only then.
        QVERIFY(stepUntil([&] { return search->searched(); }, 20));
        polishTree(activeScreen());
        const QList<UISearchResultManager *> found = controllersIn<UISearchResultManager>(search->DataContainer);
        // `products` was summed over the series lists, so this also fails for a product that the
        // search finds but no series shows.
        QCOMPARE(found.size(), products);
        for (UISearchResultManager *result : found)
            if (const QString c = cutText(result->txtName); !c.isEmpty())
                cut << "search result " + c;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    }
};

QTEST_MAIN(TestCatalogueCards)
#include "tst_catalogue_cards.moc"
