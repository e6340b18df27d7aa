/*
 * Walks the HTML once from left to right with a single index, copying text and rewriting markup
 * into a few bare tags. At a '<' it decides between a comment, a declaration, a tag and plain
 * text; tagEnd() and entityEnd() tell where a tag or an entity stops. Tags in the result are
 * written from fixed texts and not copied from the input, which is how attributes fall away.
 * Nesting is not tracked, so a kept tag left open in the input stays open in the result.
 */
#include "RichTextFilter.h"

#include <QHash>
#include <QSet>

#include <cctype>

namespace tvx {

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }

// The end of a tag that starts at `from` ('<'): the index of its '>', quotes
// inside attribute values respected; -1 when it never closes.
qsizetype tagEnd(const QString &s, qsizetype from)
{
    // Null means outside quotes. A quote that is never closed hides every later '>', so the tag
    // counts as unfinished.
    QChar quote;
    for (qsizetype i = from + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        }
    }
    return -1;
}

// An entity as written ("&amp;", "&#39;", "&#x1F600;"), else -1.
qsizetype entityEnd(const QString &s, qsizetype from)
{
    qsizetype i = from + 1;
    if (i < s.size() && s.at(i) == QLatin1Char('#')) {
        ++i;
        const bool hex = i < s.size() && (s.at(i) == QLatin1Char('x') || s.at(i) == QLatin1Char('X'));
        if (hex)
            ++i;
        const qsizetype digits = i;
        // The check for ASCII comes first: isDigit() also accepts digits of other scripts, and
        // isxdigit() needs a value in the range of unsigned char.
        while (i < s.size() && s.at(i).unicode() < 128 && (hex ? std::isxdigit(s.at(i).toLatin1()) != 0 : s.at(i).isDigit()))
            ++i;
        if (i == digits)
            return -1;
    } else {
        const qsizetype start = i;
        // A run of more than 32 name characters stops short of its ';' and so is no entity.
        while (i < s.size() && isNameChar(s.at(i)) && i - start < 32)
            ++i;
        if (i == start)
            return -1;
    }
    return i < s.size() && s.at(i) == QLatin1Char(';') ? i : -1;
}

} // namespace

QString plainFormatting(const QString &html)
{
    static const QHash<QString, QString> kept{{"b", "b"},   {"strong", "b"}, {"i", "i"},   {"em", "i"},
                                              {"p", "p"},   {"ul", "ul"},    {"ol", "ol"}, {"li", "li"}};
    static const QSet<QString> dropped{"script", "style", "head", "title", "template", "iframe", "object",
                                       "embed",  "svg",   "math", "noscript", "textarea", "select"};
    static const QSet<QString> breaks{"div", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre"};

    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('&')) {
            const qsizetype end = entityEnd(html, i);
            // A whole entity is copied as it stands, so it is not escaped twice; in "a & b" only
            // the '&' is replaced and reading goes on right after it.
            out += end < 0 ? QStringLiteral("&amp;") : html.mid(i, end - i + 1);
            i = end < 0 ? i + 1 : end + 1;
            continue;
        }
        if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
            ++i;
            continue;
        }
        if (c != QLatin1Char('<')) {
            out += c;
            ++i;
            continue;
        }
        // Looked for before tags, because tagEnd() would stop at a '>' inside the comment. A
        // comment left open takes the rest of the text with it.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html.at(i + 1) == QLatin1Char('/');
        qsizetype n = i + (closing ? 2 : 1);
        const qsizetype nameStart = n;
        while (n < html.size() && isNameChar(html.at(n)))
            ++n;
        const bool declaration = !closing && n == nameStart && n < html.size()
                                 && (html.at(n) == QLatin1Char('!') || html.at(n) == QLatin1Char('?'));
        // A name must start with a letter and be followed by a blank, '/', '>' or the end of the
        // text, so "<3" stays text. A name cut off by the end counts as a tag and is then dropped
        // by the search for its '>'.
        const bool tagLike = n > nameStart && html.at(nameStart).isLetter()
                             && (n == html.size() || html.at(n).isSpace() || html.at(n) == QLatin1Char('/')
                                 || html.at(n) == QLatin1Char('>'));
        if (!tagLike && !declaration) {
            out += QStringLiteral("&lt;"); // a "<" of the text, such as "<name@example.com>" or "a < b"
            ++i;
            continue;
        }
        const qsizetype end = tagEnd(html, i);
        if (end < 0)
            break; // an unfinished tag at the end shows nothing of itself
        const QString name = html.mid(nameStart, n - nameStart).toLower();
        i = end + 1;
        if (declaration)
            continue;
        if (!closing && dropped.contains(name)) {
            // The content is skipped unread up to the first closing tag of the same name, in any
            // letter case, so markup inside it is not taken for tags. Without a closing tag the
            // rest is dropped.
            const qsizetype close = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : tagEnd(html, close);
            i = closeEnd < 0 ? html.size() : closeEnd + 1;
            continue;
        }
        if (name == QLatin1String("br")) {
            out += QStringLiteral("<br>");
        } else if (kept.contains(name)) {
            out += (closing ? QStringLiteral("</") : QStringLiteral("<")) + kept.value(name) + QLatin1Char('>');
        } else if (closing && breaks.contains(name)) {
            // Only the closing tag breaks the line: two div blocks holding "a" and "b" give one
            // break after each.
            out += QStringLiteral("<br>");
        }
    }
    return out;
}

} // namespace tvx
