#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tvx {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct BlockingResponse
{
    bool answered = false; // false: no answer at all (or the time-out)
    int status = 0;
    QByteArray body;       // also the body of error answers
    QByteArray contentType;
    QString errorText;
    HeaderList headers;    // of the last answer, as sent

    // The value of header `name` (any case), empty when it was not sent.
    QByteArray header(const QByteArray &name) const;
    // The body of a 200 answer as text. Nothing for any other: no answer (its
    // error logged), an error status (logged as logFailedAnswer does) or
    // another success status.
    std::optional<QString> okText() const;
};

// A request that holds the calling thread until answered, bounded by the
// BlockingTimeoutSeconds setting.
class BlockingHttp
{
public:
    static BlockingResponse request(const QByteArray &method, const QString &url,
                                    const HeaderList &headers = {}, const QByteArray &body = {});

    // The two debug-log lines of an answer that carries no usable result:
    // "Request failed, Response Code : <status> \nResponse Message : ", then its
    // body, redacted and cut to kLoggedBodyChars characters. An answer that may
    // echo people's names, addresses or texts (the help desk's) has only its
    // size and its "errorCode" logged instead of the body.
    enum class Body { Shown, SizeOnly };
    static void logFailedAnswer(const BlockingResponse &response, Body body = Body::Shown);
    static constexpr int kLoggedBodyChars = 300;
};

} // namespace tvx
