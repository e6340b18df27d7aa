#include "Log.h"

#include "TextRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tvx {

namespace {

// What a text spells, as the log's redaction reads it. A character may stand
// as it is, in any letter case (a server that echoes a request may upper- or
// lower-case it), or encoded: percent-encoded ("%2B", UTF-8 bytes for other
// scripts, "+" for a blank as in a form), JSON-escaped ("\u002B", "\/", "\"")
// or as an HTML character reference ("&quot;", "&#34;", "&#x22;"). The
// characters of an encoding may be encoded once more: an escaped text that
// was then percent-encoded ("%5C%22"), or a JSON text inside a JSON string
// ("\\\""). Each position of the text gets every character that a stretch
// starting there spells, with where the stretch ends; a secret is then found
// by following them, so the cost grows with the text and never with the
// ways a text could be split.
struct Spelled
{
    char32_t c; // case-folded
    qsizetype end;
};

class Spellings
{
public:
    explicit Spellings(const QString &text)
    {
        Level raw;
        for (qsizetype p = 0; p < text.size(); ++p) {
            char32_t c = text[p].unicode();
            qsizetype width = 1;
            if (QChar::isHighSurrogate(c) && p + 1 < text.size() && text[p + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[p], text[p + 1]);
                width = 2;
            }
            raw.add({QChar::toCaseFolded(c), p + width});
            raw.close();
        }
        const Level once = withDecoded(raw);
        m_level = withDecoded(once);
    }

    // The characters spelled from `p` on.
    std::pair<const Spelled *, const Spelled *> at(qsizetype p) const { return m_level.at(p); }

private:
    struct Level
    {
        std::vector<Spelled> spelled;
        std::vector<qsizetype> first{0}; // spelled[first[p]] .. spelled[first[p + 1]] start at p

        void add(Spelled s)
        {
            for (qsizetype i = first.back(); i < qsizetype(spelled.size()); ++i)
                if (spelled[i].c == s.c && spelled[i].end == s.end)
                    return;
            spelled.push_back(s);
        }
        void close() { first.push_back(qsizetype(spelled.size())); }
        std::pair<const Spelled *, const Spelled *> at(qsizetype p) const
        {
            if (p + 1 >= qsizetype(first.size()))
                return {nullptr, nullptr};
            return {spelled.data() + first[p], spelled.data() + first[p + 1]};
        }
    };

    static int hexValue(char32_t c)
    {
        if (c >= '0' && c <= '9')
            return int(c - '0');
        if (c >= 'a' && c <= 'f')
            return int(c - 'a' + 10);
        return -1;
    }

    // Calls `f(value, end)` for each run of `digits` hex digits from `p` on.
    template<typename F>
    static void hexRun(const Level &from, qsizetype p, int digits, uint value, F &&f)
    {
        if (digits == 0) {
            f(value, p);
            return;
        }
        for (auto [s, e] = from.at(p); s != e; ++s)
            if (const int v = hexValue(s->c); v >= 0)
                hexRun(from, s->end, digits - 1, value * 16 + uint(v), f);
    }

    // "%HH" from `p` on: each byte and where it ends.
    template<typename F>
    static void percentByte(const Level &from, qsizetype p, F &&f)
    {
        for (auto [s, e] = from.at(p); s != e; ++s)
            if (s->c == '%')
                hexRun(from, s->end, 2, 0, f);
    }

    // The rest of a UTF-8 sequence: `left` continuation bytes.
    template<typename F>
    static void utf8Rest(const Level &from, qsizetype p, int left, char32_t value, F &&f)
    {
        if (left == 0) {
            f(value, p);
            return;
        }
        percentByte(from, p, [&](uint byte, qsizetype end) {
            if ((byte & 0xC0) == 0x80)
                utf8Rest(from, end, left - 1, (value << 6) | (byte & 0x3F), f);
        });
    }

