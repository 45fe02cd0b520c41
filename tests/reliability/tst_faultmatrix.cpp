#include "faultmatrix.h"
#include "testmain.h"
#include "testparts.h"
#include "toasttesting.h"

#include "app/apicalls.h"
#include "core/aesforzor.h"
#include "core/serviceclient.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "fixtures.h"
#include "platform/system/application.h"
#include "platform/system/deviceinfo.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>

#include <utility>

// Every "app/" call the client makes, crossed with every fault of the local service. A row
// opens its screen and makes the call as a user would; each cell then checks what the user
// sees (the toast or alert), that nothing is left stuck (overlay, disabled button), that the
// session, the stores and the files are unchanged, and that what the user typed is still
// there. The calls come from the client's own sources: a call without a row fails the test.

using namespace FaultMatrix;

namespace {

enum class Fault {
    Refusal,
    RefusalWithoutMessage,
    Status500,
    Status404,
    NotJson,
    JsonArray,
    WrongContentType,
    SlowerThanTimeout,
    ClosedMidBody,
    Oversize,
    NetworkOff,
};

const QList<QPair<Fault, const char *>> kFaults = {
    {Fault::Refusal, "refusal"},
    {Fault::RefusalWithoutMessage, "refusal without message"},
    {Fault::Status500, "HTTP 500"},
    {Fault::Status404, "HTTP 404"},
    {Fault::NotJson, "not JSON"},
    {Fault::JsonArray, "JSON array"},
    {Fault::WrongContentType, "wrong content type"},
    {Fault::SlowerThanTimeout, "slower than the time-out"},
    {Fault::ClosedMidBody, "closed mid-body"},
    {Fault::Oversize, "over the size cap"},
    {Fault::NetworkOff, "network off"},
};

QList<Row> allRows()
{
    QList<Row> rows;
    for (const auto &area : {shellRows,
                             homeRows,
                             appointmentRows,
                             progressRows,
                             userCentreRows,
                             carMoveRows,
                             mapRows,
                             guideRows})
        rows += area();
    return rows;
}

// The calls the client's sources name: every "app/<call>" string literal outside comments.
// The calls named in the client's sources ("app/<call>" literals outside comments), each with
// the files that name it.
QMap<QString, QStringList> callsInSources()
{
    QMap<QString, QStringList> calls;
    static const QRegularExpression literal(QStringLiteral("\"app/([A-Za-z0-9_]+)\""));
    QDirIterator it(QStringLiteral(ZOR_SOURCE_DIR),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString code = line.section(QStringLiteral("//"), 0, 0);
            auto matches = literal.globalMatch(code);
            while (matches.hasNext())
                calls[matches.next().captured(1)] << QFileInfo(file).fileName();
        }
    }
    return calls;
}

// What a cell must find unchanged.
struct Snapshot
{
    QStringList session;
    QVariantMap defaults;
    int secrets = 0;
    QMap<QString, QByteArray> files;
    QList<QPair<QPointer<QWidget>, QString>> typed;
    QList<QPointer<QAbstractButton>> enabledButtons;

    static Snapshot take(const Stage &s, const QStringList &ownFiles)
    {
        Snapshot snap;
        ShareModel *m = ShareModel::shareInstance();
        snap.session = {m->Online() ? QStringLiteral("online") : QStringLiteral("offline"),
                        m->muserid(),
                        m->mobile(),
                        m->username(),
                        m->passwordWithMd5(),
                        m->idNum(),
                        m->img(),
                        m->auth_status(),
                        m->city(),
                        m->uploadFileList().join(QLatin1Char(','))};
        snap.defaults = s.env().defaults().values();
        snap.secrets = s.env().secureStore().count();
        QDirIterator it(s.env().root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // The map's tiles fill their cache as a map on the screen draws.
            if (ownFiles.contains(QFileInfo(file).fileName())
                || file.fileName().contains(QLatin1String("/maptiles/")))
                continue;
            if (file.open(QIODevice::ReadOnly))
                snap.files.insert(
                    file.fileName(),
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5));
        }
        const auto widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            if (!widget->isVisible())
                continue;
            if (auto *line = qobject_cast<QLineEdit *>(widget))
                snap.typed.append({widget, line->text()});
            else if (auto *text = qobject_cast<QTextEdit *>(widget))
                snap.typed.append({widget, text->toPlainText()});
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
                snap.typed.append({widget, plain->toPlainText()});
            else if (auto *button = qobject_cast<QAbstractButton *>(widget);
                     button && button->isEnabled())
                snap.enabledButtons << button;
        }
        return snap;
    }
};

