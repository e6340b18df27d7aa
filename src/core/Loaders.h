#pragma once

#include "Delegates.h"
#include "Task.h"
#include "UiHandles.h"

#include <QString>

namespace tvx {

namespace JsonHelper {
// Fetches `URL` as text, the request sent at once, and calls back once with
// the body, or with "error" (the failure written to the debug log).
Task LoadJson(QString URL, OnFileLoadedDelegate callback);
} // namespace JsonHelper

namespace LoadHelper {
// As LoadJson, with the body as bytes, or no value on failure; the download
// goes through the picture downloads of its host (PictureFetch).
Task LoadImage(QString URL, OnImageLoadedDelegate callback);
// Downloads a picture into the override sprite of `imTarget`, decoded off the
// UI thread at the size the element shows.
Task LoadRemoteImageIntoSprite(QString RemoteImagePath, Image &imTarget);
// Decodes a picture file of the data folder into the override sprite of `imTarget`.
void LoadLocalImageIntoSprite(const QString &LocalImagePath, Image &imTarget);
// The sprite built from picture bytes (PNG or JPEG); null when undecodable.
QImage spriteFromBytes(const QByteArray &bytes);
} // namespace LoadHelper

} // namespace tvx
