// The password decipher given any key text and cipher text: the first line is the key text,
// the rest the upper-case hexadecimal the service sends (also tried as raw cipher bytes).
#include "fuzzsupport.h"

#include "core/aesforzor.h"
#include "core/stringhelpers.h"

#include <QCryptographicHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const qsizetype newline = input.indexOf('\n');
    const QString key = QString::fromUtf8(newline < 0 ? QByteArray() : input.left(newline));
    const QByteArray rest = newline < 0 ? input : input.mid(newline + 1);
    const QString hex = QString::fromUtf8(rest);

    AESForZOR::aes256Decrypt(hex, key);
    NSStringEx::aes256_decrypt(hex, key);
    AESForZOR::bytesFromHex(hex);
    AESForZOR::decryptBytes(rest, QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5));
    // What deciphers must encipher back to the same text.
    if (const auto plain = AESForZOR::aes256Decrypt(hex, key)) {
        const auto again = AESForZOR::aes256Encrypt(*plain, key);
        if (!again || AESForZOR::aes256Decrypt(*again, key) != plain)
            __builtin_trap();
    }
    return 0;
}
