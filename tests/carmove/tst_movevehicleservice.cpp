/*
 * Sends one move-vehicle request per data row to the local service and checks how it answers. Each
 * row starts from a baseline form that is taken. It then changes a single field, or the photo name
 * and files, and compares the result kind and the refusal message. After each request, a
 * MoveHistory query for user 10003 shows whether the request was recorded. init writes the upload
 * files the rows refer to before each row, and send waits until one of its two callbacks has run.
 */
#include "carmovetesting.h"
#include "testmain.h"

#include "carmove/carmoveapi.h"
#include "carmove/carmoveform.h"
#include "core/servicecall.h"

#include <QFile>
#include <QJsonArray>

// What the local service accepts of a move-my-car upload: every field and its one photo are
// checked, and a taken request appears in the sender's history.
class TestMoveVehicleService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void checksFieldsAndFiles_data();
    void checksFieldsAndFiles();

private:
    // Uploads each name in `files` as its own part and sends `picName` as a separate field, so the
    // rows can make the name and the files disagree. Returns when either callback has run.
    ServiceResult send(const QJsonObject &info, const QString &picName, const QStringList &files);

    // Rebuilt in init and dropped in cleanup, so each data row starts from a fresh world.
    std::unique_ptr<CarMoveWorld> m_world;
};

