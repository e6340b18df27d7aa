#pragma once

#include <QString>
#include <QStringList>

namespace tvx {

// The debug log: single lines of text, no levels. Sinks are stderr, optional
// files, and an in-memory capture for those that read the log back (tests and
// the tour), off until one of them sets its limit: the app itself keeps no
// copy. Registered secrets are replaced before a line reaches any sink.
// Callable from any thread.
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
    // The last `lines` lines are kept; 0 (the default): none; -1: every line (tests).
    static void setCaptureLimit(int lines);
    static QStringList captured();
    static void clearCapture();
    static bool contains(const QString &line);        // a captured line equal to `line`
    static int count(const QString &line);
    static bool containsPart(const QString &fragment); // a captured line holding `fragment`
};

} // namespace tvx
