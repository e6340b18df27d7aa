#pragma once

#include <mutex>

namespace tvx {

// A shared library opened at the first call into it instead of being mapped
// when the app starts. Its functions are defined under their own names (see
// CurlLibrary.cpp, CryptoLibrary.cpp), each forwarding to the library's.
class LazyLibrary
{
public:
    constexpr explicit LazyLibrary(const char *fileName) : m_fileName(fileName) {}
    // The library's function `name`, opening the library first; null, and
    // logged, when it cannot be loaded or lacks the function.
    void *symbol(const char *name);

private:
    const char *m_fileName;
    std::once_flag m_once;
    void *m_handle = nullptr;
};

} // namespace tvx

// In a forwarding function: `real`, the library's own function of that name.
#define TVX_LAZY_REAL(library, name) \
    static const auto real = reinterpret_cast<decltype(&::name)>((library).symbol(#name))