// The texts of the toasts shown while it lives, as they show: with instant animations a toast
// comes and goes within a few turns of the event loop.
class ToastLog final : public QObject
{
public:
    ToastLog() { qApp->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("toast")) {
            if (auto *label = qobject_cast<QLabel *>(watched)) {
                texts << label->text();
                checkToastPlacementSoon(label);
            }
        }
        return false;
    }
};

QStringList visibleAlertMessages()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts())
        texts << alert->message();
    return texts;
}

int overlaysShowing()
{
    int n = 0;
    const auto widgets = QApplication::allWidgets();
    for (QWidget *w : widgets) {
        auto *overlay = qobject_cast<ProgressOverlay *>(w);
        n += overlay && overlay->isVisible() && !overlay->isHiding() ? 1 : 0;
    }
    return n;
}

// Every line logged while a cell runs, in every category and at every level (the local
// service's own categories aside, its HTTP server's included: it is the other side, and
// prints SMS codes by design).
class LogCapture
{
public:
    static void start()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    static QStringList take()
    {
        const QMutexLocker lock(&s_mutex);
        return std::exchange(s_lines, {});
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const QLatin1String category(context.category ? context.category : "default");
        // Qt's accessibility cache names each widget it meets by its text: what the screen
        // shows, not what the client logs.
        if (!category.startsWith(QLatin1String("zor.devserver"))
            && !category.startsWith(QLatin1String("qt.httpserver"))
            && !category.startsWith(QLatin1String("qt.accessibility"))) {
            const QMutexLocker lock(&s_mutex);
            s_lines << category + QStringLiteral(": ") + text;
        }
        // The test's output keeps to what it showed before: debug lines only go to the capture.
        if (s_previous && type != QtDebugMsg)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// What no log line may hold: the fixture users' mobiles, passwords (plain, MD5 in both cases,
// and as the cipher sends them), ID and licence file numbers, what the rows type of the same
// kinds, the device identifier, and any query of a service call.
QStringList secretsOfTheFixtures(TestEnvironment &env)
{
    QStringList passwords{QStringLiteral("lanhe456")};
    QStringList secrets{QStringLiteral("13911112222"),
                        QStringLiteral("110105199001010037"),
                        QStringLiteral("info="),
                        QStringLiteral("auth="),
                        env.device().identifier()};
    const QJsonArray accounts = Fixtures::load(QStringLiteral("accounts")).toArray();
    for (const QJsonValue &value : accounts) {
        const QJsonObject account = value.toObject();
        secrets << account.value(QStringLiteral("mobile")).toString()
                << account.value(QStringLiteral("idNum")).toString();
        passwords << account.value(QStringLiteral("password")).toString();
    }
    const QJsonArray licences = Fixtures::load(QStringLiteral("vehicles_licences"))
                                    .toObject()
                                    .value(QStringLiteral("licences"))
                                    .toArray();
    for (const QJsonValue &value : licences)
        secrets << value.toObject().value(QStringLiteral("dabh")).toString();
    for (const QString &password : std::as_const(passwords)) {
        secrets
            << password << NSStringEx::md5(password) << NSStringEx::MD5(password)
            << AESForZOR::aes256Encrypt(password, AESForZOR::configuredKey()).value_or(password);
    }
    secrets.removeAll(QString());
    return secrets;
}

bool isRefusal(Fault fault)
{
    return fault == Fault::Refusal || fault == Fault::RefusalWithoutMessage;
}

QString expectedText(const Texts &texts, Fault fault)
{
    switch (fault) {
    case Fault::Refusal:
        return texts.refusal;
    case Fault::RefusalWithoutMessage:
        return texts.refusalWithoutMessage;
    case Fault::NetworkOff:
        return texts.noNetwork;
    case Fault::SlowerThanTimeout:
        return texts.timeout;
    default:
        return texts.failure;
    }
}

void applyFault(const Stage &s, const Row &row, Fault fault)
{
    DevServer &server = s.server();
    const QString &call = row.call;
    switch (fault) {
    case Fault::Refusal:
        server.refuse(call, RefusalCode, RefusalMessage);
        break;
    case Fault::RefusalWithoutMessage:
        server.refuse(call, RefusalCode, QString());
        break;
    case Fault::Status500:
        server.failWithStatus(call, 500);
        break;
    case Fault::Status404:
        server.failWithStatus(call, 404);
        break;
    case Fault::NotJson:
        server.replyNotJson(call);
        break;
    case Fault::JsonArray:
        server.replyJsonArray(call);
        break;
    case Fault::WrongContentType:
        server.replyWithContentType(call, "application/octet-stream");
        break;
    case Fault::SlowerThanTimeout:
        server.hold(call);
        break;
    case Fault::ClosedMidBody:
        server.closeMidBody(call);
        break;
    case Fault::Oversize:
        server.replyOversize(call, ServiceClient::sharedOptions().maxBodyBytes + 1024);
        break;
    case Fault::NetworkOff:
        ShareModel::shareInstance()->setNetWorking(false);
        // A call that does not look at the flag goes out and finds no network: its
        // connection breaks.
        if (row.texts.sentWithoutNetwork)
            server.closeMidBody(call);
        break;
    }
}

} // namespace

class TestFaultMatrix : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { LogCapture::start(); }
    void everyCallHasARow();
    void cell_data();
    void cell();
};

