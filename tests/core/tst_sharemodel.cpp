/*
 * Exercises the process-wide ShareModel singleton inside a fresh TestEnvironment for each test,
 * with no server started. Each test builds its environment before calling
 * ShareModel::shareInstance(), so the session reads that environment's user defaults, config and
 * simulated clock. The tests cover the first-launch city and GUID defaults, how initWithAttributes
 * fills the user fields from a login reply, what Logout keeps, the change signals of observed
 * fields, and the lock-out countdown that startTimer drives on the simulated clock.
 */
#include "core/sharemodel.h"
#include "core/startup.h"
#include "core/stringhelpers.h"
#include "testmain.h"

#include "testenvironment.h"

#include "platform/system/scheduler.h"
#include "platform/system/userdefaults.h"

#include <QSignalSpy>
#include <QTest>

class TestShareModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLaunchDefaults();
    void savedCity_data();
    void savedCity();
    void freshSessionPerEnvironment();
    void initWithAttributes();
    void replyWithoutUserClearsPreviousUser();
    void logoutKeepsDigestAndStatus();
    void observedFields();
    void countdownRunsToEnd();
    void countdownEndedFromOutside();
    void countdownSkipsClosedReceiver();
};

// Two calls must return the same pointer. With empty defaults the session falls back to the
// capital city and its GUID, writes both back to the defaults and synchronizes them at least once.
// The password digest starts as the upper-case MD5 of the configured app constant.
void TestShareModel::firstLaunchDefaults()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    QCOMPARE(ShareModel::shareInstance(), s);
    QCOMPARE(s->city(), ShareModel::capitalCityName());
    QCOMPARE(s->GUID(), QStringLiteral("990100000000"));
    QCOMPARE(te.defaults().string(QStringLiteral("defaultAddress")), s->city());
    QCOMPARE(te.defaults().string(QStringLiteral("defaultGUID")), s->GUID());
    QVERIFY(te.defaults().synchronizeCount() >= 1);
    QCOMPARE(s->switchcity(), QStringLiteral(""));
    QVERIFY(!s->Online());
    QVERIFY(!s->warning());
    QVERIFY(s->timerEnd());
    // Num starts at 5, the same value the countdown tests expect it to return to once a countdown
    // ends.
    QCOMPARE(s->Num(), 5u);
    QVERIFY(s->muserid().isNull());
    QVERIFY(s->uploadFileList().isEmpty());
    QCOMPARE(s->passwordWithMd5(),
             NSStringEx::MD5(te.env().config().string(ConfigKey::appConstant)));
}

// Each row seeds the defaults with an address and a GUID. A whitespace-only GUID or a missing
// address makes the session drop both saved values and use the capital-city pair instead.
void TestShareModel::savedCity_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("expectedGuid");
    QTest::newRow("both saved") << QStringLiteral("澜江市") << QStringLiteral("990200000000")
                                << QStringLiteral("澜江市") << QStringLiteral("990200000000");
    QTest::newRow("GUID blank") << QStringLiteral("澜江市") << QStringLiteral("  ")
                                << ShareModel::capitalCityName() << QStringLiteral("990100000000");
    QTest::newRow("address missing")
        << QString() << QStringLiteral("990200000000") << ShareModel::capitalCityName()
        << QStringLiteral("990100000000");
}

void TestShareModel::savedCity()
{
    QFETCH(QString, address);
    QFETCH(QString, guid);
    QFETCH(QString, city);
    QFETCH(QString, expectedGuid);
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    // A null address leaves the key unwritten, which differs from storing an empty string.
    if (!address.isNull())
        te.defaults().setValue(QStringLiteral("defaultAddress"), address);
    // The GUID key is always written, even when it holds only blanks.
    te.defaults().setValue(QStringLiteral("defaultGUID"), guid);
    ShareModel *s = ShareModel::shareInstance();
    QCOMPARE(s->city(), city);
    QCOMPARE(s->GUID(), expectedGuid);
    // Both keys hold what the session uses (both are rewritten when one was missing).
    QCOMPARE(te.defaults().string(QStringLiteral("defaultAddress")), city);
    QCOMPARE(te.defaults().string(QStringLiteral("defaultGUID")), expectedGuid);
}

