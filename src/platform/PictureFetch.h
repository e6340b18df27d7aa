#pragma once

#include "Pictures.h"
#include "Task.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tvx {

struct FetchedPicture
{
    bool answered = false; // an answer with a success status came
    QString errorText;     // the failure, when none came
    QByteArray bytes;      // the answer as it came
    QImage picture;        // decoded at the size asked; null when not a whole picture
};

// GETs `url` once one of the few download slots is free (a grid of hundreds
// of thumbnails must not open hundreds of connections at once), then decodes
// the answer off the UI thread at `shown` device pixels.
Task fetchPicture(QString url, QSize shown, Pictures::Fit fit, FetchedPicture &out);

// Downloads under way and the most allowed at once.
int picturesDownloading();
inline constexpr int kMaxPictureDownloads = 4;

} // namespace tvx
