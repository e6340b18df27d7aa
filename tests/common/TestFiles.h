#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tvx::test {

// The bytes of `path`, or "<missing>" when it cannot be read, so that a
// comparison says why it failed.
QByteArray fileBytes(const QString &path);
// Writes `bytes` to `path`, making its folder first; a file that cannot be
// written fails the running test.
void writeFile(const QString &path, const QByteArray &bytes);
// Every file under `root` (hidden ones included), as sorted paths relative to it.
QStringList filesUnder(const QString &root);

} // namespace tvx::test
