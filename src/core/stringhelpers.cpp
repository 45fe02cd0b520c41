/*
 * Implements the text helpers: anchored regular-expression validators, the resident ID check built
 * on checkCharacter, and emptiness tests over QVariant, QJsonValue and QString. It also provides
 * MD5 digests, JSON printing, escape conversions and the AES wrappers over AESForZOR. The tolerant
 * readers turn reply values into text, object lists and integers. The functions keep no state
 * beyond their static patterns and tables.
 */
#include "stringhelpers.h"

#include "aesforzor.h"
#include "corelog.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

bool matchesWhole(const QString &text, const QRegularExpression &re)
{
    // Every pattern passed here is anchored with \A and \z, so a match always covers the whole
    // text.
    return re.match(text).hasMatch();
}

QByteArray utf8UpToZero(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Bytes from the first zero byte on are dropped, so "ab\0c" hashes as "ab".
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar checkCharacter(const QString &first17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char codes[] = "10X98765432";
    int sum = 0;
    // Reads at most 17 characters, so an 18-character number's own check character never enters
    // the sum.
    for (int i = 0; i < 17 && i < first17.size(); ++i)
        sum += (first17.at(i).unicode() - '0') * weights[i];
    // Non-digits give odd sums; the digit test rejects such numbers anyway.
    const int index = ((sum % 11) + 11) % 11;
    // The normalised remainder keeps the index within 0 to 10 even when characters below "0" make
    // the sum negative.
    return QLatin1Char(codes[index]);
}

QString jsonText(const QJsonDocument &doc)
{
    return QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}

} // namespace

namespace NSStringEx {

bool validateMobile(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\A1[3-9][0-9]{9}\\z"));
    return matchesWhole(text, re);
}

bool isValidateCarNo(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\A[a-zA-Z0-9]{5}\\z"));
    return matchesWhole(text, re);
}

bool isValidPersonID(const QString &text)
{
    if (text.size() != 15 && text.size() != 18)
        return false;
    QString id = text;
    // A 15-character number gets "19" inserted after its sixth character and a computed check
    // character appended. It therefore always passes the final comparison and is judged by area,
    // date and digits.
    if (id.size() == 15) {
        id.insert(6, QStringLiteral("19"));
        id.append(checkCharacter(id));
    }
    static const QStringList areas
        = QStringLiteral(
              "11 12 13 14 15 21 22 23 31 32 33 34 35 36 37 41 42 43 44 45 46 50 51 52 53 54 "
              "61 62 63 64 65 71 81 82 91")
              .split(QLatin1Char(' '));
    if (!areas.contains(id.left(2)))
        return false;
    // Non-numeric date fields give 0 and an invalid date; a month of 13 or a day of 32 also fails.
    const QDate birth(id.mid(6, 4).toInt(), id.mid(10, 2).toInt(), id.mid(12, 2).toInt());
    if (!birth.isValid())
        return false;
    // Any non-ASCII character makes the UTF-8 length exceed 18, so such a text fails even though
    // it has 18 characters.
    if (id.toUtf8().size() != 18)
        return false;
    for (int i = 0; i < 17; ++i) {
        if (!isAsciiDigit(id.at(i)))
            return false;
    }
    // Compared exactly: a check character X written as "x" does not match.
    return checkCharacter(id.left(17)) == id.at(17);
}

bool isSpecialCharacters(const QString &text)
{
    // Non-ASCII letters count as special too. An empty text skips the loop and returns false.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
                           || (u >= '0' && u <= '9') || u == '_';
        if (!plain)
            return true;
    }
    return false;
}

bool isNullOrEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // A QVariant wrapping a QJsonValue is judged by the QJsonValue overload.
    if (value.metaType() == QMetaType::fromType<QJsonValue>())
        return isNullOrEmpty(value.value<QJsonValue>());
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString().trimmed().isEmpty();
    return false;
}

bool isNullOrEmpty(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return true;
    if (value.isString())
        return value.toString().trimmed().isEmpty();
    return false;
}

