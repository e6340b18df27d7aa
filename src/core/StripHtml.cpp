#include "StripHtml.h"

#include "Log.h"
#include "TextRepair.h"

#include <QRegularExpression>

#include <array>

namespace tvx::html {

namespace {

// One replacement of the conversion. Patterns use "[^\n]" where "any
// character but a line feed" is meant, so the meaning does not hang on the
// regex engine's newline setting. Groups that the replacement does not use
// are left out, which keeps repetition free of per-character backtracking
// state on long inputs.
struct Step
{
    enum Kind { Regex, Plain } kind;
    QString pattern;
    QString replacement;
    bool exactCase = false;
};

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
const QString TAB = QStringLiteral("\t");

const std::array kSteps = {
    Step{Step::Regex, QStringLiteral("[ ]{2,}"), QStringLiteral(" "), true},
    Step{Step::Plain, CR, QString()},
    Step{Step::Plain, LF, QString()},
    Step{Step::Plain, TAB, QString()},
    Step{Step::Regex, QStringLiteral(" +"), QStringLiteral(" "), true},
    Step{Step::Regex, QStringLiteral("< *head[^>]*>"), QStringLiteral("<head>")},
    Step{Step::Regex, QStringLiteral("< */ *head *>"), QStringLiteral("</head>")},
    Step{Step::Regex, QStringLiteral("<head>[^\\n]*</head>"), QString()},
    Step{Step::Regex, QStringLiteral("< *script[^>]*>"), QStringLiteral("<script>")},
    Step{Step::Regex, QStringLiteral("< */ *script *>"), QStringLiteral("</script>")},
    Step{Step::Regex, QStringLiteral("<script>[^\\n]*</script>"), QString()},
    Step{Step::Regex, QStringLiteral("< *style[^>]*>"), QStringLiteral("<style>")},
    Step{Step::Regex, QStringLiteral("< */ *style *>"), QStringLiteral("</style>")},
    Step{Step::Regex, QStringLiteral("<style>[^\\n]*</style>"), QString()},
    Step{Step::Regex, QStringLiteral("<td>"), QString()},
    Step{Step::Regex, QStringLiteral("</td>"), QStringLiteral("&")},
    Step{Step::Regex, QStringLiteral("<tr>"), QString()},
    Step{Step::Regex, QStringLiteral("</tr>"), QStringLiteral(";")},
    Step{Step::Regex, QStringLiteral("< *br *>"), CR},
    Step{Step::Regex, QStringLiteral("< *li *>"), CR},
    Step{Step::Regex, QStringLiteral("< *div[^>]*>"), CR + CR},
    Step{Step::Regex, QStringLiteral("< *p[^>]*>"), CR + CR},
    Step{Step::Regex, QStringLiteral("<[^>]*>"), QString()},
    Step{Step::Regex, QStringLiteral("&bull;"), QStringLiteral(" * ")},
    Step{Step::Regex, QStringLiteral("&lsaquo;"), QStringLiteral("<")},
    Step{Step::Regex, QStringLiteral("&rsaquo;"), QStringLiteral(">")},
    Step{Step::Regex, QStringLiteral("&trade;"), QStringLiteral("(tm)")},
    Step{Step::Regex, QStringLiteral("&frasl;"), QStringLiteral("/")},
    Step{Step::Regex, QStringLiteral("&lt;"), QStringLiteral("<")},
    Step{Step::Regex, QStringLiteral("&gt;"), QStringLiteral(">")},
    Step{Step::Regex, QStringLiteral("&copy;"), QStringLiteral("(c)")},
    Step{Step::Regex, QStringLiteral("&reg;"), QStringLiteral("(r)")},
    // Two to six UTF-16 units, as the text counts them: "\\C" is one unit, so
    // a character outside the basic plane counts two, not one.
    Step{Step::Regex, QStringLiteral("&(?:(?!\\n)\\C){2,6};"), QString()},
    Step{Step::Plain, LF, CR},
    Step{Step::Regex, QStringLiteral("\\r +\\r"), CR + CR},
    Step{Step::Regex, QStringLiteral("\\t +\\t"), TAB + TAB},
    Step{Step::Regex, QStringLiteral("\\t +\\r"), TAB + CR},
    Step{Step::Regex, QStringLiteral("\\r +\\t"), CR + TAB},
    Step{Step::Regex, QStringLiteral("\\r\\t+\\r"), CR + CR},
    Step{Step::Regex, QStringLiteral("\\r\\t+"), CR + TAB},
};

struct Compiled
{
    std::array<QRegularExpression, kSteps.size()> regex;
    bool valid = true;
};

const Compiled &compiled()
{
    static const Compiled c = [] {
        Compiled out;
        for (size_t i = 0; i < kSteps.size(); ++i) {
            const Step &s = kSteps[i];
            if (s.kind != Step::Regex)
                continue;
            auto options = s.exactCase ? QRegularExpression::NoPatternOption
                                       : QRegularExpression::CaseInsensitiveOption;
            out.regex[i] = QRegularExpression(s.pattern, options);
            out.regex[i].optimize();
            out.valid = out.valid && out.regex[i].isValid();
        }
        return out;
    }();
    return c;
}

// The new length of a run of `length` equal characters after the reduction
// loop: pattern lengths from `first` upwards, each whole pattern replaced by
// `kept` characters. A run never grows, and the loop stops lengthening the
// patterns only once they are longer than the whole text, so every run sees
// every pattern length up to its own length.
qsizetype reducedRun(qsizetype length, qsizetype first, qsizetype kept)
{
    for (qsizetype p = first; p <= length; ++p)
        length = kept * (length / p) + length % p;
    return length;
}

} // namespace

QString reduceBreakAndTabRuns(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        const QChar c = *p;
        if (c != u'\r' && c != u'\t') {
            out += c;
            ++p;
            continue;
        }
        const QChar *runEnd = p;
        while (runEnd < end && *runEnd == c)
            ++runEnd;
        const qsizetype length = runEnd - p;
        const qsizetype kept = c == u'\r' ? reducedRun(length, 3, 2) : reducedRun(length, 5, 4);
        out += QString(kept, c);
        p = runEnd;
    }
    return out;
}

QString stripHtml(const QString &source)
{
    const Compiled &c = compiled();
    if (!c.valid) {
        Log::write(QStringLiteral("Error"));
        return source;
    }
    QString text = withoutLoneSurrogates(source);
    for (size_t i = 0; i < kSteps.size(); ++i) {
        const Step &s = kSteps[i];
        if (s.kind == Step::Plain)
            text.replace(s.pattern, s.replacement);
        else
            text.replace(c.regex[i], s.replacement);
    }
    return reduceBreakAndTabRuns(text);
}

} // namespace tvx::html
