/*
 * The first call opens the library under a once flag, so racing threads share one handle; a failed
 * open is final and is not logged again.
 */
#include "LazyLibrary.h"

#include "Log.h"

#include <dlfcn.h>

namespace tvx {

void *LazyLibrary::symbol(const char *name)
{
    std::call_once(m_once, [this] {
        // RTLD_NOW makes unresolved functions fail here, not in a later call.
        m_handle = dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            Log::write(QStringLiteral("Cannot load %1: %2").arg(QLatin1String(m_fileName), QString::fromLocal8Bit(dlerror())));
    });
    if (!m_handle)
        return nullptr;
    void *found = dlsym(m_handle, name);
    if (!found)
        Log::write(QStringLiteral("%1 has no %2").arg(QLatin1String(m_fileName), QLatin1String(name)));
    return found;
}

} // namespace tvx
