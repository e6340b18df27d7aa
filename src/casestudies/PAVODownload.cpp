/*
 * Fetches an address as a coroutine and reports through the caller's Result, which has to outlive
 * the task because it is held by reference across the wait.
 */
#include "PAVODownload.h"

#include "DataFolder.h"
#include "Http.h"

namespace tvx::PAVODownload {

Task toFile(QString url, QString path, Result &out)
{
    auto request = Http::get(url);
    co_await completion(request);
    if (!request->succeeded()) {
        out.error = request->errorText();
        co_return;
    }
    // A successful answer can still be a web page, so the first bytes decide before anything is
    // written.
    if (!request->body().startsWith("%PDF-")) {
        out.error = QStringLiteral("Not a PDF: ") + url;
        co_return;
    }
    if (!DataFolder::writeBytes(path, request->body())) {
        out.error = QStringLiteral("Could not write ") + path;
        co_return;
    }
    out.ok = true;
}

} // namespace tvx::PAVODownload
