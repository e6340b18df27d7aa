#include "Http.h"

#include "CurlSetup.h"
#include "Settings.h"

#include <QStringDecoder>
#include <QUrl>

#include <vector>

namespace tvx {

struct HttpTransfer
{
    std::shared_ptr<HttpRequest> request;
    CURL *easy = nullptr;
    curl::Sink sink;
    QByteArray url;
    QByteArray postBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~HttpTransfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
    }

    void finish(CURLcode code)
    {
        HttpRequest &r = *request;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r.m_contentType = sink.contentType;
        r.m_statusLine = sink.statusLine;
        r.m_reportedSize = sink.contentLength;
        if (code != CURLE_OK) {
            // Like the blocking handle: a failed transfer has no status, even
            // when it was cut off by the cap after the headers had come.
            r.m_outcome = HttpOutcome::NetworkError;
            r.m_status = 0;
            r.m_error = curl::errorText(code, errorBuffer, sink);
            return;
        }
        r.m_status = int(status);
        r.m_body = std::move(sink.body);
        if (status >= 400) {
            r.m_outcome = HttpOutcome::HttpError;
            r.m_error = curl::httpErrorText(status, sink.statusLine);
        } else {
            r.m_outcome = HttpOutcome::Success;
        }
    }
};

namespace {

struct MultiState
{
    CURLM *multi = nullptr;
    std::vector<std::unique_ptr<HttpTransfer>> transfers;

    MultiState()
    {
        curl::ensureGlobalInit();
        multi = curl_multi_init();
    }
    ~MultiState()
    {
        for (auto &t : transfers)
            curl_multi_remove_handle(multi, t->easy);
        transfers.clear();
        curl_multi_cleanup(multi);
    }
};

MultiState &state()
{
    static MultiState s;
    return s;
}

} // namespace

std::shared_ptr<HttpRequest> Http::start(const QString &url, const QByteArray *postBody,
                                         BodyWriter writer)
{
    auto request = std::make_shared<HttpRequest>();
    request->m_url = url;
    auto t = std::make_unique<HttpTransfer>();
    t->request = request;
    t->url = url.toUtf8();
    t->easy = curl_easy_init();
    t->sink.cap = Settings::instance().maxBodyBytes();
    if (writer) {
        t->sink.cap = 0;
        HttpTransfer *self = t.get();
        t->sink.stream = [self, writer = std::move(writer)](const char *data, qsizetype n) {
            HttpRequest &r = *self->request;
            r.m_received += n;
            r.m_reportedSize = self->sink.contentLength;
            return writer(data, n);
        };
    }
    curl::applyCommonOptions(t->easy, t->url);
    t->sink.attach(t->easy);
    curl_easy_setopt(t->easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
    if (postBody) {
        t->postBody = *postBody;
        curl_easy_setopt(t->easy, CURLOPT_POST, 1L);
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->postBody.constData());
        curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->postBody.size()));
    }
    MultiState &s = state();
    if (curl_multi_add_handle(s.multi, t->easy) != CURLM_OK) {
        request->m_outcome = HttpOutcome::NetworkError;
        request->m_error = QStringLiteral("Could not start the request");
        return request;
    }
    s.transfers.push_back(std::move(t));
    // Start connecting now rather than a frame later.
    int running = 0;
    curl_multi_perform(s.multi, &running);
    return request;
}

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray charset;
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset="))
            charset = p.mid(8).trimmed().replace('"', "").toLower();
    }
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(body);
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromUtf8(body);
    return decoder.decode(body);
}

QByteArray encodeForm(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QString HttpRequest::text() const { return decodeBody(m_body, m_contentType); }

std::optional<QByteArray> HttpRequest::bytes() const
{
    if (m_outcome != HttpOutcome::Success)
        return std::nullopt;
    return m_body;
}

QImage HttpRequest::image() const
{
    if (m_outcome != HttpOutcome::Success)
        return QImage();
    return QImage::fromData(m_body);
}

std::shared_ptr<HttpRequest> Http::get(const QString &url) { return start(url, nullptr); }

std::shared_ptr<HttpRequest> Http::getStreamed(const QString &url, BodyWriter writer)
{
    return start(url, nullptr, std::move(writer));
}

std::shared_ptr<HttpRequest> Http::postForm(const QString &url, const FormFields &fields)
{
    const QByteArray body = encodeForm(fields);
    return start(url, &body);
}

void Http::poll()
{
    MultiState &s = state();
    if (s.transfers.empty())
        return;
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int queued = 0;
    while (CURLMsg *msg = curl_multi_info_read(s.multi, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        void *priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        static_cast<HttpTransfer *>(priv)->finish(msg->data.result);
    }
    // Drop finished transfers and those no caller holds any more.
    for (auto it = s.transfers.begin(); it != s.transfers.end();) {
        HttpTransfer &t = **it;
        if (t.request->isDone() || t.request.use_count() == 1) {
            curl_multi_remove_handle(s.multi, t.easy);
            it = s.transfers.erase(it);
        } else {
            ++it;
        }
    }
}

int Http::inFlight() { return int(state().transfers.size()); }

void Http::cancelAll()
{
    MultiState &s = state();
    for (auto &t : s.transfers)
        curl_multi_remove_handle(s.multi, t->easy);
    s.transfers.clear();
}

} // namespace tvx
