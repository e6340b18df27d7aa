/*
 * Cuts typed text into words and builds the full-text match expression from them. matchExpression
 * takes its words from wordsOf, so the limits on their number and length hold for the expression
 * too. Neither keeps state between calls.
 */
#include "LibraryQuery.h"

namespace tvx::LibraryQuery {

namespace {

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

QStringList wordsOf(const QString &typed)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty() && words.size() < MaxWords) {
            // The length counts UTF-16 units: a 70-unit word is cut to 64, or to 63 when the 64th
            // is a high surrogate.
            qsizetype length = qMin(word.size(), qsizetype(MaxWordLength));
            if (word.at(length - 1).isHighSurrogate())
                --length; // never half a character
            words.append(word.left(length));
        }
        word.clear();
    };
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        // A surrogate pair is one character: both halves stay together.
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, typed.at(i + 1));
            if (QChar::isLetterOrNumber(code) || QChar::isMark(code)) {
                word.append(c);
                word.append(typed.at(i + 1));
            } else {
                flush();
            }
            ++i;
            continue;
        }
        // A surrogate that gets here has no partner and ends the word, as a space does.
        if (isWordPart(c) && !c.isSurrogate())
            word.append(c);
        else
            flush();
    }
    // The last word has no separator after it to flush it.
    flush();
    return words;
}

QString matchExpression(const QString &typed)
{
    QStringList parts;
    for (const QString &word : wordsOf(typed)) {
        // Words hold no quote, but the doubling keeps the string closed whatever they hold.
        QString quoted = word;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // Typing pump 12 gives "pump"* "12"*.
        parts.append(QLatin1Char('"') + quoted + QLatin1String("\"*"));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace tvx::LibraryQuery
