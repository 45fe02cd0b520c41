/*
 * Table-driven checks of the NSStringEx helpers: the mobile, car-plate and person-ID validators,
 * the special-character and blank tests, MD5 digests, JSON text output, the stringForKey and
 * intValue conversions, and two AES-256 variants. One variant is AESForZOR, which returns
 * upper-case hex wrapped in an optional; the other is the plain aes256_encrypt/aes256_decrypt
 * pair. Several rows fix edge cases: a trailing newline, full-width digits and a non-ASCII prefix
 * are all refused, so each validator must cover the whole text and accept ASCII only.
 */
#include "core/aesforzor.h"
#include "core/db/referencerecords.h"
#include "core/stringhelpers.h"
#include "testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace NSStringEx;

class TestStringHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mobile_data();
    void mobile();
    void carNo_data();
    void carNo();
    void personId_data();
    void personId();
    void specialCharacters_data();
    void specialCharacters();
    void nullOrEmpty();
    void digests();
    void jsonText();
    void stringForKey();
    void uncalledHelpers();
    void aesKnownAnswers_data();
    void aesKnownAnswers();
    void aesRoundTripAndBadInput();
    void aesSecondVariant();
};

// A valid number has 11 ASCII digits, starts with 1, and has a second digit from 3 to 9; there is
// one row for each of those second digits.
void TestStringHelpers::mobile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    for (const char *ok : {"13900000001",
                           "15800000003",
                           "17012345678",
                           "18600000004",
                           "14712345678",
                           "16612345678",
                           "19912345678"})
        QTest::newRow(ok) << QString::fromLatin1(ok) << true;
    QTest::newRow("12 prefix") << QStringLiteral("12012345678") << false;
    QTest::newRow("letter second") << QStringLiteral("1a012345678") << false;
    QTest::newRow("10 digits") << QStringLiteral("1390000000") << false;
    QTest::newRow("12 digits") << QStringLiteral("139000000011") << false;
    // A final newline must fail, so the check has to cover the whole text, including its last
    // character.
    QTest::newRow("trailing newline") << QStringLiteral("13900000001\n") << false;
    QTest::newRow("full-width digits") << QStringLiteral("１３９００００００００１") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestStringHelpers::mobile()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(validateMobile(text), valid);
}

// A valid plate is exactly five ASCII letters or digits in either case. A hyphen, a prefix
// character outside ASCII, or a trailing newline makes it invalid.
void TestStringHelpers::carNo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letter and four digits") << QStringLiteral("A1234") << true;
    QTest::newRow("lower case") << QStringLiteral("b12c4") << true;
    QTest::newRow("four") << QStringLiteral("A123") << false;
    QTest::newRow("six") << QStringLiteral("A12345") << false;
    QTest::newRow("hyphen") << QStringLiteral("A-123") << false;
    QTest::newRow("with prefix") << QStringLiteral("岚A1234") << false;
    QTest::newRow("trailing newline") << QStringLiteral("A1234\n") << false;
}

void TestStringHelpers::carNo()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidateCarNo(text), valid);
}

// An 18-character ID needs a correct check character, and an upper-case X is allowed only where
// the check computes to it. A 15-character ID has no check character, but its date must exist.
// Area codes 00 and 99 and impossible days are refused.
void TestStringHelpers::personId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("18 valid") << QStringLiteral("440524188001010014") << true;
    QTest::newRow("18 valid 2") << QStringLiteral("320106199003071234") << true;
    QTest::newRow("check digit changed") << QStringLiteral("440524188001010015") << false;
    QTest::newRow("X check") << QStringLiteral("11010519491231002X") << true;
    QTest::newRow("x check, lower case") << QStringLiteral("11010519491231002x") << false;
    QTest::newRow("X where a digit is due") << QStringLiteral("44052418800101001X") << false;
    QTest::newRow("15 valid") << QStringLiteral("110105800101001") << true;
    QTest::newRow("15 bad date") << QStringLiteral("110105801301001") << false;
    QTest::newRow("area 00") << QStringLiteral("000105194912310021") << false;
    QTest::newRow("area 99") << QStringLiteral("990102198803150021") << false;
    QTest::newRow("30 February") << QStringLiteral("110105199002300012") << false;
    QTest::newRow("17 chars") << QStringLiteral("11010519491231002") << false;
    QTest::newRow("letter inside") << QStringLiteral("1101051949123100A2") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestStringHelpers::personId()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidPersonID(text), valid);
}

