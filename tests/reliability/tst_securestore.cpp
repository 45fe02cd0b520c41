/*
 * Checks that the system secure store follows whether a secret service is reachable, whatever path
 * asks the bus, and that each store kind reads, replaces and removes secrets and keeps services
 * apart. initTestCase must run first: both tests depend on the mode it reads from the environment
 * and on the temporary directory it checks, under which the file stores are placed.
 */
#include "platform/system/securestore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// Runs under with-keyring.sh (a real secret service) and on an unreachable session bus; the
// script says which through ZOR_SECRET_SERVICE ("running", or "unavailable: why").
class TestSecureStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void systemStoreFollowsTheSession_data();
    void systemStoreFollowsTheSession();
    void roundTrip_data();
    void roundTrip();

private:
    // True only for the exact text "running"; any other value, including the reason set when the
    // variable is empty, means the file store is expected.
    bool secretServiceExpected() const { return m_mode == QLatin1String("running"); }

    QString m_mode;
    QTemporaryDir m_dir;
};

void TestSecureStore::initTestCase()
{
    m_mode = qEnvironmentVariable("ZOR_SECRET_SERVICE");
    // An empty variable means the script did not run, so a reason is put in its place and
    // roundTrip's skip message can show it.
    if (m_mode.isEmpty())
        m_mode = QStringLiteral("unavailable: not run under with-keyring.sh");
    QVERIFY(m_dir.isValid());
}

void TestSecureStore::systemStoreFollowsTheSession_data()
{
    // The application asks the bus ahead, on a worker, as it starts; the answer is the same
    // whoever asks it.
    QTest::addColumn<bool>("askAhead");
    // Whether the test waits for the global thread pool, so that the answer asked ahead is in
    // before the store is made; the third row makes the store while the worker may still be
    // asking.
    QTest::addColumn<bool>("waitForWorker");
    QTest::newRow("asked when the store is made") << false << false;
    QTest::newRow("asked ahead, answered by the worker") << true << true;
    QTest::newRow("asked ahead, store made at once") << true << false;
}

void TestSecureStore::systemStoreFollowsTheSession()
{
    QFETCH(bool, askAhead);
    QFETCH(bool, waitForWorker);
    if (askAhead)
        askForSecretServiceAhead();
    if (waitForWorker)
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    // The data tag in the path gives each row its own fallback file, so the existence check cannot
    // see a file left by an earlier row.
    const QString fallback = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())
                                            + QStringLiteral("/keychain"));
    QString problem;
    const QString expected = secretServiceExpected()
                                 ? QStringLiteral("secure store: the desktop's secret service")
                                 : QStringLiteral("secure store: the user-only file ");
    // Expects the info message that names the chosen store, matched on its fixed start with
    // anything after it.
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(QRegularExpression::escape(expected) + ".*"));
    std::unique_ptr<SecureStore> store = createSystemSecureStore(fallback, &problem);
    QVERIFY2(store, qPrintable(problem));
    QVERIFY(store->write(QStringLiteral("zor.test"), QStringLiteral("choice"), "s3cret"));
    QCOMPARE(store->read(QStringLiteral("zor.test"), QStringLiteral("choice")).value(),
             QByteArray("s3cret"));
    // Expects a keychain store and no fallback file when the service runs, and a file store whose
    // file exists when it does not.
    if (secretServiceExpected()) {
        QVERIFY(dynamic_cast<KeychainSecureStore *>(store.get()));
        // The secret went to the service only: no file copy of it.
        QVERIFY(!QFileInfo::exists(fallback));
    } else {
        QVERIFY(dynamic_cast<FileSecureStore *>(store.get()));
        QVERIFY(QFileInfo::exists(fallback));
    }
    QVERIFY(store->remove(QStringLiteral("zor.test"), QStringLiteral("choice")));
}

void TestSecureStore::roundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("secret service") << QStringLiteral("keychain");
    QTest::newRow("user-only file") << QStringLiteral("file");
}

void TestSecureStore::roundTrip()
{
    QFETCH(QString, kind);
    std::unique_ptr<SecureStore> store;
    if (kind == QLatin1String("keychain")) {
        if (!secretServiceExpected())
            QSKIP(qPrintable(QStringLiteral("no secret service here (%1)").arg(m_mode)));
        store = std::make_unique<KeychainSecureStore>();
    } else {
        store = std::make_unique<FileSecureStore>(m_dir.filePath(QStringLiteral("rt/keychain")));
    }
    const QString service = QStringLiteral("zor.test.roundtrip");
    // The length is given explicitly because the bytes hold a NUL, and without it the text would
    // stop at the first byte: 4 control bytes, a space and six letters make 11.
    const QByteArray binary("\0\1\xff\xfe secret", 11);

    // A name never written reads as no value, not as an empty one.
    QVERIFY(!store->read(service, QStringLiteral("none")).has_value());
    QVERIFY(store->write(service, QStringLiteral("a"), "first"));
    QVERIFY(store->write(service, QStringLiteral("a"), "second")); // replaces
    // A name with non-ASCII characters and a space.
    QVERIFY(store->write(service, QStringLiteral("帐号 b"), binary));
    // The same name "a" under another service must stay separate from the first service's "a".
    QVERIFY(store->write(QStringLiteral("zor.test.other"), QStringLiteral("a"), "other"));

    QCOMPARE(store->read(service, QStringLiteral("a")).value(), QByteArray("second"));
    QCOMPARE(store->read(service, QStringLiteral("帐号 b")).value(), binary);
    QCOMPARE(store->read(QStringLiteral("zor.test.other"), QStringLiteral("a")).value(),
             QByteArray("other"));

    QVERIFY(store->remove(service, QStringLiteral("a")));
    QVERIFY(store->remove(service, QStringLiteral("a"))); // already gone still counts
    QVERIFY(!store->read(service, QStringLiteral("a")).has_value());
    // Removing one name leaves the other names under the same service in place.
    QCOMPARE(store->read(service, QStringLiteral("帐号 b")).value(), binary);
    QVERIFY(store->remove(service, QStringLiteral("帐号 b")));
    QVERIFY(store->remove(QStringLiteral("zor.test.other"), QStringLiteral("a")));
}

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_securestore.moc"
