/*
 * Checks that each AccountApi request builder produces exactly the JSON object the service
 * expects. The data function builds the objects for registration, reset and change next to
 * hand-written expected objects, and infoSent compares each pair. In the expected objects,
 * registration sends the password digest in capitals and an empty username. Reset sends the digest
 * under newPassword. Change sends both the old and the new digest, with the cipher under
 * newAESPassword.
 */
#include "testmain.h"

#include "account/accountapi.h"

#include <QJsonObject>
#include <QTest>

// What the account calls send: passwords go as digests (the registration's in capitals, the
// others in small letters), each beside its own field.
class TestAccountApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void infoSent_data();
    void infoSent();
};

void TestAccountApi::infoSent_data()
{
    using namespace AccountApi;
    QTest::addColumn<QJsonObject>("built");
    QTest::addColumn<QJsonObject>("sent");
    // The expected digests are written in small letters; only the registration row upper-cases its
    // digest.
    const QString lanhe123 = QStringLiteral("1a972c63b307f96881df7a3fd608ab72");
    const QString hehe2027 = QStringLiteral("244aea7ad873255d879aae3b06b28e38");
    // The four inputs come out as mobile, a digest in place of the plain password, AESPassword
    // holding the cipher text unchanged, and captcha.
    QTest::newRow("registration") << registrationInfo({QStringLiteral("13900000001"),
                                                       QStringLiteral("lanhe123"),
                                                       QStringLiteral("cipher"),
                                                       QStringLiteral("123456")})
                                  << QJsonObject{
                                         {QStringLiteral("mobile"), QStringLiteral("13900000001")},
                                         {QStringLiteral("password"), lanhe123.toUpper()},
                                         {QStringLiteral("AESPassword"), QStringLiteral("cipher")},
                                         {QStringLiteral("captcha"), QStringLiteral("123456")},
                                         {QStringLiteral("username"), QString()}};
    // Reset puts the new password's digest under newPassword and adds no username.
    QTest::newRow("reset") << resetInfo({QStringLiteral("13900000001"),
                                         QStringLiteral("Hehe_2027"),
                                         QStringLiteral("cipher"),
                                         QStringLiteral("123456")})
                           << QJsonObject{{QStringLiteral("mobile"), QStringLiteral("13900000001")},
                                          {QStringLiteral("newPassword"), hehe2027},
                                          {QStringLiteral("AESPassword"), QStringLiteral("cipher")},
                                          {QStringLiteral("captcha"), QStringLiteral("123456")}};
    // Change has no captcha: the second and third inputs become the old and new digests, and the
    // fourth input goes under newAESPassword.
    QTest::newRow("change") << changeInfo({QStringLiteral("13900000001"),
                                           QStringLiteral("lanhe123"),
                                           QStringLiteral("Hehe_2027"),
                                           QStringLiteral("cipher")})
                            << QJsonObject{
                                   {QStringLiteral("mobile"), QStringLiteral("13900000001")},
                                   {QStringLiteral("password"), lanhe123},
                                   {QStringLiteral("newPassword"), hehe2027},
                                   {QStringLiteral("newAESPassword"), QStringLiteral("cipher")}};
}

void TestAccountApi::infoSent()
{
    QFETCH(QJsonObject, built);
    QFETCH(QJsonObject, sent);
    // QJsonObject equality compares every key and value, so a field that is missing, extra or
    // renamed also fails the row.
    QCOMPARE(built, sent);
}

ZOR_TEST_APPLESS_MAIN(TestAccountApi)
#include "tst_accountapi.moc"
