/*
 * Encrypts and decrypts text with AES-128 in ECB mode through OpenSSL's EVP interface. The string
 * helpers turn the key text into a 16-byte key with MD5, hand the bytes to runCipher, and convert
 * between bytes and upper-case hexadecimal. Decryption also checks the hex text, the block length
 * and that the result is UTF-8. Every failure ends as an empty optional, and configuredKey reads
 * the key text from the current environment's settings.
 */
#include "aesforzor.h"

#include "corelog.h"
#include "startup.h"

#include "platform/system/environment.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>

namespace {

// Runs one whole encryption or decryption in a fresh context, so no two calls share cipher state.
// The unique_ptr frees the context on every return, including the early failures.
std::optional<QByteArray> runCipher(bool encrypt, const QByteArray &input, const QByteArray &key16)
{
    if (key16.size() != 16)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto *key = reinterpret_cast<const unsigned char *>(key16.constData());
    // ECB takes no IV, hence the null pointer. EVP's default PKCS#7 padding stays on, so
    // encryption adds a block's worth at most and the final step can fail on decryption.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0)
        != 1)
        return std::nullopt;
    // Input plus one spare block is enough, because padding adds at most 16 bytes. For example, 5
    // bytes encrypt to 16 and 16 bytes encrypt to 32.
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int written = 0;
    auto *outPtr = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_CipherUpdate(ctx.get(),
                         outPtr,
                         &written,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         static_cast<int>(input.size()))
        != 1)
        return std::nullopt;
    int finalLen = 0;
    // Writes the last block after the bytes already produced; on decryption this step checks and
    // strips the padding.
    if (EVP_CipherFinal_ex(ctx.get(), outPtr + written, &finalLen) != 1)
        return std::nullopt;
    // Cuts the buffer to the bytes actually produced, dropping what is left of the spare block.
    out.truncate(written + finalLen);
    return out;
}

QByteArray cipherKey(const QString &keyText)
{
    // The raw 16-byte digest is the key, not its hex text, so any key text yields the length
    // runCipher requires.
    return QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Md5);
}

} // namespace

std::optional<QByteArray> AESForZOR::encryptBytes(const QByteArray &plain, const QByteArray &key16)
{
    return runCipher(true, plain, key16);
}

std::optional<QByteArray> AESForZOR::decryptBytes(const QByteArray &cipher, const QByteArray &key16)
{
    // Only whole blocks are accepted: an empty input, or one of 20 bytes, is refused before
    // OpenSSL sees it.
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        return std::nullopt;
    return runCipher(false, cipher, key16);
}

std::optional<QByteArray> AESForZOR::bytesFromHex(const QString &hexText)
{
    // An odd length such as three characters cannot form whole bytes. Each character is then
    // checked, because fromHex would skip characters it does not know.
    if (hexText.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : hexText) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex)
            return std::nullopt;
    }
    return QByteArray::fromHex(hexText.toLatin1());
}

std::optional<QString> AESForZOR::aes256Encrypt(const QString &plainText, const QString &key)
{
    if (key.isEmpty()) {
        qCWarning(lcCore) << "aes256Encrypt key = null";
        return std::nullopt;
    }
    QByteArray bytes = plainText.toUtf8();
    // Only the text before the first NUL is encrypted.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    const auto cipher = encryptBytes(bytes, cipherKey(key));
    if (!cipher)
        return std::nullopt;
    return QString::fromLatin1(cipher->toHex().toUpper());
}

std::optional<QString> AESForZOR::aes256Decrypt(const QString &hexText, const QString &key)
{
    if (key.isEmpty()) {
        qCWarning(lcCore) << "aes256Decrypt key = null";
        return std::nullopt;
    }
    const auto bytes = bytesFromHex(hexText);
    if (!bytes)
        return std::nullopt;
    const auto plain = decryptBytes(*bytes, cipherKey(key));
    if (!plain)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // A stateful decoder lets invalid UTF-8 show in hasError instead of passing through as
    // replacement characters.
    QString text = decoder.decode(*plain);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString AESForZOR::configuredKey()
{
    return Environment::current().config().string(ConfigKey::aesKey);
}
