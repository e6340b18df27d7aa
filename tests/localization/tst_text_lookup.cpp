/*
 * Checks that one lookup rule holds for plain calls and for labels on an open screen. Each data
 * row pairs a language file with the text it must give. The test opens the fixture screen, hands
 * the parsed file to the localization manager, relabels and reads the result in four places. A
 * second test follows the manager's lifetime, with lookups before, during and after it.
 */
#include "LocalizationFilesManager.h"
#include "LocalizedScene.h"
#include "Screens.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

// One rule for every text of the language file: a key's text when it has one,
// else what the caller or the layout gives, whether the key is missing or
// present with nothing to show.
class TestTextLookup : public QObject
{
    Q_OBJECT
private slots:
    void oneRule_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        const QString fallback = QStringLiteral("layout greeting");
        QTest::newRow("text") << QByteArray(R"({"lblGreeting":{"Text":"Hallo"},"lblRichGreeting":{"Text":"Hallo"}})")
                              << QStringLiteral("Hallo");
        QTest::newRow("key missing") << QByteArray(R"({"lblOther":{"Text":"Hallo"}})") << fallback;
        // Both keys exist in this row, so the fallback has to come from the emptiness of the text
        // and not from a missing key.
        QTest::newRow("empty text") << QByteArray(R"({"lblGreeting":{"Text":""},"lblRichGreeting":{"Text":""}})")
                                    << fallback;
        QTest::newRow("no text member") << QByteArray(R"({"lblGreeting":{},"lblRichGreeting":{}})") << fallback;
        QTest::newRow("text not a string") << QByteArray(R"({"lblGreeting":{"Text":5},"lblRichGreeting":{"Text":5}})")
                                           << fallback;
        QTest::newRow("key not an object") << QByteArray(R"({"lblGreeting":"Hallo","lblRichGreeting":"Hallo"})")
                                           << fallback;
        // Only the first letter differs from the key asked for, so a lookup that ignored case
        // would give "Hallo" and fail here.
        QTest::newRow("other case") << QByteArray(R"({"LblGreeting":{"Text":"Hallo"}})") << fallback;
        // Parsing empty bytes yields a null JSON document, so the manager is handed a document
        // with no object at all.
        QTest::newRow("no file") << QByteArray() << fallback;
    }
    void oneRule()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureTextLookup"));
        LocalizationFilesManager *loc = LocalizationFilesManager::find();
        QVERIFY(loc);
        loc->setCurrentLocalization(QJsonDocument::fromJson(file));
        // The screen was opened before the texts were set, so its labels must be filled again
        // before they are read below.
        LocalizedScene::relabelOpenScreens();

        QCOMPARE(textOr(QStringLiteral("lblGreeting"), QStringLiteral("layout greeting")), expected);
        QCOMPARE(Screens::instance().findObject("phrase")->property("text").toString(), expected);
        QCOMPARE(Screens::instance().findObject("lblGreeting")->property("text").toString(), expected);
        QCOMPARE(Screens::instance().findObject("lblRichGreeting")->property("markup").toString(), expected);
    }

    // Before the long-lived object exists, and after it is gone, every text is the caller's.
    void noManager()
    {
        TempEnv env;
        QCOMPARE(LocalizationFilesManager::find(), nullptr);
        QCOMPARE(textOr(QStringLiteral("lblGreeting"), QStringLiteral("layout greeting")), QStringLiteral("layout greeting"));
        {
            ScreenEnv screens;
            QVERIFY(screens.openScreen("FixtureTextLookup"));
            LocalizationFilesManager::find()->setCurrentLocalization(
                QJsonDocument::fromJson(R"({"lblGreeting":{"Text":"Hallo"}})"));
            // The fallback is empty here, so "Hallo" can only have come from the manager's file.
            QCOMPARE(textOr(QStringLiteral("lblGreeting"), QString()), QStringLiteral("Hallo"));
        }
        // The screens were destroyed at the end of the block above, and the manager must have gone
        // with them.
        QCOMPARE(LocalizationFilesManager::find(), nullptr);
        QCOMPARE(textOr(QStringLiteral("lblGreeting"), QStringLiteral("layout greeting")), QStringLiteral("layout greeting"));
    }
};

QTEST_MAIN(TestTextLookup)
#include "tst_text_lookup.moc"
