#pragma once

#include <QString>

namespace tvxdemo {

class Content;

// Writes the content's files into the content dir: PDFs, drawn pictures and
// videos. Files already there with the right content are kept, so a second
// start with the same folder is quick. Videos need ffmpeg; without it they are
// skipped with one log line and answered 404.
bool generateAssets(const Content &content, const QString &contentDir, QString *error);

} // namespace tvxdemo
