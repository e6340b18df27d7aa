#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// An image element: shows its override sprite when one is set, else its own
// sprite, scaled without distortion and multiplied by a tint colour. The
// picture is drawn as a scene-graph texture, made once per picture; the GPU
// scales it. Pictures from the network come decoded at the size shown (see
// Pictures), so no scaling happens on the CPU.
class SpriteImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(qreal pictureAspect READ pictureAspect NOTIFY pictureChanged)

public:
    enum FillMode { Stretch, PreserveAspectFit, PreserveAspectCrop };
    Q_ENUM(FillMode)

    explicit SpriteImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &url); // a qrc or file picture given by the layout
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);

    QImage sprite() const { return m_sprite; }
    void setSprite(const QImage &image);
    QImage overrideSprite() const { return m_override; }
    // When a change of picture is drawn: in a frame asked for at once (a
    // picture that has just come), or in the frame the window draws next
    // anyway (a picture handed over while a view lays out its items, which
    // has asked for that frame itself).
    enum class Draw { Now, WithNextFrame };
    void setOverrideSprite(const QImage &image, Draw draw = Draw::Now);
    QImage shown() const { return m_override.isNull() ? m_sprite : m_override; }
    // What the texture is made of: the shown picture under the tint.
    QImage shownPicture() const { return m_tinted.isNull() ? shown() : m_tinted; }
    bool hasPicture() const { return !shown().isNull(); }
    qreal pictureAspect() const;
    // Who last gave this image its picture, where views reuse their cells:
    // the one before can let go of the cell when another takes it.
    QObject *holder() const { return m_holder; }
    void setHolder(QObject *holder) { m_holder = holder; }

signals:
    void sourceChanged();
    void tintChanged();
    void fillModeChanged();
    void pictureChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void refresh(Draw draw = Draw::Now);
    QUrl m_source;
    QColor m_tint = Qt::white;
    FillMode m_fillMode = PreserveAspectFit;
    QImage m_sprite;
    QImage m_override;
    QImage m_tinted; // shown() under the tint, made when either changes
    bool m_textureDirty = true;
    QPointer<QObject> m_holder;
};

} // namespace tvx
