/*
 * Checks the gesture-pattern store against a fresh TestEnvironment in every test. It covers which
 * patterns are accepted, and that the secure-store item holds a salted digest rather than the
 * pattern. It also checks that absent or malformed items never verify, and how the lock and
 * pending-check flags in user defaults follow saves, failed writes, login, logout, decline and
 * switch-off. The item and flag helpers read the environment directly, so assertions look at
 * stored state and not only at the store's own answers.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "core/gesturepasswordstore.h"
#include "core/sharemodel.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

#include <QTest>

class TestGestureStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void onlyPatternsOfFourToNineDistinctDotsAreKept_data();
    void onlyPatternsOfFourToNineDistinctDotsAreKept();
    void theItemHoldsASaltedDigestThatVerifies();
    void emptyOrTamperedStoreNeverUnlocks_data();
    void emptyOrTamperedStoreNeverUnlocks();
    void lockGoesOnOnlyAfterAConfirmedWrite();
    void lockFlagWithoutPatternCountsAsOff();
    void gateTruthTable_data();
    void gateTruthTable();
    void loginLogoutDeclineAndSwitchOff();

private:
    // Built by init and dropped by cleanup for every test function and data row, so secure-store
    // contents and defaults never carry over between rows; the tests rely on the store's static
    // calls reaching this environment.
    std::unique_ptr<TestEnvironment> m_env;
    // Raw bytes under the store's service and account, or an empty array when nothing is stored,
    // so tests can compare bytes without unwrapping the optional.
    QByteArray item() const
    {
        return m_env->secureStore()
            .read(GesturePasswordStore::Service, GesturePasswordStore::Account)
            .value_or(QByteArray());
    }
    bool flag(const QString &key) const { return m_env->defaults().boolValue(key); }
};

void TestGestureStore::init()
{
    // These tests send no requests, so the environment starts without a server.
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
}

void TestGestureStore::cleanup()
{
    m_env.reset();
}

// The rows cover the length bounds and content rules: three dots is too short, four and nine are
// the limits, and a repeated dot, a dot outside 0–8 and letters are refused.
void TestGestureStore::onlyPatternsOfFourToNineDistinctDotsAreKept_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("three") << "012" << false;
    QTest::newRow("four") << "0124" << true;
    QTest::newRow("nine") << "012345678" << true;
    QTest::newRow("repeat") << "0120" << false;
    QTest::newRow("no such dot") << "0129" << false;
    QTest::newRow("letters") << "abcd" << false;
}

// Each row checks that save, hasPattern and verify agree; for example "0120" is refused, leaves
// nothing stored and cannot verify.
void TestGestureStore::onlyPatternsOfFourToNineDistinctDotsAreKept()
{
    QFETCH(QString, pattern);
    QFETCH(bool, kept);
    QCOMPARE(GesturePasswordStore::save(pattern), kept);
    QCOMPARE(GesturePasswordStore::hasPattern(), kept);
    QCOMPARE(GesturePasswordStore::verify(pattern), kept);
}

void TestGestureStore::theItemHoldsASaltedDigestThatVerifies()
{
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0481")));
    const QByteArray first = item();
    // The item must carry the scheme tag, and the plain digits must not appear anywhere in it.
    QVERIFY(first.startsWith("pbkdf2-sha256$"));
    QVERIFY(!first.contains("0481"));
    QVERIFY(GesturePasswordStore::verify(QStringLiteral("0481")));
    // A neighbouring pattern and the same dots in reverse order both fail, so the order of the
    // dots matters and not just the set.
    QVERIFY(!GesturePasswordStore::verify(QStringLiteral("0482")));
    QVERIFY(!GesturePasswordStore::verify(QStringLiteral("1840")));

    // The same pattern stored again gets a new salt.
    QVERIFY(GesturePasswordStore::save(QStringLiteral("0481")));
    QVERIFY(item() != first);
    QVERIFY(GesturePasswordStore::verify(QStringLiteral("0481")));

    QVERIFY(GesturePasswordStore::erase());
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!GesturePasswordStore::verify(QStringLiteral("0481")));
}

void TestGestureStore::emptyOrTamperedStoreNeverUnlocks_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("absent") << QByteArray();
    // An item written by a build that kept the pattern itself.
    QTest::newRow("plain pattern") << QByteArray("0124");
    QTest::newRow("other scheme") << QByteArray("md5$1$AAAA$AAAA");
    QTest::newRow("bad base64") << QByteArray("pbkdf2-sha256$10$@@@$@@@");
    // A genuine record with work 1 has only its count field rewritten, so the salt and digest stay
    // well formed and only the count is out of range.
    QTest::newRow("huge work") << GesturePasswordStore::digestRecord(
        QStringLiteral("0124"), "salt", 1).replace("$1$", "$99999999$");
    QTest::newRow("zero work") << QByteArray("pbkdf2-sha256$0$c2FsdA==$AAAA");
}

void TestGestureStore::emptyOrTamperedStoreNeverUnlocks()
{
    QFETCH(QByteArray, record);
    // The absent row writes nothing, so verify runs against an empty store.
    if (!record.isEmpty())
        m_env->secureStore().write(GesturePasswordStore::Service, GesturePasswordStore::Account,
                                   record);
    // Tries a null string, the digits that the plain row holds, and an empty literal; none of them
    // may verify against any row's record.
    for (const QString &p : {QString(), QStringLiteral("0124"), QStringLiteral("")})
        QVERIFY(!GesturePasswordStore::verify(p));
}

void TestGestureStore::lockGoesOnOnlyAfterAConfirmedWrite()
{
    // With writes failing, enabling must report failure and leave neither flag set nor any pattern
    // stored.
    m_env->secureStore().setFailWrites(true);
    QVERIFY(!GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));
    QVERIFY(!GesturePasswordStore::hasPattern());

    m_env->secureStore().setFailWrites(false);
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    QVERIFY(flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(flag(GesturePasswordStore::CheckPendingKey));
    QVERIFY(GesturePasswordStore::isLockOn());
}

void TestGestureStore::lockFlagWithoutPatternCountsAsOff()
{
    // The flags are set directly with no pattern stored; isLockOn must report off and, as the
    // checks after it show, clear both flags.
    m_env->defaults().setBool(GesturePasswordStore::LockEnabledKey, true);
    m_env->defaults().setBool(GesturePasswordStore::CheckPendingKey, true);
    QVERIFY(!GesturePasswordStore::isLockOn());
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));
}

void TestGestureStore::gateTruthTable_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("due");
    // The four inputs are bits 0–3 of bits, giving all 16 combinations; for example bits 5 sets
    // pending and lock only, so due is false, and only bits 15 is due.
    for (int bits = 0; bits < 16; ++bits) {
        const bool pending = bits & 1, online = bits & 2, lock = bits & 4, stored = bits & 8;
        QTest::addRow("pending=%d online=%d lock=%d stored=%d", pending, online, lock, stored)
            << pending << online << lock << stored << (pending && online && lock && stored);
    }
}

void TestGestureStore::gateTruthTable()
{
    QFETCH(bool, pending);
    QFETCH(bool, online);
    QFETCH(bool, lock);
    QFETCH(bool, stored);
    QFETCH(bool, due);
    // The flags are written after the save, so each row's values are the ones in force when
    // isCheckDue runs.
    if (stored)
        QVERIFY(GesturePasswordStore::save(QStringLiteral("3674")));
    m_env->defaults().setBool(GesturePasswordStore::CheckPendingKey, pending);
    m_env->defaults().setBool(GesturePasswordStore::LockEnabledKey, lock);
    ShareModel::shareInstance()->setOnline(online);
    QCOMPARE(GesturePasswordStore::isCheckDue(), due);
}

void TestGestureStore::loginLogoutDeclineAndSwitchOff()
{
    // QVERIFY inside the lambda returns from the lambda, not from the test function.
    auto lockOn = [] {
        QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("7412")));
    };
    lockOn();
    // A login reset clears the pattern and both flags.
    GesturePasswordStore::resetForLogin();
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));

    lockOn();
    // A logout clears the pattern and the pending flag but leaves the lock flag as stored.
    GesturePasswordStore::resetForLogout();
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));
    // The next login switches the flag off; until then it counts as off.
    QVERIFY(flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!GesturePasswordStore::isLockOn());

    lockOn();
    GesturePasswordStore::decline();
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(!flag(GesturePasswordStore::CheckPendingKey));

    lockOn();
    // Unlike decline, switching off keeps the pending-check flag set, while the pattern and the
    // lock flag go.
    GesturePasswordStore::disableLock();
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!flag(GesturePasswordStore::LockEnabledKey));
    QVERIFY(flag(GesturePasswordStore::CheckPendingKey));
}

ZOR_TEST_MAIN(TestGestureStore)
#include "tst_gesturestore.moc"
