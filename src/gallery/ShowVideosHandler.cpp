/*
 * Plays a list of web videos in a panel, one at a time, with a new platform player for each and
 * one surface shared by them all. A start or a step to another video goes through MakeNewPlayer,
 * which releases the old player before it checks the address. Frames come in through onFrame and
 * are either shown by the panel's video output or, under the software renderer, copied as pictures
 * in everyFrame. That per-frame pass also reads the player's state and position, and signals go
 * out only for what changed. Hiding the panel for whatever reason releases the player.
 */
#include "ShowVideosHandler.h"

#include "FrameLoop.h"
#include "Log.h"
#include "TextLookup.h"
#include "VideoPlayerOrientation.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include <cmath>

namespace tvx {

namespace {

// Equal to the header's initial anchors, so ApplyLayout(false) returns to the opening layout: full
// width, from half the parent's height up to nine tenths of it.
const QPointF NormalMin{0, 0.5}, NormalMax{1, 0.9};
const QPointF FullMin{0, 0}, FullMax{1, 1};

// Only web addresses go to the platform player: no local files, no other schemes.
bool isPlayableAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The mute button's two icons: a speaker with sound waves, and one struck through.
QImage speakerIcon(bool muted)
{
    QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath speaker;
    speaker.moveTo(14, 36);
    speaker.lineTo(30, 36);
    speaker.lineTo(50, 18);
    speaker.lineTo(50, 78);
    speaker.lineTo(30, 60);
    speaker.lineTo(14, 60);
    speaker.closeSubpath();
    p.drawPath(speaker);
    QPen pen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (muted) {
        p.drawLine(62, 36, 84, 60);
        p.drawLine(84, 36, 62, 60);
    } else {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: from
        // -60 degrees over 120 gives a wave open to the left. Both rectangles are centred on y =
        // 48, as the speaker is.
        p.drawArc(QRectF(44, 30, 24, 36), -60 * 16, 120 * 16);
        p.drawArc(QRectF(40, 18, 44, 60), -60 * 16, 120 * 16);
    }
    return img;
}

} // namespace

ShowVideosHandler::ShowVideosHandler(QObject *parent) : Controller(parent)
{
    if (MediaLibrary *library = MediaLibrary::get())
        m_surface = library->makeVideoSurface();
    if (m_surface) {
        // The surface keeps this callback, so it holds a guarded pointer and does nothing once the
        // handler is gone.
        QPointer<ShowVideosHandler> self(this);
        m_surface->onFrame([self](bool valid) {
            if (self)
                self->onFrame(valid);
        });
        m_surface->setMuted(muted);
    }
    audioHandlerImages = {speakerIcon(false), speakerIcon(true)};
}

ShowVideosHandler::~ShowVideosHandler()
{
    // Destroyed with its screen: the player goes first, while the surface still exists.
    if (Player)
        Player->stop();
    // Members are destroyed in reverse order of declaration, which would take m_surface before
    // Player. The explicit reset keeps the surface's frame and sound outputs alive until the
    // player is gone.
    Player.reset();
}

void ShowVideosHandler::start()
{
    FrameLoop::instance().addUpdate(this, [this](double) { everyFrame(); });
    btnMute.setSprite(audioHandlerImages[muted ? 1 : 0]);
    watchPanel();
    // The renderer is known only through the panel's window; without a window the video output is
    // assumed.
    const QQuickWindow *window = panel() ? panel()->window() : nullptr;
    const bool software = window && window->rendererInterface()
                          && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (software != m_softwareFrames) {
        m_softwareFrames = software;
        emit layoutChanged();
    }
}

QQuickItem *ShowVideosHandler::panel() const { return qobject_cast<QQuickItem *>(parent()); }

void ShowVideosHandler::watchPanel()
{
    QQuickItem *item = panel();
    // Both start() and Initialize() come here, whichever runs first; the test keeps the same panel
    // from being connected twice.
    if (!item || m_watched == item)
        return;
    m_watched = item;
    // Hidden for any reason (closed, the screen's other panels, the screen itself): no player survives it.
    connect(item, &QQuickItem::visibleChanged, this, [this] {
        if (m_watched && !m_watched->isVisible())
            ReleasePlayer();
    });
}

void ShowVideosHandler::onFrame(bool valid)
{
    // A frame that arrives after the player was released is dropped, so it can't bring back the
    // old picture or set framesArrived for the next video.
    if (!Player || !valid)
        return;
    if (!m_framesArrived)
        setState(m_playing, m_failed, true);
    showFrame(true);
}

// The surface's frame (none when `valid` is false) to the panel.
void ShowVideosHandler::showFrame(bool valid)
{
    if (!m_softwareFrames) {
        if (m_surface)
            m_surface->showOn(findNamed(panel(), QStringLiteral("m_videoOutput")));
        return;
    }
    // Converted once per app frame at most, however fast the video runs.
    m_frameWaiting = valid;
    if (!valid)
        imVideoFrame.setSprite(QImage());
}

void ShowVideosHandler::Initialize(const QString &aVideoURL, QObject *aManager)
{
    m_manager = aManager;
    // A list of one leaves both the next and the previous button disabled.
    Initialize(QStringList{aVideoURL});
}

void ShowVideosHandler::Initialize(const QStringList &aVideos)
{
    watchPanel();
    CurrentPictureIndex = 0;
    m_Videos = aVideos;
    if (!m_Videos.isEmpty()) {
        UpdateButtons();
        ShowCurrentVideo();
    }
    BringToFront();
}

void ShowVideosHandler::UpdateButtons()
{
    // With three videos, index 0 enables only next, index 1 both and index 2 only previous.
    btn_Next.setInteractable(CurrentPictureIndex < m_Videos.size() - 1);
    btn_Prev.setInteractable(CurrentPictureIndex > 0);
}

void ShowVideosHandler::ShowNext()
{
    if (CurrentPictureIndex < m_Videos.size() - 1) {
        ++CurrentPictureIndex;
        ShowCurrentVideo();
    }
    UpdateButtons();
}

void ShowVideosHandler::ShowPrev()
{
    if (CurrentPictureIndex > 0) {
        --CurrentPictureIndex;
        ShowCurrentVideo();
    }
    UpdateButtons();
}

// value() gives an empty string for an index outside the list, which MakeNewPlayer then refuses as
// an address.
void ShowVideosHandler::ShowCurrentVideo() { MakeNewPlayer(m_Videos.value(CurrentPictureIndex)); }

void ShowVideosHandler::MakeNewPlayer(const QString &address)
{
    // Must come before the checks: it stops the old video even when the new address is refused,
    // and it clears the failed flag that the branches below set. With no Player, everyFrame leaves
    // that flag alone.
    ReleasePlayer();
    if (!isPlayableAddress(address)) {
        Log::write(QStringLiteral("Video address refused: ") + address);
        setState(false, true, false);
        return;
    }
    if (!m_surface) {
        setState(false, true, false);
        return;
    }
    Player = DeviceServices::makeVideoPlayer(m_surface->frames(), m_surface->sound());
    Player->play(address);
    setState(Player->isPlaying(), false, false);
}

// Can be called repeatedly and with no player; it also brings picture, state and position back to
// nothing. Close() relies on this, since hiding the panel may already have released the player.
void ShowVideosHandler::ReleasePlayer()
{
    if (Player) {
        Player->stop();
        Player.reset();
    }
    // The last picture of the old video is not left on the panel.
    if (m_surface)
        m_surface->clear();
    showFrame(false);
    setState(false, false, false);
    m_frame = m_frameCount = 0;
    emit positionChanged();
}

void ShowVideosHandler::Play()
{
    if (Player)
        Player->resume();
    // Publishes the new state at once instead of at the next app frame.
    everyFrame();
}

void ShowVideosHandler::Stop()
{
    if (Player)
        Player->pause();
    everyFrame();
}

void ShowVideosHandler::Seek(double position)
{
    if (!Player)
        return;
    // Positions are in frames but the player seeks in milliseconds, so the rate is needed. At 25
    // frames a second, position 49.7 becomes frame 49 and then 49 * 1000 / 25 = 1960 ms.
    const double rate = Player->frameRate();
    if (rate <= 0) {
        Log::write(QStringLiteral("Video frame rate not known yet: no seek"));
        return;
    }
    // A frame number, truncated toward zero; there is no frame before the first.
    const double frameNumber = std::max(0.0, std::trunc(position));
    Player->seek(std::llround(frameNumber * 1000.0 / rate));
    everyFrame();
}

void ShowVideosHandler::HandleAudio()
{
    muted = !muted;
    // The mute belongs to the surface, not the player, so it carries over to the next video.
    if (m_surface)
        m_surface->setMuted(muted);
    btnMute.setSprite(audioHandlerImages[muted ? 1 : 0]);
    emit stateChanged();
}

void ShowVideosHandler::HandleFullScreen()
{
    if (!isFullScreen) {
        Log::write(QStringLiteral("Video panel anchors min (%1, %2) max (%3, %4)")
                       .arg(m_anchorMin.x())
                       .arg(m_anchorMin.y())
                       .arg(m_anchorMax.x())
                       .arg(m_anchorMax.y()));
        ApplyLayout(true);
        Log::write(QStringLiteral("GO HORIZONTAL "));
        ScreenOrientation::request(ScreenOrientation::LandscapeLeft);
        isFullScreen = true;
    } else {
        ApplyLayout(false);
        ScreenOrientation::request(ScreenOrientation::Portrait);
        isFullScreen = false;
    }
    // ApplyLayout has already signalled, but before isFullScreen changed; this second signal is
    // the one that carries the new fullScreen value.
    emit layoutChanged();
}

void ShowVideosHandler::Close()
{
    if (Player)
        Player->pause();
    ApplyLayout(false);
    isFullScreen = false;
    emit layoutChanged();
    // StopVideo is called by name, so this handler needs no knowledge of the gallery's type;
    // invokeMethod returns false when the manager has no such method.
    if (!m_manager || !QMetaObject::invokeMethod(m_manager, "StopVideo")) {
        // Without the gallery to turn it back, the screen is turned here.
        ScreenOrientation::request(ScreenOrientation::Portrait);
    }
    if (QQuickItem *item = panel())
        item->setVisible(false);
    ReleasePlayer(); // also when the panel was already hidden
}

void ShowVideosHandler::ApplyLayout(bool full)
{
    m_anchorMin = full ? FullMin : NormalMin;
    m_anchorMax = full ? FullMax : NormalMax;
    emit layoutChanged();
}

void ShowVideosHandler::BringToFront()
{
    QQuickItem *item = panel();
    QQuickItem *parentItem = item ? item->parentItem() : nullptr;
    if (!parentItem)
        return;
    qreal top = item->z();
    const QList<QQuickItem *> siblings = parentItem->childItems();
    for (QQuickItem *s : siblings)
        top = std::max(top, s->z());
    // Siblings with equal z are painted in stacking order, so the highest z alone isn't enough:
    // the item also has to come after the last sibling.
    item->setZ(top);
    if (siblings.last() != item)
        item->stackAfter(siblings.last());
}

QString ShowVideosHandler::label(const QString &key, const QString &fallback) const
{
    return textOr(key, fallback);
}

void ShowVideosHandler::everyFrame()
{
    if (!Player)
        return;
    if (m_frameWaiting && m_surface) {
        // Cleared before the picture is taken; frames that came since the last pass collapse into
        // this one conversion.
        m_frameWaiting = false;
        imVideoFrame.setSprite(m_surface->picture());
    }
    const bool failedNow = !Player->error().isEmpty();
    // An error overrides what the player says about playing, so playing and failed are never both
    // true here.
    setState(Player->isPlaying() && !failedNow, failedNow, m_framesArrived);
    const double rate = Player->frameRate();
    // Milliseconds to frames, the inverse of Seek: 1960 ms at 25 frames a second is frame 49. The
    // result may be fractional, and while the rate is unknown both values stay 0.
    const double frameNow = rate > 0 ? double(Player->position()) * rate / 1000.0 : 0;
    const double count = rate > 0 ? double(Player->duration()) * rate / 1000.0 : 0;
    if (frameNow != m_frame || count != m_frameCount) {
        m_frame = frameNow;
        m_frameCount = count;
        emit positionChanged();
    }
}

void ShowVideosHandler::setState(bool playing, bool failed, bool framesArrived)
{
    // everyFrame calls this on each pass, so without the test bindings would be re-evaluated every
    // frame.
    if (playing == m_playing && failed == m_failed && framesArrived == m_framesArrived)
        return;
    m_playing = playing;
    m_failed = failed;
    m_framesArrived = framesArrived;
    emit stateChanged();
}

} // namespace tvx