    // Digits of a character reference up to its ";".
    template<typename F>
    static void referenceDigits(const Level &from, qsizetype p, bool hex, int left, char32_t value, bool any, F &&f)
    {
        for (auto [s, e] = from.at(p); s != e; ++s) {
            if (s->c == ';' && any) {
                f(value, s->end);
                continue;
            }
            const int v = hex ? hexValue(s->c) : (s->c >= '0' && s->c <= '9' ? int(s->c - '0') : -1);
            if (v >= 0 && left > 0)
                referenceDigits(from, s->end, hex, left - 1, value * (hex ? 16 : 10) + char32_t(v), true, f);
        }
    }

    // A named reference's letters up to its ";".
    template<typename F>
    static void referenceName(const Level &from, qsizetype p, QString name, F &&f)
    {
        static const QHash<QString, char32_t> names{{QStringLiteral("quot"), U'"'},
                                                    {QStringLiteral("amp"), U'&'},
                                                    {QStringLiteral("lt"), U'<'},
                                                    {QStringLiteral("gt"), U'>'},
                                                    {QStringLiteral("apos"), U'\''}};
        for (auto [s, e] = from.at(p); s != e; ++s) {
            if (s->c == ';') {
                if (const auto n = names.constFind(name); n != names.constEnd())
                    f(*n, s->end);
            } else if (s->c >= 'a' && s->c <= 'z' && name.size() < 4) {
                referenceName(from, s->end, name + QChar(char16_t(s->c)), f);
            }
        }
    }

    // `from` and every character that its characters spell encoded.
    static Level withDecoded(const Level &from)
    {
        static const QHash<char32_t, char32_t> shortEscapes{{U'"', U'"'},  {U'\\', U'\\'}, {U'/', U'/'},
                                                            {U'b', U'\b'}, {U'f', U'\f'},  {U'n', U'\n'},
                                                            {U'r', U'\r'}, {U't', U'\t'}};
        Level out;
        const qsizetype positions = qsizetype(from.first.size()) - 1;
        for (qsizetype p = 0; p < positions; ++p) {
            auto add = [&](char32_t c, qsizetype end) { out.add({QChar::toCaseFolded(c), end}); };
            for (auto [s, e] = from.at(p); s != e; ++s) {
                out.add(*s);
                switch (s->c) {
                case '+':
                    add(U' ', s->end);
                    break;
                case '%':
                    hexRun(from, s->end, 2, 0, [&](uint byte, qsizetype end) {
                        if (byte < 0x80)
                            add(byte, end);
                        else if ((byte & 0xE0) == 0xC0)
                            utf8Rest(from, end, 1, byte & 0x1F, add);
                        else if ((byte & 0xF0) == 0xE0)
                            utf8Rest(from, end, 2, byte & 0x0F, add);
                        else if ((byte & 0xF8) == 0xF0)
                            utf8Rest(from, end, 3, byte & 0x07, add);
                    });
                    break;
                case '\\':
                    for (auto [t, te] = from.at(s->end); t != te; ++t) {
                        if (const auto x = shortEscapes.constFind(t->c); x != shortEscapes.constEnd())
                            add(*x, t->end);
                        if (t->c != 'u')
                            continue;
                        hexRun(from, t->end, 4, 0, [&](uint unit, qsizetype end) {
                            add(unit, end);
                            if (!QChar::isHighSurrogate(unit))
                                return;
                            // A pair of escapes for a character beyond the first plane.
                            for (auto [b, be] = from.at(end); b != be; ++b) {
                                if (b->c != '\\')
                                    continue;
                                for (auto [u, ue] = from.at(b->end); u != ue; ++u)
                                    if (u->c == 'u')
                                        hexRun(from, u->end, 4, 0, [&](uint low, qsizetype lowEnd) {
                                            if (QChar::isLowSurrogate(low))
                                                add(QChar::surrogateToUcs4(char16_t(unit), char16_t(low)), lowEnd);
                                        });
                            }
                        });
                    }
                    break;
                case '&':
                    for (auto [t, te] = from.at(s->end); t != te; ++t) {
                        if (t->c == '#') {
                            referenceDigits(from, t->end, false, 7, 0, false, add);
                            for (auto [x, xe] = from.at(t->end); x != xe; ++x)
                                if (x->c == 'x')
                                    referenceDigits(from, x->end, true, 6, 0, false, add);
                        }
                    }
                    referenceName(from, s->end, QString(), add);
                    break;
                default:
                    break;
                }
            }
            out.close();
        }
        return out;
    }

