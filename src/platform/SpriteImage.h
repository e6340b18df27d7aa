#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tvx {

// An image element: shows its override sprite when one is set, else its own
// sprite, scaled without distortion and multiplied by a tint colour.
class SpriteImage : public QQuickPaintedItem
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
    void setOverrideSprite(const QImage &image);
    QImage shown() const { return m_override.isNull() ? m_sprite : m_override; }
    bool hasPicture() const { return !shown().isNull(); }
    qreal pictureAspect() const;

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void tintChanged();
    void fillModeChanged();
    void pictureChanged();

private:
    void refresh();
    QUrl m_source;
    QColor m_tint = Qt::white;
    FillMode m_fillMode = PreserveAspectFit;
    QImage m_sprite;
    QImage m_override;
    QImage m_tinted; // cache of shown() under the tint
};

} // namespace tvx
