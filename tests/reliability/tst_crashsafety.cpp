#include "../core/referencedbtesting.h"
#include "../support/testparts.h"

#include "carmove/ridefile.h"
#include "core/db/database.h"
#include "core/db/referencedbinstaller.h"
#include "platform/system/environment.h"
#include "platform/system/paths.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

// Kills a child process while it writes a kind of file, at chosen points, then reads the file
// as the next start would: it must hold a complete state (the last one the child reported
// written, or a later one), never a broken or mixed one.
//
// The child is this program run as `tst_crashsafety --child <kind> <folder> <first>`: it
// writes the states first, first + 1, … one after another and prints each number once it is
// written.

namespace {

// A file kind: how its old state is laid down, how the child writes state n, and which state
// the next start reads (none when the file is broken).
struct FileKind
{
    QString name;
    std::function<void(const QString &folder, int state)> write;
    std::function<std::optional<int>(const QString &folder)> read;
};

constexpr int kUserDefaultsKeys = 300;

QString stateText(int state)
{
    // Long enough that a write takes a while, so kills land inside it.
    return QStringLiteral("state %1 ").arg(state).repeated(40);
}

std::optional<int> stateOf(const QString &text)
{
    bool ok = false;
    const int state = text.section(QLatin1Char(' '), 1, 1).toInt(&ok);
    if (!ok || text != stateText(state))
        return std::nullopt;
    return state;
}

void writeUserDefaults(const QString &folder, int state)
{
    IniUserDefaults defaults(folder + QStringLiteral("/userdefaults.ini"));
    for (int i = 0; i < kUserDefaultsKeys; ++i)
        defaults.setValue(QStringLiteral("key%1").arg(i), stateText(state));
    if (!defaults.synchronize())
        std::abort();
}

std::optional<int> readUserDefaults(const QString &folder)
{
    IniUserDefaults defaults(folder + QStringLiteral("/userdefaults.ini"));
    if (!defaults.problem().isEmpty())
        return std::nullopt;
    const std::optional<int> state = stateOf(defaults.string(QStringLiteral("key0")));
    for (int i = 1; state && i < kUserDefaultsKeys; ++i) {
        if (stateOf(defaults.string(QStringLiteral("key%1").arg(i))) != state)
            return std::nullopt;
    }
    return state;
}

void writeSecureStore(const QString &folder, int state)
{
    FileSecureStore store(folder + QStringLiteral("/keychain"));
    if (!store.write(QStringLiteral("zor"), QStringLiteral("state"), stateText(state).toUtf8()))
        std::abort();
}

std::optional<int> readSecureStore(const QString &folder)
{
    FileSecureStore store(folder + QStringLiteral("/keychain"));
    const std::optional<QByteArray> value
        = store.read(QStringLiteral("zor"), QStringLiteral("state"));
    if (!value)
        return std::nullopt;
    return stateOf(QString::fromUtf8(*value));
}

// The reference database: each state is a downloaded file installed over "zor.db", its
// version being the state.
void writeReferenceDb(const QString &folder, int state)
{
    const QString downloaded = folder + QStringLiteral("/tmpfile.db");
    QFile::remove(downloaded);
    if (!QFile::copy(builtReferenceDb(), downloaded))
        std::abort();
    QFile::setPermissions(downloaded, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Database db;
    if (!db.open(downloaded, Database::ReadWriteCreate).ok()
        || !db.exec(QStringLiteral("UPDATE version SET version = ?"), {state}).ok())
        std::abort();
    db.close();
    if (!ReferenceDbInstaller::installFile(downloaded, state, folder + QStringLiteral("/zor.db"))
             .ok())
        std::abort();
}

std::optional<int> readReferenceDb(const QString &folder)
{
    Database db;
    if (!db.open(folder + QStringLiteral("/zor.db"), Database::ReadOnly).ok())
        return std::nullopt;
    const auto check = db.select(QStringLiteral("PRAGMA quick_check"));
    if (!check.ok() || check.value().isEmpty()
        || check.value().constFirst().value(QStringLiteral("quick_check")).toString()
               != QLatin1String("ok"))
        return std::nullopt;
    const auto rows = db.select(QStringLiteral("SELECT version FROM version"));
    if (!rows.ok() || rows.value().size() != 1)
        return std::nullopt;
    return int(rows.value().constFirst().integer(QStringLiteral("version")));
}

// The ride's file lives in the documents folder of the environment: `folder` here.
void useDocumentsFolder(const QString &folder)
{
    if (Environment::isInstalled() && Environment::current().paths().documents() == folder)
        return;
    auto environment = std::make_unique<Environment>();
    environment->setPaths(Paths(folder, folder, folder, folder, folder));
    Environment::install(std::move(environment));
}

QString rideGuid(int state)
{
    return QStringLiteral("R%1").arg(state);
}

void writeRideFile(const QString &folder, int state)
{
    useDocumentsFolder(folder);
    if (!RideFile::write({{{QStringLiteral("state"), stateText(state)}}, rideGuid(state)}))
        std::abort();
}

std::optional<int> readRideFile(const QString &folder)
{
    useDocumentsFolder(folder);
    const RideFile::Read read = RideFile::read();
    if (read.status != RideFile::Read::Ride)
        return std::nullopt;
    const std::optional<int> state
        = stateOf(read.state.info.value(QStringLiteral("state")).toString());
    if (!state || read.state.recordGuid != rideGuid(*state))
        return std::nullopt;
    return state;
}

// One row per kind of file the application replaces; a new kind is one more line here.
const QList<FileKind> &fileKinds()
{
    static const QList<FileKind> kinds = {
        {QStringLiteral("user defaults"), writeUserDefaults, readUserDefaults},
        {QStringLiteral("secure store"), writeSecureStore, readSecureStore},
        {QStringLiteral("reference database"), writeReferenceDb, readReferenceDb},
        {QStringLiteral("ride"), writeRideFile, readRideFile},
    };
    return kinds;
}

const FileKind *kindNamed(const QString &name)
{
    for (const FileKind &kind : fileKinds()) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

int runChild(const QString &kindName, const QString &folder, int first)
{
    const FileKind *kind = kindNamed(kindName);
    if (!kind || first < 1)
        return 2;
    for (int state = first;; ++state) {
        kind->write(folder, state);
        std::printf("%d\n", state);
        std::fflush(stdout);
    }
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killWhileWriting_data();
    void killWhileWriting();
};

void TestCrashSafety::killWhileWriting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("delayUs");
    // Kills at points spread over a write: right after a state was reported, and later.
    int index = 0;
    for (const FileKind &kind : fileKinds()) {
        for (int delay : {0, 100, 400, 1500, 4000}) {
            if (TestParts::keeps(index++))
                QTest::addRow("%s, %d us after a write", qPrintable(kind.name), delay)
                    << kind.name << delay;
        }
    }
}

void TestCrashSafety::killWhileWriting()
{
    QFETCH(QString, kind);
    QFETCH(int, delayUs);
    const FileKind *fileKind = kindNamed(kind);
    QVERIFY(fileKind);

    QTemporaryDir dir;
    fileKind->write(dir.path(), 0); // the old state the child starts from
    QCOMPARE(fileKind->read(dir.path()), std::optional<int>(0));

    int lastReported = 0;
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each child goes on from the state the last start read, so every round writes only
        // the few states it is killed among (each write is flushed to the disk, which takes
        // long on a busy machine).
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"),
                     kind,
                     dir.path(),
                     QString::number(lastReported + 1)});
        QVERIFY(child.waitForStarted());
        // Let it write a couple of states (each round a different number), then kill it.
        const int target = lastReported + 1 + round % 3;
        while (lastReported < target) {
            QVERIFY2(child.waitForReadyRead(20000), "the child stopped reporting");
            while (child.canReadLine())
                lastReported = child.readLine().trimmed().toInt();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(child.processId(), SIGKILL);
        QVERIFY(child.waitForFinished());
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                lastReported = line.trimmed().toInt();
        }

        const std::optional<int> state = fileKind->read(dir.path());
        QVERIFY2(state.has_value(), qPrintable(QStringLiteral("broken after round %1").arg(round)));
        QVERIFY2(
            *state >= lastReported,
            qPrintable(
                QStringLiteral("state %1 after %2 was reported").arg(*state).arg(lastReported)));
        lastReported = *state; // the next child goes on from what this start read
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0) {
        return runChild(QString::fromLocal8Bit(argv[2]),
                        QString::fromLocal8Bit(argv[3]),
                        QByteArray(argv[4]).toInt());
    }
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
