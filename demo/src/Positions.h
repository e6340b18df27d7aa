#pragma once

#include <QString>

namespace tvxdemo {

// Writes the recorded position fix (an NMEA log of a receiver standing in
// Barcelona) into the content folder, for the app to replay as its device
// position. The file's path, or empty when it could not be written.
QString writePositionFix(const QString &contentDir);

} // namespace tvxdemo
