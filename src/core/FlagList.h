#pragma once

#include "Records.h"
#include "UiHandles.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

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

// The flags as the layouts configure them: a list of {iso_code, name, flagImage}.
inline QVariantList flagsToVariant(const QList<flag> &flags)
{
    QVariantList out;
    for (const flag &f : flags)
        out.append(QVariantMap{{QStringLiteral("iso_code"), f.iso_code},
                               {QStringLiteral("name"), f.name},
                               {QStringLiteral("flagImage"), f.flagImage}});
    return out;
}

inline QList<flag> flagsFromVariant(const QVariantList &list)
{
    QList<flag> flags;
    for (const QVariant &v : list) {
        const QVariantMap m = v.toMap();
        flags.append(flag{m.value(QStringLiteral("iso_code")).toString(), m.value(QStringLiteral("name")).toString(),
                          m.value(QStringLiteral("flagImage")).toString()});
    }
    return flags;
}

} // namespace tvx
