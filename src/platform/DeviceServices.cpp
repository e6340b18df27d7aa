/*
 * Hands out the app's device services from one process-wide state, which starts with the desktop
 * implementations and can be replaced piece by piece through the setters. The desktop services
 * check their input first, then pass it as arguments to a detached helper program; a refused or
 * failed request is logged and answered with false. Links from outside enter through
 * openWebAddress, which is stricter than the desktop opener's own check. Installing a service or
 * resetting destroys the previous object, so fetch a service when it is needed instead of keeping
 * the reference.
 */
#include "DeviceServices.h"

#include "Log.h"
#include "Positioning.h"
#include "MediaLibrary.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace tvx {

namespace {

struct ServiceState
{
    std::unique_ptr<UrlOpener> urlOpener = std::make_unique<DesktopUrlOpener>();
    std::unique_ptr<ShareSheet> shareSheet = std::make_unique<DesktopShareSheet>();
    std::unique_ptr<PdfViewRequest> pdfView = std::make_unique<DesktopPdfViewRequest>();
    std::unique_ptr<LocationService> location; // made when first asked for: it loads the positioning plug-ins
    std::optional<ScreenMetrics> metrics;
    VideoPlayerFactory videoPlayers;
};

ServiceState &state()
{
    // Built on the first call, so a setter may run early without depending on the order in which
    // other globals are initialised.
    static ServiceState s;
    return s;
}

// Starts the desktop's handler for one argument, without a shell.
bool startHandler(const QString &argument)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        Log::write(QStringLiteral("No desktop handler to open ") + argument);
        return false;
    }
    // True means only that the handler process was launched. It runs detached, so whether it could
    // show the argument is never known here.
    if (!QProcess::startDetached(opener, {argument})) {
        Log::write(QStringLiteral("Could not start the desktop handler for ") + argument);
        return false;
    }
    return true;
}

} // namespace

// These three dereference without a check, so a null pointer must not be installed through their
// setters.
UrlOpener &DeviceServices::urlOpener() { return *state().urlOpener; }
ShareSheet &DeviceServices::shareSheet() { return *state().shareSheet; }
PdfViewRequest &DeviceServices::pdfViewRequest() { return *state().pdfView; }

LocationService &DeviceServices::location()
{
    // A null pointer means "not made yet", so after setLocation(nullptr) or a reset the next call
    // builds a new Qt service.
    if (!state().location)
        state().location = std::make_unique<QtLocationService>();
    return *state().location;
}

ScreenMetrics DeviceServices::screenMetrics()
{
    if (state().metrics)
        return *state().metrics;
    ScreenMetrics m;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const qreal ratio = screen->devicePixelRatio();
        // Qt gives the size in device-independent pixels, and the ratio turns it into real ones:
        // 1280 x 720 at 1.5 becomes 1920 x 1080. Fractions are cut off. Without a screen the
        // defaults of ScreenMetrics stand.
        m.width = int(screen->size().width() * ratio);
        m.height = int(screen->size().height() * ratio);
        m.dpi = screen->physicalDotsPerInch() * ratio;
    }
    return m;
}

std::unique_ptr<VideoPlayerService> DeviceServices::makeVideoPlayer(QVideoSink *frames, QAudioOutput *sound)
{
    // An installed factory has the last word: if it returns null, the media library is not tried.
    if (state().videoPlayers)
        return state().videoPlayers(frames, sound);
    MediaLibrary *library = MediaLibrary::get();
    return library ? library->makeVideoPlayer(frames, sound) : nullptr;
}

void DeviceServices::setVideoPlayerFactory(VideoPlayerFactory factory) { state().videoPlayers = std::move(factory); }
void DeviceServices::setUrlOpener(std::unique_ptr<UrlOpener> opener) { state().urlOpener = std::move(opener); }
void DeviceServices::setShareSheet(std::unique_ptr<ShareSheet> sheet) { state().shareSheet = std::move(sheet); }
void DeviceServices::setPdfViewRequest(std::unique_ptr<PdfViewRequest> request) { state().pdfView = std::move(request); }
void DeviceServices::setLocation(std::unique_ptr<LocationService> location) { state().location = std::move(location); }
void DeviceServices::setScreenMetrics(std::optional<ScreenMetrics> metrics) { state().metrics = metrics; }

void DeviceServices::resetToDesktop()
{
    state().urlOpener = std::make_unique<DesktopUrlOpener>();
    state().shareSheet = std::make_unique<DesktopShareSheet>();
    state().pdfView = std::make_unique<DesktopPdfViewRequest>();
    state().location.reset();
    state().metrics.reset();
    // An empty factory sends makeVideoPlayer back to the media library.
    state().videoPlayers = nullptr;
}

bool UrlOpener::isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host test refuses text that has the right scheme but names no server.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool UrlOpener::openWebAddress(const QString &address)
{
    // Checked here in the base class, so the rule holds for whichever opener is installed, before
    // its own open is reached.
    if (!isWebAddress(address)) {
        Log::write(QStringLiteral("Refused to open address: ") + address);
        return false;
    }
    return open(address);
}

bool DesktopUrlOpener::isAllowedAddress(const QString &address)
{
    // Web addresses pass first; tel and mailto carry no host and would fail that test, so they are
    // matched by scheme at the end.
    if (isWebAddress(address))
        return true;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid())
        return false;
    // A folder of the device's own, for the file manager; never a file, which
    // the desktop's handler might run.
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
    return scheme == QLatin1String("tel") || scheme == QLatin1String("mailto");
}

bool DesktopUrlOpener::open(const QString &address)
{
    if (!isAllowedAddress(address)) {
        Log::write(QStringLiteral("Refused to open address: ") + address);
        return false;
    }
    // Full encoding turns spaces and non-ASCII characters into percent codes, so the handler gets
    // one plain ASCII argument.
    return startHandler(QUrl(address).toString(QUrl::FullyEncoded));
}

bool DesktopShareSheet::share(const QString &text, const QString &title, const QStringList &files)
{
    // The desktop has no share sheet: an e-mail draft with the files attached.
    for (const QString &file : files) {
        // All files are checked before anything starts, so one missing file cancels the whole
        // share and no draft opens with part of the attachments.
        if (!QFileInfo(file).isFile()) {
            Log::write(QStringLiteral("Nothing shared: no file ") + file);
            return false;
        }
    }
    const QString mailer = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (mailer.isEmpty()) {
        Log::write(QStringLiteral("No desktop e-mail program to share: ") + title);
        return false;
    }
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), title, QStringLiteral("--body"), text};
    // Each file adds an option and its path: two files make 5 + 4 = 9 arguments. An absolute path
    // starts with "/", so a file name beginning with "-" is not taken for an option.
    for (const QString &file : files)
        arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    if (!QProcess::startDetached(mailer, arguments)) {
        Log::write(QStringLiteral("Could not start the desktop e-mail program to share: ") + title);
        return false;
    }
    Log::write(QStringLiteral("Share: ") + title);
    return true;
}

bool DesktopPdfViewRequest::view(const QString &localPath)
{
    if (!QFileInfo(localPath).isFile()) {
        Log::write(QStringLiteral("No such document: ") + localPath);
        return false;
    }
    // Goes straight to the handler, because DesktopUrlOpener refuses file addresses that are not
    // folders. Building the address with fromLocalFile keeps a "#" in the name from being read as
    // the start of a fragment.
    return startHandler(QUrl::fromLocalFile(localPath).toString());
}

} // namespace tvx
