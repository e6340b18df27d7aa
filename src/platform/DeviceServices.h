#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QAudioOutput;
class QVideoSink;

#include <functional>
#include <memory>
#include <optional>

namespace tvx {

// Opens an address with the device's chosen app (web page, PDF address, tel:, mailto:).
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString &address) = 0;

    // An http or https address with a host.
    static bool isWebAddress(const QString &address);
    // For addresses from outside (a link in a feed's text): opened only when
    // a web address, otherwise refused with a log line.
    bool openWebAddress(const QString &address);
};

// The share sheet: a text, a title and files.
class ShareSheet
{
public:
    virtual ~ShareSheet() = default;
    virtual bool share(const QString &text, const QString &title, const QStringList &files) = 0;
};

// Shows a local PDF in the device's document viewer.
class PdfViewRequest
{
public:
    virtual ~PdfViewRequest() = default;
    virtual bool view(const QString &localPath) = 0;
};

// The device's location service, read the way a screen polls it: started,
// then asked for its status once in a while, and stopped again.
class LocationService
{
public:
    enum class Status { Stopped, Initializing, Running, Failed };
    // The last fix: degrees, metres, and seconds since 1970 (UTC).
    struct Fix
    {
        float latitude = 0;
        float longitude = 0;
        float altitude = 0;
        float horizontalAccuracy = 0;
        double timestamp = 0;
    };
    virtual ~LocationService() = default;
    // False when the user has switched the device's location off.
    virtual bool isEnabledByUser() = 0;
    virtual bool hasFineLocationPermission() = 0;
    // Shows the platform's permission dialog; it runs on its own.
    virtual void requestFineLocationPermission() = 0;
    virtual void start(double desiredAccuracyMetres, double updateDistanceMetres) = 0;
    virtual void stop() = 0;
    virtual Status status() const = 0;
    virtual Fix lastData() const = 0;
};

// The device camera as a live picture; `capture` gives the current frame.
class CameraService
{
public:
    virtual ~CameraService() = default;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual QImage capture() = 0;
};

// What the platform answered when the picker asked to read the pictures.
enum class PickPermission { Granted, Denied, NotNeeded };
QString permissionName(PickPermission permission);

// Picks an image from the device gallery and saves PNGs into a named album.
class GalleryService
{
public:
    virtual ~GalleryService() = default;
    // `title` heads the picker, `mimeType` (e.g. "image/png") names what the
    // caller wants. Gives the permission state; `done` gets the chosen file's
    // path, or none when the user cancels.
    virtual PickPermission pickImage(const QString &title, const QString &mimeType,
                                     std::function<void(std::optional<QString> path)> done) = 0;
    virtual bool saveToAlbum(const QImage &image, const QString &album, const QString &fileName) = 0;
};

// Plays an address: frames into the video sink and sound into the audio
// output it was made with (DeviceServices::makeVideoPlayer). One per video.
class VideoPlayerService
{
public:
    virtual ~VideoPlayerService() = default;
    virtual void play(const QString &address) = 0; // takes the address, prepares it and plays
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void resume() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual qint64 position() const = 0;  // milliseconds
    virtual qint64 duration() const = 0;  // milliseconds; 0 while unknown
    virtual double frameRate() const = 0; // frames per second; 0 while unknown
    virtual QString error() const = 0;    // set once the address cannot be played
};
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayerService>(QVideoSink *frames, QAudioOutput *sound)>;

// Screen size in pixels, density in dots per inch, orientation.
struct ScreenMetrics
{
    int width = 1080;
    int height = 1920;
    double dpi = 480;
    bool portrait() const { return height >= width; }
};

// The services the app reaches the device through. The desktop implementations
// are installed by default; tests replace them with recording doubles.
class DeviceServices
{
public:
    static UrlOpener &urlOpener();
    static ShareSheet &shareSheet();
    static PdfViewRequest &pdfViewRequest();
    static LocationService &location();
    static ScreenMetrics screenMetrics();
    // Null when the media library is missing and no factory is set.
    static std::unique_ptr<VideoPlayerService> makeVideoPlayer(QVideoSink *frames, QAudioOutput *sound);

    static void setUrlOpener(std::unique_ptr<UrlOpener> opener);
    static void setShareSheet(std::unique_ptr<ShareSheet> sheet);
    static void setPdfViewRequest(std::unique_ptr<PdfViewRequest> request);
    static void setLocation(std::unique_ptr<LocationService> location);
    static void setScreenMetrics(std::optional<ScreenMetrics> metrics); // nullopt: the real screen
    static void setVideoPlayerFactory(VideoPlayerFactory factory);       // empty: the desktop player
    static void resetToDesktop();
};

// Desktop implementations: the desktop's handler is started with an argument
// list (never a shell); remote addresses are opened only when http or https.
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QString &address) override;
    static bool isAllowedAddress(const QString &address);
};

// An e-mail draft (xdg-email) with the text, the title as subject and the
// files attached; false when the desktop has no e-mail program.
class DesktopShareSheet : public ShareSheet
{
public:
    bool share(const QString &text, const QString &title, const QStringList &files) override;
};

class DesktopPdfViewRequest : public PdfViewRequest
{
public:
    bool view(const QString &localPath) override;
};

// Test doubles that record every call and answer `succeeds` (false: the
// device has nothing that takes it).
class RecordingUrlOpener : public UrlOpener
{
public:
    bool open(const QString &address) override
    {
        opened.append(address);
        return succeeds;
    }
    QStringList opened;
    bool succeeds = true;
};

class RecordingShareSheet : public ShareSheet
{
public:
    struct Call
    {
        QString text, title;
        QStringList files;
    };
    bool share(const QString &text, const QString &title, const QStringList &files) override
    {
        calls.append({text, title, files});
        return succeeds;
    }
    QList<Call> calls;
    bool succeeds = true;
};

class RecordingPdfViewRequest : public PdfViewRequest
{
public:
    bool view(const QString &localPath) override
    {
        viewed.append(localPath);
        return succeeds;
    }
    QStringList viewed;
    bool succeeds = true;
};

} // namespace tvx
