/*
 * Each get() builds its table once, in the initialiser of a static, so threads that ask at the
 * same time wait for the same result. A Resolver opens the library, take() looks up one function
 * per name in the macro list, and finish() has to come last, since it decides whether the table
 * may be used.
 */
#include "LibraryFunctions.h"

#include "Log.h"

#include <dlfcn.h>

namespace tvx {

namespace {

// Fills a table from one library: every function or none.
class Resolver
{
public:
    explicit Resolver(const char *fileName) : m_fileName(fileName), m_handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            Log::write(QStringLiteral("Cannot load %1: %2").arg(QLatin1String(fileName), QString::fromLocal8Bit(dlerror())));
    }

    template<class Function>
    void take(Function &slot, const char *name)
    {
        if (!m_handle)
            return;
        if (void *found = dlsym(m_handle, name)) {
            slot = reinterpret_cast<Function>(found);
            return;
        }
        // No early end after a miss: the log then names each absent function, not just the first.
        Log::write(QStringLiteral("%1 has no %2").arg(QLatin1String(m_fileName), QLatin1String(name)));
        m_complete = false;
    }

    template<class Table>
    void finish(Table &table) const
    {
        // If one of the 19 curl names is missing, the 18 pointers already found go back to null as
        // well.
        if (!m_handle || !m_complete)
            table = Table{};
        table.loaded = m_handle && m_complete;
    }

private:
    const char *m_fileName;
    // Not closed when the Resolver goes: the table's pointers lead into the library.
    void *m_handle;
    bool m_complete = true;
};

} // namespace

const CurlFunctions &CurlFunctions::get()
{
    static const CurlFunctions table = [] {
        CurlFunctions t;
        Resolver library(TERVOXA_CURL_LIBRARY);
#define TVX_TAKE(name) library.take(t.name, "curl_" #name);
        TVX_CURL_FUNCTIONS(TVX_TAKE)
#undef TVX_TAKE
        library.finish(t);
        return t;
    }();
    return table;
}

const CryptoFunctions &CryptoFunctions::get()
{
    static const CryptoFunctions table = [] {
        CryptoFunctions t;
        Resolver library(TERVOXA_CRYPTO_LIBRARY);
#define TVX_TAKE(name) library.take(t.name, #name);
        TVX_CRYPTO_FUNCTIONS(TVX_TAKE)
#undef TVX_TAKE
        library.finish(t);
        return t;
    }();
    return table;
}

} // namespace tvx
