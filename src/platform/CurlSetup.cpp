/*
 * Prepares libcurl transfers and gathers their answers. A caller first needs a non-null result
 * from open(), then applies the common options to its handle and attaches a Sink, whose callbacks
 * fill in headers and body while the transfer runs. Afterwards the error functions turn the
 * outcome into text.
 */
#include "CurlSetup.h"

#include "Settings.h"

namespace tvx::curl {

const CurlFunctions *open()
{
    // The static is initialised once, even with several threads calling. A failed load is
    // remembered too, so later calls return null without another try.
    static const CurlFunctions *const library = [] () -> const CurlFunctions * {
        const CurlFunctions &lib = CurlFunctions::get();
        if (!lib.loaded)
            return nullptr;
        lib.global_init(CURL_GLOBAL_DEFAULT);
        return &lib;
    }();
    return library;
}

void applyCommonOptions(CURL *easy, const QByteArray &url)
{
    applyCommonOptions(easy, url, Settings::instance().stallTimeoutSeconds());
}

void applyCommonOptions(CURL *easy, const QByteArray &url, long stall)
{
    const CurlFunctions &lib = CurlFunctions::get();
    lib.easy_setopt(easy, CURLOPT_URL, url.constData());
    lib.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A chain that starts on https stays on https.
    const bool secure = url.left(8).toLower() == "https://";
    lib.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    lib.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    lib.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    lib.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(easy, CURLOPT_USERAGENT, "Tervoxa/0.1");
    lib.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Nothing waits forever: a host that accepts and stays silent, or drips a
    // byte a second, is given up after the stall limit; a slow but moving
    // download goes on.
    lib.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, stall);
    // The two settings work together: with a stall of 30, a transfer below 16 bytes a second for
    // 30 seconds is ended.
    lib.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    lib.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall);
}

size_t Sink::onBody(char *data, size_t size, size_t count, void *self)
{
    auto *sink = static_cast<Sink *>(self);
    const size_t n = size * count;
    // The cap holds for a streamed body too: an endless answer is cut off.
    if (sink->cap > 0 && sink->received + qint64(n) > sink->cap) {
        sink->overCap = true;
        return 0; // aborts the transfer
    }
    sink->received += qint64(n);
    // Any count other than n makes libcurl end the transfer, so 0 passes on the stream's refusal.
    if (sink->stream)
        return sink->stream(data, qsizetype(n)) ? n : 0;
    sink->body.append(data, qsizetype(n));
    return n;
}

size_t Sink::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *sink = static_cast<Sink *>(self);
    const size_t n = size * count;
    // libcurl hands over one header line per call; trimming removes its line end.
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new answer (after a redirect or a 100 Continue) starts afresh.
        sink->statusLine = line;
        sink->contentType.clear();
        sink->contentLength = -1;
        sink->headers.clear();
        return n;
    }
    if (line.toLower().startsWith("content-length:")) {
        bool ok = false;
        // 15 is the length of "content-length:". A value that is negative or no number counts as
        // not given.
        const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
        sink->contentLength = ok && length >= 0 ? length : -1;
    }
    if (line.toLower().startsWith("content-type:"))
        sink->contentType = line.mid(13).trimmed();
    // The first colon splits the line, so colons inside a value survive. Repeated headers stay
    // separate entries, and the blank closing line is skipped.
    if (const qsizetype colon = line.indexOf(':'); colon > 0)
        sink->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return n;
}

// libcurl keeps the raw pointer, so the Sink must neither move nor die before the transfer ends.
// Set cap before this call.
void Sink::attach(CURL *easy)
{
    const CurlFunctions &lib = CurlFunctions::get();
    lib.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink::onBody);
    lib.easy_setopt(easy, CURLOPT_WRITEDATA, this);
    lib.easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Sink::onHeader);
    lib.easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Lets libcurl refuse a too large announced size early; onBody still covers answers that
    // announce none.
    if (cap > 0)
        lib.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(cap));
}

QString errorText(CURLcode code, const char *detail, const Sink &sink)
{
    // Checked first, because an abort from onBody reaches libcurl's code merely as a write error.
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("Answer larger than the limit of %1 bytes").arg(sink.cap);
    QString text = QString::fromUtf8(CurlFunctions::get().easy_strerror(code));
    if (detail && *detail)
        text += QStringLiteral(": ") + QString::fromUtf8(detail).trimmed();
    return text;
}

QString httpErrorText(long status, const QByteArray &statusLine)
{
    if (!statusLine.isEmpty())
        return QString::fromLatin1(statusLine);
    return QStringLiteral("HTTP/1.1 %1").arg(status);
}

} // namespace tvx::curl
