/*
 * Tests the platform's persistent stores: the file-backed secure store, the INI user defaults, the
 * device identifier kept in a secure store, and the helpers that make application folders readable
 * only by their owner. Each test works inside a QTemporaryDir, so nothing outside that folder is
 * touched. Several tests reopen a store in a new object to show that the data survived on disk and
 * was not only held in memory. Failures are provoked by putting a file where a folder belongs, or
 * the reverse, and then checking that the call returns false and problem() is non-empty.
 */
#include "platform/system/config.h"
#include "platform/system/deviceinfo.h"
#include "platform/system/environment.h"
#include "platform/system/paths.h"
#include "platform/system/privatefolder.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestStores : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secureStoreRoundTrip();
    void secureStoreIsOwnerOnly();
    void secureStoreReportsFailedWrites();
    void secureStoreRefusesCorruptFile();
    void userDefaultsIniRoundTrip();
    void userDefaultsReportsBadFile();
    void deviceIdentifierIsKept();
    void documentsFolderCreatedOnDemand();
    void applicationFoldersAreOwnerOnly();
};

// The first store lives in an inner scope, so it is destroyed before the second store opens the
// same path, and every value read back must come from the file. The keys cover one service with
// two accounts, one of them a non-ASCII name with angle brackets. They also cover a value with
// embedded zero bytes and a second service that reuses an account name, which shows that entries
// are keyed by the service and account pair.
void TestStores::secureStoreRoundTrip()
{
    QTemporaryDir dir;
    // The data subfolder does not exist yet, so the first successful write must create it.
    const QString file = dir.filePath(QStringLiteral("data/keychain"));
    {
        FileSecureStore store(file);
        // A missing entry reads as an empty optional, not as an empty byte array.
        QVERIFY(!store.read(QStringLiteral("svc"), QStringLiteral("acc")).has_value());
        QVERIFY(store.write(QStringLiteral("svc"), QStringLiteral("acc"), "0123"));
        QVERIFY(
            store.write(QStringLiteral("svc"), QStringLiteral("<帐号>"), QByteArray("\0\1x", 3)));
        QVERIFY(store.write(QStringLiteral("other"), QStringLiteral("acc"), "other"));
    }
    FileSecureStore store(file);
    QCOMPARE(store.read(QStringLiteral("svc"), QStringLiteral("acc")).value(), QByteArray("0123"));
    QCOMPARE(store.read(QStringLiteral("svc"), QStringLiteral("<帐号>")).value(),
             QByteArray("\0\1x", 3));
    QVERIFY(store.remove(QStringLiteral("svc"), QStringLiteral("acc")));
    // Removing an entry that was never written still returns true, so a missing entry is not
    // treated as an error.
    QVERIFY(store.remove(QStringLiteral("svc"), QStringLiteral("never")));
    QVERIFY(!store.read(QStringLiteral("svc"), QStringLiteral("acc")).has_value());
    // Removing svc/acc left other/acc intact, so removal matches both parts of the key.
    QCOMPARE(store.read(QStringLiteral("other"), QStringLiteral("acc")).value(),
             QByteArray("other"));
}

// Only the owner read bit is required; any group or other read or write bit fails the test, and
// execute bits are not checked.
void TestStores::secureStoreIsOwnerOnly()
{
    QTemporaryDir dir;
    FileSecureStore store(dir.filePath(QStringLiteral("keychain")));
    QVERIFY(store.write(QStringLiteral("svc"), QStringLiteral("acc"), "secret"));
    const QFileDevice::Permissions perms = QFileInfo(store.fileName()).permissions();
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(perms
              & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                 | QFileDevice::WriteOther)));
}

void TestStores::secureStoreReportsFailedWrites()
{
    QTemporaryDir dir;
    // The data folder's place is taken by a file: nothing can be written below it.
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileSecureStore store(dir.filePath(QStringLiteral("data/keychain")));
    QVERIFY(!store.write(QStringLiteral("svc"), QStringLiteral("acc"), "secret"));
    // After the failed write, problem() describes the failure and the entry is not readable.
    QVERIFY(!store.problem().isEmpty());
    QVERIFY(!store.read(QStringLiteral("svc"), QStringLiteral("acc")).has_value());

    // With setFailWrites(true) the memory store refuses the write and adds nothing, so count()
    // stays 0.
    MemorySecureStore memory;
    memory.setFailWrites(true);
    QVERIFY(!memory.write(QStringLiteral("svc"), QStringLiteral("acc"), "secret"));
    QCOMPARE(memory.count(), 0);
}

void TestStores::secureStoreRefusesCorruptFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("keychain")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is filled with text the store cannot parse as its own content.
    file.write("not json");
    file.close();
    FileSecureStore store(file.fileName());
    // A damaged store is left for inspection, never overwritten with an empty one.
    QVERIFY(!store.write(QStringLiteral("svc"), QStringLiteral("acc"), "x"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes on disk are unchanged after the refused write.
    QCOMPARE(file.readAll(), QByteArray("not json"));
}

// As in the secure store round trip, the first object is destroyed before the file is reopened,
// and synchronize() is called explicitly so that the values are on disk by then.
void TestStores::userDefaultsIniRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("userdefaults.ini"));
    {
        IniUserDefaults defaults(file);
        // A settings file that does not exist yet is not reported as a problem.
        QVERIFY(defaults.problem().isEmpty());
        defaults.setValue(QStringLiteral("defaultAddress"), QStringLiteral("澜州市"));
        defaults.setBool(QStringLiteral("everLaunched"), true);
        QVERIFY(defaults.synchronize());
    }
    IniUserDefaults defaults(file);
    QCOMPARE(defaults.string(QStringLiteral("defaultAddress")), QStringLiteral("澜州市"));
    QVERIFY(defaults.boolValue(QStringLiteral("everLaunched")));
    // A key that was never set reads as false.
    QVERIFY(!defaults.boolValue(QStringLiteral("firstLaunch")));
    defaults.remove(QStringLiteral("everLaunched"));
    // remove() is checked on the same object, without another synchronize().
    QVERIFY(!defaults.contains(QStringLiteral("everLaunched")));
}

void TestStores::userDefaultsReportsBadFile()
{
    QTemporaryDir dir;
    // A folder where the settings file should be cannot be read as one.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("userdefaults.ini")));
    IniUserDefaults defaults(dir.filePath(QStringLiteral("userdefaults.ini")));
    defaults.setValue(QStringLiteral("k"), 1);
    // setValue itself is not checked; the failure shows when synchronize() tries to write to the
    // folder.
    QVERIFY(!defaults.synchronize());
    QVERIFY(!defaults.problem().isEmpty());
}

// The identifier is kept in the secure store passed in. A second SystemDeviceInfo over the same
// store returns the same value, and an empty store makes a new identifier, which must differ from
// the first.
void TestStores::deviceIdentifierIsKept()
{
    MemorySecureStore store;
    const QString first = SystemDeviceInfo(&store).identifier();
    QVERIFY(!first.isEmpty());
    QCOMPARE(SystemDeviceInfo(&store).identifier(), first);
    MemorySecureStore other;
    QVERIFY(SystemDeviceInfo(&other).identifier() != first);
}

namespace {
// Read, write and execute for the owner only. The User flags are included because
// QFile::permissions also reports them for the current user, who owns these test folders.
const QFileDevice::Permissions kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                  | QFileDevice::WriteUser | QFileDevice::ExeUser;
} // namespace

void TestStores::documentsFolderCreatedOnDemand()
{
    QTemporaryDir dir;
    // Documents does not exist yet: it is made on the way, private as well.
    const Paths paths(dir.filePath(QStringLiteral("Documents")), {}, {}, {}, {});
    // documentsFolder places the name under the documents root and creates both levels, each with
    // owner-only permissions.
    const QString folder = paths.documentsFolder(QStringLiteral("pictures"));
    QCOMPARE(folder, dir.filePath(QStringLiteral("Documents/pictures")));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFile::permissions(folder), kOwnerOnlyFolder);
    QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("Documents"))), kOwnerOnlyFolder);

    // One an earlier run made open to all is narrowed; a folder above it that the
    // application did not make is left as it is.
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString uploads = shared + QStringLiteral("/uploadfile");
    QVERIFY(QDir().mkpath(uploads));
    const QFileDevice::Permissions open = kOwnerOnlyFolder | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(shared, open));
    QVERIFY(QFile::setPermissions(uploads, open));
    QVERIFY(PrivateFolder::make(uploads));
    QCOMPARE(QFile::permissions(uploads), kOwnerOnlyFolder);
    QCOMPARE(QFile::permissions(shared), open);
    // An empty path is refused.
    QVERIFY(!PrivateFolder::make(QString()));
}

// Pointing the three XDG variables into the temporary home makes Paths::standard() resolve the
// application folders there, so the real home is left alone.
void TestStores::applicationFoldersAreOwnerOnly()
{
    QTemporaryDir home;
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toUtf8());
    const Paths paths = Paths::standard();
    // documents has no XDG variable of its own here; the startsWith check below proves it still
    // lies under the temporary home.
    const QStringList folders{paths.data(), paths.documents(), paths.caches(), paths.config()};
    // Folders an earlier run left readable by all are narrowed too.
    for (const QString &folder : folders) {
        QVERIFY(folder.startsWith(home.path()));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(
            folder, QFile::permissions(folder) | QFileDevice::ReadOther | QFileDevice::ExeOther));
    }
    QString error;
    // Creating the production environment is what narrows the folders again; if creation fails,
    // the error text is printed.
    const std::unique_ptr<Environment> production = Environment::createProduction({}, &error);
    QVERIFY2(production, qPrintable(error));
    for (const QString &folder : folders)
        QVERIFY2(QFile::permissions(folder) == kOwnerOnlyFolder, qPrintable(folder));
}

ZOR_TEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