// Any character other than an ASCII letter, digit or underscore counts as special; an empty string
// has none.
void TestStringHelpers::specialCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("special");
    QTest::newRow("plain") << QStringLiteral("abc_XYZ_019") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("space") << QStringLiteral("ab c") << true;
    QTest::newRow("hyphen") << QStringLiteral("ab-c") << true;
    QTest::newRow("chinese") << QStringLiteral("密码") << true;
}

void TestStringHelpers::specialCharacters()
{
    QFETCH(QString, text);
    QFETCH(bool, special);
    QCOMPARE(isSpecialCharacters(text), special);
}

// A value is blank when it is null, empty or whitespace only, for strings, variants and JSON
// values alike. A JSON null wrapped in a QVariant is blank too, but a non-string variant such as
// 12 is not.
void TestStringHelpers::nullOrEmpty()
{
    QVERIFY(isNullOrEmpty(QStringLiteral("   ")));
    QVERIFY(isNullOrEmpty(QStringLiteral("\n")));
    QVERIFY(!isNullOrEmpty(QStringLiteral(" a ")));
    QVERIFY(isNullOrEmpty(QVariant()));
    QVERIFY(isNullOrEmpty(QJsonValue(QJsonValue::Null)));
    QVERIFY(isNullOrEmpty(QVariant::fromValue(QJsonValue(QJsonValue::Null))));
    QVERIFY(!isNullOrEmpty(QVariant(12)));
    QVERIFY(isNullOrEmpty(QVariant(QStringLiteral(" \t"))));
}