void TestFaultMatrix::everyCallHasARow()
{
    // One share checks the tables for the whole matrix.
    if (!TestParts::keeps(0))
        QSKIP("checked by the first share");
    // The areas' tables list every call, each once, and name its path nowhere else.
    QStringList calls;
    for (const ApiCall &call : AppCalls::all()) {
        QVERIFY2(call.path.startsWith(QLatin1String("app/")), qPrintable(call.path));
        const QString name = call.path.mid(4);
        QVERIFY2(!calls.contains(name), qPrintable(name + " is in the tables twice"));
        calls << name;
    }
    QVERIFY2(calls.contains(QStringLiteral("user_login")), "the tables are empty");
    const QMap<QString, QStringList> named = callsInSources();
    QVERIFY2(!named.isEmpty(), "the sources were not found");
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        QVERIFY2(calls.contains(it.key()), qPrintable(it.key() + " is sent but in no table"));
        QVERIFY2(it.value().size() == 1 && it.value().first().endsWith(QLatin1String("api.cpp")),
                 qPrintable(it.key() + " is named in " + it.value().join(QLatin1Char(' '))));
    }
    // The local service answers each; each has its row, whose cells make a screen send it.
    const DevServer server;
    const QList<Row> rows = allRows();
    QStringList covered;
    for (const Row &row : rows) {
        QVERIFY2(!covered.contains(row.call), qPrintable(row.call + " has two rows"));
        covered << row.call;
    }
    QStringList missing;
    for (const QString &call : std::as_const(calls)) {
        QVERIFY2(server.hasHandler(call), qPrintable(call + " is not served by the local service"));
        if (!covered.contains(call))
            missing << call;
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("calls without a row in the fault matrix: ")
                        + missing.join(QStringLiteral(", "))));
    qInfo("fault matrix: %lld calls x %lld faults = %lld cells",
          qsizetype(rows.size()),
          qsizetype(kFaults.size()),
          qsizetype(rows.size() * kFaults.size()));
}

