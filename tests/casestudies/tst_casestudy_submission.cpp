/*
 * Takes the screen for submitting a case study through its whole course: filling four photo slots
 * from camera or gallery, checking the description and the slots, and handing text and photos to
 * the share service. Submission replaces the share sheet, camera and gallery with recording or
 * fixed ones before the screen opens, and the tests then act on the controller or tap named items.
 * Each slot's photo is a PNG in the tempPAVO folder, which the tests read to see what was really
 * stored. Later tests put the desktop file dialog and mail draft in place of the fakes, and the
 * last ones check layout and the description counter.
 */
#include "AppManager.h"
#include "Camera.h"
#include "CaseStudyTestSupport.h"
#include "DeviceServices.h"
#include "DialogPanel.h"
#include "Log.h"
#include "PAVO_Generator.h"
#include "PAVO_PhotoManager.h"
#include "Settings.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace tvx;
using namespace tvx::test;

namespace {

// The raw pointers only observe: the services own the objects once they have been moved in. A
// pointer must not be used after its service has been replaced or reset.
struct Submission
{
    ScreenEnv env;
    RecordingShareSheet *shares = nullptr;
    // Stays null when the fixture is built without a camera.
    TestPatternCamera *camera = nullptr;
    FixtureGalleryService *gallery = nullptr;
    PAVO_Generator *screen = nullptr;
    QString fixture;

    explicit Submission(bool withCamera = true)
    {
        auto sheet = std::make_unique<RecordingShareSheet>();
        // The pointer is taken before the move, after which `sheet` is empty.
        shares = sheet.get();
        DeviceServices::setShareSheet(std::move(sheet));
        if (withCamera) {
            auto cam = std::make_unique<TestPatternCamera>(QSize(320, 240));
            camera = cam.get();
            MediaServices::setCamera(std::move(cam));
        } else {
            MediaServices::setCamera(std::make_unique<NoCamera>());
        }
        fixture = env.path("picked.png");
        // A real 90 by 60 picture, so that a pick can be decoded. The fake gallery answers with
        // this path until setAnswer() changes it.
        solidImage(QColor(200, 40, 40), QSize(90, 60)).save(fixture);
        auto picker = std::make_unique<FixtureGalleryService>(fixture, env.path("Pictures"));
        gallery = picker.get();
        MediaServices::setGallery(std::move(picker));
    }
    // The camera and gallery are shared by the whole program, so each fixture puts the desktop
    // ones back before its temporary folder goes away.
    ~Submission() { MediaServices::resetToDesktop(); }

    bool open()
    {
        if (!openHolder(env, englishTexts()) || !env.openScreen(QStringLiteral("PAVO_Generator")))
            return false;
        stepFrames(1);
        screen = openController<PAVO_Generator>();
        // slot() indexes the list without a check of its own, so open() already insists on exactly
        // four slots.
        return screen && screen->PAVO_Photos.size() == 4;
    }
    PAVO_PhotoManager *slot(int i) const { return screen->PAVO_Photos.at(i); }
    // File names use the slot's index from 0: the first slot's photo is 0.png.
    QString photo(int i) const { return env.dataDir() + QStringLiteral("/tempPAVO/%1.png").arg(i); }
    // Makes one pick per index in the order given, then lets a frame pass so that the slots show
    // the result.
    void fillFromGallery(QList<int> which)
    {
        for (int i : which)
            screen->PrepareToSelectPicture(i);
        stepFrames(1);
    }
    QString dialogText() const
    {
        DialogPanel *d = componentOf<DialogPanel>(findNamed(screen->scope(), "pnDialog"));
        // Without a dialog a marker text is returned, so a comparison fails with something
        // readable instead of following a null pointer.
        return d ? d->txtWarning.text() : QStringLiteral("<no dialog>");
    }
    // Entries come sorted by name, and a space sorts before a dot: "Image (2).png" is listed ahead
    // of "Image.png" although it was saved later.
    QStringList album() const { return QDir(env.path("Pictures/GalleryTest")).entryList(QDir::Files); }
};

} // namespace

