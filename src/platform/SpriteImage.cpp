#include "SpriteImage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

namespace tvx {

namespace {
const char kFrameAsked[] = "tvxFrameAsked";

// A changed picture is drawn in the frame asked for here, once the events at
// hand are handled (several pictures landing together share it), instead of
// at the platform's next update, which may be several milliseconds away.
void drawSoon(QQuickWindow *window)
{
    if (!window || !window->isExposed() || window->property(kFrameAsked).toBool())
        return;
    window->setProperty(kFrameAsked, true);
    QMetaObject::invokeMethod(
        window,
        [w = QPointer<QQuickWindow>(window)] {
            if (!w)
                return;
            w->setProperty(kFrameAsked, false);
            if (!w->isExposed())
                return;
            QEvent frame(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(w, &frame);
        },
        Qt::QueuedConnection);
}
} // namespace

SpriteImage::SpriteImage(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void SpriteImage::setSource(const QUrl &url)
{
    if (url == m_source)
        return;
    m_source = url;
    QString path = url.toString();
    if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    else if (url.isLocalFile())
        path = url.toLocalFile();
    setSprite(path.isEmpty() ? QImage() : QImage(path));
    emit sourceChanged();
}

void SpriteImage::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    refresh();
    emit tintChanged();
}

void SpriteImage::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    update();
    emit fillModeChanged();
}

void SpriteImage::setSprite(const QImage &image)
{
    m_sprite = image;
    refresh();
}

void SpriteImage::setOverrideSprite(const QImage &image, Draw draw)
{
    m_override = image;
    refresh(draw);
}

qreal SpriteImage::pictureAspect() const
{
    const QImage img = shown();
    return img.isNull() || img.height() == 0 ? 1.0 : qreal(img.width()) / img.height();
}

void SpriteImage::refresh(Draw draw)
{
    const QImage img = shown();
    if (img.isNull() || m_tint == Qt::white) {
        m_tinted = QImage();
    } else {
        // Channel by channel, alpha included, once per picture or tint.
        // Painting the tint in a blend mode would bleed it into the
        // half-transparent edges of a picture.
        m_tinted = img.convertToFormat(QImage::Format_ARGB32);
        const int tr = m_tint.red(), tg = m_tint.green(), tb = m_tint.blue(), ta = m_tint.alpha();
        auto times = [](int a, int b) { return (a * b + 127) / 255; };
        for (int y = 0; y < m_tinted.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_tinted.scanLine(y));
            for (int x = 0; x < m_tinted.width(); ++x) {
                const QRgb p = line[x];
                line[x] = qRgba(times(qRed(p), tr), times(qGreen(p), tg), times(qBlue(p), tb), times(qAlpha(p), ta));
            }
        }
    }
    m_textureDirty = true;
    update();
    if (draw == Draw::Now)
        drawSoon(window());
    emit pictureChanged();
}

void SpriteImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *SpriteImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QImage img = shownPicture();
    if (img.isNull() || width() <= 0 || height() <= 0 || !window()) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        m_textureDirty = true;
    }
    if (m_textureDirty) {
        node->setTexture(window()->createTextureFromImage(img));
        m_textureDirty = false;
    }
    QRectF target(0, 0, width(), height());
    QRectF sourceRect(img.rect());
    if (m_fillMode == PreserveAspectFit) {
        const QSizeF s = QSizeF(img.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
    } else if (m_fillMode == PreserveAspectCrop) {
        const QSizeF s = target.size().scaled(QSizeF(img.size()), Qt::KeepAspectRatio);
        sourceRect = QRectF((img.width() - s.width()) / 2, (img.height() - s.height()) / 2, s.width(), s.height());
    }
    // On whole pixels: a picture the size of its box is then copied as it
    // is, where half a pixel off it would be filtered anew in every frame.
    target.moveTo(std::round(target.x()), std::round(target.y()));
    node->setRect(target);
    node->setSourceRect(sourceRect);
    node->setFiltering(QSGTexture::Linear);
    node->setMipmapFiltering(QSGTexture::None);
    return node;
}

} // namespace tvx
