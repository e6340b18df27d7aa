#include "DescriptionSections.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>

namespace tvx {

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
    static const QRegularExpression openingLink(QStringLiteral("<\\s*a[^>]*>"),
                                                QRegularExpression::CaseInsensitiveOption);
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
        out.description.remove(openingLink);
        return out;
    }
    out.description = text.left(split);
    out.description.remove(openingLink);
    QString benefits = text.mid(split + 4);
    benefits.remove(openingLink);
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