class TestCaseStudySubmission : public QObject
{
    Q_OBJECT
private slots:
    void slotsOfferTheirSourcesOnlyWhenTapped()
    {
        Submission s;
        QVERIFY(s.open());
        QVERIFY(!s.screen->PhotoFrame.isActive());
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(s.slot(i)->PhotoIndex, i);
            QVERIFY(!s.slot(i)->btnFromCamera.isActive());
            QVERIFY(!s.slot(i)->ready);
        }
        // The qualified call picks QObject's own parent(), which is the slot's card; the tap looks
        // for the button inside it.
        QVERIFY(tapNamed(s.slot(2)->QObject::parent(), "btnPhotoSlot"));
        stepFrames(1);
        QVERIFY(s.slot(2)->btnFromCamera.isActive());
        QVERIFY(s.slot(2)->btnFromLibrary.isActive());
        // Choosing a source hides the source buttons again, whether or not they are tapped
        // afterwards.
        s.slot(2)->PrepareToTakeGetPictureFromLibrary();
        stepFrames(1);
        QVERIFY(!s.slot(2)->btnFromCamera.isActive());
        QVERIFY(s.slot(2)->ready);
        QVERIFY(QFileInfo::exists(s.photo(2)));
        QVERIFY(Log::contains("Image path: " + s.fixture));
    }

    void aPhotoFromTheCameraFillsItsSlotAndANewOneReplacesIt()
    {
        Submission s;
        QVERIFY(s.open());
        s.screen->PrepareToTakePicture(1);
        QVERIFY(s.screen->PhotoFrame.isActive());
        // The preview needs frames to arrive before the state is Live and there is a picture to
        // take.
        stepFrames(2);
        QCOMPARE(s.screen->cameraState(), PAVO_Generator::CameraState::Live);
        QVERIFY(!s.screen->rawimage.sprite().isNull());
        s.screen->TakePicture();
        stepFrames(1);
        QVERIFY(!s.screen->PhotoFrame.isActive());
        // Taking the photo also stops the camera, so it does not run on behind the closed frame.
        QVERIFY(!s.camera->isRunning());
        QVERIFY(s.slot(1)->ready);
        const QByteArray first = fileBytes(s.photo(1));
        QImage stored = QImage::fromData(first, "PNG");
        // The stored photo has the camera's own size: it was not scaled for the slot.
        QCOMPARE(stored.size(), QSize(320, 240));
        QVERIFY(!s.slot(0)->ready);

        s.screen->PrepareToTakePicture(1);
        // The slot is filled already; taking another photo has to overwrite its file, and the
        // comparison below needs this picture to differ from the first.
        stepFrames(3);
        s.screen->TakePicture();
        stepFrames(1);
        const QByteArray second = fileBytes(s.photo(1));
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        // QImage's comparison also looks at the pixel format, so the decoded file is converted to
        // the format the slot holds.
        QCOMPARE(s.slot(1)->imPhotoContainer.sprite(), QImage::fromData(second, "PNG").convertToFormat(QImage::Format_RGBA8888));
        // The gallery keeps both photos.
        QCOMPARE(s.album(), (QStringList{"Image (2).png", "Image.png"}));
        // Hidden files are listed as well, so a temporary file left over from writing would show
        // up beside 1.png.
        QCOMPARE(QDir(s.env.dataDir() + "/tempPAVO").entryList(QDir::Files | QDir::Hidden), QStringList{"1.png"});
    }

    void withoutACameraTheScreenSaysSoAndTheGalleryStillWorks()
    {
        Submission s(false);
        QVERIFY(s.open());
        s.screen->PrepareToTakePicture(3);
        stepFrames(1);
        // The frame opens even without a camera, because it carries the message and the way to the
        // gallery.
        QVERIFY(s.screen->PhotoFrame.isActive());
        QCOMPARE(s.screen->cameraState(), PAVO_Generator::CameraState::Unavailable);
        QCOMPARE(s.screen->txtCameraStatus.text(), QString("No camera"));
        QObject *shutter = findNamed(s.screen->scope(), "btnTakePicture");
        QVERIFY(shutter && !shutter->property("enabled").toBool());
        // The gallery button closes the frame and picks for the slot the frame was opened for,
        // here 3, without asking again.
        QVERIFY(tapNamed(s.screen->scope(), "btnCameraGallery"));
        stepFrames(1);
        QVERIFY(!s.screen->PhotoFrame.isActive());
        QVERIFY(s.slot(3)->ready);
        QVERIFY(QFileInfo::exists(s.photo(3)));
    }

    void aCancelledOrUnreadablePickLeavesTheSlot_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("not a picture") << false;
    }
    void aCancelledOrUnreadablePickLeavesTheSlot()
    {
        QFETCH(bool, cancel);
        Submission s;
        QVERIFY(s.open());
        const QString junk = s.env.path("junk.png");
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file exists and is named like a picture but holds plain text, so it is the decoding
        // that fails, not the opening.
        f.write("no picture here");
        f.close();
        // An empty optional stands for a cancelled pick.
        s.gallery->setAnswer(cancel ? std::nullopt : std::optional<QString>(junk));
        s.fillFromGallery({0});
        QVERIFY(!s.slot(0)->ready);
        QVERIFY(!QFileInfo::exists(s.photo(0)));
        // The message must appear exactly when a file was picked and could not be read; a
        // cancelled pick is no error and logs none.
        QCOMPARE(Log::containsPart("Couldn't load texture from " + junk), !cancel);
        if (!cancel)
            QCOMPARE(s.dialogText(), QString("Unreadable picture"));
        QVERIFY(Log::containsPart("Permission result: "));
    }

    // The picker is asked with the screen's title and type; the log says what
    // the platform answered, and a refused permission leaves the slot.
    void thePickerCarriesTheRequestAndThePermissionIsLogged_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("filled");
        // The permission travels through the table as an int and is turned back into the enum
        // before it is given to the fake gallery.
        QTest::newRow("granted") << int(PickPermission::Granted) << "Permission result: Granted" << true;
        QTest::newRow("denied") << int(PickPermission::Denied) << "Permission result: Denied" << false;
        QTest::newRow("not needed") << int(PickPermission::NotNeeded) << "Permission result: Not needed" << true;
    }
    void thePickerCarriesTheRequestAndThePermissionIsLogged()
    {
        QFETCH(int, permission);
        QFETCH(QString, logged);
        QFETCH(bool, filled);
        Submission s;
        QVERIFY(s.open());
        s.gallery->permission = PickPermission(permission);
        s.fillFromGallery({0});
        QCOMPARE(s.gallery->lastTitle, QString("Select a PNG image"));
        QCOMPARE(s.gallery->lastMimeType, QString("image/png"));
        QVERIFY(Log::containsPart(logged));
        // "Not needed" fills the slot just as "granted" does; only a refusal leaves it empty.
        QCOMPARE(s.slot(0)->ready, filled);
    }

    void sendingChecksTheDescriptionThenEverySlot_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("filled");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("told");
        // All four slots are filled here, so the text of nine characters, one short of the
        // minimum, is the only thing that can stop the sending.
        QTest::newRow("nine characters") << "123456789" << QList<int>{0, 1, 2, 3} << "Missing Information "
                                         << "Description too short";
        // The log counts slots from 0 and the dialog from 1, so the empty slot with index 1 is
        // "Missing Picture 1" in one and "Photo 2 is missing" in the other.
        QTest::newRow("second slot empty") << "Pump casing rebuilt" << QList<int>{0, 2, 3} << "Missing Picture 1"
                                           << "Photo 2 is missing";
        QTest::newRow("last slot empty") << "Pump casing rebuilt" << QList<int>{0, 1, 2} << "Missing Picture 3"
                                         << "Photo 4 is missing";
    }
    void sendingChecksTheDescriptionThenEverySlot()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, filled);
        QFETCH(QString, logged);
        QFETCH(QString, told);
        Submission s;
        QVERIFY(s.open());
        s.fillFromGallery(filled);
        s.screen->txtDescription.setText(text);
        QVERIFY(tapNamed(s.screen->scope(), "btnSendPAVO"));
        stepFrames(1);
        // A failed check ends the sending before the share service is called at all.
        QVERIFY(s.shares->calls.isEmpty());
        QVERIFY(Log::contains(logged));
        QCOMPARE(s.dialogText(), told);
    }

    void theShareCarriesOnePngPerSlotInOrder()
    {
        Submission s;
        QVERIFY(s.open());
        // The slots are filled out of order, with slot 2 last and from the camera, so the order of
        // the files below can only come from the slots and not from when they were filled.
        s.fillFromGallery({3, 1, 0});
        s.screen->PrepareToTakePicture(2);
        stepFrames(2);
        s.screen->TakePicture();
        stepFrames(1);
        s.screen->txtDescription.setText("1234567890"); // ten characters are enough
        s.screen->SharePAVO();
        QCOMPARE(s.shares->calls.size(), 1);
        const RecordingShareSheet::Call call = s.shares->calls.constFirst();
        QCOMPARE(call.text, QString("1234567890"));
        QCOMPARE(call.title, QString("New PAVO Submitted"));
        QCOMPARE(call.files, (QStringList{s.photo(0), s.photo(1), s.photo(2), s.photo(3)}));
        // Reading each file explicitly as PNG shows that both sources were stored in the format
        // the file name promises.
        for (const QString &file : call.files)
            QVERIFY(!QImage(file, "PNG").isNull());
    }

    // The desktop dialog carries the caller's title and offers every picture
    // type the app reads (a JPEG from a phone too), then the caller's own type.
    void theDesktopPickerIsAFileDialogForPictures()
    {
        ScreenEnv env;
        // The dialog is created as a child of the screens' container, so the holder has to be open
        // first.
        QVERIFY(openHolder(env));
        DesktopGalleryService gallery(env.path("Pictures"));
        int answers = 0;
        // Starts with a value the picker never gives, so that "answered with nothing" differs from
        // "not answered".
        std::optional<QString> answer = QStringLiteral("unset");
        // The call returns the permission straight away, while the picked path comes later through
        // the callback. The quotes in the title have to reach the dialog unchanged.
        const PickPermission permission = gallery.pickImage("Pick one \"photo\"", "image/png", [&](std::optional<QString> path) {
            ++answers;
            answer = path;
        });
        QCOMPARE(permission, PickPermission::NotNeeded);
        QObject *dialog = nullptr;
        for (QObject *child : Screens::instance().container()->children())
            if (child->property("title").toString() == "Pick one \"photo\"")
                dialog = child;
        QVERIFY2(dialog, qPrintable(Log::captured().join('\n')));
        const QStringList filters = dialog->property("nameFilters").toStringList();
        QCOMPARE(filters.size(), 2);
        QVERIFY2(filters[0].startsWith("Pictures (") && filters[0].contains("*.png") && filters[0].contains("*.jpg"),
                 qPrintable(filters[0]));
        QVERIFY2(filters[1].contains("(*.png)"), qPrintable(filters[1]));
        // Rejecting the dialog must call back once with no path, so that the caller learns of the
        // cancelled pick.
        QMetaObject::invokeMethod(dialog, "reject");
        stepFrames(1);
        QCOMPARE(answers, 1);
        QCOMPARE(answer, std::nullopt);
    }

    void theDesktopShareIsAnEmailDraftOrSaysWhereThePhotosAre()
    {
        Submission s;
        QVERIFY(s.open());
        s.fillFromGallery({0, 1, 2, 3});
        // Characters with a meaning to a shell: the text has to arrive as a single argument,
        // letter for letter, with nothing expanded or run.
        const QString subjectAndBody = QStringLiteral("Pump; rm -rf ~ \"$HOME\" `id` & done");
        s.screen->txtDescription.setText(subjectAndBody);
        const QByteArray path = qgetenv("PATH");
        // A stand-in mail program that writes down its arguments, one per line.
        const QString bin = s.env.path("bin");
        QDir().mkpath(bin);
        const QString record = s.env.path("mail-args.txt");
        QFile script(bin + "/xdg-email");
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n").toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8());
        // Replaces the recording share sheet, so `shares` must not be used from here on.
        DeviceServices::resetToDesktop();
        s.screen->SharePAVO();
        // The program runs in its own process, so the test waits for its output: five arguments
        // for encoding, subject and body plus two for each of four photos make 13 lines.
        QVERIFY(stepUntil([&] { return fileBytes(record).count('\n') >= 13; }, 2000));
        QStringList expected{"--utf8", "--subject", "New PAVO Submitted", "--body", subjectAndBody};
        for (int i = 0; i < 4; ++i)
            expected << "--attach" << s.photo(i);
        QCOMPARE(QString::fromUtf8(fileBytes(record)).split('\n', Qt::SkipEmptyParts), expected);
        QCOMPARE(s.dialogText(), QString("Handed on"));

        // No mail program: the maker's address to send to, a way to copy it
        // and one to open the folder the photos are in.
        QVERIFY(!s.screen->pnNoMailProgram.isActive());
        Settings::instance().set("MakerContactEmail", "cases@maker.example");
        // This folder was never created, so no mail program can be found.
        qputenv("PATH", s.env.path("empty").toUtf8());
        s.screen->SharePAVO();
        stepFrames(1);
        // Put back ahead of the checks, because a failing check leaves the function at once.
        qputenv("PATH", path);
        QVERIFY(s.screen->pnNoMailProgram.isActive());
        QCOMPARE(s.screen->txtMakerAddress.text(), "cases@maker.example");
        const QString folder = s.env.dataDir() + "/tempPAVO";
        QCOMPARE(s.screen->txtPhotoFolder.text(), "Photos are in:\n" + QDir::toNativeSeparators(folder));
        // Cleared first, so that an address left by something else cannot pass for the copied one.
        QGuiApplication::clipboard()->clear();
        QVERIFY(tapNamed(s.screen->scope(), "btnCopyMakerAddress"));
        QCOMPARE(QGuiApplication::clipboard()->text(), "cases@maker.example");
        QCOMPARE(s.screen->txtNoMailStatus.text(), "The address was copied.");
        auto opener = std::make_unique<RecordingUrlOpener>();
        RecordingUrlOpener *opened = opener.get();
        DeviceServices::setUrlOpener(std::move(opener));
        QVERIFY(tapNamed(s.screen->scope(), "btnOpenPhotoFolder"));
        QCOMPARE(opened->opened, QStringList{QUrl::fromLocalFile(folder).toString()});
        // The desktop opens that folder, and no file, with its file manager.
        QVERIFY(DesktopUrlOpener::isAllowedAddress(opened->opened.value(0)));
        QVERIFY(!DesktopUrlOpener::isAllowedAddress(QUrl::fromLocalFile(s.photo(0)).toString()));
        // `opened` pointed into the recording opener and is not used after this.
        DeviceServices::resetToDesktop();
    }

    // The counter under the description says what it counts against, in the user's language.
    // From a small phone to a desktop window the column stays readable and
    // centred, the photo cards sit side by side without touching, and no
    // label of a card runs out of it or is cut.
    void layoutHoldsAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        QTest::newRow("small phone") << 320 << 2;
        QTest::newRow("phone") << 400 << 2;
        QTest::newRow("tablet") << 1000 << 4;
        QTest::newRow("desktop") << 1600 << 4;
    }
    void layoutHoldsAtAnyWidth()
    {
        QFETCH(int, width);
        QFETCH(int, perRow);
        Submission s;
        // The window gets its size and is shown before the screen opens; the wait further down
        // makes sure that the content has taken on the width.
        s.env.runtime().window().resize(width, 800);
        s.env.runtime().window().show();
        QVERIFY(s.open());
        s.fillFromGallery({1, 3}); // cards of both kinds: with a photo and still empty
        auto *body = qobject_cast<QQuickItem *>(findNamed(s.screen->scope(), "pnPAVOContent"));
        QVERIFY(body);
        QVERIFY(stepUntil([&] { return body->parentItem()->width() == width; }));
        stepFrames(2);

        // The limit is read from the running theme through a small QML object rather than repeated
        // here, so a changed theme value is followed.
        QQmlComponent theme(&s.env.runtime().engine());
        theme.setData("import QtQml\nimport Tervoxa\nQtObject { readonly property int max: Theme.contentMaxWidth }", {});
        std::unique_ptr<QObject> themeValues(theme.create());
        QVERIFY2(themeValues, qPrintable(theme.errorString()));
        const qreal maxWidth = themeValues->property("max").toReal();
        QVERIFY(maxWidth >= 560);
        // The column fills the window up to 32 px, or up to the theme's limit: at a width of 320
        // it must be at least 288 wide.
        QVERIFY2(body->width() <= maxWidth && body->width() >= qMin<qreal>(width - 32, maxWidth),
                 qPrintable(QString::number(body->width())));
        const QRectF column = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        // Centred means equal margins left and right; one pixel is allowed for rounding.
        QVERIFY2(qAbs(column.left() - (width - column.right())) <= 1,
                 qPrintable(QString("%1..%2").arg(column.left()).arg(column.right())));

        QList<QRectF> cards;
        for (int i = 0; i < 4; ++i) {
            auto *card = qobject_cast<QQuickItem *>(s.slot(i)->QObject::parent());
            QVERIFY(card);
            const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            // Rules out cards that are squeezed flat: one 200 px wide has to be more than 140 px
            // high.
            QVERIFY(box.width() > 100 && box.height() > 0.7 * box.width());
            QVERIFY(column.contains(box));
            // Each card is compared with those before it, so each pair is looked at once.
            for (const QRectF &other : cards)
                QVERIFY2(!other.intersects(box), qPrintable(QString("card %1").arg(i + 1)));
            cards.append(box);
            for (QQuickItem *label : card->findChildren<QQuickItem *>()) {
                // The text item's C++ class is private to Qt Quick, so it is recognised by class
                // name. Hidden and empty labels have nothing that could be cut.
                if (!label->inherits("QQuickText") || !label->isVisible() || label->property("text").toString().isEmpty())
                    continue;
                const QRectF r = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
                const QString what = QString("card %1 '%2'").arg(i + 1).arg(label->property("text").toString());
                QVERIFY2(box.contains(r), qPrintable(what));
                QVERIFY2(!label->property("truncated").toBool(), qPrintable(what));
            }
        }
        // Cards in the first row share the first card's top edge, so counting equal tops gives the
        // number per row.
        QCOMPARE(std::count_if(cards.cbegin(), cards.cend(), [&](const QRectF &c) { return c.top() == cards[0].top(); }),
                 perRow);
    }

    void descriptionCounter_data()
    {
        QTest::addColumn<QString>("format"); // of the language file; empty: the file has none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none yet") << "" << "" << "0 characters, at least 10";
        // The built-in English text has a singular form for one character.
        QTest::newRow("one") << "" << "a" << "1 character, at least 10";
        QTest::newRow("enough") << "" << QString(123, QLatin1Char('x')) << "123 characters, at least 10";
        // {0} is replaced by the count and {1} by the minimum. The six Cyrillic letters count as
        // 6, so characters are counted and not their UTF-8 bytes.
        QTest::newRow("in the user's language") << QStringLiteral("Символов: {0}, нужно не меньше {1}") << "Ремонт"
                                                << QStringLiteral("Символов: 6, нужно не меньше 10");
    }
    void descriptionCounter()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ScreenEnv env;
        QHash<QString, QString> texts = englishTexts();
        // The text is added only when the row has one; otherwise the screen has to fall back on
        // its built-in wording.
        if (!format.isEmpty())
            texts.insert("lblPAVODescriptionCount", format);
        QVERIFY(openHolder(env, texts));
        QVERIFY(env.openScreen(QStringLiteral("PAVO_Generator")));
        stepFrames(1);
        PAVO_Generator *screen = openController<PAVO_Generator>();
        QVERIFY(screen);
        screen->txtDescription.setText(text);
        QObject *counter = findNamed(screen->scope(), "txtDescriptionCount");
        QVERIFY(counter);
        QCOMPARE(counter->property("text").toString(), shown);
    }
};

QTEST_MAIN(TestCaseStudySubmission)
#include "tst_casestudy_submission.moc"
