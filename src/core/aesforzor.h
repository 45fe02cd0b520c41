#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The password cipher: AES-128 in ECB mode with PKCS#7 padding, the key being the raw MD5
// digest of the key text; cipher text as upper-case hexadecimal. The key text comes from the
// settings (ConfigKey::aesKey), never from the code.
class AESForZOR
{
public:
    // No value when the key text is empty or the cipher fails.
    static std::optional<QString> aes256Encrypt(const QString &plainText, const QString &key);
    // No value for an empty key, text that is not hexadecimal or of odd length, a wrong
    // length or padding, or a result that is not UTF-8.
    static std::optional<QString> aes256Decrypt(const QString &hexText, const QString &key);

    // The key text of the settings.
    static QString configuredKey();

    // Building blocks, also used by the second variant of the string helpers.
    static std::optional<QByteArray> encryptBytes(const QByteArray &plain, const QByteArray &key16);
    static std::optional<QByteArray> decryptBytes(const QByteArray &cipher,
                                                  const QByteArray &key16);
    static std::optional<QByteArray> bytesFromHex(const QString &hexText);
};
