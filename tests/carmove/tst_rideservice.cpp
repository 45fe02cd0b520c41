/*
 * Runs RideService on the manual clock of a CarMoveWorld against the local DevServer. startRide
 * and stopRide call the service, wait for replies and collect every callback's ServiceResult in
 * m_outcomes. cycle moves the clock and waits for the uploader's fix and point upload to answer,
 * and points reads what the server recorded for a ride. The tests check the recordCall and
 * pointCall requests sent, the ride file, the reminders, and recovery after m_world->restart()
 * followed by startRideService().
 */
#include "ridetesting.h"
#include "testmain.h"

#include "carmove/carmoveapi.h"
#include "carmove/ridefile.h"
#include "core/startup.h"
#include "platform/kits/map/locationservice.h"

#include <QFileInfo>

using namespace RideTesting;

// The ride as it runs behind the form: start, route points every 30 seconds on the manual
// clock, stop, reminder, restart of the application, against the local service.
class TestRideService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startPointsEveryThirtySecondsThenStop();
    void stopAndStartWithinACycleRunsOneLoop();
    void failedStopKeepsTheRideButNotItsPoints_data();
    void failedStopKeepsTheRideButNotItsPoints();
    void lateStopReplyLeavesTheNewRide_data();
    void lateStopReplyLeavesTheNewRide();
    void failedStartStartsNothing_data();
    void failedStartStartsNothing();
    void secondStartIsNotSent();
    void carPhotoGoesWithTheStartWhenItIsAPicture();
    void photoGoneWhenTheStartIsBuiltIsLeftOut();
    void reminderComesAfterHalfAnHourUnlessStopped();
    void restartedApplicationResumesOnceTheUserIsBack();
    void unreadableRideFileTakesNothingUp_data();
    void unreadableRideFileTakesNothingUp();
    void deniedLocationAsksOnceAtATime();

private:
    // Starts a ride and waits for the reply; the ride's GUID ("" when none started).
    QString startRide(const QJsonObject &info = startInfo());
    // Returns false when nothing was sent or replies did not all arrive. True does not mean the
    // stop succeeded; m_outcomes.last() tells that.
    bool stopRide();
    // Lets the uploader's cycle, the fix and the upload run, and their replies come.
    void cycle(qint64 ms);
    // Empty when the server has no ride with this GUID.
    QList<QJsonObject> points(const QString &guid) const;

    std::unique_ptr<CarMoveWorld> m_world;
    // Filled in callback order by start and stop, and cleared for each test.
    QList<ServiceResult> m_outcomes;
};

void TestRideService::init()
{
    m_world = std::make_unique<CarMoveWorld>();
    m_outcomes.clear();
}

void TestRideService::cleanup()
{
    m_world.reset();
}

QString TestRideService::startRide(const QJsonObject &info)
{
    // start returns false when it sends nothing, for example a second start while one is pending
    // or a ride runs. The helper then returns "" without waiting.
    if (!RideService::shared()->start(
            info, this, [this](const ServiceResult &r) { m_outcomes << r; }))
        return QString();
    if (!m_world->env->waitForReplies())
        return QString();
    // Also fires timers due at the current time, so state set up from the reply is in place before
    // ride() is read.
    m_world->env->advance(0);
    const std::optional<RideState> ride = RideService::shared()->ride();
    // A start that failed leaves no ride, which gives "".
    return ride ? ride->recordGuid : QString();
}

bool TestRideService::stopRide()
{
    if (!RideService::shared()->stop(QStringLiteral("林小雨"),
                                     QStringLiteral("110101199003071234"),
                                     this,
                                     [this](const ServiceResult &r) { m_outcomes << r; }))
        return false;
    return m_world->env->waitForReplies();
}

void TestRideService::cycle(qint64 ms)
{
    // The zero step after the move fires timers started by those that fired at the new time, such
    // as the fix and upload a cycle begins.
    m_world->env->advance(ms);
    m_world->env->advance(0);
    QVERIFY(m_world->env->waitForReplies());
}

QList<QJsonObject> TestRideService::points(const QString &guid) const
{
    const std::optional<RideRecords::Ride> ride = RideRecords::ride(m_world->server(), guid);
    return ride ? ride->points : QList<QJsonObject>();
}

