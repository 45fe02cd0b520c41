/*
 * Tests a set of core helpers: how network changes are reported through a callback, what the
 * analytics service records, where uploads and the reference database live, time, version and
 * delay helpers, turning dictionaries into registered models and back, and the tables of network
 * interface names and addresses. Most cases build a TestEnvironment without a server, and the
 * helpers read its fake clock, reachability and kits in place of the real system. SampleModel
 * declares its fields as name, kind, getter and setter, which the model code uses to read and
 * write it without knowing its type.
 */
#include "core/analyticsservice.h"
#include "core/deviceinformation.h"
#include "core/interfacetables.h"
#include "core/networkstatusmonitor.h"
#include "core/nsconfig.h"
#include "core/nshelper.h"
#include "core/nsjsonmodel.h"
#include "testmain.h"

#include "testenvironment.h"

#include "platform/kits/analytics.h"
#include "platform/system/reachability.h"
#include "platform/system/scheduler.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <arpa/inet.h>

namespace {

// A model with a field of each kind, as a screen would declare it.
class SampleModel final : public JsonModel
{
public:
    // The starting values differ from what an empty dictionary sets (false and 0), so a test can
    // tell a field that was written from one that was left alone.
    bool flag = true;
    int count = 9;
    double price = 9;
    QVariant name = QStringLiteral("unset");

    // Each Field pairs a name and a kind with a getter and a setter that take the base type and
    // reach the members through self. The order of this list is the order propertiesInModel
    // reports.
    QList<Field> fields() const override
    {
        return {
            {QStringLiteral("flag"),
             Field::Bool,
             [](const JsonModel &m) { return QVariant(self(m).flag); },
             [](JsonModel &m, const QVariant &v) {
                 self(m).flag = v.toBool();
             }},
            {QStringLiteral("count"),
             Field::Int,
             [](const JsonModel &m) { return QVariant(self(m).count); },
             [](JsonModel &m, const QVariant &v) {
                 self(m).count = v.toInt();
             }},
            {QStringLiteral("price"),
             Field::Double,
             [](const JsonModel &m) { return QVariant(self(m).price); },
             [](JsonModel &m, const QVariant &v) {
                 self(m).price = v.toDouble();
             }},
            {QStringLiteral("name"),
             Field::Object,
             [](const JsonModel &m) { return self(m).name; },
             [](JsonModel &m, const QVariant &v) {
                 self(m).name = v;
             }},
        };
    }
    // The cast is not checked, so it is only valid on objects that really are SampleModel, such as
    // those the registered factory makes.
    static SampleModel &self(JsonModel &m) { return static_cast<SampleModel &>(m); }
    static const SampleModel &self(const JsonModel &m)
    {
        return static_cast<const SampleModel &>(m);
    }
};

} // namespace

class TestCoreUtilities : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void networkStatusValues_data();
    void networkStatusValues();
    void analyticsRecorded();
    void uploadFolderAndPhotos();
    void referenceDatabasePath();
    void smallHelpers();
    void modelConversion();
    void interfaceTables();
};

// Each row gives a reachability status, the radio technology text used for mobile data, and the
// values the callback must receive after the change. A radio the monitor does not know, here NR,
// gives no report at all.
void TestCoreUtilities::networkStatusValues_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QList<int>>("reported");
    QTest::newRow("airplane") << int(Reachability::NotReachable) << QString() << QList<int>{0};
    QTest::newRow("wifi") << int(Reachability::ReachableViaWiFi) << QString() << QList<int>{1};
    QTest::newRow("unknown") << int(Reachability::Unknown) << QString() << QList<int>{-1};
    QTest::newRow("LTE") << int(Reachability::ReachableViaWWAN) << QStringLiteral("LTE")
                         << QList<int>{10};
    QTest::newRow("GPRS") << int(Reachability::ReachableViaWWAN) << QStringLiteral("GPRS")
                          << QList<int>{7};
    QTest::newRow("eHRPD") << int(Reachability::ReachableViaWWAN) << QStringLiteral("eHRPD")
                           << QList<int>{12};
    QTest::newRow("unknown radio")
        << int(Reachability::ReachableViaWWAN) << QStringLiteral("NR") << QList<int>{};
}

