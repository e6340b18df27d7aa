// libcurl is opened at the first call into it, not when the app starts: with
// its TLS, LDAP, SSH and Kerberos libraries it took a good part of the app's
// start to map and initialise. The app is not linked to libcurl; these
// are the libcurl functions it calls, each forwarding to libcurl's own. A
// function used elsewhere and missing here fails at link time: add it here.
#include "LazyLibrary.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

tvx::LazyLibrary curlLibrary(TERVOXA_CURL_LIBRARY);

#define TVX_CURL_REAL(name) TVX_LAZY_REAL(curlLibrary, name)

using AnyFunction = void (*)();

// The one argument after an option, read as the type the option's number
// range says, as libcurl itself reads it.
template<class Result, class Handle, class Option>
Result forwardOption(Result (*real)(Handle, Option, ...), Handle handle, Option option, va_list args)
{
    if (option < CURLOPTTYPE_OBJECTPOINT)
        return real(handle, option, va_arg(args, long));
    if (option < CURLOPTTYPE_FUNCTIONPOINT || option >= CURLOPTTYPE_BLOB)
        return real(handle, option, va_arg(args, void *));
    if (option < CURLOPTTYPE_OFF_T)
        return real(handle, option, va_arg(args, AnyFunction));
    return real(handle, option, va_arg(args, curl_off_t));
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    TVX_CURL_REAL(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init()
{
    TVX_CURL_REAL(curl_easy_init);
    return real ? real() : nullptr;
}

void curl_easy_cleanup(CURL *easy)
{
    TVX_CURL_REAL(curl_easy_cleanup);
    if (real)
        real(easy);
}

CURLcode curl_easy_setopt(CURL *easy, CURLoption option, ...)
{
    TVX_CURL_REAL(curl_easy_setopt);
    if (!real)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    const CURLcode result = forwardOption(real, easy, option, args);
    va_end(args);
    return result;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL *easy, CURLINFO info, ...)
{
    TVX_CURL_REAL(curl_easy_getinfo);
    if (!real)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    const CURLcode result = real(easy, info, va_arg(args, void *));
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL *easy)
{
    TVX_CURL_REAL(curl_easy_perform);
    return real ? real(easy) : CURLE_FAILED_INIT;
}

const char *curl_easy_strerror(CURLcode code)
{
    TVX_CURL_REAL(curl_easy_strerror);
    return real ? real(code) : "libcurl could not be loaded";
}

curl_slist *curl_slist_append(curl_slist *list, const char *text)
{
    TVX_CURL_REAL(curl_slist_append);
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist *list)
{
    TVX_CURL_REAL(curl_slist_free_all);
    if (real)
        real(list);
}

CURLM *curl_multi_init()
{
    TVX_CURL_REAL(curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM *multi)
{
    TVX_CURL_REAL(curl_multi_cleanup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_setopt(CURLM *multi, CURLMoption option, ...)
{
    TVX_CURL_REAL(curl_multi_setopt);
    if (!real)
        return CURLM_BAD_HANDLE;
    va_list args;
    va_start(args, option);
    const CURLMcode result = forwardOption(real, multi, option, args);
    va_end(args);
    return result;
}

CURLMcode curl_multi_add_handle(CURLM *multi, CURL *easy)
{
    TVX_CURL_REAL(curl_multi_add_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM *multi, CURL *easy)
{
    TVX_CURL_REAL(curl_multi_remove_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_socket_action(CURLM *multi, curl_socket_t socket, int events, int *running)
{
    TVX_CURL_REAL(curl_multi_socket_action);
    return real ? real(multi, socket, events, running) : CURLM_BAD_HANDLE;
}

CURLMsg *curl_multi_info_read(CURLM *multi, int *queued)
{
    TVX_CURL_REAL(curl_multi_info_read);
    return real ? real(multi, queued) : nullptr;
}

} // extern "C"