// The inner environment is destroyed before the second one is built. Online and muserid set
// through the first must not survive into the second, so each environment starts a fresh session.
void TestShareModel::freshSessionPerEnvironment()
{
    {
        TestEnvironment te(TestEnvironment::Options{.startServer = false});
        ShareModel::shareInstance()->setOnline(true);
        ShareModel::shareInstance()->setMuserid(QStringLiteral("10001"));
    }
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    QVERIFY(!ShareModel::shareInstance()->Online());
    QVERIFY(ShareModel::shareInstance()->muserid().isNull());
}

// Reply values are read as strings whatever their JSON type: the number 10001 becomes "10001", 5
// becomes "5", and a null idNum becomes an empty string.
void TestShareModel::initWithAttributes()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    const QString digest = s->passwordWithMd5();
    const QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")},
                            {QStringLiteral("msg"), QStringLiteral("成功")},
                            {QStringLiteral("muserid"), 10001},
                            {QStringLiteral("auth_status"), 5},
                            {QStringLiteral("idNum"), QJsonValue::Null},
                            {QStringLiteral("mobile"), QStringLiteral("13900000001")},
                            {QStringLiteral("username"), QStringLiteral("林晓岚")},
                            {QStringLiteral("img"), QStringLiteral("http://x/a.png")},
                            {QStringLiteral("sex"), QStringLiteral("女")}};
    // initWithAttributes returns the same object by reference, so calls can be chained.
    QCOMPARE(&s->initWithAttributes(reply), s);
    QCOMPARE(s->muserid(), QStringLiteral("10001"));
    QCOMPARE(s->auth_status(), QStringLiteral("5"));
    QCOMPARE(s->idNum(), QStringLiteral(""));
    QCOMPARE(s->mobile(), QStringLiteral("13900000001"));
    QCOMPARE(s->username(), QStringLiteral("林晓岚"));
    QCOMPARE(s->img(), QStringLiteral("http://x/a.png"));
    QVERIFY(!s->Online());                  // the caller's business
    QCOMPARE(s->passwordWithMd5(), digest); // likewise
}

// A second reply replaces every user field, so fields it omits are cleared rather than kept from
// the first reply. A null muserid becomes an empty string.
void TestShareModel::replyWithoutUserClearsPreviousUser()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    s->initWithAttributes({{QStringLiteral("muserid"), QStringLiteral("10001")},
                           {QStringLiteral("username"), QStringLiteral("林晓岚")},
                           {QStringLiteral("auth_status"), QStringLiteral("1")}});
    s->initWithAttributes({{QStringLiteral("errCode"), QStringLiteral("0")},
                           {QStringLiteral("muserid"), QJsonValue::Null}});
    QCOMPARE(s->muserid(), QStringLiteral(""));
    QVERIFY(s->username().isEmpty());
    QVERIFY(s->auth_status().isEmpty());
}

// Logout turns Online off and empties the user fields, but it keeps auth_status and the stored
// password digest.
void TestShareModel::logoutKeepsDigestAndStatus()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    s->initWithAttributes({{QStringLiteral("muserid"), QStringLiteral("10001")},
                           {QStringLiteral("auth_status"), QStringLiteral("1")},
                           {QStringLiteral("idNum"), QStringLiteral("440524188001010014")},
                           {QStringLiteral("mobile"), QStringLiteral("13900000001")}});
    s->setOnline(true);
    s->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("lanhe123")));
    s->Logout();
    QVERIFY(!s->Online());
    // Each field must be an empty string that is not null.
    for (const QString &v : {s->idNum(), s->mobile(), s->username(), s->muserid(), s->img()})
        QVERIFY(v.isEmpty() && !v.isNull());
    QCOMPARE(s->auth_status(), QStringLiteral("1"));
    QCOMPARE(s->passwordWithMd5(), NSStringEx::md5(QStringLiteral("lanhe123")));
}

