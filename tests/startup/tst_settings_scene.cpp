/*
 * Tests the settings screen through its controller: the language drop-down, the registration
 * details and the switch to another language. A test first lays out its state (cached index,
 * language files, preferences, a loopback server), then opens the long-lived object that
 * AppManager and LocalizationFilesManager are looked up from, and after that the settings screen
 * itself. That order matters, because the screen reads the current language and the user while it
 * opens. The tests then work the controls by calling the controller's members, and read the
 * outcome from labels, preferences, log lines and the requests the server received. Answers from
 * the network are awaited by stepping frames until a condition holds.
 */
#include "AppManager.h"
#include "LocalizationFilesManager.h"
#include "Log.h"
#include "Lookup.h"
#include "PreferenceStore.h"
#include "Screens.h"
#include "Settings.h"
#include "SettingsSceneManager.h"
#include "SpriteProvider.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

// The texts the drop-down is expected to show for the codes "ru", "us" and "e", in this order.
// They are compared in full, so they must match the screen's own flag table letter for letter.
const QString kRussian = QStringLiteral("Русский");
const QString kEnglish = QStringLiteral("English (US)");
const QString kSpanish = QStringLiteral("Español");

// The cached localization index listing `codes` as "Initials".
void writeIndex(const TempEnv &env, const QStringList &codes)
{
    QJsonArray items;
    // One item per code, duplicates included and in the given order, since the tests of the list
    // depend on both.
    for (const QString &code : codes)
        items.append(QJsonObject{{"FileURL", "http://127.0.0.1:9/loc_" + code + ".txt"}, {"Initials", code}});
    writeFile(env.dataDir() + "/Loc/loc.txt", QJsonDocument(QJsonObject{{"Items", items}}).toJson());
}

SettingsSceneManager *settings() { return openController<SettingsSceneManager>(); }

// Reduces the options to their texts in display order, so that one QCOMPARE checks content, order
// and number of entries together.
QStringList entryTexts(const Dropdown &dropdown)
{
    QStringList out;
    for (const DropdownOption &o : dropdown.options())
        out.append(o.text);
    return out;
}

// An absent label gives a marker text holding its name instead of a crash on a null pointer, so
// the failed comparison itself says which label was not found.
QString labelText(const char *name)
{
    QObject *label = Screens::instance().findObject(name);
    return label ? label->property("text").toString() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// The long-lived object with `language` stored, then the settings screen.
bool openSettings(ScreenEnv &env, const QString &language)
{
    // The language is stored before the long-lived object opens, because AppManager takes its
    // current language from this preference. languageList checks exactly that: it sets nothing but
    // the preference and expects the same code in CurrentLanguage.
    PreferenceStore::instance().setString("CurrentLanguage", language);
    if (!env.openScreen("FixtureLongLived"))
        return false;
    stepFrames(1);
    // find() is used without a null check, so the long-lived object has to be open by now. The
    // texts are loaded before the settings screen opens, so its labels can be in the stored
    // language from the start.
    LocalizationFilesManager::find()->LoadCurrentLocalizationFile();
    return env.openScreen("SettingsScene");
}

} // namespace

class TestSettingsScene : public QObject
{
    Q_OBJECT
private slots:
    // The flag pictures the drop-down hands to QML leave the picture store
    // with the screen: opening the screen again and again keeps no more than
    // one screen's flags.
    void flagPicturesLeaveWithTheScreen()
    {
        ScreenEnv env;
        writeIndex(env, {"us", "e", "ru"});
        QVERIFY(openSettings(env, "us"));
        // Three codes with a flag give three entries. This number is the limit for the picture
        // store further down.
        const int flags = int(settings()->dp_Languages.options().size());
        QCOMPARE(flags, 3);
        // With the first opening above this makes nine. If each opening left its three pictures
        // behind, the store would hold 27 by the end instead of at most 3.
        for (int cycle = 0; cycle < 8; ++cycle)
            QVERIFY(openSettings(env, "us"));
        stepFrames(2);
        QVERIFY2(SpriteProvider::storedCount() <= flags, qPrintable(QString::number(SpriteProvider::storedCount())));
        // Replaces the settings screen by one without flags, so that nothing on screen needs the
        // pictures any longer and the store can fall to zero.
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(2);
        // Released once nothing holds them, at the store's next use.
        QCOMPARE(SpriteProvider::storedCount(), 0);
    }

