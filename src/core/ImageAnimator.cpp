#include "ImageAnimator.h"

#include "FrameLoop.h"
#include "Log.h"

#include <QQuickItem>

namespace tvx {

ImageAnimator::ImageAnimator(QObject *parent) : Controller(parent) {}

void ImageAnimator::setFrameSources(const QList<QUrl> &sources)
{
    m_frameSources = sources;
    frames.clear();
    for (const QUrl &url : sources) {
        // Pictures of the module are resources: "qrc:/x" is read as ":/x".
        const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
        QImage image(path);
        if (image.isNull())
            Log::write(QStringLiteral("Animation frame not readable: ") + url.toString());
        frames.append(image);
    }
}

void ImageAnimator::start()
{
    FrameLoop::instance().addUpdate(this, [this](double dt) { update(dt); });
}

bool ImageAnimator::isShown() const
{
    auto *holder = qobject_cast<QQuickItem *>(parent());
    return !holder || holder->isVisible();
}

void ImageAnimator::update(double dt)
{
    const bool shown = isShown();
    if (shown && !m_enabled)
        _t = 0;
    m_enabled = shown;
    if (!shown)
        return;
    _t += float(dt);
    const float tick = 1.0f / float(TicksPerSecond);
    while (_t >= tick) {
        _t -= tick;
        CodeToRun();
    }
}

void ImageAnimator::CodeToRun()
{
    if (frames.isEmpty())
        return; // nothing configured to show
    // The frames may have been replaced by fewer since the last one shown.
    if (ImageIndex < 0 || ImageIndex >= frames.size())
        ImageIndex = 0;
    im_Loading.setSprite(frames.at(ImageIndex));
    ++ImageIndex;
    if (ImageIndex >= frames.size())
        ImageIndex = 0;
}

} // namespace tvx
