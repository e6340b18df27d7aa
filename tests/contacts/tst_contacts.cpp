/*
 * Drives the contacts screen as a user meets it: a feed text is placed in AppManager's
 * ContactsData, ContactScene is opened, and the cards, labels and opened addresses are compared. A
 * ScreenEnv has to exist first, and a holder screen is opened before ContactScene because
 * AppManager must be there to receive the feed. Addresses go to a RecordingUrlOpener, so a test
 * reads back what would have been opened. The escaping test needs no screen and calls the static
 * functions directly.
 */
#include "AppManager.h"
#include "ContactInfoManager.h"
#include "ContactSceneManager.h"
#include "Controller.h"
#include "DeviceServices.h"
#include "LocalizationFilesManager.h"
#include "Lookup.h"
#include "Reachability.h"
#include "Screens.h"
#include "Settings.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

namespace {

QList<ContactInfoManager *> cards()
{
    // With no contacts screen open the result is an empty list, so a caller fails on its count
    // instead of on a null pointer.
    auto *scene = openController<ContactSceneManager>();
    return scene ? controllersIn<ContactInfoManager>(scene->DataContainer) : QList<ContactInfoManager *>{};
}

// Opens the contacts screen on `feed` as the start-up screen left it in ContactsData.
RecordingUrlOpener *openContacts(ScreenEnv &env, const QString &feed)
{
    auto opener = std::make_unique<RecordingUrlOpener>();
    // Taken before the move: DeviceServices owns the opener afterwards, and this pointer is valid
    // only as long as that opener stays installed.
    RecordingUrlOpener *recorder = opener.get();
    DeviceServices::setUrlOpener(std::move(opener));
    if (!env.openScreen("FixtureContactsHolder"))
        return nullptr;
    stepFrames(1);
    if (!AppManager::find())
        return nullptr;
    // The feed must be set before ContactScene opens, because the tests count the cards straight
    // after opening.
    AppManager::find()->ContactsData = feed;
    return env.openScreen("ContactScene") ? recorder : nullptr;
}

// Taps the button `name` of a card, or of the screen when `card` is null.
bool tap(ContactInfoManager *card, const char *name)
{
    QObject *b = card ? findNamed(placedItemOf(card), QString::fromLatin1(name))
                      : Screens::instance().findObject(QString::fromLatin1(name));
    // The signal is emitted by name, whether or not the button is enabled or visible. A missing
    // button gives false.
    return b && QMetaObject::invokeMethod(b, "clicked");
}

// The second office spells its key "name" in lower case, which is not read as "Name", so its card
// is expected with an empty title. It also lacks Telephone and Fax.
const QString kTwoOffices = QStringLiteral(
    R"({"array":[{"Name":"Head Office","Address":"1 Dock Road, Liverpool","Telephone":"+44 151 496 0100",)"
    R"("Fax":"+44 151 496 0101","Email":"info@example.com","Web":"ignored"},)"
    R"({"name":"lower case","Address":"Plaza 2, Barcelona","Email":"es@example.com"}]})");

} // namespace

