/*
 * Tries the folders in order until one holds a library with the entry point, then keeps the
 * instance that entry returns in a static, so the search runs once and a failure is final too.
 */
#include "MediaLibrary.h"

#include "Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace tvx {

namespace {

void logLine(const QString &line) { Log::write(line); }

MediaLibrary *open()
{
    // Beside the app (Android, a flat folder), in an installed tree's
    // lib/tervoxa, or where this build put it.
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList folders{appDir, appDir + QStringLiteral("/../lib/tervoxa"),
                              QStringLiteral(TERVOXA_MEDIA_BUILD_DIR)};
    QStringList errors;
    for (const QString &folder : folders) {
        // QLibrary adds the platform's file prefix and suffix. Its destructor does not unload, so
        // the returned instance outlives this local object.
        QLibrary library(folder + QStringLiteral("/tervoxa_media"));
        if (!library.load()) {
            // Reasons are only gathered here and reach the log if no folder works out.
            errors.append(library.errorString());
            continue;
        }
        auto entry = reinterpret_cast<MediaLibraryEntry>(library.resolve("tervoxaMediaLibrary"));
        if (entry)
            return entry(&logLine);
        errors.append(library.fileName() + QStringLiteral(" has no entry point"));
        library.unload();
    }
    Log::write(QStringLiteral("No video or camera: the media library cannot be loaded (%1)")
                   .arg(errors.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

MediaLibrary *MediaLibrary::get()
{
    static MediaLibrary *const library = open();
    return library;
}

} // namespace tvx
