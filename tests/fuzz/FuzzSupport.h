#pragma once

// Shared by the fuzz targets: the input as text, quiet logging, and the checks
// whose failure libFuzzer keeps as a finding.

#include "DataFolder.h"
#include "JsonSerializer.h"
#include "Log.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tvxfuzz {

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size) { return QString::fromUtf8(bytes(data, size)); }

// Log lines would drown libFuzzer's output, and the in-memory copy would grow
// over millions of inputs. The data folder is a private temporary one.
inline void quietStart()
{
    tvx::Log::setStderrEnabled(false);
    tvx::DataFolder::setRoot(QDir::tempPath() + QStringLiteral("/tervoxa-fuzz-data"));
}

inline void afterInput() { tvx::Log::clearCapture(); }

// A record read back from what it was written as must write the same text again.
template <tvx::json::Record R>
void checkRoundTrip(const R &record)
{
    const QString once = tvx::json::toJson(record);
    const auto again = tvx::json::fromJson<R>(once);
    check(again.has_value(), "a written record does not read back");
    check(tvx::json::toJson(*again) == once, "a record changes when written and read again");
}

// A path built from remote segments must be the plain join under the data folder.
inline void checkInsideDataFolder(const QString &path, const QStringList &segments)
{
    const QString expected = tvx::DataFolder::root() + QLatin1Char('/') + segments.join(QLatin1Char('/'));
    check(path == expected, "a data-folder path is not the plain join of its segments");
    check(QDir::cleanPath(path) == path, "a data-folder path holds . or .. segments");
    check(tvx::DataFolder::isInside(path), "a data-folder path lies outside the data folder");
    for (const QString &segment : segments)
        check(!segment.isEmpty() && !segment.contains(QLatin1Char('/')) && !segment.contains(QLatin1Char('\\'))
                  && !segment.contains(QChar(0)) && segment != QLatin1String(".") && segment != QLatin1String(".."),
              "an unsafe name reached a data-folder path");
}

} // namespace tvxfuzz

// Each target defines only LLVMFuzzerTestOneInput; this sets up the process.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    tvxfuzz::quietStart();
    return 0;
}