    Level m_level;
};

// One secret, found in what a text spells.
class SecretSpellings
{
public:
    explicit SecretSpellings(const QString &secret)
    {
        for (const uint c : secret.toUcs4())
            m_secret.push_back(QChar::toCaseFolded(char32_t(c)));
    }

    // Appends each stretch [from, to) of the text that spells the secret.
    void find(const Spellings &text, qsizetype length, std::vector<std::pair<qsizetype, qsizetype>> &stretches) const
    {
        const qsizetype size = qsizetype(m_secret.size());
        // Partial spellings waiting at a position: for each count of
        // characters spelled, the earliest start that got there (-1: none).
        std::map<qsizetype, std::vector<qsizetype>> waiting;
        auto step = [&](qsizetype at, qsizetype done, qsizetype from) {
            const auto [first, last] = text.at(at);
            for (const Spelled *s = first; s != last; ++s) {
                if (s->c != m_secret[size_t(done)])
                    continue;
                if (done + 1 == size) {
                    stretches.emplace_back(from, s->end);
                    continue;
                }
                std::vector<qsizetype> &next = waiting[s->end];
                if (next.empty())
                    next.assign(size_t(size), -1);
                qsizetype &earliest = next[size_t(done + 1)];
                if (earliest < 0 || from < earliest)
                    earliest = from;
            }
        };
        for (qsizetype at = 0; at < length; ++at) {
            step(at, 0, at);
            const auto w = waiting.find(at);
            if (w == waiting.end())
                continue;
            const std::vector<qsizetype> here = std::move(w->second);
            waiting.erase(w);
            for (qsizetype done = 1; done < size; ++done)
                if (here[size_t(done)] >= 0)
                    step(at, done, here[size_t(done)]);
        }
    }

private:
    std::vector<char32_t> m_secret;
};

// Workers log too: every access to the state holds the mutex.
struct LogState
{
    std::mutex mutex;
    bool toStderr = true;
    std::unique_ptr<QFile> file;
    std::vector<std::unique_ptr<QFile>> extraFiles; // the tour's copy beside --log
    QStringList secrets;
    std::vector<SecretSpellings> spellings; // one per secret
    QStringList capture;
    int captureLimit = 0; // kept only for a reader that asks
};

LogState &state()
{
    static LogState s;
    return s;
}

} // namespace

namespace {
QString redactLocked(LogState &s, QString text)
{
    // The sinks could not show a lone surrogate anyway.
    text = withoutLoneSurrogates(text);
    if (s.spellings.empty())
        return text;
    const Spellings spelled(text);
    std::vector<std::pair<qsizetype, qsizetype>> found;
    for (const SecretSpellings &secret : s.spellings)
        secret.find(spelled, text.size(), found);
    if (found.empty())
        return text;
    // Overlapping stretches, of one secret or of two, become one marker.
    std::sort(found.begin(), found.end());
    QString shown;
    qsizetype copied = 0;
    for (auto it = found.begin(); it != found.end();) {
        qsizetype end = it->second;
        const qsizetype from = it->first;
        for (++it; it != found.end() && it->first < end; ++it)
            end = std::max(end, it->second);
        shown += QStringView(text).sliced(copied, from - copied);
        shown += QLatin1String("[redacted]");
        copied = end;
    }
    shown += QStringView(text).sliced(copied);
    return shown;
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
    if (s.captureLimit != 0) {
        s.capture.append(line);
        if (s.captureLimit > 0 && s.capture.size() > s.captureLimit)
            s.capture.removeFirst();
    }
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
        state().spellings.emplace_back(secret);
    }
}

void Log::clearSecrets()
{
    std::lock_guard lock(state().mutex);
    state().secrets.clear();
    state().spellings.clear();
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
