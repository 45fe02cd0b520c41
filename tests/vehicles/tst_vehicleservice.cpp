/*
 * Drives the local development service's vehicle, subscription, violation and licence calls
 * through the shared service client, and checks each reply's error code and message. Each test
 * function, and each data row, gets its own TestEnvironment from init, which cleanup destroys.
 * send puts a fixture user into the shared session, issues the call under the "app/" path and
 * spins the event loop until a callback fires. callsAreChecked is table-driven from
 * callsAreChecked_data. stateLastsForTheService chains several calls and then reads the server's
 * stored lists directly to show that changes persist within one environment.
 */
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "handlers_vehicles.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QTest>

// The local service's vehicle and licence calls check who calls and what is sent.
class TestVehicleService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before every test function and before every row of a data-driven one, so
    // no row sees server state left by another.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    // Resetting here tears the environment down before the next init builds one, so an old and a
    // new environment never exist at the same time.
    void cleanup() { m_env.reset(); }
    void callsAreChecked_data();
    void callsAreChecked();
    void stateLastsForTheService();

private:
    // Sends `call` signed by the session (a fixture user, or nobody for "") and waits for the
    // reply.
    QJsonObject send(const QString &call, const QJsonObject &info, const QString &userId);

    // Owned per test and null between cleanup and the next init.
    std::unique_ptr<TestEnvironment> m_env;
};

// Returns the reply object on success. After an error callback or a timeout it returns an empty
// object, so a failed call shows up as an errCode of "" compared against the expected code.
QJsonObject
TestVehicleService::send(const QString &call, const QJsonObject &info, const QString &userId)
{
    // Logged out, the fresh session signs with the application constant.
    if (!userId.isEmpty()) {
        // Only a non-empty userId touches the shared session; an empty one leaves the session as
        // the environment created it.
        ShareModel *session = ShareModel::shareInstance();
        session->setMuserid(userId);
        // User 10002 has its own fixture password and every other id gets the common one; the
        // session stores only the MD5 of it.
        const QString password = userId == QLatin1String("10002") ? QStringLiteral("Hehe_2026")
                                                                  : QStringLiteral("lanhe123");
        session->setPasswordWithMd5(NSStringEx::md5(password));
    }
    QJsonObject reply;
    bool done = false;
    // A local context object for the callbacks, which capture reply and done by reference and so
    // belong to this call alone.
    QObject context;
    ServiceClient::sharedClient().get(
        QStringLiteral("app/") + call,
        ServiceCall::envelope(info),
        &context,
        [&](const QJsonObject &r) {
            reply = r;
            done = true;
        },
        [&](const ServiceError &) { done = true; });
    // qWaitFor spins the event loop so the client's callbacks can run; a timeout returns the empty
    // object.
    if (!QTest::qWaitFor([&] { return done; }))
        return {};
    return reply;
}

// Each row gives the call, its info payload, the calling user ("" for logged out) and the expected
// errCode. Across these rows, "6" answers acting for another user or while logged out, "9" a
// missing or wrong-kind field, "2" a record that is not the caller's or does not match, "1" a
// duplicate or a failed plate check, and "0" success.
void TestVehicleService::callsAreChecked_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QJsonObject>("info");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("errCode");
    // The default caller, the first fixture user.
    const QString me = QStringLiteral("10001");
    QTest::newRow("list of another user")
        << "vehicle_selectVehicle" << QJsonObject{{"userId", "10002"}} << me << "6";
    // An empty userId with no caller expects the caller refusal "6" rather than the missing-field
    // "9".
    QTest::newRow("list logged out") << "vehicle_selectVehicle" << QJsonObject{{"userId", ""}} << ""
                                     << "6";
    QTest::newRow("list without userId") << "vehicle_selectVehicle" << QJsonObject{} << me << "9";
    QTest::newRow("delete another user's vehicle")
        << "vehicle_delVehicle" << QJsonObject{{"vehicleId", "V10003"}} << me << "2";
    QTest::newRow("cancel another user's subscription")
        << "feeder_delRss" << QJsonObject{{"feedId", "F20001"}} << "10002"
        << "2";
    // Subscribing a plate the caller has not added is refused with "2", even though the caller and
    // userId agree.
    QTest::newRow("subscribe a vehicle one does not have")
        << "feeder_addRss" << QJsonObject{{"CPHM", "岚C3M915"}, {"CPZL", "02"}, {"userId", me}}
        << me << "2";
    // This plate is one of the caller's vehicles, so subscribing it a second time gets "1".
    QTest::newRow("subscribe twice")
        << "feeder_addRss" << QJsonObject{{"CPHM", "岚A8K261"}, {"CPZL", "02"}, {"userId", me}}
        << me << "1";
    // Adding refuses a lower-case plate, whereas the violation query below accepts one.
    QTest::newRow("add with a lower-case plate") << "vehicle_addVehicle"
                                                 << QJsonObject{{"CLSBDH", "LHGCR2650N8061630"},
                                                                {"FDJH", ""},
                                                                {"HPZL", "02"},
                                                                {"userId", me},
                                                                {"vehicleNum", "岚a6p30q"}}
                                                 << me << "1";
    QTest::newRow("add a vehicle one has") << "vehicle_addVehicle"
                                           << QJsonObject{{"CLSBDH", "LFV2A21K0N3018261"},
                                                          {"FDJH", ""},
                                                          {"HPZL", "02"},
                                                          {"userId", me},
                                                          {"vehicleNum", "岚A8K261"}}
                                           << me << "1";
    QTest::newRow("add with the wrong type") << "vehicle_addVehicle"
                                             << QJsonObject{{"CLSBDH", "LHGCR2650N8061630"},
                                                            {"FDJH", ""},
                                                            {"HPZL", "01"},
                                                            {"userId", me},
                                                            {"vehicleNum", "岚A6P30Q"}}
                                             << me << "1";
    // Violation queries are sent with no caller. An empty HPZL counts as missing.
    QTest::newRow("violations without type") << "trafficInfo_selectJDCWZXX"
                                             << QJsonObject{{"CLSBDH", "018261"},
                                                            {"FDJH", ""},
                                                            {"FZJG", "岚A"},
                                                            {"HPHM", "8K261"},
                                                            {"HPZL", ""},
                                                            {"pageNo", "1"}}
                                             << ""
                                             << "9";
    QTest::newRow("violations with the wrong engine") << "trafficInfo_selectJDCWZXX"
                                                      << QJsonObject{{"CLSBDH", "018261"},
                                                                     {"FDJH", "X1"},
                                                                     {"FZJG", "岚A"},
                                                                     {"HPHM", "8K261"},
                                                                     {"HPZL", "02"},
                                                                     {"pageNo", "1"}}
                                                      << ""
                                                      << "2";
    // The lower-case plate number still matches here, so this query folds letter case.
    QTest::newRow("violations need no login") << "trafficInfo_selectJDCWZXX"
                                              << QJsonObject{{"CLSBDH", "018261"},
                                                             {"FDJH", ""},
                                                             {"FZJG", "岚A"},
                                                             {"HPHM", "8k261"},
                                                             {"HPZL", "02"},
                                                             {"pageNo", "1"}}
                                              << ""
                                              << "0";
    QTest::newRow("licence with the wrong file number")
        << "trafficInfo_selectJSYWZXX"
        << QJsonObject{{"DABH", "990100456782"}, {"SFZMHM", "110105198803150029"}} << ""
        << "2";
    // A trailing lower-case x in the identity number is accepted as a match.
    QTest::newRow("licence with a lower-case x")
        << "trafficInfo_selectJSYWZXX"
        << QJsonObject{{"DABH", "990100993017"}, {"SFZMHM", "33010619920607017x"}} << ""
        << "0";
    QTest::newRow("document for another user") << "card_addDriverLicense"
                                               << QJsonObject{{"DABH", "990100456781"},
                                                              {"SFZMHM", "110105198803150029"},
                                                              {"cardType", "驾驶证"},
                                                              {"userId", "10002"}}
                                               << me << "6";
    // Only the driving-licence card type is accepted; the identity-card type gets "9".
    QTest::newRow("document of another kind") << "card_addDriverLicense"
                                              << QJsonObject{{"DABH", "990100456781"},
                                                             {"SFZMHM", "110105198803150029"},
                                                             {"cardType", "身份证"},
                                                             {"userId", me}}
                                              << me << "9";
}

