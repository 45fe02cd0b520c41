/*
 * Tests ReferenceDbInstaller, which fetches a reference database from a URL, checks it and
 * installs it as the documents copy, with the environment's dev server as the source. The install
 * helper runs one installer until it signals finished once, and turns silence or a double report
 * into DownloadFailed, so each test only compares an outcome. databaseBytes serves variants of the
 * built database changed by one SQL statement, such as another version or a dropped table. The
 * tests cover the signed version call, successive replacements, each refusal leaving the old copy
 * byte-identical with no tmpfile.db left over, an unreachable port, progress reports and a
 * time-out measured on the environment's clock.
 */
#include "core/db/referencedatabase.h"
#include "core/db/referencedbinstaller.h"
#include "core/nsconfig.h"
#include "core/startup.h"
#include "devserver.h"
#include "referencedbtesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

// This lets QTest data columns and QFETCH carry the Outcome enum.
Q_DECLARE_METATYPE(ReferenceDbInstallResult::Outcome)

class TestReferenceDbUpdate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void serverOffersTheNewerDatabase();
    void downloadReplacesTheDocumentsCopy();
    void refusedDownloadsLeaveTheOldCopy_data();
    void refusedDownloadsLeaveTheOldCopy();
    void unreachableServerLeavesTheOldCopy();
    void reportsProgressAndGivesUpWhenNothingComes();

private:
    // A maxBytes of 0 leaves the installer's own size limit in place.
    ReferenceDbInstallResult
    install(const QUrl &url, std::optional<int> version, qint64 maxBytes = 0);
    QByteArray databaseBytes(const QString &mutation);
    QUrl fileUrl(const QString &name) const;

    std::unique_ptr<TestEnvironment> m_env;
    QString m_documentsCopy;
};

void TestReferenceDbUpdate::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Only the bundle is installed, so each test starts with no documents copy.
    installBundledReferenceDb();
    m_documentsCopy = Environment::current().paths().documentsFile(QStringLiteral("zor.db"));
}

void TestReferenceDbUpdate::cleanup()
{
    m_env.reset();
}

QUrl TestReferenceDbUpdate::fileUrl(const QString &name) const
{
    // The path must match where the dev server serves files added with addFile.
    return QUrl(m_env->server().baseUrl().toString() + QStringLiteral("/zor/files/") + name);
}

ReferenceDbInstallResult
TestReferenceDbUpdate::install(const QUrl &url, std::optional<int> version, qint64 maxBytes)
{
    ReferenceDbInstaller installer;
    if (maxBytes > 0)
        installer.setMaxBytes(maxBytes);
    QSignalSpy finished(&installer, &ReferenceDbInstaller::finished);
    installer.start(url, version);
    // The loopback transfer is real I/O: wait for its signal, not for a clock.
    if (!finished.wait(10000))
        return {ReferenceDbInstallResult::DownloadFailed, QStringLiteral("no answer")};
    // A second finished signal, or an installer still running after finishing, is reported as
    // DownloadFailed so that any test expecting another outcome fails.
    if (finished.size() != 1 || installer.isRunning())
        return {ReferenceDbInstallResult::DownloadFailed, QStringLiteral("reported twice")};
    return finished.first().first().value<ReferenceDbInstallResult>();
}

