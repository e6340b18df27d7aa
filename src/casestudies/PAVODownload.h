#pragma once

#include "Task.h"

#include <QString>

namespace tvx::PAVODownload {

struct Result
{
    bool ok = false;
    QString error; // for the log
};

// Fetches a case-study PDF into `path`: the file appears only when the whole
// answer arrived and is a PDF; anything else leaves no file behind.
Task toFile(QString url, QString path, Result &out);

} // namespace tvx::PAVODownload
