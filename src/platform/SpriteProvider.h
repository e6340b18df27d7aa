#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

namespace tvx {

// Serves in-memory pictures to QML as "image://sprites/<id>". The store keeps
// a picture only while someone else still holds it (the drop-down options
// that gave it): once only the store's copy is left, no item can show it any
// more, and it is released.
class SpriteProvider : public QQuickImageProvider
{
public:
    SpriteProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QString urlFor(const QImage &image); // empty for a null image
    // Pictures held by the store now, after releasing those nobody holds.
    static int storedCount();
};

} // namespace tvx
