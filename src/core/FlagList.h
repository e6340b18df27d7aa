#pragma once

#include "Records.h"
#include "UiHandles.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace tvx {

// The language drop-downs (settings screen, product documents) share one list
// of flags: the option of a language code, and the code of a language name.
inline std::optional<DropdownOption> flagOptionFor(const QList<flag> &flags, const QString &iso_code)
{
    for (const flag &f : flags)
        if (f.iso_code == iso_code)
            return DropdownOption{f.name, QImage(f.flagImage)};
    return std::nullopt;
}

inline QString isoCodeForLanguage(const QList<flag> &flags, const QString &LangName)
{
    for (const flag &f : flags)
        if (f.name == LangName)
            return f.iso_code;
    return QString();
}

} // namespace tvx
