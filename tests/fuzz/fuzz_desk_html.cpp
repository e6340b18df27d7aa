// The help desk's comment and e-mail HTML, reduced to what a conversation
// bubble may show. Whatever comes in, the result holds only the kept tags,
// without attributes, and text whose "<", ">" and "&" are escaped.
#include "FuzzSupport.h"
#include "RichTextFilter.h"

namespace {

const QStringList kTags{"<b>", "</b>", "<i>", "</i>", "<p>", "</p>", "<ul>", "</ul>",
                        "<ol>", "</ol>", "<li>", "</li>", "<br>"};

bool isEntity(const QString &s, qsizetype from, qsizetype *end)
{
    qsizetype i = from + 1;
    const bool numeric = i < s.size() && s[i] == QLatin1Char('#');
    const bool hex = numeric && i + 1 < s.size() && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'));
    i += numeric ? (hex ? 2 : 1) : 0;
    const qsizetype start = i;
    while (i < s.size() && s[i].unicode() < 128 && s[i].isLetterOrNumber())
        ++i;
    *end = i;
    return i > start && i < s.size() && s[i] == QLatin1Char(';');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString shown = tvx::plainFormatting(tvxfuzz::text(data, size));
    for (qsizetype i = 0; i < shown.size();) {
        if (shown[i] == QLatin1Char('<')) {
            const qsizetype close = shown.indexOf(QLatin1Char('>'), i);
            tvxfuzz::check(close > i && kTags.contains(shown.mid(i, close - i + 1)), "a tag that is not kept");
            i = close + 1;
        } else if (shown[i] == QLatin1Char('&')) {
            qsizetype end = i;
            tvxfuzz::check(isEntity(shown, i, &end), "an \"&\" that starts no entity");
            i = end + 1;
        } else {
            tvxfuzz::check(shown[i] != QLatin1Char('>'), "a \">\" of the text left unescaped");
            ++i;
        }
    }
    tvxfuzz::afterInput();
    return 0;
}