// The built database, changed by one statement.
QByteArray TestReferenceDbUpdate::databaseBytes(const QString &mutation)
{
    const QString path = m_env->root() + QStringLiteral("/variant.db");
    // QFile::copy won't overwrite an existing file, so any earlier variant is removed first.
    QFile::remove(path);
    QFile::copy(builtReferenceDb(), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        Database db;
        db.open(path, Database::ReadWriteCreate);
        // An empty mutation serves the built file unchanged, which is a valid file of the built
        // version.
        if (!mutation.isEmpty())
            db.exec(mutation);
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void TestReferenceDbUpdate::serverOffersTheNewerDatabase()
{
    // The version call as the home screen sends it, signed like any call before a login.
    const QString info = QStringLiteral("{\n    \"city\": \"澜州\"\n}\n");
    // The stamp, imei, "-1" and info all go into AuthCheck::crc. The server can only accept the
    // call if the crc is computed from exactly the info string sent in the query.
    const QString stamp = QStringLiteral("20261213103000");
    const QString imei = QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    const QJsonObject auth{
        {"ver", "0.9"},
        {"uid", ""},
        {"time_stamp", stamp},
        {"os", "Linux"},
        {"os_version", "12"},
        {"imei", imei},
        {"app_version", "1.0.0"},
        {"app_key", Environment::current().config().string(QStringLiteral("envelope/appKey"))},
        {"crc",
         AuthCheck::crc(stamp,
                        imei,
                        QStringLiteral("-1"),
                        AuthCheck::md5Upper(Environment::current().config().string(
                            QStringLiteral("envelope/appConstant"))),
                        info)}};
    QUrl url = m_env->server().baseUrl();
    url.setPath(QStringLiteral("/zor/app/system_DbVersions"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("info"), QString::fromLatin1(QUrl::toPercentEncoding(info)));
    query.addQueryItem(QStringLiteral("auth"),
                       QString::fromLatin1(QUrl::toPercentEncoding(
                           QString::fromUtf8(QJsonDocument(auth).toJson()))));
    url.setQuery(query);
    std::unique_ptr<QNetworkReply> reply(
        Environment::current().network().get(QNetworkRequest(url)));
    QSignalSpy done(reply.get(), &QNetworkReply::finished);
    QVERIFY(done.wait(10000));
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    // The server records the last system_DbVersions request. Its authError is shown if the
    // signature check failed.
    QVERIFY2(
        m_env->server().lastRequest(QStringLiteral("system_DbVersions")).authOk,
        qPrintable(m_env->server().lastRequest(QStringLiteral("system_DbVersions")).authError));
    QCOMPARE(envelope.value("errCode").toString(), QStringLiteral("0"));
    const int offered = envelope.value("number").toInt();
    // The dev server offers one version above the built one, and its url serves a file with that
    // version.
    QCOMPARE(offered, ZOR_REFERENCE_DB_VERSION + 1);

    // Its address serves that very version, with the bundle's rows.
    const ReferenceDbInstallResult result
        = install(QUrl(envelope.value("url").toString()), offered);
    QCOMPARE(result.outcome, ReferenceDbInstallResult::Installed);
    QCOMPARE(ReferenceDatabase::documentsCopyVersion(), offered);
    const QString bundle = Environment::current().paths().bundleFile(QStringLiteral("zor.db"));
    // The installed copy must hold the same cities as the bundle.
    QCOMPARE(ReferenceDatabase().cities().value(), ReferenceDatabase(bundle).cities().value());
}

void TestReferenceDbUpdate::downloadReplacesTheDocumentsCopy()
{
    QCOMPARE(NSConfig::filePath(), Environment::current().paths().bundleFile("zor.db"));
    const ReferenceDbInstallResult result
        = install(fileUrl(QStringLiteral("zor.db")), ZOR_REFERENCE_DB_VERSION + 1);
    QCOMPARE(result.outcome, ReferenceDbInstallResult::Installed);
    QCOMPARE(NSConfig::filePath(), m_documentsCopy);
    QCOMPARE(ReferenceDatabase::documentsCopyVersion(), ZOR_REFERENCE_DB_VERSION + 1);
    // The temporary download file must be gone once the copy is installed.
    QVERIFY(!QFile::exists(Environment::current().paths().documentsFile("tmpfile.db")));
    QVERIFY(ReferenceDatabase().plateTypes().value().size() > 20);

    // A later, newer file replaces that copy in turn.
    m_env->server().addFile(QStringLiteral("next.db"),
                            databaseBytes(QStringLiteral("UPDATE version SET version = 77")),
                            "application/octet-stream");
    QCOMPARE(install(fileUrl(QStringLiteral("next.db")), 77).outcome,
             ReferenceDbInstallResult::Installed);
    QCOMPARE(ReferenceDatabase::documentsCopyVersion(), 77);

    // When the server named no version, a sound file of any version is taken.
    m_env->server().addFile(QStringLiteral("unnamed.db"),
                            databaseBytes(QStringLiteral("UPDATE version SET version = 3")),
                            "application/octet-stream");
    // With no version named, version 3 is accepted even though the current copy is 77, so nothing
    // checks that the file is newer.
    QCOMPARE(install(fileUrl(QStringLiteral("unnamed.db")), std::nullopt).outcome,
             ReferenceDbInstallResult::Installed);
    QCOMPARE(ReferenceDatabase::documentsCopyVersion(), 3);
}

void TestReferenceDbUpdate::refusedDownloadsLeaveTheOldCopy_data()
{
    QTest::addColumn<QString>("file");    // name served, empty for none (404)
    QTest::addColumn<QString>("content"); // "junk", or a statement applied to the built file
    QTest::addColumn<int>("offered");     // offset to the built version
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<ReferenceDbInstallResult::Outcome>("outcome");

    using R = ReferenceDbInstallResult;
    // An empty name adds nothing, and the URL asks for gone.db, which the server lacks.
    QTest::newRow("not found") << ""
                               << "" << 1 << qint64(0) << R::BadStatus;
    // 64 KiB of one repeated byte can't open as a database.
    QTest::newRow("not a database") << "bad.db"
                                    << "junk" << 1 << qint64(0) << R::NotADatabase;
    // The version matches (offset 0), so the only fault is the dropped table.
    QTest::newRow("table missing")
        << "bad.db"
        << "DROP TABLE JGBusincess" << 0 << qint64(0) << R::MissingTables;
    QTest::newRow("other version") << "bad.db"
                                   << "" << 1 << qint64(0) << R::WrongVersion;
    // The unchanged file at the right version is refused only because of the 16 KiB limit.
    QTest::newRow("too large") << "bad.db"
                               << "" << 0 << qint64(16 * 1024) << R::TooLarge;
    // "-" becomes an empty QUrl, which is refused before any request.
    QTest::newRow("no address") << "-"
                                << "" << 1 << qint64(0) << R::BadAddress;
}

void TestReferenceDbUpdate::refusedDownloadsLeaveTheOldCopy()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(int, offered);
    QFETCH(qint64, maxBytes);
    QFETCH(ReferenceDbInstallResult::Outcome, outcome);

    // An earlier download is in place and must survive.
    QVERIFY(QFile::copy(builtReferenceDb(), m_documentsCopy));
    const QByteArray before = fileDigest(m_documentsCopy);

    if (!file.isEmpty() && file != QLatin1String("-")) {
        const QByteArray bytes = content == QLatin1String("junk") ? QByteArray(64 * 1024, '\x5a')
                                                                  : databaseBytes(content);
        m_env->server().addFile(file, bytes, "application/octet-stream");
    }
    const QUrl url
        = file == QLatin1String("-") ? QUrl() : fileUrl(file.isEmpty() ? "gone.db" : file);
    const ReferenceDbInstallResult result
        = install(url, ZOR_REFERENCE_DB_VERSION + offered, maxBytes);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(fileDigest(m_documentsCopy), before);
    QVERIFY(!QFile::exists(Environment::current().paths().documentsFile("tmpfile.db")));
}

void TestReferenceDbUpdate::unreachableServerLeavesTheOldCopy()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const ReferenceDbInstallResult result
        = install(QUrl(QStringLiteral("http://127.0.0.1:%1/zor/files/zor.db").arg(port)), 9);
    QCOMPARE(result.outcome, ReferenceDbInstallResult::DownloadFailed);
    // No documents copy appears, and readers keep using the bundle.
    QVERIFY(!QFile::exists(m_documentsCopy));
    QCOMPARE(NSConfig::filePath(), Environment::current().paths().bundleFile("zor.db"));
}

void TestReferenceDbUpdate::reportsProgressAndGivesUpWhenNothingComes()
{
    // Progress rises to the file's size, against the declared total.
    const QByteArray bytes = databaseBytes(QStringLiteral("UPDATE version SET version = 78"));
    m_env->server().addFile(QStringLiteral("p.db"), bytes, "application/octet-stream");
    ReferenceDbInstaller installer;
    QList<qint64> received;
    QList<qint64> totals;
    // Each progress report is recorded so the test can check that the received count never falls
    // and ends at the file size.
    connect(&installer, &ReferenceDbInstaller::progress, this, [&](qint64 got, qint64 total) {
        received << got;
        totals << total;
    });
    QSignalSpy finished(&installer, &ReferenceDbInstaller::finished);
    installer.start(fileUrl(QStringLiteral("p.db")), 78);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<ReferenceDbInstallResult>().outcome,
             ReferenceDbInstallResult::Installed);
    QVERIFY(!received.isEmpty());
    QCOMPARE(received.last(), qint64(bytes.size()));
    QVERIFY(std::is_sorted(received.cbegin(), received.cend()));
    // Every reported total must equal the file size.
    QCOMPARE(QSet<qint64>(totals.cbegin(), totals.cend()), QSet<qint64>{bytes.size()});

    // Nothing comes: given up after the settings' time-out, on the clock; the copy stays.
    const QByteArray before = fileDigest(m_documentsCopy);
    const QString call = QStringLiteral("db_stalled");
    // The server holds this call's reply, so the download starts and then receives nothing.
    m_env->server().hold(call);
    ReferenceDbInstaller stalled;
    QSignalSpy ended(&stalled, &ReferenceDbInstaller::finished);
    QUrl url = m_env->server().baseUrl();
    url.setPath(QStringLiteral("/zor/app/") + call);
    stalled.start(url, 79);
    // QTRY waits until the held request has really reached the server, so the clock advances below
    // start from a live request.
    QTRY_COMPARE(m_env->server().heldCount(call), 1);
    const int timeoutMs
        = Environment::current().config().integer(ConfigKey::serverTimeout, 15) * 1000;
    // One millisecond short of the time-out nothing may end. The next millisecond must end it as
    // DownloadFailed.
    m_env->advance(timeoutMs - 1);
    QCOMPARE(ended.size(), 0);
    m_env->advance(1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().value<ReferenceDbInstallResult>().outcome,
             ReferenceDbInstallResult::DownloadFailed);
    QVERIFY(!stalled.isRunning());
    // The held reply is then released and delivered. Advancing by 0 runs anything pending, and the
    // count must stay at one finished signal, so the late reply is ignored.
    m_env->server().release(call);
    QVERIFY(m_env->waitForReplies());
    m_env->advance(0);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(fileDigest(m_documentsCopy), before);
    QVERIFY(!QFile::exists(Environment::current().paths().documentsFile("tmpfile.db")));
}

ZOR_TEST_GUILESS_MAIN(TestReferenceDbUpdate)
#include "tst_referencedbupdate.moc"
