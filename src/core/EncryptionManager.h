#pragma once

// The password cipher shared with the maker's login service: AES-256-CBC
// with PKCS#7 padding and a fixed initialisation vector, key and vector from
// the settings `sKy` and `sIV` (Base64).
//
// Failures never throw: every operation returns std::nullopt and, if `error`
// is given, says why there. The argument checks of the byte pair put only the
// argument's name there ("plainText", "cipherText", "Key", "IV"); other
// failures (a key or vector that is not Base64 or not 32 / 16 bytes long,
// ciphertext that is not Base64 or badly padded) put a short description.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvx {

class EncryptionManager
{
public:
    static std::optional<QString> EncryptString(const QString &stringToEncrypt, QString *error = nullptr);
    static std::optional<QString> DecryptString(const QString &stringToDecrypt, QString *error = nullptr);

    // The text is taken as ASCII: a character above U+007F becomes "?".
    static std::optional<QString> Encrypt(const QString &prm_text_to_encrypt, const QString &prm_key,
                                          const QString &prm_iv, QString *error = nullptr);
    static std::optional<QString> Decrypt(const QString &prm_text_to_decrypt, const QString &prm_key,
                                          const QString &prm_iv, QString *error = nullptr);

    // UTF-8 texts.
    static std::optional<QByteArray> EncryptStringToBytes(const QString &plainText, const QByteArray &Key,
                                                          const QByteArray &IV, QString *error = nullptr);
    static std::optional<QString> DecryptStringFromBytes(const QByteArray &cipherText, const QByteArray &Key,
                                                         const QByteArray &IV, QString *error = nullptr);
};

} // namespace tvx
