// The log's redaction of secrets in text from outside: answer bodies a
// server echoes the request in, written as a line and as a failed answer's
// logged body. The secrets are the demo settings' five and one the input
// brings on its first line (6 to 128 characters of any printable ASCII,
// backslashes and quotes included, as keys and tokens are). Each byte 0x01
// in the rest splices in a secret in one of the spellings the redaction
// covers (as it is, in another letter case, percent- or form-encoded,
// JSON-escaped, HTML references, and an encoding of an encoding), chosen by
// the byte after it. No secret may survive in any of those spellings.
#include "BlockingHttp.h"
#include "FuzzSupport.h"

#include <QUrl>

#include <algorithm>

namespace {

// The demo settings' secrets: a hex key, a hex token, a base64 key and IV,
// the organisation id.
const QStringList kConfigured{QStringLiteral("c7868cc9a335349c856fcf85f1fe83d1"),
                              QStringLiteral("273aad6aceaa0f9ab84a849b9c0287fc"),
                              QStringLiteral("Ixtjyxsv2n48NY90QNgb4DTuA6yxHFya8TL15tW+wFQ="),
                              QStringLiteral("ktf/rUawjZ8aK2LoIQmNgg=="),
                              QStringLiteral("200745713")};

QString hex(uint v, int width, bool upper)
{
    const QString h = QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0'));
    return upper ? h.toUpper() : h;
}

QString percentAll(const QString &s, bool upper)
{
    QString out;
    for (const char byte : s.toUtf8())
        out += QLatin1Char('%') + hex(uchar(byte), 2, upper);
    return out;
}

QString unicodeEscaped(const QString &s, bool upper)
{
    QString out;
    for (const QChar unit : s)
        out += QStringLiteral("\\u") + hex(unit.unicode(), 4, upper);
    return out;
}

// As a JSON writer puts the text inside a string: QJsonDocument's escapes.
QString asJsonString(const QString &s)
{
    const QByteArray doc = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(doc.mid(2, doc.size() - 4)); // without [" and "]
}

QString swapCase(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return out;
}

// Each character in another of the covered spellings, in turn.
QString mixed(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QString c = s.mid(i, 1);
        out += i % 3 == 0 ? c : i % 3 == 1 ? percentAll(c, i % 2) : unicodeEscaped(c, i % 2 == 0);
    }
    return out;
}

// As a form's field: "+" for a blank, the rest percent-encoded as needed.
QString formEncoded(const QString &s)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(s, " ")).replace(QLatin1Char(' '), QLatin1Char('+'));
}

// Numeric character references for every character, as an HTML page may echo.
QString htmlReferences(const QString &s, bool hex)
{
    QString out;
    for (const char32_t c : s.toUcs4())
        out += hex ? QStringLiteral("&#x%1;").arg(uint(c), 0, 16) : QStringLiteral("&#%1;").arg(uint(c));
    return out;
}

QStringList spellings(const QString &secret)
{
    QString slashEscaped = secret;
    slashEscaped.replace(QLatin1Char('/'), QLatin1String("\\/"));
    return {secret,
            formEncoded(secret),
            QString::fromLatin1(QUrl::toPercentEncoding(asJsonString(secret))),
            asJsonString(asJsonString(secret)),
            secret.toHtmlEscaped(),
            htmlReferences(secret, false),
            htmlReferences(secret, true).toUpper(),
            secret.toUpper(),
            secret.toLower(),
            swapCase(secret),
            percentAll(secret, true),
            percentAll(secret, false),
            QString::fromLatin1(QUrl::toPercentEncoding(secret)),
            QString::fromLatin1(QUrl::toPercentEncoding(secret)).toLower(),
            unicodeEscaped(secret, false),
            unicodeEscaped(secret, true),
            slashEscaped,
            slashEscaped.toUpper(),
            asJsonString(secret),
            asJsonString(secret).toLower(),
            mixed(secret)};
}

void checkNoSecret(const QString &shown, const QList<QStringList> &spelled, const char *what)
{
    // The marker is the log's own text: a secret across it was cut, not shown.
    QString rest = shown;
    rest.replace(QLatin1String("[redacted]"), QString(QChar(0)));
    for (const QStringList &ways : spelled)
        for (const QString &spelling : ways)
            if (rest.contains(spelling)) {
                std::fprintf(stderr, "secret %s survives as %s in: %s\n", qPrintable(ways.first()),
                             qPrintable(spelling), qPrintable(rest.toHtmlEscaped()));
                tvxfuzz::fail(what);
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = tvxfuzz::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    QStringList secrets = kConfigured;
    // Keys and tokens are a few dozen characters; longer ones only slow the search down.
    if (newline >= 6 && newline <= 128) {
        const QByteArray own = input.left(newline);
        if (std::all_of(own.begin(), own.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
            secrets.append(QString::fromLatin1(own));
    }
    // Made again only when they change: patterns and spellings are most of the work.
    static QStringList registered;
    static QList<QStringList> spelled;
    if (secrets != registered) {
        tvx::Log::clearSecrets();
        spelled.clear();
        for (const QString &secret : std::as_const(secrets)) {
            tvx::Log::addSecret(secret);
            spelled.append(spellings(secret));
        }
        registered = secrets;
    }

    const QByteArray rest = newline < 0 ? input : input.mid(newline + 1);
    QString text;
    qsizetype from = 0;
    for (qsizetype mark = rest.indexOf('\x01'); mark >= 0 && mark + 1 < rest.size(); mark = rest.indexOf('\x01', from)) {
        text += QString::fromUtf8(rest.mid(from, mark - from));
        const uchar pick = uchar(rest[mark + 1]);
        const QStringList &ways = spelled[pick % spelled.size()];
        text += ways[(pick / secrets.size()) % ways.size()];
        from = mark + 2;
    }
    text += QString::fromUtf8(rest.mid(from));

    tvx::Log::write(text);
    checkNoSecret(tvx::Log::captured().value(0), spelled, "a secret survives in a logged line");
    tvx::Log::clearCapture();

    tvx::BlockingResponse failed;
    failed.answered = true;
    failed.status = 400;
    failed.body = text.toUtf8();
    tvx::BlockingHttp::logFailedAnswer(failed);
    checkNoSecret(tvx::Log::captured().value(1), spelled, "a secret survives in a failed answer's logged body");
    tvxfuzz::afterInput();
    return 0;
}
