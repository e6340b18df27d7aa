#pragma once

#include "Controller.h"
#include "DeviceServices.h"
#include "MediaLibrary.h"
#include "UiHandles.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tvx {

// The controller of the video player panel: one platform player per video,
// frames into the handler's surface and from there to the panel (its video
// output, or a picture under the software renderer), sound into the
// surface's one audio output that keeps its mute across videos. The panel is
// the item that declares it.
class ShowVideosHandler : public tvx::Controller
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    // A decoded frame of the current video has reached the panel.
    Q_PROPERTY(bool framesArrived READ framesArrived NOTIFY stateChanged)
    Q_PROPERTY(bool muted READ isMuted NOTIFY stateChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY layoutChanged)
    // The panel's anchors in its parent, as fractions, lower-left and upper-right (y upwards).
    Q_PROPERTY(QPointF anchorMin READ anchorMin NOTIFY layoutChanged)
    Q_PROPERTY(QPointF anchorMax READ anchorMax NOTIFY layoutChanged)
    // Where the current video is and how long it is, in frames (what Seek takes).
    Q_PROPERTY(double frame READ frame NOTIFY positionChanged)
    Q_PROPERTY(double frameCount READ frameCount NOTIFY positionChanged)
    // The software renderer draws no video output: frames are shown as pictures instead.
    Q_PROPERTY(bool softwareFrames READ softwareFrames NOTIFY layoutChanged)

public:
    explicit ShowVideosHandler(QObject *parent = nullptr);
    ~ShowVideosHandler() override;

    QStringList m_Videos;
    std::unique_ptr<VideoPlayerService> Player;
    int CurrentPictureIndex = 0;
    Button btn_Next{this, "btn_Next"};
    Button btn_Prev{this, "btn_Prev"};
    Image btnMute{this, "btnMute"};
    Image imVideoFrame{this, "imVideoFrame"};
    QList<QImage> audioHandlerImages; // 0: sound on, 1: muted
    // Every player draws and plays into it; the panel shows what it holds.
    // Null when the media library is missing: then nothing plays.
    std::unique_ptr<VideoSurface> m_surface;
    bool muted = false;
    QPointer<QObject> m_manager;      // the gallery screen controller; its StopVideo is called on close
    bool isFullScreen = false;

    void start() override;

    void Initialize(const QString &aVideoURL, QObject *aManager);
    void Initialize(const QStringList &aVideos);
    Q_INVOKABLE void ShowNext();
    Q_INVOKABLE void ShowPrev();
    Q_INVOKABLE void Play();
    Q_INVOKABLE void Stop();
    Q_INVOKABLE void Seek(double position);
    Q_INVOKABLE void HandleAudio();
    Q_INVOKABLE void HandleFullScreen();
    Q_INVOKABLE void Close();

    // A text of the current language file, or `fallback` when it has none.
    Q_INVOKABLE QString label(const QString &key, const QString &fallback) const;

    // The panel item: the one that declares this controller.
    QQuickItem *panel() const;
    static ShowVideosHandler *of(QObject *panel) { return componentOf<ShowVideosHandler>(panel); }

    bool playing() const { return m_playing; }
    bool failed() const { return m_failed; }
    bool framesArrived() const { return m_framesArrived; }
    bool isMuted() const { return muted; }
    bool fullScreen() const { return isFullScreen; }
    QPointF anchorMin() const { return m_anchorMin; }
    QPointF anchorMax() const { return m_anchorMax; }
    double frame() const { return m_frame; }
    double frameCount() const { return m_frameCount; }
    bool softwareFrames() const { return m_softwareFrames; }

signals:
    void stateChanged();
    void layoutChanged();
    void positionChanged();

private:
    void UpdateButtons();
    void ShowCurrentVideo();
    void MakeNewPlayer(const QString &address);
    void ReleasePlayer();
    void ApplyLayout(bool full);
    void BringToFront();
    void showFrame(bool valid);
    void watchPanel();
    void everyFrame();
    void onFrame(bool valid);
    void setState(bool playing, bool failed, bool framesArrived);

    QPointF m_anchorMin{0, 0.5};
    QPointF m_anchorMax{1, 0.9};
    bool m_playing = false;
    bool m_failed = false;
    bool m_framesArrived = false;
    double m_frame = 0;
    double m_frameCount = 0;
    QPointer<QQuickItem> m_watched;
    bool m_softwareFrames = false;
    bool m_frameWaiting = false; // a frame for the picture, taken at the next app frame
};

} // namespace tvx
