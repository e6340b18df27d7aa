#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvxdemo {

// One document of the demo is revised while the services run: the first
// download gets the earlier edition, every later one the current file, whose
// size the documents feed reports. A copy saved first is then out of date, so
// the app's outdated mark and its fetch of the new revision can be seen.
namespace ProductRevisions {

// The route of the revised document ("/docs/1110/1110-00_IF_us.pdf").
const char *route();
// The earlier edition, once per run; then no value (serve the current file).
std::optional<QByteArray> takeEarlierEdition();

} // namespace ProductRevisions
} // namespace tvxdemo
