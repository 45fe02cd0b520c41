#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Text operations shared by all screens: validators, digests, the JSON text of a request's
// fields. Pure functions, safe on any thread. Validators never log what they test.
namespace NSStringEx {

// "1", a digit 3 to 9, then nine digits: every mobile range in use (14, 16 and 19 too).
bool validateMobile(const QString &text);
// The plate number after its prefix: exactly five ASCII letters or digits.
bool isValidateCarNo(const QString &text);
// A resident ID number of 15 or 18 characters: area code, birth date and check character.
// The check character "X" must be written in upper case.
bool isValidPersonID(const QString &text);
// True when the text holds anything but "_", ASCII letters and digits; false for "".
bool isSpecialCharacters(const QString &text);
// True for no value, a JSON null, and a text that is blank once white space and line breaks
// are trimmed. Any other kind of value (a number, a list) is not empty.
bool isNullOrEmpty(const QVariant &value);
bool isNullOrEmpty(const QJsonValue &value);
// The same test on a text; a null QString counts as empty.
bool isNullOrEmpty(const QString &text);

// MD5 of the UTF-8 bytes (up to a first zero byte) as upper / lower-case hexadecimal.
QString MD5(const QString &text);
QString md5(const QString &text);

// Pretty-printed JSON text (UTF-8); a null QString when the value cannot be written as JSON.
QString dataToJsonString(const QJsonObject &object);
QString dataToJsonString(const QJsonArray &array);
QString dataToJsonString(const QVariant &value);

// Operations without a caller in the screens.
bool isValidatePersonIDFormat(const QString &text);
bool isValidatePassword(const QString &text);
QString toString(const QString &text);
bool isSpacesExists(const QString &text);
QString unicodeToUTF_8(const QString &text);
QString UTF_8ToUnicode(const QString &text);
// The second cipher variant: the key text's UTF-8 bytes zero-padded or cut to 16 bytes,
// AES-128-ECB with PKCS#7, lower-case hexadecimal. A null QString on any failure.
QString aes256_encrypt(const QString &text, const QString &key);
QString aes256_decrypt(const QString &hexText, const QString &key);

} // namespace NSStringEx

// Tolerant reads from reply dictionaries.
namespace NSDictionaryExtend {

// A text unchanged, a number as its decimal text (true/false as "1"/"0"), and "" for a
// missing key, a null and any other kind of value.
QString stringForKey(const QJsonObject &object, const QString &key);
QString stringForKey(const QVariantMap &map, const QString &key);
QString stringValue(const QJsonValue &value);
// The entries of a reply's list that are objects: any other entry describes no record, and
// would be a blank row. Empty when `list` is no list.
QJsonArray objectsIn(const QJsonValue &list);
// A whole number within an integer's range, from a number or a text; 0 for anything else.
int intValue(const QJsonValue &value);

} // namespace NSDictionaryExtend