void TestMoveVehicleService::init()
{
    m_world = std::make_unique<CarMoveWorld>(false);
    NSHelper::saveImage(CarMoveWorld::picture(Qt::red), QStringLiteral("1772412077001.png"));
    NSHelper::saveImage(CarMoveWorld::picture(Qt::blue), QStringLiteral("1772412077002.png"));
    // A file with a .png name that holds text, for the "not a picture" row.
    QFile text(CarMoveWorld::uploadFile(QStringLiteral("1772412077003.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A real picture whose name lacks the numeric form of the others, for the "not a photo name"
    // row.
    NSHelper::saveImage(CarMoveWorld::picture(Qt::blue), QStringLiteral("car.png"));
}

void TestMoveVehicleService::cleanup()
{
    m_world.reset();
}

ServiceResult TestMoveVehicleService::send(const QJsonObject &info,
                                           const QString &picName,
                                           const QStringList &files)
{
    // An empty list sends no photo part at all; the "no photo" row relies on this.
    QList<UploadPhoto> photos;
    for (const QString &name : files)
        photos.append({QStringLiteral("picFile"), name});
    ServiceResult outcome;
    bool done = false;
    ServiceCall::Options options;
    // Several rows expect a refusal, so the refusal toast option is turned off for this call.
    options.refusalToast = false;
    ServiceCall::send(
        m_world->home->view(),
        CarMoveApi::call(CarMoveApi::Call::MoveVehicle).with(options),
        {info, {{QStringLiteral("picName"), picName}}, photos},
        [&](const QJsonObject &reply) {
            // The success callback turns the reply into a ServiceResult as well, so the caller
            // reads kind and msg the same way whichever callback ran.
            outcome = ServiceResult::fromReply(reply);
            done = true;
        },
        [&](const ServiceResult &result) {
            outcome = result;
            done = true;
        });
    // On timeout this only warns, and outcome keeps its default-constructed value; the comparisons
    // in the caller then report the failure.
    if (!QTest::qWaitFor([&] { return done; }))
        qWarning("no reply");
    return outcome;
}

void TestMoveVehicleService::checksFieldsAndFiles_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("picName");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("msg"); // "" for taken
    const QString a = QStringLiteral("1772412077001.png");
    const QString b = QStringLiteral("1772412077002.png");
    // The single uploaded file of most rows; "another name" pairs it with b's name.
    const QStringList one{a};
    // clang-format off
    QTest::newRow("taken") << "" << "" << a << one << "";
    QTest::newRow("no own number") << "vehicleNum1" << "A" << a << one << "";
    QTest::newRow("no own plate at all") << "fzjg1" << "" << a << one << "";
    QTest::newRow("another user") << "userId" << "10001" << a << one << "请先登录";
    QTest::newRow("another mobile") << "mobile" << "13900000001" << a << one
                                    << "手机号码与帐户不符";
    QTest::newRow("placeholder address") << "address" << "地址" << a << one << "请提供挪车地点";
    QTest::newRow("blank address") << "address" << "  " << a << one << "请提供挪车地点";
    QTest::newRow("short plate") << "vehicleNum" << "AB12C" << a << one
                                 << "对方车牌号码格式不正确";
    QTest::newRow("plate of another prefix") << "vehicleNum" << "BB12CD" << a << one
                                             << "对方车牌号码格式不正确";
    QTest::newRow("no plate type") << "vehicleType" << "" << a << one << "对方车牌号码格式不正确";
    QTest::newRow("own plate short") << "vehicleNum1" << "AK309" << a << one
                                     << "本人车牌号码格式不正确";
    QTest::newRow("no photo") << "" << "" << "" << QStringList{} << "请至少上传一张图片";
    // Both names are joined by a comma in picName, and both files are sent.
    QTest::newRow("two photos") << "" << "" << a + ',' + b << QStringList{a, b}
                                << "每次只能上传一张图片";
    QTest::newRow("not a picture") << "" << "" << "1772412077003.png"
                                   << QStringList{"1772412077003.png"} << "图片无法识别";
    QTest::newRow("not a photo name") << "" << "" << "car.png" << QStringList{"car.png"}
                                      << "图片无法识别";
    QTest::newRow("another name") << "" << "" << b << one << "图片名称与图片不符";
    // clang-format on
}

void TestMoveVehicleService::checksFieldsAndFiles()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, picName);
    QFETCH(QStringList, files);
    QFETCH(QString, msg);
    // A baseline that the service takes (see the "taken" row); each row overrides at most one of
    // the keys that CarMoveForm::info produces.
    CarMoveForm::Request r;
    r.address = QStringLiteral("澜州市公安局,长澜路100号");
    r.mobile = QStringLiteral("15800000003");
    r.plateType = QStringLiteral("02");
    r.ownPlateType = QStringLiteral("02");
    r.prefix = QStringLiteral("岚A");
    r.number = QStringLiteral("B12CD");
    r.ownPrefix = QStringLiteral("岚A");
    r.ownNumber = QStringLiteral("K3092");
    r.city = QStringLiteral("澜州市");
    r.userId = QStringLiteral("10003");
    QJsonObject info = CarMoveForm::info(r);
    // QJsonObject::insert replaces an existing key and adds a missing one, so a row can blank a
    // field or swap in another value.
    if (!key.isEmpty())
        info.insert(key, value);
    // Without any own plate the number carries nothing either.
    if (key == QLatin1String("fzjg1"))
        info.insert(QStringLiteral("vehicleNum1"), QString());

    const ServiceResult result = send(info, picName, files);
    if (msg.isEmpty()) {
        QCOMPARE(result.kind, ServiceResult::Success);
    } else {
        QCOMPARE(result.kind, ServiceResult::Refused);
        QCOMPARE(result.msg, msg);
    }

    // What was taken is listed first in the sender's history; nothing else is.
    bool listed = false;
    // Uses default options, since this query is expected to succeed.
    ServiceCall::send(m_world->home->view(),
                      CarMoveApi::call(CarMoveApi::Call::MoveHistory).with({}),
                      {{{"userId", "10003"}, {"page", "1"}}},
                      [&](const QJsonObject &reply) {
                          const QJsonArray items = reply.value("resultData").toArray();
                          // The expected counts imply the world already holds two history entries
                          // for user 10003; a taken request adds a third.
                          QCOMPARE(items.size(), msg.isEmpty() ? 3 : 2);
                          if (msg.isEmpty()) {
                              QCOMPARE(items.first()["vehicleNum"].toString(),
                                       info.value("vehicleNum").toString());
                              // A taken request's stored photo is reported back as a URL.
                              QVERIFY(items.first()["picUrl"].toString().startsWith("http://"));
                          }
                          listed = true;
                      });
    // The check waits until the history reply has run its assertions.
    QTRY_VERIFY(listed);
}

ZOR_TEST_MAIN(TestMoveVehicleService)
#include "tst_movevehicleservice.moc"
