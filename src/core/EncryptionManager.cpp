/*
 * Encrypts and decrypts text with AES-256-CBC through libcrypto functions looked up at run time.
 * The text pair decodes key, vector and ciphertext from Base64 and treats the text as ASCII; the
 * byte pair takes raw bytes and UTF-8 text. Both end in one shared routine, which checks the key
 * and vector lengths before it starts the cipher. A failure passes back up as an empty optional,
 * with the reason written where it was found.
 */
#include "EncryptionManager.h"

#include "LibraryFunctions.h"
#include "Settings.h"

#include <memory>

namespace tvx {

namespace {

// Gives std::nullopt_t rather than an optional, so that one `return fail(...)` fits functions
// returning optionals of different types.
std::nullopt_t fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// Strict decoding: by default Qt skips characters outside the alphabet, and a damaged key would
// then decode to other bytes instead of being refused. Empty text decodes to no bytes, which the
// length check in aes() refuses for a key or vector.
std::optional<QByteArray> fromBase64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString libraryError()
{
    const CryptoFunctions &lib = CryptoFunctions::get();
    // Takes the earliest error in the queue, the one nearest the cause, and drops the rest so that
    // they are not reported for a later operation.
    const unsigned long code = lib.ERR_get_error();
    lib.ERR_clear_error();
    if (code == 0)
        return QStringLiteral("cipher failure");
    char text[256];
    lib.ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

// AES-256-CBC, PKCS#7 padding, in either direction.
std::optional<QByteArray> aes(bool encrypt, const QByteArray &input, const QByteArray &key, const QByteArray &iv,
                              QString *error)
{
    const CryptoFunctions &lib = CryptoFunctions::get();
    // Has to come first: the calls below, and those in libraryError(), go through functions of the
    // loaded library.
    if (!lib.loaded)
        return fail(error, QStringLiteral("libcrypto could not be loaded"));
    const EVP_CIPHER *cipher = lib.EVP_aes_256_cbc();
    if (key.size() != lib.EVP_CIPHER_get_key_length(cipher))
        return fail(error, QStringLiteral("key is not 32 bytes long"));
    if (iv.size() != lib.EVP_CIPHER_get_iv_length(cipher))
        return fail(error, QStringLiteral("initialisation vector is not 16 bytes long"));

    // Errors left by earlier library calls on this thread would otherwise be read by
    // libraryError() as the cause of a failure here.
    lib.ERR_clear_error();
    // Owns the context, so that each return below frees it, failures included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(lib.EVP_CIPHER_CTX_free)> ctx(lib.EVP_CIPHER_CTX_new(),
                                                                           lib.EVP_CIPHER_CTX_free);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (!ctx || lib.EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1)
        return fail(error, libraryError());

    // PKCS#7 adds 1 to 16 bytes, so one extra block is enough: 16 bytes of text become 32, and 20
    // bytes also become 32, within the 36 reserved.
    QByteArray out(input.size() + lib.EVP_CIPHER_get_block_size(cipher), Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int last = 0;
    // Update writes the blocks that are complete and Final the last one, directly after them. When
    // decrypting, the last block is held back until Final has checked its padding. A failure of
    // either call is then reported as "bad padding" and the library's own text is discarded.
    if (lib.EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char *>(input.constData()),
                         int(input.size()))
            != 1
        || lib.EVP_CipherFinal_ex(ctx.get(), o + written, &last) != 1)
        return fail(error, encrypt ? libraryError() : (lib.ERR_clear_error(), QStringLiteral("bad padding")));
    // Cuts off the unused reserve; when decrypting, the padding is not counted in the two lengths.
    out.resize(written + last);
    return out;
}

// One byte per character; anything above U+007F (a surrogate pair counting as
// one character) becomes "?".
QByteArray toAscii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        out += '?';
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

QString fromAscii(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += static_cast<unsigned char>(b) < 0x80 ? QChar(b) : QChar(u'?');
    return out;
}

struct KeyAndIv
{
    QByteArray key, iv;
};

// The key is decoded first, so when both are malformed the error names the key. Lengths are left
// to aes().
std::optional<KeyAndIv> decodeKeyAndIv(const QString &key, const QString &iv, QString *error)
{
    const auto k = fromBase64(key);
    if (!k)
        return fail(error, QStringLiteral("key is not valid Base64"));
    const auto v = fromBase64(iv);
    if (!v)
        return fail(error, QStringLiteral("initialisation vector is not valid Base64"));
    return KeyAndIv{*k, *v};
}

} // namespace

std::optional<QString> EncryptionManager::EncryptString(const QString &stringToEncrypt, QString *error)
{
    const Settings &s = Settings::instance();
    return Encrypt(stringToEncrypt, s.text(QStringLiteral("sKy")), s.text(QStringLiteral("sIV")), error);
}

std::optional<QString> EncryptionManager::DecryptString(const QString &stringToDecrypt, QString *error)
{
    const Settings &s = Settings::instance();
    return Decrypt(stringToDecrypt, s.text(QStringLiteral("sKy")), s.text(QStringLiteral("sIV")), error);
}

std::optional<QString> EncryptionManager::Encrypt(const QString &prm_text_to_encrypt, const QString &prm_key,
                                                  const QString &prm_iv, QString *error)
{
    const auto keys = decodeKeyAndIv(prm_key, prm_iv, error);
    if (!keys)
        return std::nullopt;
    const auto cipherText = aes(true, toAscii(prm_text_to_encrypt), keys->key, keys->iv, error);
    if (!cipherText)
        return std::nullopt;
    // Five characters of text pad to 16 bytes, which give 24 characters of Base64.
    return QString::fromLatin1(cipherText->toBase64());
}

std::optional<QString> EncryptionManager::Decrypt(const QString &prm_text_to_decrypt, const QString &prm_key,
                                                  const QString &prm_iv, QString *error)
{
    const auto keys = decodeKeyAndIv(prm_key, prm_iv, error);
    if (!keys)
        return std::nullopt;
    const auto cipherText = fromBase64(prm_text_to_decrypt);
    if (!cipherText)
        return fail(error, QStringLiteral("ciphertext is not valid Base64"));
    const auto plain = aes(false, *cipherText, keys->key, keys->iv, error);
    if (!plain)
        return std::nullopt;
    return fromAscii(*plain);
}

std::optional<QByteArray> EncryptionManager::EncryptStringToBytes(const QString &plainText, const QByteArray &Key,
                                                                  const QByteArray &IV, QString *error)
{
    // Empty text is refused here, whereas Encrypt() accepts it and returns one block of padding.
    if (plainText.isEmpty())
        return fail(error, QStringLiteral("plainText"));
    if (Key.isEmpty())
        return fail(error, QStringLiteral("Key"));
    if (IV.isEmpty())
        return fail(error, QStringLiteral("IV"));
    return aes(true, plainText.toUtf8(), Key, IV, error);
}

std::optional<QString> EncryptionManager::DecryptStringFromBytes(const QByteArray &cipherText, const QByteArray &Key,
                                                                 const QByteArray &IV, QString *error)
{
    if (cipherText.isEmpty())
        return fail(error, QStringLiteral("cipherText"));
    if (Key.isEmpty())
        return fail(error, QStringLiteral("Key"));
    if (IV.isEmpty())
        return fail(error, QStringLiteral("IV"));
    auto plain = aes(false, cipherText, Key, IV, error);
    if (!plain)
        return std::nullopt;
    // Drops one leading UTF-8 byte order mark, three bytes, so that it is not part of the returned
    // text.
    if (plain->startsWith("\xEF\xBB\xBF"))
        plain->remove(0, 3);
    return QString::fromUtf8(*plain);
}

} // namespace tvx
