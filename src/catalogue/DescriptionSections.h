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

// `content` without a first bold line that only repeats `title` (the feed's
// own "Key benefits" heading under a section of that name), and without the
// line breaks before and after it. Any other content is given back as it is.
QString withoutRepeatedTitle(const QString &content, const QString &title);

} // namespace tvx
