#include "SpriteProvider.h"

#include <QMutex>

namespace tvx {

namespace {
QMutex g_mutex;
QHash<qint64, QImage> &store()
{
    static QHash<qint64, QImage> s;
    return s;
}
} // namespace

QString SpriteProvider::urlFor(const QImage &image)
{
    if (image.isNull())
        return QString();
    QMutexLocker lock(&g_mutex);
    store().insert(image.cacheKey(), image);
    return QStringLiteral("image://sprites/") + QString::number(image.cacheKey());
}

QImage SpriteProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QMutexLocker lock(&g_mutex);
    QImage img = store().value(id.toLongLong());
    if (size)
        *size = img.size();
    if (!img.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
        img = img.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace tvx
