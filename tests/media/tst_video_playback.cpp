/*
 * Plays real video files from a local demo server through the platform's own player. The server
 * starts once for the whole class, and its media list supplies the addresses that the playback
 * test uses. Each test then builds its own screen environment, loads the server's settings again
 * and opens a fresh player panel. Playback runs in real time, so results are awaited by stepping
 * frames until a condition holds.
 */
#include "Controller.h"
#include "Screens.h"
#include "Services.h"
#include "Settings.h"
#include "TestEnv.h"
#include "ShowVideosHandler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtTest>

using namespace tvx;
using namespace tvx::test;

// The demo services' gallery videos through the platform player, offscreen.
class TestVideoPlayback : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the services declared here go away before the
    // temporary folder that holds their content.
    tvxdemo::DemoServices m_services;
    QStringList m_videos;
    QString m_host;

    // Shows the video panel and returns its handler, or null when the screen or the panel cannot
    // be found. Callers must check the result before using it.
    ShowVideosHandler *openPlayer(ScreenEnv &env)
    {
        if (!env.openScreen("FixtureVideoHolder"))
            return nullptr;
        auto *panel = qobject_cast<QQuickItem *>(Screens::instance().findObject("pnVideoPlayer"));
        if (!panel)
            return nullptr;
        panel->setVisible(true);
        return ShowVideosHandler::of(panel);
    }

private slots:
    void initTestCase()
    {
        tvxdemo::Options options;
        options.contentDir = m_dir.filePath("content");
        QString error;
        QVERIFY2(m_services.start(options, &error), qPrintable(error));
        const QString ini = m_dir.filePath("demo.ini");
        QVERIFY2(m_services.settings().writeIni(ini, &error), qPrintable(error));
        Settings::instance().load(ini);
        m_host = Settings::instance().text("GalleryMediaHost");

        // The videos as the gallery finds them: the media list's ".mp4" entries.
        QNetworkAccessManager net;
        QNetworkReply *reply = net.get(QNetworkRequest(QUrl(m_host + "/wp-json/wp/v2/media?_embed")));
        // The spy is connected before the event loop runs again, so the finished signal cannot
        // slip past between the request and the wait.
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        for (const QJsonValue &entry : QJsonDocument::fromJson(reply->readAll()).array()) {
            const QString address = entry["guid"]["rendered"].toString();
            if (address.endsWith(".mp4"))
                m_videos.append(address);
        }
        reply->deleteLater();
        // The playback test needs a second video to move on to, so a shorter list has to stop the
        // run here.
        QCOMPARE(m_videos.size(), 2);
    }

    void demoVideosPlayWithFramesInTheSink()
    {
        ScreenEnv env;
        Settings::instance().load(m_dir.filePath("demo.ini"));
        ShowVideosHandler *player = openPlayer(env);
        QVERIFY(player);
        player->Initialize(m_videos);
        QVERIFY2(stepUntil([&] { return player->playing() && player->framesArrived(); }, 20000),
                 qPrintable(m_videos.first()));
        QVERIFY(!player->failed());
        const QVideoFrame frame = player->m_surface->frames()->videoFrame();
        QVERIFY(frame.isValid());
        QVERIFY(frame.size().width() > 0);
        // And the panel shows it: through its video output, or as a picture under the software renderer.
        QVERIFY(stepUntil([&] {
            // The software renderer shows each frame as a picture, so the sprite is checked there.
            // Otherwise the frame must have reached the sink of the panel's video output.
            if (player->softwareFrames())
                return !player->imVideoFrame.sprite().isNull();
            QObject *output = findNamed(player->panel(), "m_videoOutput");
            return qvariant_cast<QVideoSink *>(output->property("videoSink"))->videoFrame().isValid();
        }));
        // The frame rate comes with the stream's details, soon after the first frames.
        QVERIFY(stepUntil([&] { return player->frameCount() > 0; }, 20000));

        // A seek to a frame lands there.
        player->Seek(30.4);
        // Frame 30 is asked for and 29 accepted, which leaves room for landing one frame short.
        // There is no upper bound because playback may already have moved on.
        QVERIFY(stepUntil([&] { return player->frame() >= 29; }, 20000));

        // The second video gets a fresh player that plays too.
        player->ShowNext();
        // Checked before any frame is stepped: the flag must be cleared at once, or the wait below
        // would be satisfied by the first video's frames.
        QVERIFY(!player->framesArrived());
        QVERIFY(stepUntil([&] { return player->playing() && player->framesArrived(); }, 20000));

        player->Close();
        QVERIFY(!player->Player);
    }

    void missingVideoSaysSoInThePanel()
    {
        ScreenEnv env;
        Settings::instance().load(m_dir.filePath("demo.ini"));
        ShowVideosHandler *player = openPlayer(env);
        QVERIFY(player);
        // The address is well formed and on the running server, so the failure has to come from
        // the attempt to play it.
        player->Initialize({m_host + "/wp-content/uploads/gallery/no-such-video.mp4"});
        QVERIFY(stepUntil([&] { return player->failed(); }, 20000));
        QVERIFY(!player->playing());
        QObject *line = findNamed(player->panel(), "txtVideoCannotPlay");
        QVERIFY(line->property("visible").toBool());
    }
};

QTEST_MAIN(TestVideoPlayback)
#include "tst_video_playback.moc"