// The server records each request, and authOk shows that the signature was accepted. The errCode
// therefore comes from the service's own checks and not from a rejected signature. Every reply,
// refused or not, must carry a non-empty msg.
void TestVehicleService::callsAreChecked()
{
    QFETCH(QString, call);
    QFETCH(QJsonObject, info);
    QFETCH(QString, caller);
    QFETCH(QString, errCode);
    const QJsonObject reply = send(call, info, caller);
    QVERIFY(m_env->server().lastRequest(call).authOk);
    QCOMPARE(reply.value(QStringLiteral("errCode")).toString(), errCode);
    QVERIFY(!reply.value(QStringLiteral("msg")).toString().isEmpty());
}

// Runs as the second fixture user, who starts with one vehicle. A subscription, a listing and a
// deletion all act on the same server state within one environment, while the first user's two
// vehicles and the stored licence records stay as they were.
void TestVehicleService::stateLastsForTheService()
{
    const QString me = QStringLiteral("10002");
    QCOMPARE(VehicleService::vehiclesOf(m_env->server(), me).size(), 1);
    QJsonObject reply = send(QStringLiteral("feeder_addRss"),
                             {{"CPHM", "岚C3M915"}, {"CPZL", "02"}, {"userId", me}},
                             me);
    // The new subscription's id comes back as feederId and later appears as feedId on the listed
    // vehicle.
    const QString feedId = reply.value(QStringLiteral("feederId")).toString();
    QVERIFY(!feedId.isEmpty());
    reply = send(QStringLiteral("vehicle_selectVehicle"), {{"userId", me}}, me);
    // Index 0 is this user's only vehicle, so it is the one just subscribed.
    QCOMPARE(reply.value(QStringLiteral("vehicles"))[0][QStringLiteral("feedId")].toString(),
             feedId);
    // V10003 is this user's vehicle, the same id whose deletion by the first user was refused.
    reply = send(QStringLiteral("vehicle_delVehicle"), {{"vehicleId", "V10003"}}, me);
    QCOMPARE(reply.value(QStringLiteral("errCode")).toString(), QStringLiteral("0"));
    QVERIFY(VehicleService::vehiclesOf(m_env->server(), me).isEmpty());
    // Another user's list is untouched.
    QCOMPARE(VehicleService::vehiclesOf(m_env->server(), QStringLiteral("10001")).size(), 2);
    // Licence records are read straight from the server state, not through a call.
    QCOMPARE(VehicleService::driverLicencesOf(m_env->server(), me),
             QStringList{QStringLiteral("310104199007120035")});
    // The lookup by the number ending in a lower-case x finds the fixture record, which is checked
    // through its xm field.
    QCOMPARE(VehicleService::driverLicence(m_env->server(), QStringLiteral("33010619920607017x"))
                 .value(QStringLiteral("xm"))
                 .toString(),
             QStringLiteral("许澄"));
}

ZOR_TEST_MAIN(TestVehicleService)
#include "tst_vehicleservice.moc"