    // The rows state how the list is built: the current language comes first, the others follow in
    // index order, a repeated code counts once and a code without a flag is left out. With the
    // index us, e, ru and the current language ru the list reads ru, us, e.
    void languageList_data()
    {
        QTest::addColumn<bool>("indexCached");
        QTest::addColumn<QStringList>("index");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("current first") << true << QStringList{"us", "e", "ru"} << "ru"
                                       << QStringList{kRussian, kEnglish, kSpanish};
        QTest::newRow("listed twice") << true << QStringList{"us", "ru", "ru", "us"} << "us"
                                      << QStringList{kEnglish, kRussian};
        QTest::newRow("no flag for a code") << true << QStringList{"us", "xx", "ru"} << "us"
                                            << QStringList{kEnglish, kRussian};
        // A current language without a flag gets no entry, so nothing moves to the front and the
        // index order stands. The selection is still expected at 0, while CurrentLanguage keeps
        // "xx".
        QTest::newRow("no flag for current") << true << QStringList{"us", "ru"} << "xx"
                                             << QStringList{kEnglish, kRussian};
        // Without a cached index the current language alone is offered.
        QTest::newRow("no index") << false << QStringList{} << "ru" << QStringList{kRussian};
    }
    void languageList()
    {
        QFETCH(bool, indexCached);
        QFETCH(QStringList, index);
        QFETCH(QString, current);
        QFETCH(QStringList, entries);
        ScreenEnv env;
        // The file is left out altogether for the "no index" row; an index with an empty list
        // would be a different case.
        if (indexCached)
            writeIndex(env, index);
        QVERIFY(openSettings(env, current));
        SettingsSceneManager *manager = settings();
        QVERIFY(manager);
        QCOMPARE(entryTexts(manager->dp_Languages), entries);
        for (const DropdownOption &o : manager->dp_Languages.options())
            QVERIFY2(!o.picture.isNull(), qPrintable(o.text));
        // Entry 0 is the current language wherever that language has a flag, which is why the list
        // puts it first.
        QCOMPARE(manager->dp_Languages.value(), 0);
        // Filling the list is no choice: the language stays and no feed is asked for.
        QVERIFY(!Log::containsPart("ShowLanguage"));
        QCOMPARE(AppManager::find()->CurrentLanguage, current);
        QVERIFY(Controller::bindingErrors().isEmpty());
    }

    // The settings show who the help desk knows and change it with the
    // registration form; the stored contact id stays while the help desk
    // answers with the same contact, so earlier tickets stay listed.
    void changingTheRegistration_data()
    {
        QTest::addColumn<QString>("email"); // as changed in the form
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<bool>("changed"); // the form closed on the new details
        QTest::newRow("same contact") << "alex@example.com" << 200
                                      << QByteArray(R"({"id":"1480001","email":"alex@example.com"})") << "1480001"
                                      << true;
        QTest::newRow("numeric id of the same contact") << "alex@example.com" << 200
                                                        << QByteArray(R"({"id":1480001})") << "1480001" << true;
        // The answer carries another id, 1480777, but the same address apart from upper and lower
        // case. The stored 1480001 is expected to stay, so addresses are compared without regard
        // to case.
        QTest::newRow("another record of the same address") << "alex@example.com" << 200
                                                            << QByteArray(R"({"id":"1480777","email":"Alex@Example.com"})")
                                                            << "1480001" << true;
        // Here the address itself changes, and this is the one row in which the stored id is
        // replaced by the one in the answer.
        QTest::newRow("new address, new contact") << "alex@new.example" << 200
                                                  << QByteArray(R"({"id":"1480999","email":"alex@new.example"})")
                                                  << "1480999" << true;
        QTest::newRow("help desk fails") << "alex@example.com" << 500 << QByteArray("{}") << "1480001" << false;
        QTest::newRow("page instead of JSON") << "alex@example.com" << 200 << QByteArray("<html>") << "1480001"
                                              << false;
    }
    void changingTheRegistration()
    {
        QFETCH(QString, email);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, storedId);
        QFETCH(bool, changed);
        ScreenEnv env;
        TestServer desk;
        Settings::instance().set("DeskApiHost", desk.url());
        desk.on("POST", "/api/v1/contacts", TestServer::json(answer, status));
        // The id is placed in the preferences here and in the user object below, because a
        // registration has to keep the two in step; both are compared at the end.
        PreferenceStore::instance().setString("userZohoID", "1480001");
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(1);
        // A reference, not a copy: the check of m_userZohoID after the registration reads the live
        // user through it.
        User &user = AppManager::find()->m_user;
        // The name and address are set in memory after the long-lived object has started, as no
        // preference holds them in this test, and before the settings screen opens, since that
        // screen displays them.
        user = User{"Alex", "Morgan", "alex@example.com", "", "1480001", false};
        QVERIFY(env.openScreen("SettingsScene"));
        SettingsSceneManager *manager = settings();
        QVERIFY(manager);
        QCOMPARE(manager->txtRegisteredName.text(), "Alex Morgan");
        QCOMPARE(manager->txtRegisteredEmail.text(), "alex@example.com");
        QVERIFY(manager->btnChangeRegistration.isActive());
        QVERIFY(!manager->pnRegistration.isActive());

