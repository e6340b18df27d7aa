#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace tvx {

namespace {

struct LogState
{
    bool toStderr = true;
    std::unique_ptr<QFile> file;
    QStringList secrets;
    QStringList capture;
};

LogState &state()
{
    static LogState s;
    return s;
}

} // namespace

QString Log::redact(QString text)
{
    for (const QString &secret : std::as_const(state().secrets)) {
        text.replace(secret, QStringLiteral("[redacted]"));
        // Secrets also travel percent-encoded inside logged addresses.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        if (encoded != secret)
            text.replace(encoded, QStringLiteral("[redacted]"));
    }
    return text;
}

void Log::write(const QString &rawLine)
{
    LogState &s = state();
    const QString line = redact(rawLine);
    s.capture.append(line);
    const QByteArray utf8 = line.toUtf8();
    if (s.toStderr) {
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        s.file->write(utf8);
        s.file->write("\n", 1);
        s.file->flush();
    }
}

void Log::setStderrEnabled(bool enabled) { state().toStderr = enabled; }

bool Log::setFile(const QString &path)
{
    LogState &s = state();
    s.file.reset();
    if (path.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    s.file = std::move(f);
    return true;
}

void Log::addSecret(const QString &secret)
{
    // Very short values would blank out ordinary words; secrets are long.
    if (secret.size() >= 6 && !state().secrets.contains(secret))
        state().secrets.append(secret);
}

void Log::clearSecrets() { state().secrets.clear(); }

QStringList Log::captured() { return state().capture; }
void Log::clearCapture() { state().capture.clear(); }
bool Log::contains(const QString &line) { return state().capture.contains(line); }
int Log::count(const QString &line) { return int(state().capture.count(line)); }

bool Log::containsPart(const QString &fragment)
{
    for (const QString &l : std::as_const(state().capture))
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace tvx
