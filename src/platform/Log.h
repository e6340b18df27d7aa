#pragma once

#include <QString>
#include <QStringList>

namespace tvx {

// The debug log: single lines of text, no levels. Sinks are stderr, optional
// files, and an in-memory capture that tests (and the tour) read: the last
// kDefaultCaptureLines lines unless a test lifts the limit. Registered secrets
// are replaced before a line reaches any sink. Callable from any thread.
class Log
{
public:
    static void write(const QString &line);

    static void setStderrEnabled(bool enabled);
    static bool setFile(const QString &path);   // the file sink; an empty path closes every file sink
    static bool addFile(const QString &path);   // one more file sink beside it
    static void addSecret(const QString &secret);
    static void clearSecrets();

    static QString redact(QString text);

    static constexpr int kDefaultCaptureLines = 2000;
    static void setCaptureLimit(int lines); // -1: keep every line (tests)
    static QStringList captured();
    static void clearCapture();
    static bool contains(const QString &line);        // a captured line equal to `line`
    static int count(const QString &line);
    static bool containsPart(const QString &fragment); // a captured line holding `fragment`
};

} // namespace tvx
