/*
 * Tests what AppManager sets up at launch and what it carries from one screen to the next: the
 * language kept in PreferenceStore, the default projects file, and the product number or search
 * text handed over. Each test makes its own ScreenEnv, and any stored preference or file has to be
 * in place before the first screen opens, because that is when AppManager reads them.
 */
#include "AppManager.h"
#include "Log.h"
#include "PreferenceStore.h"
#include "Reachability.h"
#include "Screens.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {
QString projectsFile(const TempEnv &env) { return env.dataDir() + "/Projects/projects.txt"; }

} // namespace

class TestAppState : public QObject
{
    Q_OBJECT
private slots:
    void firstLaunchSetsTheLanguageAndTheDefaultProject()
    {
        ScreenEnv env;
        Reachability::setOverride(false);
        Screens::instance().open("AppStart");
        QVERIFY(stepUntil([] { return AppManager::find() && Screens::instance().activeScreenName() == "LoginScreen"; }));
        QCOMPARE(PreferenceStore::instance().getString("CurrentLanguage"), QStringLiteral("us"));
        QCOMPARE(AppManager::find()->CurrentLanguage, QStringLiteral("us"));
        QCOMPARE(fileBytes(projectsFile(env)),
                 QByteArray(R"({"array":[{"Name":"My Documents","Description":"","ImageURL":"","Items":[]}]})"));
        // The exact size rules out a byte order mark and a final line break.
        QCOMPARE(fileBytes(projectsFile(env)).size(), 77);
        // The long-lived object survives the change to the start-up screen.
        QVERIFY(Screens::instance().findObject("AppManager"));
    }

    void existingProjectsFileIsLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no project") << QByteArray(R"({"array":[]})");
        QTest::newRow("broken") << QByteArray("{\"array\":[{\"Na");
    }
    // The default project is written only when the file is absent. An empty or broken file counts
    // as present and must keep its bytes, so that nothing of the user's is overwritten.
    void existingProjectsFileIsLeftAsItIs()
    {
        QFETCH(QByteArray, content);
        ScreenEnv env;
        QDir().mkpath(env.dataDir() + "/Projects");
        QFile f(projectsFile(env));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        PreferenceStore::instance().setString("CurrentLanguage", "ru");
        QVERIFY(env.openScreen("FixtureAppState"));
        stepFrames(1);
        QCOMPARE(fileBytes(projectsFile(env)), content);
        QCOMPARE(AppManager::find()->CurrentLanguage, QStringLiteral("ru"));
    }

    void loadSceneFalseOpensNothingAndEmptyLanguageResets()
    {
        ScreenEnv env;
        // A stored but empty language is treated like a missing one: it becomes "us" in memory and
        // in the store.
        PreferenceStore::instance().setString("CurrentLanguage", "");
        QVERIFY(env.openScreen("FixtureAppState"));
        stepFrames(3);
        // After three frames the fixture screen is still the only one open, so no start-up screen
        // was loaded.
        QCOMPARE(Screens::instance().openScreenNames(), QStringList{"FixtureAppState"});
        QCOMPARE(AppManager::find()->CurrentLanguage, QStringLiteral("us"));
        QCOMPARE(PreferenceStore::instance().getString("CurrentLanguage"), QStringLiteral("us"));
    }

    void handOversAreTakenOnce()
    {
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureAppState"));
        stepFrames(1);
        AppManager *app = AppManager::find();
        app->ShowRelatedPAVOs("8204");
        QCOMPARE(app->m_ProductNumber, QStringLiteral("8204"));
        stepFrames(1);
        QVERIFY(Log::contains("Unknown screen: PAVO_SearchScene") || Screens::instance().activeScreenName() == "PAVO_SearchScene");
        // Looked up again after the screen change instead of relying on the earlier pointer.
        app = AppManager::find();
        // Taking returns the value and clears it, so a screen opened later does not repeat an old
        // request.
        QCOMPARE(app->takeProductNumber(), QStringLiteral("8204"));
        QCOMPARE(app->takeProductNumber(), QString());
        app->SearchProducts("epoxy");
        QCOMPARE(app->m_SearchData, QStringLiteral("epoxy"));
        stepFrames(1);
        QVERIFY(Log::contains("Unknown screen: SearchProductScene") || Screens::instance().activeScreenName() == "SearchProductScene");
        app = AppManager::find();
        QCOMPARE(app->takeSearchData(), QStringLiteral("epoxy"));
        QCOMPARE(app->takeSearchData(), QString());
    }
};

QTEST_MAIN(TestAppState)
#include "tst_appstate.moc"
