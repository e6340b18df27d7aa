#include "Log.h"

#include "TextRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <vector>
#include <mutex>

namespace tvx {

namespace {

// Workers log too: every access to the state holds the mutex.
struct LogState
{
    std::mutex mutex;
    bool toStderr = true;
    std::unique_ptr<QFile> file;
    std::vector<std::unique_ptr<QFile>> extraFiles; // the tour's copy beside --log
    QStringList secrets;
    QList<QRegularExpression> secretPatterns; // one per secret
    QStringList capture;
    int captureLimit = Log::kDefaultCaptureLines;
};

LogState &state()
{
    static LogState s;
    return s;
}

// Matches `secret` in every spelling that reaches the log: each character as
// it is, percent-encoded (an encoder may leave "+" or "/" as they are), or
// JSON-escaped ("\u002B", "\/", "\""), and the whole in any letter case (a
// server that echoes a request may upper- or lower-case it).
QRegularExpression secretPattern(const QString &secret)
{
    auto hex = [](uint v, int width) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')); };
    QString pattern;
    for (const char32_t cp : secret.toUcs4()) {
        const QString literal = QString::fromUcs4(&cp, 1);
        QStringList spellings{QRegularExpression::escape(literal)};
        QString encoded;
        for (const char byte : literal.toUtf8())
            encoded += QLatin1Char('%') + hex(uchar(byte), 2);
        spellings.append(encoded);
        QString escaped;
        for (const QChar unit : literal)
            escaped += QStringLiteral("\\\\u") + hex(unit.unicode(), 4);
        spellings.append(escaped);
        // JSON's two-character escapes, "\/" among them.
        static const QHash<char32_t, char> shortEscapes{{U'"', '"'},  {U'\\', '\\'}, {U'/', '/'}, {U'\b', 'b'},
                                                        {U'\f', 'f'}, {U'\n', 'n'},   {U'\r', 'r'}, {U'\t', 't'}};
        if (const auto e = shortEscapes.constFind(cp); e != shortEscapes.constEnd())
            spellings.append(QRegularExpression::escape(QStringLiteral("\\") + QLatin1Char(*e)));
        pattern += QStringLiteral("(?:%1)").arg(spellings.join(QLatin1Char('|')));
    }
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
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
    if (s.captureLimit >= 0 && s.capture.size() > s.captureLimit)
        s.capture.removeFirst();
    const QByteArray utf8 = line.toUtf8();
    if (s.toStderr) {
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        std::fputc('\n', stderr);
    }
    auto toFile = [&utf8](QFile &f) {
        f.write(utf8);
        f.write("\n", 1);
        f.flush();
    };
    if (s.file)
        toFile(*s.file);
    for (const auto &f : s.extraFiles)
        toFile(*f);
}

void Log::setStderrEnabled(bool enabled)
{
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}

namespace {
std::unique_ptr<QFile> openForAppend(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append))
        return nullptr;
    return f;
}
} // namespace

bool Log::setFile(const QString &path)
{
    LogState &s = state();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    s.extraFiles.clear();
    if (path.isEmpty())
        return true;
    s.file = openForAppend(path);
    return s.file != nullptr;
}

bool Log::addFile(const QString &path)
{
    LogState &s = state();
    std::lock_guard lock(s.mutex);
    auto f = openForAppend(path);
    if (!f)
        return false;
    s.extraFiles.push_back(std::move(f));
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

void Log::setCaptureLimit(int lines)
{
    std::lock_guard lock(state().mutex);
    state().captureLimit = lines;
    while (lines >= 0 && state().capture.size() > lines)
        state().capture.removeFirst();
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
