/*
 * Scans the UTF-16 units once, skipping a matched pair whole so that its low half is not taken for
 * a lone one.
 */
#include "TextRepair.h"

namespace tvx {

QString withoutLoneSurrogates(QString text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace tvx