class TestContacts : public QObject
{
    Q_OBJECT
private slots:
    void escapesMailFieldsWithBlanksAsPercent20_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "a b" << "a%20b";
        QTest::newRow("plus of the input") << "1+1" << "1%2B1";
        QTest::newRow("unreserved") << "A-z_0.9*" << "A-z_0.9*";
        QTest::newRow("query marks") << "a&b=c?d#e/f" << "a%26b%3Dc%3Fd%23e%2Ff";
        QTest::newRow("tilde") << "~" << "%7E";
        // Escaping works on the UTF-8 bytes: ñ is C3 B1 and becomes %C3%B1, and 工 takes three
        // bytes.
        QTest::newRow("UTF-8") << QString::fromUtf8("Señor 工") << "Se%C3%B1or%20%E5%B7%A5";
        QTest::newRow("line break") << "a\r\nb" << "a%0D%0Ab";
    }
    void escapesMailFieldsWithBlanksAsPercent20()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        // Both classes have a function of this name; running one table over both keeps their
        // results the same.
        QCOMPARE(ContactInfoManager::MyEscapeURL(text), escaped);
        QCOMPARE(ContactSceneManager::MyEscapeURL(text), escaped);
    }

    void cardsComeFromTheCachedFeed_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two offices, in order") << kTwoOffices << QStringList{"Head Office", ""};
        QTest::newRow("empty array") << R"({"array":[]})" << QStringList{};
        QTest::newRow("never fetched") << "" << QStringList{};
        QTest::newRow("unreadable") << "<html>502</html>" << QStringList{};
        QTest::newRow("no array member") << R"({"offices":[{"Name":"x"}]})" << QStringList{};
    }
    void cardsComeFromTheCachedFeed()
    {
        QFETCH(QString, feed);
        QFETCH(QStringList, names);
        ScreenEnv env;
        Reachability::setOverride(false); // the feed is cached: no network needed
        QVERIFY(openContacts(env, feed));
        QVERIFY2(Controller::bindingErrors().isEmpty(), qPrintable(Controller::bindingErrors().join('\n')));
        const QList<ContactInfoManager *> shown = cards();
        QStringList shownNames;
        for (auto *card : shown)
            shownNames.append(card->txtName.text());
        QCOMPARE(shownNames, names);
        QCOMPARE(openController<ContactSceneManager>()->contacts.size(), names.size());
        // Rows without cards end here, since the lines below index the first two cards.
        if (names.isEmpty())
            return;
        QCOMPARE(shown[0]->txtAddress.text(), "1 Dock Road, Liverpool");
        QCOMPARE(shown[0]->txtPhone.text(), "+44 151 496 0100");
        QCOMPARE(shown[0]->txtFax.text(), "+44 151 496 0101");
        QCOMPARE(shown[0]->txtEmail.text(), "info@example.com");
        QCOMPARE(shown[1]->txtPhone.text(), "");
        QCOMPARE(shown[1]->txtFax.text(), "");
        QCOMPARE(shown[1]->txtEmail.text(), "es@example.com");
    }

    // The controls as a finger reaches them: through the layout's buttons.
    void tapsOpenTelephoneMailAndWebAddresses()
    {
        ScreenEnv env;
        Settings::instance().set("MakerWebsiteAddress", "https://www.example.com/");
        Settings::instance().set("MakerContactEmail", "hello@example.com");
        RecordingUrlOpener *opened = openContacts(env, kTwoOffices);
        QVERIFY(opened);
        const QList<ContactInfoManager *> shown = cards();
        // A wrong count returns from the test here, which keeps shown[1] within range.
        QCOMPARE(shown.size(), 2);

        QVERIFY(tap(shown[0], "btnPhone"));
        QVERIFY(tap(shown[0], "btnEmail"));
        // No telephone: the card's row is hidden, the operation still builds its address.
        shown[1]->PhoneClick();
        QVERIFY(tap(shown[1], "btnEmail"));
        QVERIFY(tap(nullptr, "btnVisitWebsite"));
        QVERIFY(tap(nullptr, "btnEmailUs"));
        // Addresses are expected in the order of the taps. The telephone number goes in with its
        // blanks, and the mail address carries an empty subject and body.
        QCOMPARE(opened->opened, (QStringList{"tel://+44 151 496 0100", "mailto:info@example.com?subject=&body=",
                                              "tel://", "mailto:es@example.com?subject=&body=",
                                              "https://www.example.com/", "mailto:hello@example.com?subject=&body="}));
    }

    // The cards' own labels are translated too: they exist before the screen
    // applies the language.
    void cardLabelsAreTranslated()
    {
        ScreenEnv env;
        QVERIFY(env.openScreen("FixtureContactsHolder"));
        stepFrames(1);
        // Set while the holder screen is open, so the texts are in place before ContactScene and
        // its cards are created.
        LocalizationFilesManager::find()->setCurrentLocalization(QJsonDocument::fromJson(R"({"lblFax":{"Text":"Факс"},"lblContacts":{"Text":"Контакты"}})"));
        AppManager::find()->ContactsData = kTwoOffices;
        QVERIFY(env.openScreen("ContactScene"));
        // Looked up inside the first card, whereas lblContacts below is looked up on the whole
        // screen: two places the translation must reach.
        QCOMPARE(findNamed(placedItemOf(cards().value(0)), "lblFax")->property("text").toString(),
                 QString::fromUtf8("Факс"));
        QCOMPARE(Screens::instance().findObject("lblContacts")->property("text").toString(),
                 QString::fromUtf8("Контакты"));
    }
};

QTEST_MAIN(TestContacts)
#include "tst_contacts.moc"
