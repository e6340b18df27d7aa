#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "LibraryFunctions.h"

#include <functional>

namespace tvx::curl {

// Options every handle shares: only http and https, certificates verified,
// at most 5 redirects and none from https to http, and the stall limit: less
// than kStallBytesPerSecond for StallTimeoutSeconds ends the transfer.
constexpr long kStallBytesPerSecond = 16;
void applyCommonOptions(CURL *easy, const QByteArray &url);
void applyCommonOptions(CURL *easy, const QByteArray &url, long stallSeconds);
// libcurl, opened and initialised at the first call; null when it cannot be
// loaded. The rest of this file is for transfers it started.
const CurlFunctions *open();

// Collects the body up to a cap, the status line and the content type.
struct Sink
{
    QByteArray body;
    QByteArray statusLine;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers; // of the last answer
    qint64 cap = 0;
    qint64 received = 0; // body bytes taken so far
    bool overCap = false;
    qint64 contentLength = -1; // the answer's Content-Length, -1 when not given
    // When set, the body goes here piece by piece instead of into `body`;
    // returning false cuts the transfer.
    std::function<bool(const char *, qsizetype)> stream;

    static size_t onBody(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    void attach(CURL *easy);
};

QString errorText(CURLcode code, const char *detail, const Sink &sink);
QString httpErrorText(long status, const QByteArray &statusLine);

} // namespace tvx::curl
