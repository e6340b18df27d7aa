#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvxdemo {

QByteArray randomBytes(int count);
// Random text of `count` characters drawn from `alphabet`.
QString randomText(int count, const QString &alphabet);

// AES-256-CBC with PKCS#7 padding, as the app's login cipher uses it.
std::optional<QByteArray> aesCbcEncrypt(const QByteArray &plain, const QByteArray &key, const QByteArray &iv);
std::optional<QByteArray> aesCbcDecrypt(const QByteArray &cipher, const QByteArray &key, const QByteArray &iv);

// The app's form of a login value: characters above U+007F become "?", then
// AES-CBC, then standard Base64.
QString encryptLoginValue(const QString &text, const QByteArray &key, const QByteArray &iv);
// Reverse of encryptLoginValue; no value when the text is not a valid ciphertext.
std::optional<QString> decryptLoginValue(const QString &base64, const QByteArray &key, const QByteArray &iv);

// PBKDF2-HMAC-SHA256, for the stored demo account passwords.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace tvxdemo