void TestFaultMatrix::cell_data()
{
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<int>("faultIndex");
    const QList<Row> all = allRows();
    int index = 0;
    for (int r = 0; r < all.size(); ++r) {
        for (int f = 0; f < kFaults.size(); ++f) {
            if (TestParts::keeps(index++))
                QTest::addRow("%s / %s", qPrintable(all.at(r).call), kFaults.at(f).second)
                    << r << f;
        }
    }
}

void TestFaultMatrix::cell()
{
    QFETCH(int, rowIndex);
    QFETCH(int, faultIndex);
    const Row row = allRows().at(rowIndex);
    const Fault fault = kFaults.at(faultIndex).first;

    Stage s;
    LogCapture::take();
    const Trigger trigger = row.open(s);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(s.ready() && trigger, "the row's screen did not open");
    // Whatever else the cell finds, the log must not have told a secret.
    const QStringList secrets = secretsOfTheFixtures(s.env());
    const auto checkLog = qScopeGuard([&secrets] {
        for (const QString &line : LogCapture::take()) {
            for (const QString &secret : secrets) {
                if (line.contains(secret, Qt::CaseInsensitive))
                    QFAIL(qPrintable(QStringLiteral("the log holds \"%1\": %2").arg(secret, line)));
            }
        }
    });
    s.settle();
    s.env().clearSent();
    applyFault(s, row, fault);
    const Snapshot before = Snapshot::take(s, row.ownFiles);

    const ToastLog toasts;
    trigger();
    if (QTest::currentTestFailed())
        return;
    if (fault == Fault::NetworkOff && !row.texts.sentWithoutNetwork) {
        s.env().advance(0);
        QCOMPARE(s.env().sentCount(row.call), 0);
    } else {
        QVERIFY2(s.env().sentCount(row.call) >= 1, "the call was not made");
        if (fault == Fault::SlowerThanTimeout) {
            QTRY_VERIFY(s.server().heldCount(row.call) >= 1);
            s.env().advance(ServiceClient::sharedOptions().timeoutMs + 100);
            s.env().runQueued();
        } else {
            s.settleReplies();
        }
    }

    const QString expected = expectedText(row.texts, fault);
    const bool inAlert = isRefusal(fault) ? row.texts.refusalInAlert
                                          : fault != Fault::NetworkOff && row.texts.failureInAlert;
    const QStringList shown = inAlert ? visibleAlertMessages() : toasts.texts;
    if (expected.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
    else
        QVERIFY2(shown.contains(expected),
                 qPrintable(QStringLiteral("expected \"%1\", shown: %2")
                                .arg(expected, shown.join(QLatin1Char('|')))));

    auto checkUnchanged = [&](const char *when) {
        QVERIFY2(overlaysShowing() == 0, when);
        const Snapshot after = Snapshot::take(s, row.ownFiles);
        QCOMPARE(after.session, before.session);
        QCOMPARE(after.defaults, before.defaults);
        QCOMPARE(after.secrets, before.secrets);
        QCOMPARE(after.files, before.files);
        // What the user typed stays (fields a screen opened since are new, not typed).
        for (const auto &[field, text] : before.typed) {
            for (const auto &[now, nowText] : after.typed) {
                if (now == field)
                    QCOMPARE(nowText, text);
            }
        }
        for (const QPointer<QAbstractButton> &button : before.enabledButtons) {
            if (button && button->isVisible())
                QVERIFY2(button->isEnabled(), qPrintable(button->text()));
        }
    };
    // The network comes back for what follows; the flag is not part of what is compared.
    ShareModel::shareInstance()->setNetWorking(true);
    checkUnchanged("after the failure");
    if (QTest::currentTestFailed())
        return;

    if (fault == Fault::SlowerThanTimeout) {
        // The late reply finds a client that has given up: nothing changes.
        s.server().release(row.call);
        s.settle();
        checkUnchanged("after the late reply");
    }
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("faultmatrix-%1-%2").arg(row.call).arg(faultIndex));
}

ZOR_TEST_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