// MD5 gives upper-case hex and md5 gives lower-case hex, and a null string hashes as zero bytes.
// Text is hashed as UTF-8 and stops at the first zero character, so "ab", a zero and "cd" digests
// the same as "ab".
void TestStringHelpers::digests()
{
    QCOMPARE(MD5(QStringLiteral("lanhe123")), QStringLiteral("1A972C63B307F96881DF7A3FD608AB72"));
    QCOMPARE(md5(QStringLiteral("lanhe123")), MD5(QStringLiteral("lanhe123")).toLower());
    QCOMPARE(MD5(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    // UTF-8 bytes, up to a first zero byte.
    QCOMPARE(md5(QStringLiteral("中文")), QStringLiteral("a7bac2239fcdcb3a067903d8077c4a07"));
    QCOMPARE(MD5(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")),
             MD5(QStringLiteral("ab")));
}

// dataToJsonString pretty-prints an object or array as UTF-8 text that parses back to an equal
// value. For a scalar such as 5 it gives a null string.
void TestStringHelpers::jsonText()
{
    const QJsonObject info{{QStringLiteral("userId"), QStringLiteral("10001")},
                           {QStringLiteral("note"), QStringLiteral("+&=#\"中文")}};
    const QString text = dataToJsonString(info);
    QVERIFY(text.contains(QLatin1Char('\n')));      // pretty-printed, one member a line
    QVERIFY(text.contains(QStringLiteral("中文"))); // UTF-8, not escaped
    QCOMPARE(QJsonDocument::fromJson(text.toUtf8()).object(), info);
    QVERIFY(dataToJsonString(QVariant(5)).isNull());
    QVERIFY(!dataToJsonString(QVariant(QVariantList{1, 2})).isNull());
}

void TestStringHelpers::stringForKey()
{
    const QJsonObject o
        = QJsonDocument::fromJson(
              R"({"n":12,"f":12.5,"s":"x","z":null,"l":[1],"d":{},"b":true,"m":-7,"big":3.9e69})")
              .object();
    using NSDictionaryExtend::stringForKey;
    // stringForKey formats integers without a fraction, keeps 12.5 as written, and turns true into
    // "1". Null values, arrays, objects and missing keys all give a non-null empty string. It also
    // accepts a QVariantMap.
    QCOMPARE(stringForKey(o, QStringLiteral("n")), QStringLiteral("12"));
    QCOMPARE(stringForKey(o, QStringLiteral("f")), QStringLiteral("12.5"));
    QCOMPARE(stringForKey(o, QStringLiteral("s")), QStringLiteral("x"));
    QCOMPARE(stringForKey(o, QStringLiteral("b")), QStringLiteral("1"));
    QCOMPARE(stringForKey(o, QStringLiteral("m")), QStringLiteral("-7"));
    // Too large for an integer: written as a number, never converted to one.
    QCOMPARE(stringForKey(o, QStringLiteral("big")), QStringLiteral("3.9e+69"));
    for (const char *key : {"z", "l", "d", "missing"}) {
        const QString v = stringForKey(o, QString::fromLatin1(key));
        QVERIFY(v.isEmpty() && !v.isNull());
    }
    QCOMPARE(stringForKey(QVariantMap{{QStringLiteral("n"), 7}}, QStringLiteral("n")),
             QStringLiteral("7"));

    // Whole numbers an integer holds, from a number or a text; a larger one is never
    // converted (as the record ids of the reference lists are read).
    using NSDictionaryExtend::intValue;
    // intValue also accepts trimmed text. It gives 0 for anything an int cannot hold exactly:
    // 2147483648 is one above the int maximum, and 12.5 has a fraction.
    QCOMPARE(intValue(o.value(QStringLiteral("n"))), 12);
    QCOMPARE(intValue(o.value(QStringLiteral("m"))), -7);
    QCOMPARE(intValue(QJsonValue(QStringLiteral(" 12 "))), 12);
    for (const QJsonValue &v : {o.value(QStringLiteral("big")),
                                QJsonValue(-3e40),
                                QJsonValue(2147483648.0),
                                QJsonValue(QStringLiteral("99999999999")),
                                o.value(QStringLiteral("f")),
                                o.value(QStringLiteral("z"))})
        QCOMPARE(intValue(v), 0);
    // A record id too large for an int is read as rowid 0 instead of overflowing.
    QCOMPARE(znModel::fromAttributes(QJsonObject{{QStringLiteral("id"), 3.9e69}}).rowid, 0);
}

void TestStringHelpers::uncalledHelpers()
{
    // The format check accepts short digit strings and 18 characters ending in a lower-case x, but
    // refuses 19 digits. A password needs at least 6 characters and no space.
    QVERIFY(isValidatePersonIDFormat(QStringLiteral("1234")));
    QVERIFY(isValidatePersonIDFormat(QStringLiteral("12345678901234567x")));
    QVERIFY(!isValidatePersonIDFormat(QStringLiteral("1234567890123456789")));
    QVERIFY(isValidatePassword(QStringLiteral("abc123")));
    QVERIFY(!isValidatePassword(QStringLiteral("abc12")));
    QVERIFY(!isValidatePassword(QStringLiteral("abc 123")));
    QVERIFY(isSpacesExists(QStringLiteral("a b")));
    QCOMPARE(toString(QString()), QStringLiteral(""));
    QCOMPARE(UTF_8ToUnicode(QStringLiteral("a中1")), QStringLiteral("a\\u4e2d1"));
    QCOMPARE(unicodeToUTF_8(QStringLiteral("a\\u4E2D\\r\\nb")), QStringLiteral("a中\nb"));
}

// Known answers under the built-in cipher key. Empty text encrypts to one padding block. Sixteen
// bytes encrypt to two blocks, and the second block equals the empty text's block, as happens when
// a full padding block is added after exact-size input.
void TestStringHelpers::aesKnownAnswers_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("cipher");
    QTest::newRow("password") << QStringLiteral("lanhe123")
                              << QStringLiteral("8E9650F80D9DAD296BEE582C793DC161");
    QTest::newRow("empty: one padding block")
        << QString() << QStringLiteral("C5AB3C0EB591C57D5ECF437F5500776C");
    QTest::newRow("16 bytes: two blocks")
        << QStringLiteral("0123456789abcdef")
        << QStringLiteral("5A14C862DAE7BEB52818ACE4B411FCF1C5AB3C0EB591C57D5ECF437F5500776C");
    QTest::newRow("chinese") << QStringLiteral("密码")
                             << QStringLiteral("3B38EED543364504AFE5053458BB6862");
}

// Decryption must also accept lower-case hex. value_or turns a failed optional into "none", so a
// failure shows up as a mismatch.
void TestStringHelpers::aesKnownAnswers()
{
    QFETCH(QString, plain);
    QFETCH(QString, cipher);
    const QString key = QStringLiteral("Hq3Wm9Vd2Rf7");
    QCOMPARE(AESForZOR::aes256Encrypt(plain, key).value_or(QStringLiteral("none")), cipher);
    QCOMPARE(AESForZOR::aes256Decrypt(cipher, key).value_or(QStringLiteral("none")), plain);
    QCOMPARE(AESForZOR::aes256Decrypt(cipher.toLower(), key).value_or(QStringLiteral("none")),
             plain);
}

// Fifteen bytes fit one block, which is 32 upper-case hex characters. An empty key is refused in
// both directions.
void TestStringHelpers::aesRoundTripAndBadInput()
{
    const QString key = QStringLiteral("Hq3Wm9Vd2Rf7");
    const QString fifteen = QStringLiteral("zor+2026&x#abcd");
    const auto c = AESForZOR::aes256Encrypt(fifteen, key);
    QVERIFY(c);
    QCOMPARE(c->size(), 32);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(*c).hasMatch());
    QCOMPARE(AESForZOR::aes256Encrypt(fifteen, key), c); // ECB: deterministic
    QCOMPARE(*AESForZOR::aes256Decrypt(*c, key), fifteen);

    QVERIFY(!AESForZOR::aes256Encrypt(fifteen, QString()));
    QVERIFY(!AESForZOR::aes256Decrypt(*c, QString()));
    // The refused inputs are: null text, too-short text, non-hex characters, 30 hex digits (not
    // whole bytes of a block), 16 hex digits (only half a block), and non-ASCII text.
    for (const QString &bad : QStringList{QString(),
                                          QStringLiteral("ABC"),
                                          QString(QStringLiteral("ZZ") + c->mid(2)),
                                          c->left(30),
                                          c->left(16),
                                          QStringLiteral("密码")}) {
        QVERIFY2(!AESForZOR::aes256Decrypt(bad, key), qPrintable(bad));
    }
    // Another key: the padding check fails (or, rarely, gives bytes that are not our text).
    const auto other = AESForZOR::aes256Decrypt(*c, QStringLiteral("other"));
    QVERIFY(!other || *other != fifteen);
}

// This variant returns lower-case hex, and on failure a null string rather than an empty optional;
// "xyz" is not valid hex, so it fails.
void TestStringHelpers::aesSecondVariant()
{
    const QString c = aes256_encrypt(QStringLiteral("abc"), QStringLiteral("k"));
    QCOMPARE(c, c.toLower());
    QCOMPARE(c.size(), 32);
    QCOMPARE(aes256_decrypt(c, QStringLiteral("k")), QStringLiteral("abc"));
    QVERIFY(aes256_decrypt(QStringLiteral("xyz"), QStringLiteral("k")).isNull());
}

ZOR_TEST_GUILESS_MAIN(TestStringHelpers)
#include "tst_stringhelpers.moc"