// setCity emits cityChanged once, with the old value first and the new value second. switchcity
// starts as an empty string, and that is the first argument of its signal.
void TestShareModel::observedFields()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    QSignalSpy city(s, &ShareModel::cityChanged);
    QSignalSpy switchcity(s, &ShareModel::switchcityChanged);
    const QString before = s->city();
    s->setCity(QStringLiteral("澜江市"));
    s->setSwitchcity(QStringLiteral("澜江市"));
    QCOMPARE(city.size(), 1);
    QCOMPARE(city.at(0).at(0).toString(), before);
    QCOMPARE(city.at(0).at(1).toString(), QStringLiteral("澜江市"));
    QCOMPARE(switchcity.at(0).at(0).toString(), QStringLiteral(""));
}

// Traces the countdown on the simulated clock, even with Num first set to 0. startTimer clears
// timerEnd. The first tick, run at once by runDue, reports "180", and each later second counts
// down. After 180 s there are 181 ticks ending at "0", each with its own timerIntervalChanged. The
// end callback runs only at the following second; it sets timerEnd, restores Num to 5 and leaves
// nothing pending on the clock.
void TestShareModel::countdownRunsToEnd()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    s->setNum(0);
    QStringList ticks;
    int ends = 0;
    QSignalSpy interval(s, &ShareModel::timerIntervalChanged);
    s->startTimer([&](const QString &t) { ticks << t; }, [&] { ++ends; });
    QVERIFY(!s->timerEnd());
    bool secondTick = false;
    // A countdown is already running, so this call is ignored and neither of its callbacks may
    // ever fire.
    s->startTimer([&](const QString &) { secondTick = true; }, [&] { secondTick = true; });

    te.clock().runDue();
    QCOMPARE(ticks, QStringList{QStringLiteral("180")});
    te.clock().advance(180 * 1000);
    QCOMPARE(ticks.size(), 181);
    QCOMPARE(ticks.last(), QStringLiteral("0"));
    QCOMPARE(s->timerInterval(), QStringLiteral("0"));
    QCOMPARE(interval.size(), 181);
    QCOMPARE(ends, 0);
    QVERIFY(!s->timerEnd());
    te.clock().advance(1000);
    QCOMPARE(ends, 1);
    QVERIFY(s->timerEnd());
    QCOMPARE(s->Num(), 5u);
    QVERIFY(!secondTick);
    te.clock().advance(10 * 1000);
    QCOMPARE(ticks.size(), 181);
    QCOMPARE(ends, 1);
    QCOMPARE(te.clock().pendingCount(), 0);
}

// Ticks at 0, 1, 2, 3, 4 and 5 s give 6 calls. Setting timerEnd from outside stops the countdown
// at the next second: no further tick arrives, the end callback runs once, and Num returns to 5
// despite setNum(2).
void TestShareModel::countdownEndedFromOutside()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    int ticks = 0;
    int ends = 0;
    s->startTimer([&](const QString &) { ++ticks; }, [&] { ++ends; });
    te.clock().advance(5000);
    QCOMPARE(ticks, 6);
    s->setNum(2);
    s->setTimerEnd(true); // a login does this
    te.clock().advance(1000);
    QCOMPARE(ticks, 6);
    QCOMPARE(ends, 1);
    QCOMPARE(s->Num(), 5u);
    // A new countdown can start afterwards.
    s->startTimer([&](const QString &) { ++ticks; }, [&] { ++ends; });
    te.clock().runDue();
    QCOMPARE(ticks, 7);
}

void TestShareModel::countdownSkipsClosedReceiver()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    ShareModel *s = ShareModel::shareInstance();
    // The third argument of startTimer is a receiver. Once it is deleted neither callback runs,
    // yet the countdown still reaches its end, sets timerEnd and restores Num.
    auto *screen = new QObject;
    int calls = 0;
    s->startTimer([&](const QString &) { ++calls; }, [&] { ++calls; }, screen);
    te.clock().runDue();
    QCOMPARE(calls, 1);
    delete screen;
    te.clock().advance(200 * 1000);
    QCOMPARE(calls, 1);
    QVERIFY(s->timerEnd()); // the lock-out still ended
    QCOMPARE(s->Num(), 5u);
}

ZOR_TEST_MAIN(TestShareModel)
#include "tst_sharemodel.moc"
