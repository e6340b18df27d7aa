#pragma once

#include <QString>

#include <optional>

namespace tvx {

// The product page's two sections of a feed description: the description, and
// the key benefits after the first "<br>" of the converted text (none when it
// has no "<br>").
struct DescriptionSections
{
    QString description;
    std::optional<QString> keyBenefits;
};

DescriptionSections splitDescription(const QString &input);

} // namespace tvx
