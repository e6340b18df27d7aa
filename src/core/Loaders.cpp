#include "Loaders.h"

#include "DataFolder.h"
#include "FrameLoop.h"
#include "Http.h"
#include "Log.h"
#include "SpriteImage.h"

#include <QFileInfo>

namespace tvx {

Task JsonHelper::LoadJson(QString URL, OnFileLoadedDelegate callback)
{
    co_await endOfFrame();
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
    co_await endOfFrame();
    auto request = Http::get(URL);
    co_await completion(request);
    std::optional<QByteArray> result;
    if (!request->succeeded())
        Log::write(request->errorText());
    else
        result = request->body();
    request.reset();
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
    co_await endOfFrame();
    auto request = Http::get(RemoteImagePath);
    co_await completion(request);
    if (request->outcome() == HttpOutcome::NetworkError) {
        Log::write(request->errorText());
        co_return;
    }
    const QImage sprite = spriteFromBytes(request->body());
    if (target && !sprite.isNull())
        target->setOverrideSprite(sprite);
    request.reset();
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
