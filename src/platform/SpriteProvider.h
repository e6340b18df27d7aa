#pragma once

#include <QHash>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

namespace tvx {

// Serves in-memory pictures to QML as "image://sprites/<id>".
class SpriteProvider : public QQuickImageProvider
{
public:
    SpriteProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QString urlFor(const QImage &image); // empty for a null image
};

} // namespace tvx
