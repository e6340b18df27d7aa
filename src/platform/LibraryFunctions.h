#pragma once

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/evp.h>

namespace tvx {

// libcurl and libcrypto are opened at their first use, not when the app
// starts: mapping libcurl with its TLS, LDAP, SSH and Kerberos libraries took
// a good part of the start, and only saving the site login needs libcrypto.
// The app is not linked to either; it calls them through these tables, each
// filled in one go the first time it is asked for. A table whose library
// cannot be opened, or lacks one of the functions, is not `loaded` (and says
// why in the log once): its pointers are then null and must not be called.

#define TVX_CURL_FUNCTIONS(X)                                                                                    \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_perform) X(easy_strerror) \
    X(slist_append) X(slist_free_all) X(multi_init) X(multi_cleanup) X(multi_setopt) X(multi_add_handle)        \
    X(multi_remove_handle) X(multi_socket_action) X(multi_info_read) X(multi_perform) X(multi_poll)           \
    X(multi_wakeup)

// libcurl's functions without their curl_ prefix: curl.h checks the argument
// count of curl_easy_setopt and its kin with macros of those names.
struct CurlFunctions
{
#define TVX_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    TVX_CURL_FUNCTIONS(TVX_MEMBER)
#undef TVX_MEMBER
    bool loaded = false;

    static const CurlFunctions &get();
};

#define TVX_CRYPTO_FUNCTIONS(X)                                                                                 \
    X(EVP_aes_256_cbc) X(EVP_CIPHER_get_key_length) X(EVP_CIPHER_get_iv_length) X(EVP_CIPHER_get_block_size)   \
    X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_CipherInit_ex) X(EVP_CipherUpdate) X(EVP_CipherFinal_ex) \
    X(ERR_get_error) X(ERR_clear_error) X(ERR_error_string_n)

struct CryptoFunctions
{
#define TVX_MEMBER(name) decltype(&::name) name = nullptr;
    TVX_CRYPTO_FUNCTIONS(TVX_MEMBER)
#undef TVX_MEMBER
    bool loaded = false;

    static const CryptoFunctions &get();
};

} // namespace tvx
