#include "DescriptionSections.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace tvx {

namespace {

// Takes out every opening link tag: "<", blanks, "a" in either case, anything
// but ">", then ">". Tags that only come together once an inner one is gone
// ("<<a>a href='x'>") go too, so no link is left for the rich label to read,
// and it takes one pass whatever the nesting.
//
// The text is copied to `kept`; a ">" drops the earliest tag start since the
// last ">" kept. The "<"s since then are tracked by what follows them: "a"
// (a tag start), nothing but blanks yet (open), or another "<" (waiting: it
// becomes open again once that one is dropped). A "<" followed by anything
// else can never start a tag and is forgotten.
void removeOpeningLinks(QString &text)
{
    enum class Follows { Open, TagName, NextOpen };
    struct Start
    {
        qsizetype at;
        Follows follows;
    };
    QString kept;
    kept.reserve(text.size());
    QList<Start> starts;   // in text order: TagName and NextOpen entries, an Open one last
    qsizetype first = -1;  // the earliest TagName entry of `starts`
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('>')) {
            if (first < 0) {
                kept.append(c);
                starts.clear();
                continue;
            }
            kept.truncate(starts[first].at);
            starts.resize(first);
            first = -1;
            // Only waiting "<"s are left before it; the last now ends the text.
            if (!starts.isEmpty())
                starts.last().follows = Follows::Open;
            continue;
        }
        kept.append(c);
        if (!starts.isEmpty() && starts.last().follows == Follows::Open && !c.isSpace()) {
            if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
                starts.last().follows = Follows::TagName;
                if (first < 0)
                    first = starts.size() - 1;
            } else if (c == QLatin1Char('<')) {
                starts.last().follows = Follows::NextOpen;
            } else {
                // It and the "<"s waiting for it can no longer start a tag.
                starts.removeLast();
                while (!starts.isEmpty() && starts.last().follows == Follows::NextOpen)
                    starts.removeLast();
            }
        }
        if (c == QLatin1Char('<'))
            starts.append({kept.size() - 1, Follows::Open});
    }
    text = kept;
}

} // namespace

DescriptionSections splitDescription(const QString &input)
{
    static const QList<QPair<QString, QString>> replacements{
        {QStringLiteral("<p>"), QString()},
        {QStringLiteral("</p>"), QStringLiteral("<br>")},
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("<hr/>"), QString()},
        {QStringLiteral("<hr />"), QString()},
        {QStringLiteral("<h4>"), QStringLiteral("<br><b>")},
        {QStringLiteral("</h4>"), QStringLiteral("</b><br>")},
        {QStringLiteral("<ul>"), QStringLiteral("<br>")},
        {QStringLiteral("</ul>"), QStringLiteral("<br>")},
        {QStringLiteral("&deg;C"), QStringLiteral("\u00b0C")},
        {QStringLiteral("&deg;F"), QStringLiteral("\u00b0F")},
        {QStringLiteral("<li>"), QStringLiteral("<indent=3em> \u2022 ")},
        {QStringLiteral("</li>"), QStringLiteral("</indent><br>")},
    };
    static const QRegularExpression indentTags(QStringLiteral("<indent=3em>|</indent>"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString text = input;
    for (const auto &[find, replace] : replacements)
        text.replace(find, replace, Qt::CaseSensitive);
    const qsizetype split = text.indexOf(QStringLiteral("<br>"));
    DescriptionSections out;
    if (split < 0) {
        // Nothing to split at: it is all description.
        out.description = text;
        removeOpeningLinks(out.description);
        return out;
    }
    out.description = text.left(split);
    removeOpeningLinks(out.description);
    QString benefits = text.mid(split + 4);
    removeOpeningLinks(benefits);
    benefits.remove(indentTags);
    out.keyBenefits = benefits;
    return out;
}

QString withoutRepeatedTitle(const QString &content, const QString &title)
{
    static const QRegularExpression leadingHeading(
        QStringLiteral("^(\\s|<br>)*<b>([^<]*)</b>(<br>)*"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch heading = leadingHeading.match(content);
    if (!heading.hasMatch() || title.simplified().isEmpty()
        || heading.captured(2).simplified().compare(title.simplified(), Qt::CaseInsensitive) != 0)
        return content;
    return content.mid(heading.capturedLength());
}

} // namespace tvx
