#pragma once

#include <QString>

#include <functional>

namespace tvx {

// Failures of the engine layer that the user should know of. Each is logged as
// one line with its real cause every time; the app's handler shows a message
// for each kind the first time it happens.
// A full storage is told as such, whichever file met it.
enum class UserFailure { DataFolderUnwritable, PreferenceNotStored, StorageFull, ProjectsFileTooLarge };

void reportUserFailure(UserFailure kind, const QString &logLine);
// The app's handler; null removes it. Called on the UI thread.
void setUserFailureHandler(std::function<void(UserFailure)> handler);
// Forgets which kinds were already shown (tests).
void resetUserFailures();

// Why `folder` cannot be made: the system's reason (such as "Permission denied")
// for the first missing folder of the path.
QString folderFailureCause(const QString &folder);

} // namespace tvx