bool isNullOrEmpty(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString MD5(const QString &text)
{
    // Upper-case hexadecimal; md5 lowercases this same result.
    return QString::fromLatin1(
        QCryptographicHash::hash(utf8UpToZero(text), QCryptographicHash::Md5).toHex().toUpper());
}

QString md5(const QString &text)
{
    return MD5(text).toLower();
}

QString dataToJsonString(const QJsonObject &object)
{
    return jsonText(QJsonDocument(object));
}

QString dataToJsonString(const QJsonArray &array)
{
    return jsonText(QJsonDocument(array));
}

QString dataToJsonString(const QVariant &value)
{
    // fromVariant gives a null document for anything that is not a map or a list. That case logs a
    // warning and returns a null QString.
    const QJsonDocument doc = QJsonDocument::fromVariant(value);
    if (doc.isNull()) {
        qCWarning(lcCore) << "Got an error: the value is not a JSON object or list";
        return {};
    }
    return jsonText(doc);
}

bool isValidatePersonIDFormat(const QString &text)
{
    static const QRegularExpression shortForm(QStringLiteral("\\A[0-9]{1,17}\\z"));
    static const QRegularExpression fullForm(
        QStringLiteral("\\A(?:[0-9]{15}|[0-9]{18}|[0-9]{17}[0-9Xx])\\z"));
    // Under 18 characters, one to 17 digits pass, so a partly typed number such as "1101" is
    // accepted. At 18 characters the fifteen-digit alternative cannot match, which leaves 18
    // digits, or 17 digits followed by X or x. An empty text and a longer text fail.
    if (text.size() < 18)
        return matchesWhole(text, shortForm);
    if (text.size() == 18)
        return matchesWhole(text, fullForm);
    return false;
}

bool isValidatePassword(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\A[a-zA-Z0-9]{6,64}\\z"));
    return matchesWhole(text, re);
}

QString toString(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isSpacesExists(const QString &text)
{
    return text.contains(QLatin1Char(' '));
}

QString unicodeToUTF_8(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("\\\\[uU]([0-9a-fA-F]{4})"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    // Runs after the escapes are decoded and turns each literal backslash-r backslash-n pair into
    // a newline.
    out.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n"));
    return out;
}

QString UTF_8ToUnicode(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
            out += c;
        else
            out += QStringLiteral("\\u") + QString::number(u, 16);
    }
    return out;
}

QString aes256_encrypt(const QString &text, const QString &key)
{
    QByteArray key16 = key.toUtf8().left(16);
    // A shorter key is zero-padded, so a 5-byte key gets 11 zero bytes; a longer key keeps its
    // first 16 bytes.
    key16.append(QByteArray(16 - key16.size(), '\0'));
    const auto cipher = AESForZOR::encryptBytes(text.toUtf8(), key16);
    if (!cipher)
        return {};
    return QString::fromLatin1(cipher->toHex());
}

QString aes256_decrypt(const QString &hexText, const QString &key)
{
    QByteArray key16 = key.toUtf8().left(16);
    key16.append(QByteArray(16 - key16.size(), '\0'));
    const auto bytes = AESForZOR::bytesFromHex(hexText);
    if (!bytes)
        return {};
    const auto plain = AESForZOR::decryptBytes(*bytes, key16);
    // A failed decryption and an empty plaintext both give a null QString.
    if (!plain || plain->isEmpty())
        return {};
    return QString::fromUtf8(*plain);
}

} // namespace NSStringEx

namespace NSDictionaryExtend {

QString stringValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        // For example, 3.0 gives "3" through the integer branch, and 2.5 gives "2.5" through the
        // shortest form below.
        const double d = value.toDouble();
        // Whole numbers as integers; the range is checked before converting (a larger number
        // does not fit the integer type).
        if (qAbs(d) < 9.0e15 && d == std::trunc(d))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        // Null, undefined, lists and objects all read as an empty, non-null text.
        return QStringLiteral("");
    }
}

QString stringForKey(const QJsonObject &object, const QString &key)
{
    return stringValue(object.value(key));
}

QJsonArray objectsIn(const QJsonValue &list)
{
    QJsonArray objects;
    // toArray gives an empty list for a value that is not a list, so the result is then empty.
    const QJsonArray entries = list.toArray();
    for (const QJsonValue &entry : entries) {
        if (entry.isObject())
            objects.append(entry);
    }
    return objects;
}

int intValue(const QJsonValue &value)
{
    // Both readers check the range before they convert: a number an integer cannot hold
    // gives 0, as a fraction and a text that is no whole number do.
    if (value.isDouble())
        return value.toInt();
    if (value.isString())
        return value.toString().trimmed().toInt();
    return 0;
}

QString stringForKey(const QVariantMap &map, const QString &key)
{
    // A missing key gives an invalid QVariant, which converts to a JSON null and so to "".
    return stringValue(QJsonValue::fromVariant(map.value(key)));
}

} // namespace NSDictionaryExtend
