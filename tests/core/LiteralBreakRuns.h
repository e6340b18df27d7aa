#pragma once

#include <QString>

// The reduction of carriage-return and tab runs written as the plain loop it
// is defined by (quadratic). The fast form in the library must agree with it.
inline QString literalBreakAndTabRuns(QString text)
{
    QString breaks = QStringLiteral("\r\r\r");
    QString tabs = QStringLiteral("\t\t\t\t\t");
    for (qsizetype i = 0; i < text.size(); ++i) {
        text.replace(breaks, QStringLiteral("\r\r"));
        text.replace(tabs, QStringLiteral("\t\t\t\t"));
        breaks += QLatin1Char('\r');
        tabs += QLatin1Char('\t');
    }
    return text;
}