        manager->btnChangeRegistration.click();
        QVERIFY(manager->pnRegistration.isActive());
        QCOMPARE(manager->m_registration.txtLastName.text(), "Morgan"); // the stored details, to be changed
        manager->m_registration.txtLastName.setText("Morgan-Lee");
        manager->m_registration.txtEmail.setText(email);
        manager->m_registration.btnRegister.click();
        // The button is locked while the request runs, so its return marks the end of the attempt
        // whether it succeeded or failed. Waiting for the panel to close would hang on the rows
        // where the form stays open.
        QVERIFY(stepUntil([&] { return manager->m_registration.btnRegister.isInteractable(); }, 4000));
        stepFrames(1);
        QCOMPARE(desk.count("/api/v1/contacts"), 1);
        QCOMPARE(PreferenceStore::instance().getString("userZohoID"), storedId);
        QCOMPARE(user.m_userZohoID, storedId);
        // Holds for the failing rows too: what was typed is stored even if the help desk does not
        // accept it, while the contact id stays as it was.
        QCOMPARE(PreferenceStore::instance().getString("userLastName"), "Morgan-Lee");
        QCOMPARE(manager->pnRegistration.isActive(), !changed);
        if (changed) {
            QCOMPARE(manager->txtRegisteredName.text(), "Alex Morgan-Lee");
            QCOMPARE(manager->txtRegisteredEmail.text(), email);
        } else {
            QCOMPARE(manager->m_registration.txtFormMessage.text(),
                     "Registration failed. Please check your internet connection.");
        }
    }

    // A user the help desk does not know yet is told so and registers here.
    void registeringFromTheSettings()
    {
        ScreenEnv env;
        TestServer desk;
        Settings::instance().set("DeskApiHost", desk.url());
        desk.on("POST", "/api/v1/contacts", TestServer::json(R"({"id":"1480002","email":"ann@example.com"})"));
        QVERIFY(env.openScreen("FixtureLongLived"));
        stepFrames(1);
        QVERIFY(env.openScreen("SettingsScene"));
        SettingsSceneManager *manager = settings();
        QVERIFY(manager);
        QVERIFY(manager->lblNotRegisteredYet.isActive());
        QVERIFY(!manager->pnRegisteredAs.isActive());
        QVERIFY(!manager->btnChangeRegistration.isActive());
        manager->btnRegisterNow.click();
        QVERIFY(manager->pnRegistration.isActive());
        manager->m_registration.txtFirstName.setText("Ann");
        manager->m_registration.txtLastName.setText("Stone");
        manager->m_registration.txtEmail.setText("ann@example.com");
        manager->m_registration.btnRegister.click();
        // This panel was checked to be inactive before the form was sent, so its appearance shows
        // that the answer has been handled.
        QVERIFY(stepUntil([&] { return manager->pnRegisteredAs.isActive(); }, 4000));
        QCOMPARE(manager->txtRegisteredName.text(), "Ann Stone");
        QCOMPARE(PreferenceStore::instance().getString("userZohoID"), "1480002");
        QVERIFY(!manager->lblNotRegisteredYet.isActive());
    }

    // A choice in the drop-down must relabel the open screen, store the language and ask for that
    // language's product feed, and choosing the same entry again must do none of this.
    void choosingALanguageSwitchesAtOnce()
    {
        ScreenEnv env;
        TestServer server;
        server.get("/api/", TestServer::json(R"([{"number":"1001","name":"Альфа"}])"));
        Settings::instance().set("ProductApiHost", server.url());
        writeIndex(env, {"us", "ru"});
        // The screen's own labels and the navigation bar's captions and search hint.
        const QList<std::pair<const char *, QString>> labels{
            {"lblSettings", "Настройки"}, {"lblLanguage", "Язык"},           {"lblHome", "Главная"},
            {"lblProjects", "Мои проекты"}, {"lblTabPAVOSearch", "Примеры"}, {"lblTabFindDistributor", "Где купить"},
            {"lblContacts", "Контакты"},  {"lblSearchProducts", "Поиск продуктов"}};
        QJsonObject us, ru;
        // The two files give different texts for every key, for example "us lblHome" against
        // "Главная", so a label that was not relabelled shows up in the comparison.
        for (const auto &[key, text] : labels) {
            us.insert(key, QJsonObject{{"Text", QString("us ") + key}});
            ru.insert(key, QJsonObject{{"Text", text}});
        }
        // The language files are put in the cache by hand. The switch then needs no download for
        // its texts, and the server sees the feed request alone.
        writeFile(env.dataDir() + "/Loc/txt/loc_us.txt", QJsonDocument(us).toJson());
        writeFile(env.dataDir() + "/Loc/txt/loc_ru.txt", QJsonDocument(ru).toJson());
        QVERIFY(openSettings(env, "us"));
        SettingsSceneManager *manager = settings();
        for (const auto &[key, text] : labels)
            QCOMPARE(labelText(key), QString("us ") + key);

        // The list is us, ru with us current, so entry 1 is Russian. The checks that follow run
        // without a frame in between: log, language, preference and labels must have changed when
        // setValue() returns.
        manager->dp_Languages.setValue(1); // what the user's choice does to the drop-down
        QVERIFY(Log::contains("ShowLanguage ru"));
        QCOMPARE(AppManager::find()->CurrentLanguage, QStringLiteral("ru"));
        QCOMPARE(PreferenceStore::instance().getString("CurrentLanguage"), QStringLiteral("ru"));
        for (const auto &[key, text] : labels)
            QCOMPARE(labelText(key), text);
        // The list stays as it was built.
        QCOMPARE(entryTexts(manager->dp_Languages), (QStringList{kEnglish, kRussian}));

        // Unlike the labels, the feed comes over the network, so it has to be awaited.
        QVERIFY(stepUntil([] { return AppManager::find()->ProductsData.contains("Альфа"); }));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().queryValue("desc_id"), QByteArray("ru"));
        QVERIFY(QFileInfo::exists(env.dataDir() + "/Products/Products_ru.txt"));

        manager->dp_Languages.setValue(1); // the entry already chosen: no change
        stepFrames(2);
        QCOMPARE(Log::count("ShowLanguage ru"), 1);
        QCOMPARE(server.requests().size(), 1);
    }

    // The drop-down hands back a text, and the language code is found from that text. When two
    // flags share a name the first one in the flag table decides.
    void sameNameGivesTheFirstFlagsCode()
    {
        ScreenEnv env;
        Settings::instance().set("ProductApiHost", TestServer().url()); // closed port: the feed request just fails
        writeIndex(env, {"us", "uk"});
        QVERIFY(openSettings(env, "uk"));
        SettingsSceneManager *manager = settings();
        // Opening the screen has already filled the list from its usual flags, so the table is
        // replaced, the options are cleared and the list is built anew.
        manager->flags = {flag{"us", "English", ":/Tervoxa/startup/resources/flag_us.png"},
                          flag{"uk", "English", ":/Tervoxa/startup/resources/flag_uk.png"}};
        manager->dp_Languages.clearOptions();
        manager->LoadAvailableDocsLanguages();
        QCOMPARE(entryTexts(manager->dp_Languages), (QStringList{"English", "English"}));
        manager->dp_Languages.setValue(1);
        // The language was uk before the choice, so finding us here proves that a change took
        // place.
        QCOMPARE(AppManager::find()->CurrentLanguage, QStringLiteral("us"));
        QCOMPARE(manager->GetIsoCodeForLanguage("English"), QStringLiteral("us"));
        // Names are matched with their case, and a name that is not in the table gives an empty
        // code.
        QCOMPARE(manager->GetIsoCodeForLanguage("english"), QString());
    }
};

// QTEST_MAIN supplies main(). The moc include after it is needed because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_MAIN(TestSettingsScene)
#include "tst_settings_scene.moc"
