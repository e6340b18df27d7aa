/*
 * Performs one HTTP request with libcurl on the calling thread and turns the outcome into a
 * BlockingResponse. Each request gets its own easy handle, set up, performed and released inside
 * request(), with the size cap and time-out read from the settings. Failures are returned as
 * errorText rather than thrown; okText() then reduces a response to its text or nothing and logs
 * the failures.
 */
#include "BlockingHttp.h"

#include "CurlSetup.h"
#include "Log.h"
#include "Settings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tvx {

BlockingResponse BlockingHttp::request(const QByteArray &method, const QString &url, const HeaderList &headers,
                                       const QByteArray &body)
{
    BlockingResponse response;
    const CurlFunctions *lib = curl::open();
    if (!lib) {
        response.errorText = QStringLiteral("libcurl could not be loaded");
        return response;
    }
    CURL *easy = lib->easy_init();
    if (!easy) {
        response.errorText = QStringLiteral("Could not start the request");
        return response;
    }
    const QByteArray u = url.toUtf8();
    curl::applyCommonOptions(easy, u);
    curl::Sink sink;
    sink.cap = Settings::instance().maxBodyBytes();
    sink.attach(easy);
    // libcurl writes its message here during the transfer, so the buffer has to live until the
    // handle is cleaned up.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    lib->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    lib->easy_setopt(easy, CURLOPT_TIMEOUT, long(Settings::instance().blockingTimeoutSeconds()));

    curl_slist *list = nullptr;
    // libcurl copies each string it appends, so the temporary joined here may go at once.
    for (const auto &[name, value] : headers)
        list = lib->slist_append(list, (name + ": " + value).constData());
    if (list)
        lib->easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    const QByteArray verb = method.toUpper();
    if (verb == "GET") {
        lib->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (verb == "HEAD") {
        // A HEAD answer announces a length it never sends: don't wait for it.
        lib->easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (verb != "POST")
            lib->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.constData());
        // A PUT with a body is sent as a POST renamed by CUSTOMREQUEST; a DELETE without one
        // changes the verb only. A POST comes here even when empty, so that it sends a body of
        // length 0.
        if (verb == "POST" || !body.isEmpty()) {
            lib->easy_setopt(easy, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying the bytes; `body` stays alive until the
            // transfer below has ended.
            lib->easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
            lib->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        }
    }

    const CURLcode code = lib->easy_perform(easy);
    long status = 0;
    lib->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // CURLE_OK means that the exchange completed, not that it succeeded: a 404 is answered too,
    // with its body kept and errorText set.
    if (code == CURLE_OK) {
        response.answered = true;
        response.status = int(status);
        response.body = std::move(sink.body);
        response.contentType = sink.contentType;
        response.headers = std::move(sink.headers);
        if (status >= 400)
            response.errorText = curl::httpErrorText(status, sink.statusLine);
    } else {
        response.errorText = curl::errorText(code, errorBuffer, sink);
    }
    // The handle uses the list during the transfer, so it is freed only afterwards.
    if (list)
        lib->slist_free_all(list);
    lib->easy_cleanup(easy);
    return response;
}

QByteArray BlockingResponse::header(const QByteArray &name) const
{
    // The first match wins when a header was sent more than once.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

std::optional<QString> BlockingResponse::okText() const
{
    if (!answered) {
        Log::write(errorText);
        return std::nullopt;
    }
    if (status >= 400) {
        BlockingHttp::logFailedAnswer(*this);
        return std::nullopt;
    }
    // A 204, for example, gives nothing and leaves no log line.
    if (status != 200)
        return std::nullopt;
    return QString::fromUtf8(body);
}

void BlockingHttp::logFailedAnswer(const BlockingResponse &response, Body shown)
{
    Log::write(QStringLiteral("Request failed, Response Code : ") + QString::number(response.status)
               + QStringLiteral(" \nResponse Message : "));
    if (shown == Body::SizeOnly) {
        QString line = QStringLiteral("%1 bytes").arg(response.body.size());
        // A body that is not a JSON object, or has no such string, yields an empty code, and only
        // the size is logged.
        const QString code = QJsonDocument::fromJson(response.body).object().value(QLatin1String("errorCode")).toString();
        if (!code.isEmpty())
            line += QStringLiteral(", errorCode ") + code.left(64);
        Log::write(line);
        return;
    }
    // Redacted first, so that a cut never leaves part of a secret to be shown.
    QString body = Log::redact(QString::fromUtf8(response.body));
    // With a limit of 300, a redacted text of 1000 characters is logged as its first 300 and "
    // [700 more characters]".
    if (body.size() > kLoggedBodyChars)
        body = body.left(kLoggedBodyChars) + QStringLiteral(" [%1 more characters]").arg(body.size() - kLoggedBodyChars);
    Log::write(body);
}

} // namespace tvx