void TestRideService::startPointsEveryThirtySecondsThenStop()
{
    const QDateTime startedAt = m_world->env->clock().now();
    const QString guid = startRide();
    QVERIFY(!guid.isEmpty());
    QVERIFY(m_outcomes.last().ok());
    const SentRequest start = m_world->env->lastSent(recordCall);
    QCOMPARE(start.method, QByteArray("POST"));
    QCOMPARE(start.info.size(), 15);
    QCOMPARE(start.info.value(QStringLiteral("recordVehicleNum")).toString(),
             QStringLiteral("岚A12345"));

    // The file: the ride as sent, for the user only.
    const RideFile::Read read = RideFile::read();
    QCOMPARE(read.status, RideFile::Read::Ride);
    QCOMPARE(read.state.recordGuid, guid);
    QCOMPARE(read.state.info, start.info);
    // Masking with 0x0777 keeps the user, group and other bits of QFileDevice's flags and drops
    // the owner bits. Expecting exactly ReadUser and WriteUser means group and others get nothing.
    QCOMPARE(QFileInfo(RideFile::path()).permissions() & 0x0777,
             QFileDevice::ReadUser | QFileDevice::WriteUser);

    // Points at 0, 30 and 60 seconds, each alone in its request, stamped when it is sent.
    cycle(0);
    QCOMPARE(m_world->env->sentCount(pointCall), 1);
    // 29,999 ms after the first point nothing more goes. The next 1 ms reaches 30 s and the second
    // point, and 30,000 ms more bring the third at 60 s.
    cycle(29'999);
    QCOMPARE(m_world->env->sentCount(pointCall), 1);
    cycle(1);
    cycle(30'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 3);
    const QList<QJsonObject> route = points(guid);
    QCOMPARE(route.size(), 3);
    for (int i = 0; i < route.size(); ++i) {
        // The fix is the same each time; each time stamp is startedAt plus 30 seconds per point,
        // so the points carry 0, 30 and 60 s.
        QCOMPARE(route.at(i).value(QStringLiteral("latitude")).toString(),
                 QStringLiteral("25.801300"));
        QCOMPARE(route.at(i).value(QStringLiteral("longitude")).toString(),
                 QStringLiteral("123.400900"));
        QCOMPARE(route.at(i).value(QStringLiteral("time")).toString(),
                 RideForm::millis(startedAt.addSecs(30 * i)));
    }
    QCOMPARE(
        m_world->env->lastSent(pointCall).info.value(QStringLiteral("recordMap")).toArray().size(),
        1);
    // Between cycles the location service is left stopped.
    QVERIFY(!RoutePointUploader::shareLocation()->locService()->isStarted());

    // The stop: only the passenger, the GUID, the end and the user carry values.
    cycle(5'000);
    QVERIFY(stopRide());
    QVERIFY(m_outcomes.last().ok());
    const QJsonObject stop = m_world->env->lastSent(recordCall).info;
    QCOMPARE(m_world->env->lastSent(recordCall).method, QByteArray("GET"));
    // The stop still sends all 15 keys, most of them empty. The expected list is sorted because
    // QJsonObject iterates its keys in sorted order.
    QCOMPARE(stop.size(), 15);
    QStringList withValues;
    for (auto it = stop.constBegin(); it != stop.constEnd(); ++it) {
        if (!it.value().toString().isEmpty())
            withValues << it.key();
    }
    QCOMPARE(withValues,
             QStringList({"recordEndTime",
                          "recordGuid",
                          "recordIdCard",
                          "recordName",
                          "recordStatus",
                          "recordUserId"}));
    QVERIFY(RideRecords::ride(m_world->server(), guid)->ended);
    QVERIFY(!RideService::shared()->hasRide());
    QVERIFY(!QFile::exists(RideFile::path()));
    QVERIFY(pendingReminders().isEmpty());
    QVERIFY(!RoutePointUploader::shareLocation()->uploading());
    // Two minutes after the stop, the count stays at the 3 sent before it.
    cycle(120'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 3);
}

void TestRideService::stopAndStartWithinACycleRunsOneLoop()
{
    const QString first = startRide();
    QVERIFY(!first.isEmpty());
    cycle(0);
    cycle(10'000);
    QVERIFY(stopRide());
    m_world->env->clearSent();
    const QString second = startRide();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    // The new ride's points at once, then every 30 seconds: one loop, not two.
    cycle(0);
    // Ten-second steps from the second start reach 30 s and then 60 s, so three points go in all.
    // A loop left over from the first ride, 10 s out of step, would send in between and raise the
    // count.
    for (int i = 0; i < 4; ++i)
        cycle(10'000);
    cycle(20'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 3);
    // The first ride keeps only the point sent at its start.
    QCOMPARE(points(first).size(), 1);
    QCOMPARE(points(second).size(), 3);
}

void TestRideService::failedStopKeepsTheRideButNotItsPoints_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("refused") << QStringLiteral("refused");
    QTest::newRow("status 500") << QStringLiteral("500");
    QTest::newRow("not json") << QStringLiteral("notjson");
    QTest::newRow("not html") << QStringLiteral("json");
}

void TestRideService::failedStopKeepsTheRideButNotItsPoints()
{
    QFETCH(QString, how);
    const QString guid = startRide();
    QVERIFY(!guid.isEmpty());
    const QJsonObject started = m_world->env->lastSent(recordCall).info;
    cycle(0);
    DevServer &server = m_world->server();
    if (how == QLatin1String("refused"))
        server.refuse(recordCall, QStringLiteral("1"), QStringLiteral("备案记录不存在"));
    else if (how == QLatin1String("500"))
        server.failWithStatus(recordCall, 500);
    else if (how == QLatin1String("notjson"))
        server.replyNotJson(recordCall);
    else
        server.replyWithContentType(recordCall, "application/json");
    // Replies arrived, but the outcome is a failure.
    QVERIFY(stopRide());
    QVERIFY(!m_outcomes.last().ok());
    // Uploading stops, yet the ride, its file and its reminder remain so the stop can be sent
    // again.
    QVERIFY(!RideService::shared()->isRunning());
    QVERIFY(RideService::shared()->hasRide());
    QCOMPARE(pendingReminders().size(), 1);
    // The file keeps the ride as it was, and that its end was asked.
    QFile file(RideFile::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QVariantMap> kept = NSHelper::dictionaryFromPropertyList(file.readAll());
    QVERIFY(kept);
    // QVariantMap lists its keys sorted. endRequested marks that the end was asked for.
    QCOMPARE(kept->keys(), QStringList({"ChengCheing", "endRequested", "info", "recordGuid"}));
    QCOMPARE(kept->value(QStringLiteral("ChengCheing")).toString(), QStringLiteral("YES"));
    QCOMPARE(kept->value(QStringLiteral("endRequested")).toString(), QStringLiteral("YES"));
    QCOMPARE(kept->value(QStringLiteral("recordGuid")).toString(), guid);
    QCOMPARE(QJsonObject::fromVariantMap(kept->value(QStringLiteral("info")).toMap()), started);
    // No point after the stop, whatever its reply.
    cycle(30'000);
    cycle(30'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 1);

    // The stop can be sent again, and then the ride ends.
    server.clearOverrides();
    QVERIFY(stopRide());
    QVERIFY(m_outcomes.last().ok());
    QVERIFY(!RideService::shared()->hasRide());
    QVERIFY(!QFile::exists(RideFile::path()));
    QCOMPARE(RideRecords::ride(server, guid)->stopInfo.value(QStringLiteral("recordGuid")), guid);
}

void TestRideService::lateStopReplyLeavesTheNewRide_data()
{
    QTest::addColumn<bool>("stopFirst");
    // The end goes, then a new ride starts before the end's reply (as the form allows it).
    QTest::newRow("stop answered first") << true;
    // The new ride's start is answered before the earlier ride's end.
    QTest::newRow("start answered first") << false;
}

void TestRideService::lateStopReplyLeavesTheNewRide()
{
    QFETCH(bool, stopFirst);
    const QString first = startRide();
    QVERIFY(!first.isEmpty());
    // The first stop is refused, so the first ride stays kept with its end requested.
    m_world->server().refuse(recordCall, QStringLiteral("1"), QStringLiteral("请稍后结束"));
    QVERIFY(stopRide());
    m_world->server().clearOverrides();
    // A car photo for the new ride; the checks below expect it to outlive the late stop reply.
    QVERIFY(NSHelper::saveImage(CarMoveWorld::picture(Qt::blue), RideService::photoFileName()));

    RideService *service = RideService::shared();
    const auto outcome = [this](const ServiceResult &r) {
        m_outcomes << r;
    };
    const auto stop = [&] {
        // The stop sends no ID number.
        return service->stop(QStringLiteral("林小雨"), QString(), this, outcome);
    };
    const auto start = [&] {
        return service->start(startInfo(), this, outcome);
    };
    // The first call's reply is held at the service; the second goes out as the first is
    // let go, so its reply comes after the first's.
    m_world->server().hold(recordCall);
    QVERIFY(stopFirst ? stop() : start());
    // Waits until the first request is held at the server before sending the second, so the two
    // arrive in a fixed order.
    QTRY_COMPARE(m_world->server().heldCount(recordCall), 1);
    QVERIFY(stopFirst ? start() : stop());
    m_world->server().release(recordCall);
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(0);

    // The earlier ride ended at the service; the new one runs with its file, its photo and
    // its reminder, and the late reply was not handed on.
    QVERIFY(RideRecords::ride(m_world->server(), first)->ended);
    // The first ride and the new one.
    QCOMPARE(RideRecords::rides(m_world->server()).size(), 2);
    const QString second = RideRecords::rides(m_world->server()).last().guid;
    QVERIFY(service->isRunning());
    QCOMPARE(service->ride()->recordGuid, second);
    const RideFile::Read read = RideFile::read();
    QCOMPARE(read.status, RideFile::Read::Ride);
    QCOMPARE(read.state.recordGuid, second);
    QVERIFY(!read.state.endRequested);
    QVERIFY(uploadFileExists(RideService::photoFileName()));
    QCOMPARE(pendingReminders().size(), 1);
    // The outcomes are the first start, the refused stop and one more from the pair, so exactly
    // one of the two later replies reaches no callback. The one delivered carries recordGuid.
    QCOMPARE(m_outcomes.size(), 3);
    QVERIFY(m_outcomes.last().reply.contains(QStringLiteral("recordGuid")));
    cycle(0);
    QCOMPARE(points(second).size(), 1);
}

void TestRideService::failedStartStartsNothing_data()
{
    QTest::addColumn<QJsonObject>("reply"); // empty: no connection
    // A success reply without a GUID counts as a failed start.
    QTest::newRow("0 without GUID") << DevServer::success();
    QJsonObject emptyGuid = DevServer::success();
    emptyGuid.insert(QStringLiteral("recordGuid"), QString());
    QTest::newRow("0 with an empty GUID") << emptyGuid;
    QTest::newRow("refused") << DevServer::refusal(QStringLiteral("1"),
                                                   QStringLiteral("请填写姓名"));
    QTest::newRow("no connection") << QJsonObject();
}

void TestRideService::failedStartStartsNothing()
{
    QFETCH(QJsonObject, reply);
    // An empty row points the service at port 1 on the local host, so the request cannot connect.
    if (reply.isEmpty())
        m_world->env->env().config().set(ConfigKey::serverBaseUrl,
                                         QStringLiteral("http://127.0.0.1:1"));
    else
        m_world->server().replyWith(recordCall, reply);
    QVERIFY(startRide().isEmpty());
    // Only one request goes out, even when the start fails.
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    QVERIFY(!m_outcomes.last().ok());
    QVERIFY(!RideService::shared()->isRunning());
    QVERIFY(!RideService::shared()->isStarting());
    QVERIFY(!QFile::exists(RideFile::path()));
    QVERIFY(pendingReminders().isEmpty());
    // A minute on the clock brings no points.
    cycle(60'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 0);
}

void TestRideService::secondStartIsNotSent()
{
    m_world->server().hold(recordCall);
    // With the reply held, the first start is pending; the second returns false and sends nothing.
    QVERIFY(RideService::shared()->start(startInfo(), this, {}));
    // Another start while the first is on its way, and while the ride runs.
    QVERIFY(!RideService::shared()->start(startInfo(), this, {}));
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    QTRY_COMPARE(m_world->server().heldCount(recordCall), 1);
    m_world->server().release(recordCall);
    QVERIFY(m_world->env->waitForReplies());
    QVERIFY(RideService::shared()->isRunning());
    // A start while a ride runs is refused in the same way; one request and one ride in all.
    QVERIFY(!RideService::shared()->start(startInfo(), this, {}));
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    QCOMPARE(RideRecords::rides(m_world->server()).size(), 1);
}

void TestRideService::carPhotoGoesWithTheStartWhenItIsAPicture()
{
    // A picture: sent as "<start>.png"; the full picture of the pick is gone once sent.
    QVERIFY(NSHelper::saveImage(CarMoveWorld::picture(Qt::blue), RideService::photoFileName()));
    // The whole picked picture and the cropped photo both exist before the start.
    QVERIFY(NSHelper::saveImage(CarMoveWorld::picture(Qt::blue), RideService::pickedFileName()));
    const QJsonObject info = startInfo();
    const QString guid = startRide(info);
    QVERIFY(!guid.isEmpty());
    const SentRequest sent = m_world->env->lastSent(recordCall);
    QCOMPARE(sent.files.size(), 1);
    QCOMPARE(sent.files.first().name, QStringLiteral("vehicleFile"));
    // The part is named vehicleFile, and its file name is the start time followed by ".png".
    QCOMPARE(sent.files.first().fileName,
             info.value(QStringLiteral("recordStartTime")).toString() + QStringLiteral(".png"));
    QCOMPARE(sent.files.first().contentType, QByteArray("image/png"));
    QVERIFY(!RideRecords::ride(m_world->server(), guid)->photo.isEmpty());
    // The picked picture is deleted once sent, while the photo stays until the ride ends.
    QVERIFY(!uploadFileExists(RideService::pickedFileName()));
    // Kept while the ride runs, gone with its end.
    QVERIFY(uploadFileExists(RideService::photoFileName()));
    QVERIFY(stopRide());
    QVERIFY(!uploadFileExists(RideService::photoFileName()));

    // A file that is no picture is not sent; the start goes without it.
    QFile bad(NSHelper::readDocumentsWithFileName(RideService::photoFileName()));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QVERIFY(!startRide().isEmpty());
    QVERIFY(m_world->env->lastSent(recordCall).files.isEmpty());
}

void TestRideService::photoGoneWhenTheStartIsBuiltIsLeftOut()
{
    // Checked as a picture, then gone before the request is built.
    std::optional<ServiceResult> outcome;
    // The photo name passed here has no file behind it; the start still goes out, succeeds and
    // carries no file part.
    QVERIFY(CarMoveApi::startRide(
        this,
        startInfo(),
        UploadPhoto{QStringLiteral("vehicleFile"), QStringLiteral("gone.png")},
        [&outcome](const ServiceResult &r) { outcome = r; }));
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(0);
    QVERIFY(outcome);
    QCOMPARE(outcome->kind, ServiceResult::Success);
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    QVERIFY(m_world->env->lastSent(recordCall).files.isEmpty());
}

void TestRideService::reminderComesAfterHalfAnHourUnlessStopped()
{
    PushService &push = m_world->env->env().kit<PushService>();
    QStringList fired;
    connect(&push, &PushService::localNotificationFired, this, [&](const auto &n) {
        fired << n.alertBody;
    });
    const QDateTime startedAt = m_world->env->clock().now();
    QVERIFY(!startRide().isEmpty());
    QCOMPARE(pendingReminders().size(), 1);
    const PushService::LocalNotification reminder = pendingReminders().first();
    // The reminder is due 1800 s after the start and has its badge and sound set.
    QCOMPARE(reminder.fireDate, startedAt.addSecs(1800));
    QCOMPARE(reminder.repeatInterval, int(PushService::RepeatEra));
    QCOMPARE(reminder.applicationIconBadgeNumber, 1);
    QCOMPARE(reminder.soundName, QStringLiteral("msg.caf"));
    // 1,799,000 ms is one second short, so nothing has fired yet. The next 1,000 ms reaches
    // exactly 1,800 s and fires it once.
    m_world->env->advance(1799'000);
    QVERIFY(fired.isEmpty());
    m_world->env->advance(1'000);
    QCOMPARE(fired, QStringList{RideService::reminderText()});
    // An hour more adds no second firing.
    m_world->env->advance(3600'000);
    QCOMPARE(fired.size(), 1);
    QVERIFY(stopRide());

    // A ride stopped in time reminds of nothing.
    QVERIFY(!startRide().isEmpty());
    // Ten minutes in, well before the 30-minute mark.
    m_world->env->advance(600'000);
    // Another notification of the application goes with a successful stop as well.
    push.scheduleLocalNotification(
        {QStringLiteral("别的提醒"), m_world->env->clock().now().addSecs(60)});
    QVERIFY(stopRide());
    QVERIFY(push.scheduledLocalNotifications().isEmpty());
    // Half an hour more, and still only the one firing from the first ride.
    m_world->env->advance(1800'000);
    QCOMPARE(fired.size(), 1);
}

void TestRideService::restartedApplicationResumesOnceTheUserIsBack()
{
    const QString guid = startRide();
    QVERIFY(!guid.isEmpty());
    cycle(0);
    cycle(10'000);

    // Restarting and starting the service again reads the ride back from its file.
    m_world->restart();
    startRideService();
    QVERIFY(RideService::shared()->isRunning());
    QCOMPARE(RideService::shared()->ride()->recordGuid, guid);
    // The reminder was set once, as the ride started: the launch sets none.
    QVERIFY(pendingReminders().isEmpty());

    // Nobody logged in, or another user: no point.
    cycle(0);
    cycle(30'000);
    ShareModel *session = ShareModel::shareInstance();
    session->setMuserid(QStringLiteral("10001"));
    session->setOnline(true);
    cycle(30'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 0);

    // Once logInDriver runs, points resume: one after 30 s.
    m_world->logInDriver();
    cycle(30'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 1);
    cycle(30'000);
    // The point from before the restart plus two after it make 3 at the server.
    QCOMPARE(points(guid).size(), 3);
    QVERIFY(stopRide());
    QVERIFY(RideRecords::ride(m_world->server(), guid)->ended);
}

void TestRideService::unreadableRideFileTakesNothingUp_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("reported");
    const QByteArray whole = NSHelper::propertyListData(
        {{QStringLiteral("ChengCheing"), QStringLiteral("YES")},
         {QStringLiteral("info"),
          QVariantMap{{QStringLiteral("recordName"), QStringLiteral("林")}}},
         {QStringLiteral("recordGuid"), QStringLiteral("abc")}});
    // Rows marked true must leave a restore problem. "not running" is read without complaint, and
    // a ride that is not running is simply not resumed.
    QTest::newRow("truncated") << whole.left(whole.size() - 20) << true;
    QTest::newRow("no property list") << QByteArray("{\"ChengCheing\": \"YES\"}") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("without GUID") << NSHelper::propertyListData(
        {{QStringLiteral("ChengCheing"), QStringLiteral("YES")},
         {QStringLiteral("info"), QVariantMap()}})
                                  << true;
    QTest::newRow("info not a dictionary")
        << NSHelper::propertyListData({{QStringLiteral("ChengCheing"), QStringLiteral("YES")},
                                       {QStringLiteral("info"), QStringLiteral("x")},
                                       {QStringLiteral("recordGuid"), QStringLiteral("abc")}})
        << true;
    QTest::newRow("not running") << NSHelper::propertyListData(
        {{QStringLiteral("ChengCheing"), QStringLiteral("NO")},
         {QStringLiteral("info"), QVariantMap()},
         {QStringLiteral("recordGuid"), QStringLiteral("abc")}})
                                 << false;
}

void TestRideService::unreadableRideFileTakesNothingUp()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, reported);
    QFile file(RideFile::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    m_world->restart();
    m_world->logInDriver();
    startRideService();
    QVERIFY(!RideService::shared()->isRunning());
    // A restore problem is reported exactly when the row expects one.
    QCOMPARE(!RideService::shared()->restoreProblem().isEmpty(), reported);
    QVERIFY(pendingReminders().isEmpty());
    cycle(0);
    cycle(30'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 0);
    // A new ride replaces the file.
    QVERIFY(!startRide().isEmpty());
    QCOMPARE(RideFile::read().status, RideFile::Read::Ride);
}

void TestRideService::deniedLocationAsksOnceAtATime()
{
    // With location denied, each cycle's fix fails.
    m_world->location->setAuthorizationStatus(LocationAuthorization::Denied);
    const QString guid = startRide();
    QVERIFY(!guid.isEmpty());
    cycle(0);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    QCOMPARE(CarMoveWorld::alert()->message(),
             QStringLiteral("请开启定位功能，才能更好的为您服务"));
    QCOMPARE(CarMoveWorld::alert()->buttonTitles(), QStringList({"取消", "设置"}));
    // A second failure while the alert is open adds no second alert.
    cycle(30'000);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    // Closed, it comes back with the next failure.
    CarMoveWorld::alert()->clickButton(0);
    // Flushes deferred deletes so the closed alert is destroyed before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    // The next failed fix shows the alert again, and no point is ever sent.
    cycle(30'000);
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    QCOMPARE(m_world->env->sentCount(pointCall), 0);
}

ZOR_TEST_MAIN(TestRideService)
#include "tst_rideservice.moc"
