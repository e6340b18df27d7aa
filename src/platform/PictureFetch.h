#pragma once

#include "Pictures.h"
#include "Task.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace tvx {

class SpriteImage;

// The one way a remote picture reaches an image element:
//
//   downloadPicture  the request starts at once, in one of the few download
//                    slots of its host (a grid of hundreds of thumbnails must
//                    not open hundreds of connections to one host at once),
//                    on the network thread, which keeps its connections;
//   fetchPicture     the same, and the bytes decoded on a worker at the size
//                    shown, the moment the answer is in;
//   fetchLookedUpPicture  a picture whose address a lookup answers first: the
//                    picture is asked for the moment the lookup is in, on the
//                    network thread and in the same slot, so that neither
//                    step waits for the UI thread, which hears back once;
//   showPicture      set on the element, which is drawn in the next frame,
//                    asked for at once;
// and the caller caches the bytes (after showing them) where it keeps pictures.
// A task dropped with its owner ends its requests and frees its slot.

struct FetchedPicture
{
    bool answered = false;       // an answer with a success status came
    bool networkFailure = false; // no answer at all (as opposed to an error status)
    QString errorText;           // the failure, when none came
    QByteArray bytes;            // the answer as it came
    QImage picture;              // decoded at the size asked; null when not a whole picture
};

struct LookedUpPicture : FetchedPicture
{
    bool lookupAnswered = false; // the lookup came with a success status
    QString lookupErrorText;     // its failure otherwise
    QString address;             // the picture the answer named; empty when none
};

// GETs `url` as soon as a download slot of its host is free; `out` gets the
// answer (bytes, or the failure).
Task downloadPicture(QString url, FetchedPicture &out);

// `bytes` decoded on a worker at `shown` device pixels; null when they are
// not a whole picture.
Task decodePicture(QByteArray bytes, QSize shown, Pictures::Fit fit, QImage &out);

// downloadPicture, then the decoding of a successful answer.
Task fetchPicture(QString url, QSize shown, Pictures::Fit fit, FetchedPicture &out);

// GETs `lookupUrl` in a download slot of its host; `addressOf` takes the
// picture's address from the answer's text, on the network thread (it must
// touch no object of the UI thread); that picture is then fetched as
// fetchPicture does, in the same slot, and decoded at the size and fit
// `element` has when the request starts, and again when the element has been
// laid out anew by the time the picture is in. No address: nothing more.
Task fetchLookedUpPicture(QString lookupUrl, std::function<QString(const QString &answer)> addressOf,
                          const SpriteImage *element, LookedUpPicture &out);

// Sets `picture` as the element's override sprite and asks its window for the
// frame that shows it now rather than at the platform's next update.
void showPicture(SpriteImage *element, const QImage &picture);

// Downloads under way (all hosts, or one) and the most allowed at once to one host.
int picturesDownloading();
int picturesDownloading(const QString &host);
inline constexpr int kMaxPictureDownloads = 6;

} // namespace tvx
