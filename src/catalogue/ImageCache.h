#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvx::ImageCache {

// The cached picture of a series slug or product number: "img"/<key>/"img_0.png"
// in the data folder. A key that cannot name a folder there gives nothing.
std::optional<QString> path(const QString &key);

// The address in member `member` of element 0 of a media lookup answer; empty
// when the answer is no list, the list is empty, or the member is missing,
// empty or "Null".
QString imageAddress(const QString &answer, const QString &member);

} // namespace tvx::ImageCache
