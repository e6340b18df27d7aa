/*
 * Checks the player panel's logic without decoding any video. A factory set by the fixture
 * supplies recording players, and a recording bridge takes the place of the Android one. The tests
 * drive the handler as the gallery would, then compare the recorded calls, the panel's geometry
 * and the state of its buttons. The call log is emptied each time it is read, so every comparison
 * covers only the steps since the last one.
 */
#include "AndroidBridge.h"
#include "Controller.h"
#include "DeviceServices.h"
#include "Log.h"
#include "Screens.h"
#include "SpriteImage.h"
#include "TestEnv.h"
#include "RecordingVideoPlayer.h"
#include "ShowVideosHandler.h"

#include <QAudioOutput>
#include <QQuickItem>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

// The gallery's side of the player: StopVideo is called when the player closes.
class GalleryDouble : public QObject
{
    Q_OBJECT
public:
    // A count and not a flag, so that a second notice for the same closing would show up.
    int stops = 0;
    Q_INVOKABLE void StopVideo() { ++stops; }
};

namespace {

// The factory hands out recording players, so these addresses are only passed along and compared.
// They mix http and https because both schemes must be accepted.
const QString A = QStringLiteral("http://127.0.0.1:9/a.mp4");
const QString B = QStringLiteral("https://127.0.0.1:9/b.mp4");
const QString C = QStringLiteral("http://127.0.0.1:9/c.mp4");

// Holds the screen, the recording doubles and the panel for one test. Call open() first and check
// it, since the bridge, handler and panel pointers are null until then.
struct PlayerFixture
{
    ScreenEnv env;
    // Shared with every player made, so that calls such as "destroy" can still be read once the
    // player itself is gone.
    std::shared_ptr<RecordingVideoPlayer::Record> record = std::make_shared<RecordingVideoPlayer::Record>();
    // Not owned: the AndroidBridge holder keeps the object, and this pointer is good only until
    // another instance is set.
    RecordingAndroidBridge *bridge = nullptr;
    // One entry for each player made, in order, so the tests can tell whether players share an
    // output.
    QList<QAudioOutput *> soundOutputs;
    // The factory reads this each time it makes a player, so a test must change it before showing
    // a video.
    double frameRate = 25;
    ShowVideosHandler *player = nullptr;
    QQuickItem *panel = nullptr;

    bool open()
    {
        // The factory and the bridge are put in place before the screen opens, so that nothing on
        // it can reach the real ones.
        DeviceServices::setVideoPlayerFactory([this](QVideoSink *, QAudioOutput *sound) {
            soundOutputs.append(sound);
            return std::make_unique<RecordingVideoPlayer>(record, frameRate);
        });
        auto b = std::make_unique<RecordingAndroidBridge>();
        // The raw pointer is taken before the move, after which b is empty.
        bridge = b.get();
        AndroidBridge::setInstance(std::move(b));
        if (!env.openScreen("FixtureVideoHolder"))
            return false;
        panel = qobject_cast<QQuickItem *>(Screens::instance().findObject("pnVideoPlayer"));
        player = ShowVideosHandler::of(panel);
        return panel && player && Controller::bindingErrors().isEmpty();
    }
    // Runs before the members are destroyed, so the recording bridge is gone by the time the
    // screen environment is torn down.
    ~PlayerFixture() { AndroidBridge::setInstance(nullptr); }

    // What the gallery's ShowVideo does.
    void show(const QStringList &videos)
    {
        // The panel is made visible first because a hidden panel keeps no player. The frame
        // stepped at the end lets the handler take up the new state.
        panel->setVisible(true);
        player->Initialize(videos);
        stepFrames(1);
    }
    // Returns the calls so far and leaves the log empty, so calling it without using the result
    // simply discards them.
    QStringList takeCalls() { return std::exchange(record->calls, {}); }
    QStringList orientations() const { return bridge->calls.filter("setRequestedOrientation"); }
    QRectF geometry() const { return QRectF(panel->x(), panel->y(), panel->width(), panel->height()); }
    // The panel's position is relative to its parent, so the parent's area starts at 0, 0 here
    // whatever its own place on the screen.
    QRectF parentRect() const { return QRectF(0, 0, panel->parentItem()->width(), panel->parentItem()->height()); }
    bool enabled(const char *name) const { return findNamed(panel, name)->property("enabled").toBool(); }
};

} // namespace

class TestVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void oneAddressFromTheGallery()
    {
        PlayerFixture f;
        QVERIFY(f.open());
        GalleryDouble gallery;
        f.panel->setVisible(true);
        f.player->Initialize(A, &gallery);
        // The extra parentheses keep the commas inside the braces from being read as separators
        // between the macro's arguments.
        QCOMPARE(f.takeCalls(), (QStringList{"make", "play " + A}));
        QVERIFY(!f.enabled("btn_Next"));
        QVERIFY(!f.enabled("btn_Prev"));
        // With a single video both ends of the list are reached at once, so neither step may
        // restart it or move the index.
        f.player->ShowNext();
        f.player->ShowPrev();
        QVERIFY(f.takeCalls().isEmpty());
        QCOMPARE(f.player->CurrentPictureIndex, 0);
        // Brought in front of the sibling drawn over it.
        QCOMPARE(f.panel->parentItem()->childItems().last(), f.panel);
        // Child order decides only between siblings of equal z, so the z value is checked as well.
        QVERIFY(f.panel->z() >= 50);
        stepFrames(1);
        QVERIFY(f.player->playing());
        QVERIFY(!f.player->failed());

        f.player->Close();
        QCOMPARE(gallery.stops, 1);
        QVERIFY(!f.panel->isVisible());
        // Closing pauses before it stops, while moving to another video goes straight to "stop".
        QCOMPARE(f.takeCalls(), (QStringList{"pause", "stop", "destroy"}));
        QCOMPARE(f.record->alive, 0);
    }

    void nextAndPreviousReplaceThePlayer()
    {
        PlayerFixture f;
        QVERIFY(f.open());
        f.show({A, B, C});
        QCOMPARE(f.takeCalls(), (QStringList{"make", "play " + A}));
        QVERIFY(f.enabled("btn_Next"));
        QVERIFY(!f.enabled("btn_Prev"));

        f.player->ShowNext();
        // The old player is stopped and destroyed before the new one is made.
        QCOMPARE(f.takeCalls(), (QStringList{"stop", "destroy", "make", "play " + B}));
        QVERIFY(f.enabled("btn_Next"));
        QVERIFY(f.enabled("btn_Prev"));
        f.player->ShowNext();
        QCOMPARE(f.takeCalls(), (QStringList{"stop", "destroy", "make", "play " + C}));
        QVERIFY(!f.enabled("btn_Next"));
        // The list does not wrap round: at the last video another step leaves the current player
        // running untouched.
        f.player->ShowNext();
        QVERIFY(f.takeCalls().isEmpty());
        f.player->ShowPrev();
        QCOMPARE(f.takeCalls(), (QStringList{"stop", "destroy", "make", "play " + B}));
        QCOMPARE(f.record->alive, 1);

        // Pause and resume act on the current player.
        f.player->Stop();
        QVERIFY(!f.player->playing());
        f.player->Play();
        QVERIFY(f.player->playing());
        QCOMPARE(f.takeCalls(), (QStringList{"pause", "resume"}));

        // Hidden for any reason: no player survives.
        f.panel->setVisible(false);
        QCOMPARE(f.takeCalls(), (QStringList{"stop", "destroy"}));
        // Without a player these calls must do nothing, rather than make a new one or fail.
        f.player->Play();
        f.player->Seek(10);
        QVERIFY(f.takeCalls().isEmpty());
    }

    void emptyListMakesNoPlayer()
    {
        PlayerFixture f;
        QVERIFY(f.open());
        f.show({});
        QVERIFY(f.takeCalls().isEmpty());
        QVERIFY(!f.player->Player);
        // The panel still comes to the front, although there is nothing to play.
        QCOMPARE(f.panel->parentItem()->childItems().last(), f.panel);
    }

    void seekTakesAFrameNumber_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("position");
        QTest::addColumn<QStringList>("calls");
        // The fraction is dropped and the frame turned into milliseconds: 12 * 1000 / 25 = 480.
        QTest::newRow("12.7 is frame 12") << 25.0 << 12.7 << QStringList{"seek 480"};
        QTest::newRow("whole frame") << 25.0 << 12.0 << QStringList{"seek 480"};
        // The same frame at a slower rate lies later in the video: 12 * 1000 / 15 = 800.
        QTest::newRow("another rate") << 15.0 << 12.7 << QStringList{"seek 800"};
        QTest::newRow("under one frame") << 30.0 << 0.99 << QStringList{"seek 0"};
        // Dropping the fraction alone would give frame -3, or -120 ms, so the position must also
        // be held at zero.
        QTest::newRow("before the first frame") << 25.0 << -3.5 << QStringList{"seek 0"};
        // A rate of zero gives no way to turn a frame into a time, so no seek is sent at all.
        QTest::newRow("rate not known yet") << 0.0 << 12.7 << QStringList{};
    }
    void seekTakesAFrameNumber()
    {
        QFETCH(double, rate);
        QFETCH(double, position);
        QFETCH(QStringList, calls);
        PlayerFixture f;
        f.frameRate = rate;
        QVERIFY(f.open());
        f.show({A});
        // Discards the "make" and "play" entries, leaving only what the seek causes.
        f.takeCalls();
        f.player->Seek(position);
        QCOMPARE(f.takeCalls(), calls);
    }

    void muteOutlivesTheVideo()
    {
        PlayerFixture f;
        QVERIFY(f.open());
        const QImage soundOn = f.player->audioHandlerImages.at(0);
        const QImage mutedIcon = f.player->audioHandlerImages.at(1);
        // If both icons were the same picture, the sprite comparisons below would prove nothing.
        QVERIFY(soundOn != mutedIcon);
        QCOMPARE(f.player->btnMute.sprite(), soundOn);
        f.show({A, B});
        f.player->HandleAudio();
        QVERIFY(f.player->m_surface->isMuted());
        QCOMPARE(f.player->btnMute.sprite(), mutedIcon);

        // The next video, and the panel closed and opened again: still muted, through the same output.
        f.player->ShowNext();
        f.panel->setVisible(false);
        f.show({C});
        // Three players were made, for A, B and C, since hiding the panel destroyed the second
        // one.
        QCOMPARE(f.soundOutputs.size(), 3);
        QCOMPARE(f.soundOutputs.at(2), f.player->m_surface->sound());
        QVERIFY(f.player->m_surface->isMuted());
        QVERIFY(f.player->muted);

        f.player->HandleAudio();
        QVERIFY(!f.player->m_surface->isMuted());
        QCOMPARE(f.player->btnMute.sprite(), soundOn);
    }

    void fullScreenLayouts()
    {
        PlayerFixture f;
        QVERIFY(f.open());
        GalleryDouble gallery;
        f.panel->setVisible(true);
        f.player->Initialize(A, &gallery);
        const QRectF screen = f.parentRect();
        // The band from half to nine tenths of the height, counted from the bottom.
        QCOMPARE(f.geometry(), QRectF(0, screen.height() * 0.1, screen.width(), screen.height() * 0.4));

        f.player->HandleFullScreen();
        QVERIFY(f.player->fullScreen());
        QCOMPARE(f.geometry(), screen);
        // The whole list is compared, so opening the video in the normal layout must not have
        // asked for any orientation.
        QCOMPARE(f.orientations(), QStringList{"setRequestedOrientation 0"});
        QVERIFY(Log::contains("GO HORIZONTAL "));

        f.player->HandleFullScreen();
        QVERIFY(!f.player->fullScreen());
        QCOMPARE(f.geometry(), QRectF(0, screen.height() * 0.1, screen.width(), screen.height() * 0.4));
        QCOMPARE(f.orientations().last(), QStringLiteral("setRequestedOrientation 1"));

        // Closed in full screen: normal layout again, and the next video starts normal.
        f.player->HandleFullScreen();
        f.player->Close();
        QCOMPARE(gallery.stops, 1);
        QVERIFY(!f.player->fullScreen());
        // These are fractions of the parent counted from the bottom, the same band as measured
        // above.
        QCOMPARE(f.player->anchorMin(), QPointF(0, 0.5));
        QCOMPARE(f.player->anchorMax(), QPointF(1, 0.9));
        f.panel->setVisible(true);
        f.player->Initialize(B, &gallery);
        // The call is a toggle, so a full screen flag left over from the closed video would make
        // it leave full screen here instead of entering it.
        f.player->HandleFullScreen();
        QVERIFY(f.player->fullScreen());
        QCOMPARE(f.geometry(), screen);
    }

    void onlyWebAddressesPlay_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/passwd";
        QTest::newRow("path") << "/tmp/video.mp4";
        QTest::newRow("other scheme") << "ftp://127.0.0.1/a.mp4";
        // The scheme is accepted but the host is empty, so checking the scheme alone would let
        // this one through.
        QTest::newRow("no host") << "http:///a.mp4";
        QTest::newRow("empty") << "";
    }
    void onlyWebAddressesPlay()
    {
        QFETCH(QString, address);
        PlayerFixture f;
        QVERIFY(f.open());
        // The refused address comes first and a playable one second, so there is somewhere to go
        // with the Next button.
        f.show({address, A});
        // Not even "make" is recorded: the address is refused before a player is asked for.
        QVERIFY(f.takeCalls().isEmpty());
        QVERIFY(f.player->failed());
        auto *line = findNamed(f.panel, "txtVideoCannotPlay");
        QVERIFY(line->property("visible").toBool());
        QVERIFY(!line->property("text").toString().isEmpty());
        // The buttons keep working.
        f.player->ShowNext();
        // No "stop" or "destroy" comes first, because the refused address left no player to
        // replace.
        QCOMPARE(f.takeCalls(), (QStringList{"make", "play " + A}));
        QVERIFY(!f.player->failed());
        QVERIFY(!line->property("visible").toBool());
    }
};

QTEST_MAIN(TestVideoPlayer)
#include "tst_video_player.moc"
