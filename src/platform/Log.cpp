#include "Log.h"

#include "TextRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <mutex>

namespace tvx {

namespace {

// Workers log too: every access to the state holds the mutex.
struct LogState
{
    std::mutex mutex;
    bool toStderr = true;
    std::unique_ptr<QFile> file;
    QStringList secrets;
    QList<QRegularExpression> secretPatterns; // one per secret
    QStringList capture;
};

LogState &state()
{
    static LogState s;
    return s;
}

// Matches `secret` however much of it an address percent-encodes: an encoder
// may leave "+" or "/" as they are and write "%3D" or "%3d" for "=", so each
// character may appear literally or as its %XX bytes in either case.
QRegularExpression secretPattern(const QString &secret)
{
    auto hexDigit = [](int v) {
        const QChar c = QChar::fromLatin1("0123456789ABCDEF"[v]);
        return c.isDigit() ? QString(c) : QStringLiteral("[%1%2]").arg(c, c.toLower());
    };
    QString pattern;
    for (const char32_t cp : secret.toUcs4()) {
        const QString literal = QString::fromUcs4(&cp, 1);
        QString encoded;
        for (const char byte : literal.toUtf8())
            encoded += QLatin1Char('%') + hexDigit(uchar(byte) >> 4) + hexDigit(uchar(byte) & 0xF);
        pattern += QStringLiteral("(?:%1|%2)").arg(QRegularExpression::escape(literal), encoded);
    }
    return QRegularExpression(pattern);
}

} // namespace

namespace {
QString redactLocked(LogState &s, QString text)
{
    // A lone surrogate would stop the secret patterns from matching; the sinks
    // could not show it anyway.
    text = withoutLoneSurrogates(text);
    for (const QRegularExpression &pattern : std::as_const(s.secretPatterns))
        text.replace(pattern, QStringLiteral("[redacted]"));
    return text;
}
} // namespace

QString Log::redact(QString text)
{
    LogState &s = state();
    std::lock_guard lock(s.mutex);
    return redactLocked(s, std::move(text));
}

void Log::write(const QString &rawLine)
{
    LogState &s = state();
    std::lock_guard lock(s.mutex);
    const QString line = redactLocked(s, rawLine);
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

void Log::setStderrEnabled(bool enabled)
{
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}

bool Log::setFile(const QString &path)
{
    LogState &s = state();
    std::lock_guard lock(s.mutex);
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
    std::lock_guard lock(state().mutex);
    // Very short values would blank out ordinary words; secrets are long.
    if (secret.size() >= 6 && !state().secrets.contains(secret)) {
        state().secrets.append(secret);
        state().secretPatterns.append(secretPattern(secret));
    }
}

void Log::clearSecrets()
{
    std::lock_guard lock(state().mutex);
    state().secrets.clear();
    state().secretPatterns.clear();
}

QStringList Log::captured()
{
    std::lock_guard lock(state().mutex);
    return state().capture;
}

void Log::clearCapture()
{
    std::lock_guard lock(state().mutex);
    state().capture.clear();
}

bool Log::contains(const QString &line)
{
    std::lock_guard lock(state().mutex);
    return state().capture.contains(line);
}

int Log::count(const QString &line)
{
    std::lock_guard lock(state().mutex);
    return int(state().capture.count(line));
}

bool Log::containsPart(const QString &fragment)
{
    std::lock_guard lock(state().mutex);
    for (const QString &l : std::as_const(state().capture))
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace tvx
