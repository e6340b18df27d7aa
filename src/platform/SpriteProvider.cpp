#include "SpriteProvider.h"

#include <QHash>
#include <QMutex>

namespace tvx {

namespace {
QMutex g_mutex;
QHash<qint64, QImage> &store()
{
    static QHash<qint64, QImage> s;
    return s;
}

// Caller holds the mutex. A detached image shares its data with nobody.
void releaseUnheld()
{
    for (auto it = store().begin(); it != store().end();)
        it = it->isDetached() ? store().erase(it) : std::next(it);
}
} // namespace

QString SpriteProvider::urlFor(const QImage &image)
{
    if (image.isNull())
        return QString();
    QMutexLocker lock(&g_mutex);
    releaseUnheld();
    store().insert(image.cacheKey(), image);
    return QStringLiteral("image://sprites/") + QString::number(image.cacheKey());
}

int SpriteProvider::storedCount()
{
    QMutexLocker lock(&g_mutex);
    releaseUnheld();
    return int(store().size());
}

QImage SpriteProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QImage img;
    {
        QMutexLocker lock(&g_mutex);
        img = store().value(id.toLongLong());
    }
    if (size)
        *size = img.size();
    if (img.isNull())
        return img;
    // A copy of its own for the QML image cache, so that what it keeps never
    // holds the store's entry.
    if (requestedSize.isValid() && !requestedSize.isEmpty())
        return img.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img.copy();
}

} // namespace tvx
