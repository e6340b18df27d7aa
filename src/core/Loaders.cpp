#include "Loaders.h"

#include "DataFolder.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "PictureFetch.h"
#include "SpriteImage.h"

#include <QFileInfo>

namespace tvx {

Task JsonHelper::LoadJson(QString URL, OnFileLoadedDelegate callback)
{
    auto request = Http::get(URL);
    co_await completion(request);
    QString result;
    if (!request->succeeded()) {
        Log::write(request->errorText());
        result = kFailureMarker;
    } else {
        result = request->text();
    }
    request.reset();
    callback(result);
}

Task LoadHelper::LoadImage(QString URL, OnImageLoadedDelegate callback)
{
    FetchedPicture got;
    co_await downloadPicture(std::move(URL), got);
    std::optional<QByteArray> result;
    if (!got.answered)
        Log::write(got.errorText);
    else
        result = std::move(got.bytes);
    callback(result);
}

QImage LoadHelper::spriteFromBytes(const QByteArray &bytes)
{
    QImage picture;
    picture.loadFromData(bytes);
    if (picture.isNull())
        return picture;
    return picture.convertToFormat(QImage::Format_RGBA8888);
}

Task LoadHelper::LoadRemoteImageIntoSprite(QString RemoteImagePath, Image &imTarget)
{
    QPointer<SpriteImage> target = imTarget.element();
    FetchedPicture got;
    // Downloaded and decoded at the size shown in one go, off the UI thread.
    co_await fetchPicture(std::move(RemoteImagePath), Pictures::shownSize(target), Pictures::fitOf(target), got);
    if (got.networkFailure) {
        Log::write(got.errorText);
        co_return;
    }
    // An error page is no picture either: the element is left as it was.
    if (target && !got.picture.isNull())
        showPicture(target, got.picture);
}

void LoadHelper::LoadLocalImageIntoSprite(const QString &LocalImagePath, Image &imTarget)
{
    if (!QFileInfo(LocalImagePath).isFile()) {
        Log::write(QStringLiteral("File does not exist"));
        return;
    }
    const auto bytes = DataFolder::readBytes(LocalImagePath);
    const QImage sprite = bytes ? spriteFromBytes(*bytes) : QImage();
    // Bytes that are no picture leave the element as it was.
    if (!sprite.isNull())
        imTarget.setOverrideSprite(sprite);
}

} // namespace tvx
