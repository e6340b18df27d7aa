#pragma once

#include "Pictures.h"
#include "Task.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tvx {

class SpriteImage;

// The one way a remote picture reaches an image element:
//
//   downloadPicture  the request starts at once, in one of the few download
//                    slots of its host (a grid of hundreds of thumbnails must
//                    not open hundreds of connections to one host at once);
//   decodePicture    the bytes decoded off the UI thread at the size shown;
//   showPicture      set on the element, which is drawn in the next frame,
//                    asked for at once;
// and the caller caches the bytes (after showing them) where it keeps pictures.

struct FetchedPicture
{
    bool answered = false;       // an answer with a success status came
    bool networkFailure = false; // no answer at all (as opposed to an error status)
    QString errorText;           // the failure, when none came
    QByteArray bytes;            // the answer as it came
    QImage picture;              // decoded at the size asked; null when not a whole picture
};

// GETs `url` as soon as a download slot of its host is free; `out` gets the
// answer (bytes, or the failure).
Task downloadPicture(QString url, FetchedPicture &out);

// `bytes` decoded on a worker at `shown` device pixels; null when they are
// not a whole picture.
Task decodePicture(QByteArray bytes, QSize shown, Pictures::Fit fit, QImage &out);

// downloadPicture, then decodePicture of a successful answer.
Task fetchPicture(QString url, QSize shown, Pictures::Fit fit, FetchedPicture &out);

// Sets `picture` as the element's override sprite and asks its window for the
// frame that shows it now rather than at the platform's next update.
void showPicture(SpriteImage *element, const QImage &picture);

// Downloads under way (all hosts, or one) and the most allowed at once to one host.
int picturesDownloading();
int picturesDownloading(const QString &host);
inline constexpr int kMaxPictureDownloads = 6;

} // namespace tvx
