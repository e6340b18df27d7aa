#pragma once

#include <QString>

namespace tvx::media {

// The app's debug log, as the app handed it to the library: the library uses
// nothing of the app but the interfaces it implements.
void log(const QString &line);

} // namespace tvx::media