// Starting the monitor reports the present status at once. The environment starts on Wi-Fi, so the
// first report is 1, the same value the wifi row expects. setStatus then drives the fake
// reachability, and the callback must see exactly the row's values.
void TestCoreUtilities::networkStatusValues()
{
    QFETCH(int, status);
    QFETCH(QString, radio);
    QFETCH(QList<int>, reported);
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    QList<int> values;
    NetworkStatusMonitor::StartWithBlock([&](int v) { values << v; });
    QCOMPARE(values, QList<int>{1}); // the current state, soon after the start
    QVERIFY(te.reachability().monitoring());
    values.clear();
    te.reachability().setStatus(Reachability::Status(status), radio);
    QCOMPARE(values, reported);
    // A second start replaces the callback; reports are not doubled.
    QList<int> second;
    // The second callback takes the place of the first, which must see nothing after this point.
    NetworkStatusMonitor::StartWithBlock([&](int v) { second << v; });
    values.clear();
    second.clear();
    te.reachability().setStatus(Reachability::ReachableViaWiFi);
    QVERIFY(values.isEmpty());
    QCOMPARE(second, QList<int>{1});
}

void TestCoreUtilities::analyticsRecorded()
{
    {
        TestEnvironment te(TestEnvironment::Options{.startServer = false});
        // With MemoryAnalytics installed as the kit, start sets report policy 1 and records the
        // start name and the version. Page begin, page end and event calls are kept in the order
        // they were made.
        auto kit = std::make_unique<MemoryAnalytics>();
        MemoryAnalytics *memory = kit.get();
        te.env().setKit<Analytics>(std::move(kit));
        AnalyticsService::start();
        AnalyticsService::beginLogPageView(QStringLiteral("AboutView"));
        AnalyticsService::event(QStringLiteral("about"));
        AnalyticsService::endLogPageView(QStringLiteral("AboutView"));
        QCOMPARE(memory->reportPolicy(), 1);
        QCOMPARE(memory->names(QStringLiteral("start")), QStringList{QStringLiteral("NO_Store")});
        QCOMPARE(memory->names(QStringLiteral("version")), QStringList{QStringLiteral("1.0.0")});
        QCOMPARE(memory->pagesBegun(), QStringList{QStringLiteral("AboutView")});
        QCOMPARE(memory->pagesEnded(), QStringList{QStringLiteral("AboutView")});
        QCOMPARE(memory->events(), QStringList{QStringLiteral("about")});
    }
    // The default kit writes JSON lines into the data folder, without the key.
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    AnalyticsService::start();
    AnalyticsService::event(QStringLiteral("shezhi"));
    // The default kit appends one JSON object per line to analytics.jsonl in the data folder.
    // Three lines with one event means start wrote the first two, and the event comes last with
    // its time taken from the fake clock.
    QFile file(te.env().paths().data() + QStringLiteral("/analytics.jsonl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    QCOMPARE(last.value(QStringLiteral("kind")).toString(), QStringLiteral("event"));
    QCOMPARE(last.value(QStringLiteral("name")).toString(), QStringLiteral("shezhi"));
    QCOMPARE(last.value(QStringLiteral("time")).toString(), QStringLiteral("2026-12-13T10:30:00"));
    QVERIFY(!lines.first().contains("0f1e2d3c4b5a69788796a5b4"));
}

void TestCoreUtilities::uploadFolderAndPhotos()
{
    // The upload folder is made on the first call, not before, and later calls give the same path.
    // Saved images go into it under the given name.
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    const QString folder = te.root() + QStringLiteral("/Documents/uploadfile");
    QVERIFY(!QDir(folder).exists());
    QCOMPARE(NSHelper::getUploadFileBasePath(), folder);
    QVERIFY(QDir(folder).exists());
    QCOMPARE(NSHelper::getUploadFileBasePath(), folder);
    QCOMPARE(NSHelper::readDocumentsWithFileName(QStringLiteral("a.png")),
             folder + QStringLiteral("/a.png"));

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(NSHelper::saveImage(image, QStringLiteral("header.png")));
    QFile saved(folder + QStringLiteral("/header.png"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("\xFF\xD8\xFF")); // JPEG, whatever the name says
    // A name that climbs out of the folder is refused.
    QVERIFY(!NSHelper::saveImage(image, QStringLiteral("../escape.png")));
    // Listing by type matches the file name's extension, so JPEG data saved as header.png still
    // counts as png.
    QCOMPARE(NSHelper::getFilenamelistOfType(QStringLiteral("png"), folder),
             QStringList{QStringLiteral("header.png")});
    QVERIFY(NSHelper::fileSizeAtPath(saved.fileName()) > 0);
    // A missing file has size 0.
    QCOMPARE(NSHelper::fileSizeAtPath(folder + QStringLiteral("/none")), 0);
}

void TestCoreUtilities::referenceDatabasePath()
{
    // The bundled copy is the answer until a file of that name exists in Documents. Even an empty
    // file there then takes over.
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    QCOMPARE(NSConfig::filePath(), te.root() + QStringLiteral("/Bundle/zor.db"));
    QFile copy(te.root() + QStringLiteral("/Documents/zor.db"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.close();
    QCOMPARE(NSConfig::filePath(), te.root() + QStringLiteral("/Documents/zor.db"));
}

void TestCoreUtilities::smallHelpers()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    // The time and the OS version come from the environment's clock and device kit.
    QCOMPARE(NSHelper::getCurrentTime(QStringLiteral("yyyyMMddHHmmss")),
             QStringLiteral("20261213103000"));
    QCOMPARE(NSHelper::OS_Version(), QStringLiteral("Linux 12"));
    QCOMPARE(DeviceInformation::sharedInstance()->OS_Version(), QStringLiteral("Linux 12"));
    // The shared instance is the environment's kit, the same one at every call.
    DeviceInformation *const device = &te.env().kit<DeviceInformation>();
    QCOMPARE(DeviceInformation::sharedInstance(), device);
    // Versions compare number by number: 1.10 beats 1.9.9 because 10 > 9. 1.0 is not reported as
    // bigger than 1.0.0.
    QVERIFY(NSHelper::versionIsBiggerThan(QStringLiteral("1.10"), QStringLiteral("1.9.9")));
    QVERIFY(!NSHelper::versionIsBiggerThan(QStringLiteral("1.0"), QStringLiteral("1.0.0")));
    QVERIFY(NSObjectNull::isNull(QJsonValue(QJsonValue::Null)));
    QVERIFY(!NSObjectNull::isNull(QVariant(QStringLiteral("x"))));

    // Two blocks are due after 2000 ms. The second is tied to context, which is deleted before
    // that time, so only the first runs, and not a millisecond before 2000.
    int runs = 0;
    auto *context = new QObject;
    NSHelper::performBlock([&] { ++runs; }, 2000);
    NSHelper::performBlock([&] { ++runs; }, 2000, context);
    delete context;
    te.clock().advance(1999);
    QCOMPARE(runs, 0);
    te.clock().advance(1);
    QCOMPARE(runs, 1);

    // The callback form calls its block only when it makes the folder, so the second call on the
    // existing a/b adds nothing. The name form then makes f.txt inside that folder.
    int created = 0;
    const QString folder = te.root() + QStringLiteral("/a/b");
    NSHelper::CreateFileAtPath(folder, [&] { ++created; }, {});
    NSHelper::CreateFileAtPath(folder, [&] { ++created; }, {});
    QCOMPARE(created, 1);
    QVERIFY(NSHelper::CreateFileAtPath(folder, QStringLiteral("f.txt")));
    // /a holds only the folder b and the file b/f.txt, and the listing counts two entries.
    QCOMPARE(NSHelper::getAllFileAtPath(te.root() + QStringLiteral("/a")).size(), 2);
}

void TestCoreUtilities::modelConversion()
{
    // Models are made by class name through registered factories; an unknown or empty name gives
    // null.
    NSJSONModel::registerClass(QStringLiteral("SampleModel"),
                               [] { return std::make_unique<SampleModel>(); });
    QVERIFY(!NSJSONModel::modelWithDict({}, QStringLiteral("NoSuchModel")));
    QVERIFY(!NSJSONModel::modelWithDict({}, QString()));

    // Text is turned into the field's kind: "1" becomes true and "3.5" becomes 3. The text is read
    // as a number first and then cut to an int.
    auto model = NSJSONModel::modelWithDict({{QStringLiteral("flag"), QStringLiteral("1")},
                                             {QStringLiteral("count"), QStringLiteral("3.5")},
                                             {QStringLiteral("price"), 2.25}},
                                            QStringLiteral("SampleModel"));
    QVERIFY(model);
    auto &m = SampleModel::self(*model);
    QCOMPARE(m.flag, true);
    QCOMPARE(m.count, 3);
    QCOMPARE(m.price, 2.25);
    QVERIFY(!m.name.isValid()); // no entry: no value

    // Every declared field is set, and missing ones get an empty value. An empty dictionary
    // therefore turns the starting true and 9 into false and 0.
    auto empty = NSJSONModel::modelWithDict({}, QStringLiteral("SampleModel"));
    QCOMPARE(SampleModel::self(*empty).flag, false);
    QCOMPARE(SampleModel::self(*empty).count, 0);

    m.name = 42;
    // Going back to a dictionary, values are checked as text: the int 42 gives "42", and flag
    // gives "1" rather than "true".
    const QVariantMap dict = NSJSONModel::dictionaryWithModel(model.get());
    QCOMPARE(dict.value(QStringLiteral("name")).toString(), QStringLiteral("42"));
    QCOMPARE(dict.value(QStringLiteral("flag")).toString(), QStringLiteral("1"));
    QCOMPARE(NSJSONModel::propertiesInModel(model.get()),
             (QStringList{QStringLiteral("flag"),
                          QStringLiteral("count"),
                          QStringLiteral("price"),
                          QStringLiteral("name")}));
    // A null model gives an empty dictionary.
    QVERIFY(NSJSONModel::dictionaryWithModel(nullptr).isEmpty());
}

void TestCoreUtilities::interfaceTables()
{
    TestEnvironment te(TestEnvironment::Options{.startServer = false});
    using InterfaceTables::Entry;
    // The entries stand in for the system's interface list: IPv4 entries carry an up flag, and
    // link entries carry a hardware address.
    auto v4 = [](const char *name, const char *ip, bool up) {
        Entry e;
        e.name = QString::fromLatin1(name);
        e.family = Entry::IPv4;
        e.up = up;
        // inet_addr gives the address in network byte order, the same form that ipAddresses
        // reports.
        e.ipv4 = inet_addr(ip);
        return e;
    };
    auto link = [](const char *name, const QByteArray &hw) {
        Entry e;
        e.name = QString::fromLatin1(name);
        e.family = Entry::Link;
        e.hardware = hw;
        return e;
    };
    // Among the IPv4 entries, eth1 is down and wlan0:1 is a second address on wlan0. Neither gets
    // a row, which leaves three rows in list order.
    const QList<Entry> entries = {
        link("wlan0", QByteArray::fromHex("0a1b2c3d4e5f")),
        link("eth1", QByteArray::fromHex("010203040506")),
        v4("lo", "127.0.0.1", true),
        v4("wlan0", "192.168.1.5", true),
        v4("wlan0:1", "192.168.1.6", true),
        v4("eth1", "10.0.0.2", false),
        v4("rmnet0", "10.64.0.9", true),
    };
    // The tables are shared state that each collect call adds to, so they are cleared first.
    InterfaceTables::resetInterfaceTables();
    InterfaceTables::collectInterfaceAddresses(entries);
    // Hardware addresses are matched to rows by name. Only wlan0 has one, shown in upper-case hex
    // with colons, and eth1's address is dropped along with its row.
    InterfaceTables::collectHardwareAddresses(entries);
    QCOMPARE(InterfaceTables::interfaceCount(), 3);
    QCOMPARE(
        InterfaceTables::interfaceNames(),
        (QStringList{QStringLiteral("lo"), QStringLiteral("wlan0"), QStringLiteral("rmnet0")}));
    QCOMPARE(InterfaceTables::ipAddressTexts().at(1), QStringLiteral("192.168.1.5"));
    QCOMPARE(InterfaceTables::ipAddresses().at(1), quint32(inet_addr("192.168.1.5")));
    QCOMPARE(InterfaceTables::hardwareAddressTexts(),
             (QStringList{QString(), QStringLiteral("0A:1B:2C:3D:4E:5F"), QString()}));

    // The system's own list: at least loopback is up on any machine.
    InterfaceTables::resetInterfaceTables();
    // Without arguments the real system list is read. Only loopback is assumed to be there, and it
    // is found by name because its position varies.
    InterfaceTables::collectInterfaceAddresses();
    const qsizetype lo = InterfaceTables::interfaceNames().indexOf(QStringLiteral("lo"));
    QVERIFY(lo >= 0);
    QCOMPARE(InterfaceTables::ipAddressTexts().at(lo), QStringLiteral("127.0.0.1"));
    QCOMPARE(InterfaceTables::ipAddresses().at(lo), quint32(inet_addr("127.0.0.1")));
    // After the reset nothing is left for the next user of the tables.
    InterfaceTables::resetInterfaceTables();
    QCOMPARE(InterfaceTables::interfaceCount(), 0);
}

ZOR_TEST_MAIN(TestCoreUtilities)
#include "tst_coreutilities.moc"
