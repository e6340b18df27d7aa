/*
 * Copies a recording built into the program to the content folder, which is created if needed.
 * QSaveFile puts the file in place only on commit, so a failure leaves no half-written copy.
 */
#include "Positions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tvxdemo {

QString writePositionFix(const QString &contentDir)
{
    QFile recording(QStringLiteral(":/demo/content/position-fix.nmea"));
    if (!recording.open(QIODevice::ReadOnly) || !QDir().mkpath(contentDir))
        return QString();
    const QString path = QDir(contentDir).absoluteFilePath(QStringLiteral("position-fix.nmea"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(recording.readAll()) < 0 || !out.commit())
        return QString();
    return path;
}

} // namespace tvxdemo
