#pragma once

// The project store: "projects.txt" in the folder "Projects" of the data
// folder, the list of projects in the wrapped-array form.

#include "Records.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvx::ProjectsFile {

// Full path of the projects file.
std::optional<QString> filePath();
bool exists();

// The projects in the file. A missing file gives an empty list (`*ok` true).
// A file that does not parse is left in place, a copy is kept beside it as
// "projects.txt.unreadable-<timestamp>", one line is logged, and the result
// is an empty list with `*ok` false. `*keptAsideNow` tells whether that copy
// was made by this call (so the user is told about a broken file once).
QList<Project> read(bool *ok = nullptr, bool *keptAsideNow = nullptr);

// Replaces the file atomically with `projects`, written compact. The bytes
// last read or written, and the list they hold, are remembered: a read of a
// file holding exactly those bytes gives that list without parsing. If the file
// on disk does not parse and no copy of it has been kept yet, a copy is kept
// first, so an unreadable file is never lost.
bool write(const QList<Project> &projects);

} // namespace tvx::ProjectsFile
