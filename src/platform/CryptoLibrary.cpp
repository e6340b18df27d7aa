// libcrypto is opened at the first cipher call, not when the app starts: only
// saving the site login needs it, and mapping it cost a few percent of the
// start. The app is not linked to libcrypto; these are the functions it calls,
// each forwarding to libcrypto's own. A function used elsewhere and missing
// here fails at link time: add it here.
#include "LazyLibrary.h"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace {
tvx::LazyLibrary cryptoLibrary(TERVOXA_CRYPTO_LIBRARY);
#define TVX_CRYPTO_REAL(name) TVX_LAZY_REAL(cryptoLibrary, name)
} // namespace

extern "C" {

const EVP_CIPHER *EVP_aes_256_cbc()
{
    TVX_CRYPTO_REAL(EVP_aes_256_cbc);
    return real ? real() : nullptr;
}

int EVP_CIPHER_get_key_length(const EVP_CIPHER *cipher)
{
    TVX_CRYPTO_REAL(EVP_CIPHER_get_key_length);
    return real && cipher ? real(cipher) : -1;
}

int EVP_CIPHER_get_iv_length(const EVP_CIPHER *cipher)
{
    TVX_CRYPTO_REAL(EVP_CIPHER_get_iv_length);
    return real && cipher ? real(cipher) : -1;
}

int EVP_CIPHER_get_block_size(const EVP_CIPHER *cipher)
{
    TVX_CRYPTO_REAL(EVP_CIPHER_get_block_size);
    return real && cipher ? real(cipher) : -1;
}

EVP_CIPHER_CTX *EVP_CIPHER_CTX_new()
{
    TVX_CRYPTO_REAL(EVP_CIPHER_CTX_new);
    return real ? real() : nullptr;
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX *ctx)
{
    TVX_CRYPTO_REAL(EVP_CIPHER_CTX_free);
    if (real)
        real(ctx);
}

int EVP_CipherInit_ex(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, ENGINE *engine, const unsigned char *key,
                      const unsigned char *iv, int encrypt)
{
    TVX_CRYPTO_REAL(EVP_CipherInit_ex);
    return real ? real(ctx, cipher, engine, key, iv, encrypt) : 0;
}

int EVP_CipherUpdate(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outLength, const unsigned char *in, int inLength)
{
    TVX_CRYPTO_REAL(EVP_CipherUpdate);
    return real ? real(ctx, out, outLength, in, inLength) : 0;
}

int EVP_CipherFinal_ex(EVP_CIPHER_CTX *ctx, unsigned char *out, int *outLength)
{
    TVX_CRYPTO_REAL(EVP_CipherFinal_ex);
    return real ? real(ctx, out, outLength) : 0;
}

unsigned long ERR_get_error()
{
    TVX_CRYPTO_REAL(ERR_get_error);
    return real ? real() : 0;
}

void ERR_clear_error()
{
    TVX_CRYPTO_REAL(ERR_clear_error);
    if (real)
        real();
}

void ERR_error_string_n(unsigned long error, char *text, size_t length)
{
    TVX_CRYPTO_REAL(ERR_error_string_n);
    if (real) {
        real(error, text, length);
    } else if (length > 0) {
        text[0] = '\0';
    }
}

} // extern "C"
