/*
 * Wraps OpenSSL for random tokens, the AES-256-CBC login cipher, password hashing and comparison.
 * Both cipher directions go through runCipher, and the login functions add the character and
 * Base64 steps around it. Most failures come back as an empty result, but a lack of random bytes
 * ends the process. No state is kept between calls.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tvxdemo {

// The buffer starts uninitialised; if RAND_bytes fails, qFatal ends the process, so no caller sees
// its contents.
QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
        qFatal("no random bytes from the system");
    return out;
}

QString randomText(int count, const QString &alphabet)
{
    QString out;
    const QByteArray bytes = randomBytes(count * 2);
    for (int i = 0; i < count; ++i) {
        // Two bytes per character keep the modulo bias negligible.
        const unsigned v = (static_cast<unsigned char>(bytes[2 * i]) << 8)
                           | static_cast<unsigned char>(bytes[2 * i + 1]);
        // The alphabet must not be empty. With 36 characters, 65536 = 36 × 1820 + 16, so the first
        // 16 have 1821 chances in 65536 and the rest 1820.
        out.append(alphabet.at(static_cast<qsizetype>(v % alphabet.size())));
    }
    return out;
}

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<QByteArray> runCipher(bool encrypt, const QByteArray &in, const QByteArray &key, const QByteArray &iv)
{
    // OpenSSL takes 32 and 16 bytes from the raw pointers below without knowing the array sizes.
    if (key.size() != 32 || iv.size() != 16)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting: 5 bytes give 16, and 16 give 32.
    QByteArray out(in.size() + 16, Qt::Uninitialized);
    int len1 = 0;
    int len2 = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len1, reinterpret_cast<const unsigned char *>(in.constData()),
                         static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // Continues after the first len1 bytes. When decrypting, it fails on bad padding, the usual
    // sign of a wrong key.
    if (EVP_CipherFinal_ex(ctx.get(), o + len1, &len2) != 1)
        return std::nullopt;
    out.resize(len1 + len2);
    return out;
}

} // namespace

std::optional<QByteArray> aesCbcEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv)
{
    return runCipher(true, plain, key, iv);
}

std::optional<QByteArray> aesCbcDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv)
{
    // Even an empty plaintext is padded to 16 bytes, so no valid ciphertext is empty.
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        return std::nullopt;
    return runCipher(false, cipher, key, iv);
}

QString encryptLoginValue(const QString &text, const QByteArray &key, const QByteArray &iv)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text)
        ascii.append(c.unicode() > 0x7F ? '?' : static_cast<char>(c.unicode()));
    const auto cipher = aesCbcEncrypt(ascii, key, iv);
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
}

std::optional<QString> decryptLoginValue(const QString &base64, const QByteArray &key, const QByteArray &iv)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto plain = aesCbcDecrypt(*decoded, key, iv);
    if (!plain)
        return std::nullopt;
    // A wrong key can pass the padding check by chance; encryptLoginValue never encrypts bytes
    // above 0x7F, so finding one means failure.
    for (char c : *plain) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::nullopt;
    }
    return QString::fromLatin1(*plain);
}

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return {};
    return out;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // The sizes must match first, because CRYPTO_memcmp reads the same number of bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

} // namespace tvxdemo
