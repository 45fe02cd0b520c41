/*
 * Drives service calls end to end against the environment's local server and checks what each
 * outcome leaves behind: the signed auth fields, which content types and statuses count, how
 * refusals and error codes become toasts, malformed raw replies, no-network and quiet calls,
 * time-outs, closed screens, one-at-a-time gating, log redaction and multipart uploads. init
 * builds a fresh TestEnvironment with an echo handler and a shown view for every test, and cleanup
 * tears both down. Most tests go through call(), which sends with ServiceCall::send and spins the
 * event loop until a handler marks the Outcome done. They then compare the Outcome with the
 * request the server recorded and with the toasts and overlays on the view.
 */
#include "core/apicall.h"
#include "core/nsconfig.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/serviceclient.h"
#include "core/sharemodel.h"
#include "core/startup.h"
#include "core/stringhelpers.h"
#include "testmain.h"

#include "devserver.h"
#include "logcapture.h"
#include "testenvironment.h"

#include "platform/system/deviceinfo.h"
#include "platform/system/scheduler.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"

#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWidget>

namespace {

// kEcho names the server handler and kEchoPath is the path the client sends.
// sentCount("core_other") after a send to "app/core_other" shows that the server keys its records
// by the name without the "app/" prefix.
const QString kEcho = QStringLiteral("core_echo");
const QString kEchoPath = QStringLiteral("app/core_echo");
// Every digest in crcKnownAnswer is computed over this text, so changing it changes all three
// expected crc values.
const QString kInfoText = QStringLiteral("{\"a\":\"1\"}");
// An upload call with default options; upload() derives an overlayed variant from it with with().
const ApiCall kUpload{QStringLiteral("app/core_upload"), ApiCall::Transport::Upload};

// Answers every connection with one fixed raw HTTP response.
class RawServer : public QTcpServer
{
public:
    // Port 0 lets the system choose a free port, and base() reads it back, so several RawServers
    // never clash.
    explicit RawServer(const QByteArray &response)
        : m_response(response)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued sockets, so the loop drains
            // them all.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Bytes accumulate until the blank line that ends the headers arrives; a
                    // request body is never waited for, which is enough for the GET calls sent
                    // here.
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    socket->write(m_response);
                    // disconnectFromHost closes only after the pending write is flushed, so the
                    // client gets the whole canned reply and then end of stream, matching the
                    // "Connection: close" headers.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The URL that badReplies puts into the config as the server base.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    QByteArray m_response;
    QByteArray m_request;
};

// An overlay that is still visible but already hiding counts as gone, so tests can assert right
// after a reply without waiting for it to disappear.
bool overlayShown(const QWidget *view)
{
    for (const ProgressOverlay *o : view->findChildren<ProgressOverlay *>()) {
        if (o->isVisible() && !o->isHiding())
            return true;
    }
    return false;
}

// A function-local static, because capture must be a plain function pointer for
// qInstallMessageHandler and cannot capture a list.
QStringList &captured()
{
    static QStringList lines;
    return lines;
}

// Every message is kept, whatever its type or category, so secretsNeverLogged searches all output.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured() << message;
}

// Runs one call through the pattern and waits for its end.
struct Outcome
{
    // sent is the value send returned; when it is false call() does not wait, so done is true only
    // if a handler already ran during send.
    bool sent = false;
    // Set by both handlers, so a finished call is either a success or a failure, never neither.
    bool done = false;
    // Only the success handler sets this; result is filled only on failure and reply only on
    // success.
    bool success = false;
    ServiceResult result;
    QJsonObject reply;
};

Outcome call(QWidget *view,
             const QJsonObject &info,
             const ServiceCall::Options &options = {},
             const QString &path = kEchoPath)
{
    // Shared ownership keeps the Outcome alive for the handlers even if one fires after qWaitFor
    // gives up at 5000 ms and call() has returned.
    auto outcome = std::make_shared<Outcome>();
    outcome->sent = ServiceCall::send(
        view,
        {path, ApiCall::Transport::Get, options},
        {info},
        [outcome](const QJsonObject &reply) {
            // A success sets done and success together, so success never shows true while done is
            // false.
            outcome->done = outcome->success = true;
            outcome->reply = reply;
        },
        [outcome](const ServiceResult &r) {
            outcome->done = true;
            outcome->result = r;
        });
    // Callers check `done` themselves.
    if (outcome->sent)
        (void)QTest::qWaitFor([outcome] { return outcome->done; }, 5000);
    // A copy is returned, so later handler runs cannot change what the test sees.
    return *outcome;
}

} // namespace

// Each private slot is one QtTest case; the *_data slots feed the rows of the case of the same
// name.
class TestServiceClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void crcKnownAnswer();
    void roundTripSignsAndKeepsFieldsIntact();
    void loggedInRoundTrip();
    void contentTypesAndStatus_data();
    void contentTypesAndStatus();
    void refusals_data();
    void refusals();
    void codeTests_data();
    void codeTests();
    void badReplies_data();
    void badReplies();
    void noNetworkSendsNothing();
    void quietCallsShowNothing();
    void htmlGetTakesHtmlReplies();
    void refusedConnection();
    void timeout();
    void closedScreenGetsNothing();
    void oneRequestClientGoesWithItsReply();
    void oneAtATime();
    void oneAtATimeReleasedWhenTheScreenGoes();
    void secretsNeverLogged();
    void upload();
    void uploadWithMissingPhoto();

private:
    // Owns the server, config and device of one test; rebuilt in init and destroyed in cleanup.
    std::unique_ptr<TestEnvironment> m_te;
    // The screen that calls are bound to and on which toasts and overlays are looked for.
    std::unique_ptr<QWidget> m_view;
};

void TestServiceClient::init()
{
    // A new environment per test, so handlers, overrides, held requests and counts never leak
    // between tests.
    m_te = std::make_unique<TestEnvironment>();
    // The echo handler returns the request's own info as a success, which is why resultData equals
    // the sent info in roundTripSignsAndKeepsFieldsIntact.
    m_te->server().addHandler(kEcho, [](const CallRequest &request, DevServer &) {
        return DevServer::success(request.info);
    });
    // With the flag off, send refuses to send anything (see noNetworkSendsNothing), so every other
    // test needs it on.
    ShareModel::shareInstance()->setNetWorking(true);
    m_view = std::make_unique<QWidget>();
    // Shown, because overlayShown tests isVisible, which can only be true on a shown window.
    m_view->resize(320, 568);
    m_view->show();
}

void TestServiceClient::cleanup()
{
    // The view is destroyed before the environment.
    m_view.reset();
    m_te.reset();
}

void TestServiceClient::crcKnownAnswer()
{
    ShareModel *s = ShareModel::shareInstance();
    // The test begins logged out with a null user id.
    QVERIFY(s->muserid().isNull());
    // Logged out: an empty uid, "-1" and the constant's digest in the crc.
    QJsonObject auth = NSConfig::authDict(kInfoText);
    // Nine keys, the ones compared below: uid, ver, time_stamp, os, os_version, app_version,
    // app_key, imei and crc.
    QCOMPARE(auth.size(), 9);
    QCOMPARE(auth.value(QStringLiteral("uid")).toString(), QStringLiteral(""));
    // Building the auth dict turns the null user id into an empty one as a side effect.
    QCOMPARE(s->muserid(), QStringLiteral(""));
    QCOMPARE(auth.value(QStringLiteral("ver")).toString(), QStringLiteral("0.9"));
    // The environment fixes the clock and device values, so every field and digest here is a known
    // answer.
    QCOMPARE(auth.value(QStringLiteral("time_stamp")).toString(), QStringLiteral("20261213103000"));
    QCOMPARE(auth.value(QStringLiteral("os")).toString(), QStringLiteral("Linux"));
    QCOMPARE(auth.value(QStringLiteral("os_version")).toString(), QStringLiteral("12"));
    QCOMPARE(auth.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.0.0"));
    // app_key comes from the environment's configuration, not from a literal.
    QCOMPARE(auth.value(QStringLiteral("app_key")).toString(),
             m_te->env().config().string(ConfigKey::appKey));
    QCOMPARE(auth.value(QStringLiteral("imei")).toString(),
             QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"));
    QCOMPARE(auth.value(QStringLiteral("crc")).toString(),
             QStringLiteral("268F3C6D2F31FE893FC13FD5863E3C7D"));

    // Logged in: the user id in uid and crc, the typed password's digest.
    s->setOnline(true);
    s->setMuserid(QStringLiteral("10001"));
    // Only the digest of the typed password is stored; the crc of the logged-in dict depends on
    // it.
    s->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("lanhe123")));
    auth = NSConfig::authDict(kInfoText);
    QCOMPARE(auth.value(QStringLiteral("uid")).toString(), QStringLiteral("10001"));
    QCOMPARE(auth.value(QStringLiteral("crc")).toString(),
             QStringLiteral("BFE9A653AAC87D84E0B97FAA870EEF16"));

    // After a logout: "-1" again, but the last typed password's digest.
    s->Logout();
    auth = NSConfig::authDict(kInfoText);
    QCOMPARE(auth.value(QStringLiteral("uid")).toString(), QStringLiteral(""));
    QCOMPARE(auth.value(QStringLiteral("crc")).toString(),
             QStringLiteral("91B77484C21AAD70AF0DA0768A47061A"));

    // No short version: "0.00".
    m_te->device().m_appShortVersion.clear();
    QCOMPARE(NSConfig::authDict(kInfoText).value(QStringLiteral("app_version")).toString(),
             QStringLiteral("0.00"));
}

void TestServiceClient::roundTripSignsAndKeepsFieldsIntact()
{
    // The note holds URL-reserved characters, a quote, a space, non-ASCII text, a literal percent
    // escape and a backslash, so any re-encoding between signing and the server would show.
    const QString tricky = QStringLiteral("a+b&c=d#e\"f 中文 %2B\\n");
    const QJsonObject info{{QStringLiteral("userId"), QStringLiteral("")},
                           {QStringLiteral("note"), tricky}};
    // Designated initializers set only overlayText and leave every other option at its default.
    const Outcome o = call(m_view.get(), info, {.overlayText = QStringLiteral("正在查询...")});
    QVERIFY(o.success);
    const CallRequest r = m_te->server().lastRequest(kEcho);
    // authOk means the server's signature check passed; authError is printed if it did not.
    QVERIFY2(r.authOk, qPrintable(r.authError));
    QCOMPARE(r.method, QByteArray("GET"));
    QCOMPARE(r.infoText, ServiceCall::infoText(info)); // byte for byte what was signed
    QCOMPARE(r.info.value(QStringLiteral("note")).toString(), tricky);
    // An empty userId in the info does not put a user into uid.
    QCOMPARE(r.auth.value(QStringLiteral("uid")).toString(), QStringLiteral(""));
    QCOMPARE(o.reply.value(QStringLiteral("resultData")).toObject(), info);
    // After a success the overlay is gone and no toast is left.
    QVERIFY(!overlayShown(m_view.get()));
    QVERIFY(Toast::shownOn(m_view.get()).isEmpty());
}

void TestServiceClient::loggedInRoundTrip()
{
    ShareModel *s = ShareModel::shareInstance();
    s->setOnline(true);
    s->setMuserid(QStringLiteral("10001"));
    s->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("lanhe123")));
    // Logged in with the matching digest, the server accepts the signature and sees the user id in
    // uid.
    QVERIFY(call(m_view.get(), {{QStringLiteral("userId"), s->muserid()}}).success);
    const CallRequest r = m_te->server().lastRequest(kEcho);
    QVERIFY2(r.authOk, qPrintable(r.authError));
    QCOMPARE(r.auth.value(QStringLiteral("uid")).toString(), QStringLiteral("10001"));

    // A wrong digest is refused by the server: its msg reaches the screen.
    s->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("wrong")));
    // With a wrong digest the server refuses with errCode "401", and the toast is its msg, not the
    // generic error text.
    const Outcome o = call(m_view.get(), {});
    QCOMPARE(o.result.kind, ServiceResult::Refused);
    QCOMPARE(o.result.errCode, QStringLiteral("401"));
    QCOMPARE(Toast::shownOn(m_view.get()), QStringList{QStringLiteral("身份校验失败")});
}

void TestServiceClient::contentTypesAndStatus_data()
{
    // Rows give a content type, a status and whether the reply counts as delivered rather than
    // failed.
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("accepted");
    // Each of these seven types is taken with status 200, including one carrying a charset
    // parameter.
    for (const char *type : {"application/json",
                             "text/json",
                             "text/javascript",
                             "text/plain",
                             "text/html",
                             "application/text",
                             "text/html; charset=utf-8"})
        QTest::newRow(type) << QByteArray(type) << 200 << true;
    QTest::newRow("application/xml") << QByteArray("application/xml") << 200 << false;
    QTest::newRow("image/png") << QByteArray("image/png") << 200 << false;
    // 201 is not a failure status here; contentTypesAndStatus explains what its body does.
    QTest::newRow("status 201") << QByteArray("application/json") << 201 << true;
    QTest::newRow("status 404") << QByteArray("application/json") << 404 << false;
    QTest::newRow("status 500") << QByteArray("application/json") << 500 << false;
}

void TestServiceClient::contentTypesAndStatus()
{
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    QFETCH(bool, accepted);
    // Non-200 rows make the server fail with that status; 200 rows only change the content type of
    // an ordinary reply.
    if (status != 200)
        m_te->server().failWithStatus(kEcho, status);
    else
        m_te->server().replyWithContentType(kEcho, contentType);
    const Outcome o = call(m_view.get(), {}, {.overlayText = QStringLiteral("刷新中...")});
    QVERIFY(o.done);
    QVERIFY(!overlayShown(m_view.get()));
    if (accepted) {
        // 201 carries a refusal body: the client accepted it, the pattern shows its msg.
        QVERIFY(o.success || o.result.kind == ServiceResult::Refused);
    } else {
        QCOMPARE(o.result.kind, ServiceResult::Failed);
        // A bad status is reported as HttpStatus, and a rejected type with status 200 as
        // ContentType.
        QCOMPARE(o.result.error.kind,
                 status != 200 ? ServiceError::HttpStatus : ServiceError::ContentType);
        // Both failures show exactly one toast, the generic server error text.
        QCOMPARE(Toast::shownOn(m_view.get()), QStringList{ServiceCall::serverErrorText()});
    }
}

void TestServiceClient::refusals_data()
{
    // A toast of QString() means no toast is expected.
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("success");
    // Code "2" is mapped by the test's ownTexts, so the own text replaces the server's msg.
    QTest::newRow("own code") << DevServer::refusal(QStringLiteral("2"), QStringLiteral("x"))
                              << QStringLiteral("获取失败") << false;
    QTest::newRow("server msg") << DevServer::refusal(QStringLiteral("3"),
                                                      QStringLiteral("无此记录"))
                                << QStringLiteral("无此记录") << false;
    // Without a msg the generic server error text is shown.
    QTest::newRow("no msg") << QJsonObject{{QStringLiteral("errCode"), QStringLiteral("9")}}
                            << ServiceCall::serverErrorText() << false;
    QTest::newRow("no errCode") << QJsonObject{{QStringLiteral("msg"), QStringLiteral("怪")}}
                                << QStringLiteral("怪") << false;
    // A null errCode is not success; with no msg the generic text follows.
    QTest::newRow("errCode null") << QJsonObject{{QStringLiteral("errCode"), QJsonValue::Null}}
                                  << ServiceCall::serverErrorText() << false;
    // A numeric 0 counts as success, just like the text "0".
    QTest::newRow("numeric errCode 0")
        << QJsonObject{{QStringLiteral("errCode"), 0}} << QString() << true;
    // false is not read as a zero code.
    QTest::newRow("errCode false") << QJsonObject{{QStringLiteral("errCode"), false}}
                                   << ServiceCall::serverErrorText() << false;
    // The numeric 2 finds the own text for "2", so codes are compared as text.
    QTest::newRow("numeric errCode 2")
        << QJsonObject{{QStringLiteral("errCode"), 2}} << QStringLiteral("获取失败") << false;
    // A success whose resultData is the wrong kind still counts as success; refusals() checks it
    // reads as empty.
    QTest::newRow("resultData wrong kind")
        << QJsonObject{{QStringLiteral("errCode"), QStringLiteral("0")},
                       {QStringLiteral("resultData"), QStringLiteral("oops")}}
        << QString() << true;
}

void TestServiceClient::refusals()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, toast);
    QFETCH(bool, success);
    m_te->server().replyWith(kEcho, reply);
    // The first call uses the default refusal toast, with only code "2" given an own text.
    const Outcome o
        = call(m_view.get(), {}, {.ownTexts = {{QStringLiteral("2"), QStringLiteral("获取失败")}}});
    QVERIFY(o.done);
    QCOMPARE(o.success, success);
    QCOMPARE(Toast::shownOn(m_view.get()), toast.isEmpty() ? QStringList() : QStringList{toast});
    if (success) {
        const ServiceResult r = ServiceResult::fromReply(o.reply);
        QVERIFY(r.resultArray().isEmpty()); // a wrong kind reads as empty, never a crash
    }

    // A call that keeps refusals silent but for its own texts and the codes whose msg it
    // shows (here "3"): every other refusal shows nothing.
    QWidget other;
    other.resize(320, 568);
    other.show();
    // The code is read from the row's reply directly, to predict what the silent call shows.
    const QString code = ServiceResult::fromReply(reply).errCode;
    // Created before the silent call so it captures that call's log lines.
    const LogCapture log;
    const Outcome silent = call(&other,
                                {},
                                {.ownTexts = {{QStringLiteral("2"), QStringLiteral("获取失败")}},
                                 .refusalToast = false,
                                 .msgCodes = {QStringLiteral("3")}});
    QVERIFY(silent.done);
    // Only successes, the own-text code "2" and the msg code "3" may show anything. For example,
    // the "no errCode" row has an empty code, so it shows no toast and logs one line.
    const bool shown = success || code == QLatin1String("2") || code == QLatin1String("3");
    QCOMPARE(Toast::shownOn(&other),
             shown && !toast.isEmpty() ? QStringList{toast} : QStringList());
    // A refusal nobody is told of leaves its call in the log; one the failure handler tells
    // itself does not.
    const auto unshown = [&log] {
        return log.lines().filter(QStringLiteral("refused, its message not shown")).size();
    };
    // Each refusal that shows nothing logs exactly one line; calls that show their outcome log
    // none.
    QCOMPARE(unshown(), shown ? 0 : 1);
    // This call's refusal shows no toast but is declared shown by its handler, so the count must
    // not grow.
    const Outcome told = call(&other, {}, {.refusalToast = false, .handlerShowsRefusals = true});
    QVERIFY(told.done);
    QCOMPARE(unshown(), shown ? 0 : 1);
}

void TestServiceClient::codeTests_data()
{
    // Rows give a code and whether the Text and Integer tests accept it; Undefined leaves errCode
    // out of the reply.
    QTest::addColumn<QJsonValue>("code"); // undefined: no errCode in the reply
    QTest::addColumn<bool>("asText");
    QTest::addColumn<bool>("asInteger");
    // Only the string "0" and the number 0 pass the Text test.
    QTest::newRow("text 0") << QJsonValue(QStringLiteral("0")) << true << true;
    QTest::newRow("number 0") << QJsonValue(0) << true << true;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << true;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << true;
    // These rows fail the Text test but pass the Integer test, as do a missing or null code.
    QTest::newRow("00") << QJsonValue(QStringLiteral("00")) << false << true;
    QTest::newRow("space 0") << QJsonValue(QStringLiteral(" 0")) << false << true;
    QTest::newRow("0 then text") << QJsonValue(QStringLiteral("0x1")) << false << true;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("ok")) << false << true;
    // These nonzero codes fail both tests; so do the 20-digit string and true.
    QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << false << false;
    QTest::newRow("space 2") << QJsonValue(QStringLiteral(" 2")) << false << false;
    QTest::newRow("text -1") << QJsonValue(QStringLiteral("-1")) << false << false;
    QTest::newRow("number 2") << QJsonValue(2) << false << false;
    QTest::newRow("huge") << QJsonValue(QStringLiteral("99999999999999999999")) << false
                          << false;
    QTest::newRow("true") << QJsonValue(true) << false << false;
}

void TestServiceClient::codeTests()
{
    QFETCH(QJsonValue, code);
    QFETCH(bool, asText);
    QFETCH(bool, asInteger);
    QJsonObject reply{{QStringLiteral("msg"), QStringLiteral("不")}};
    if (!code.isUndefined())
        reply.insert(QStringLiteral("errCode"), code);
    // fromReply alone is enough to check each test, without sending anything.
    QCOMPARE(ServiceResult::fromReply(reply, CodeTest::Text).ok(), asText);
    QCOMPARE(ServiceResult::fromReply(reply, CodeTest::Integer).ok(), asInteger);
    // NotTested accepts any reply, whatever its code.
    QVERIFY(ServiceResult::fromReply(reply, CodeTest::NotTested).ok());
    if (!asInteger)
        QCOMPARE(ServiceResult::fromReply(reply, CodeTest::Integer).msg, QStringLiteral("不"));

    // Through a call: the table's test decides, and a silent refusal shows nothing.
    m_te->server().replyWith(kEcho, reply);
    // The call uses the Integer test with refusal toasts off, so a refused row finishes as a
    // failure with no toast.
    const Outcome o
        = call(m_view.get(), {}, {.codeTest = CodeTest::Integer, .refusalToast = false});
    QVERIFY(o.done);
    QCOMPARE(o.success, asInteger);
    QCOMPARE(Toast::shownOn(m_view.get()), QStringList());
}

void TestServiceClient::badReplies_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<int>("kind");
    // The head has no blank line; with() adds a Content-Length that matches the body and then the
    // blank line.
    const QByteArray head
        = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    auto with = [&](const QByteArray &body) -> QByteArray {
        return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    // An array parses as JSON but is not an object; a top-level string or number is reported as
    // NotJson.
    QTest::newRow("list") << with("[1,2]") << int(ServiceError::NotAnObject);
    QTest::newRow("string") << with("\"x\"") << int(ServiceError::NotJson);
    QTest::newRow("number") << with("12") << int(ServiceError::NotJson);
    QTest::newRow("truncated") << with("{\"errCode\":") << int(ServiceError::NotJson);
    QTest::newRow("empty") << with("") << int(ServiceError::NotJson);
    // The header declares 10485760 bytes (10 × 1024 × 1024) but only one byte follows; the
    // expected kind is TooLarge, not NotJson.
    QTest::newRow("declared 10 MB")
        << QByteArray(head + "Content-Length: 10485760\r\n\r\n{") << int(ServiceError::TooLarge);
}

void TestServiceClient::badReplies()
{
    QFETCH(QByteArray, response);
    QFETCH(int, kind);
    // The raw server lives on the stack for the whole test, long enough to answer the one call.
    RawServer raw(response);
    // The client is dropped after the base URL changes, so the next call's client uses the raw
    // server.
    m_te->env().config().set(ConfigKey::serverBaseUrl, raw.base());
    m_te->env().dropKit<ServiceClient>();
    const Outcome o = call(m_view.get(), {}, {.overlayText = QStringLiteral("正在查询...")});
    QVERIFY(o.done);
    QCOMPARE(int(o.result.error.kind), kind);
    // Every malformed reply shows the generic server error text and leaves no overlay.
    QCOMPARE(Toast::shownOn(m_view.get()), QStringList{ServiceCall::serverErrorText()});
    QVERIFY(!overlayShown(m_view.get()));
}

void TestServiceClient::noNetworkSendsNothing()
{
    // With the flag off, send refuses at once. call() does not wait, so done can only come from
    // the failure handler running inside send.
    ShareModel::shareInstance()->setNetWorking(false);
    const Outcome o = call(m_view.get(), {}, {.overlayText = QStringLiteral("正在查询...")});
    QVERIFY(!o.sent);
    QCOMPARE(o.result.kind, ServiceResult::NoNetwork);
    QCOMPARE(Toast::shownOn(m_view.get()), QStringList{ServiceCall::noNetworkText()});
    QVERIFY(!overlayShown(m_view.get()));
    // Nothing reached the server.
    QCOMPARE(m_te->sentCount(kEcho), 0);
}

// A quiet call (the background feeds, the ride's upload) goes whatever the network flag says
// and shows nothing, whatever becomes of it; its handlers still run.
void TestServiceClient::quietCallsShowNothing()
{
    // The overlay text is set, but quiet must still keep the overlay from showing.
    const ApiCall quiet{kEchoPath,
                        ApiCall::Transport::Get,
                        {.overlayText = QStringLiteral("正在查询..."), .quiet = true}};
    // The network flag is off, yet quiet calls still go out; both rounds reach the server.
    ShareModel::shareInstance()->setNetWorking(false);
    for (bool refused : {false, true}) {
        // The second round makes the server refuse with code "3".
        if (refused)
            m_te->server().refuse(kEcho, QStringLiteral("3"), QStringLiteral("拒绝"));
        bool succeeded = false;
        ServiceResult failure;
        QVERIFY(ServiceCall::send(
            m_view.get(),
            quiet,
            {},
            [&](const QJsonObject &) { succeeded = true; },
            [&](const ServiceResult &r) { failure = r; }));
        // For the refused round, no overlay appears even right after send.
        QVERIFY(!refused || !overlayShown(m_view.get()));
        // Waits until the success handler or a refusal arrives; the handlers run although nothing
        // is shown.
        QTRY_VERIFY(succeeded || failure.kind == ServiceResult::Refused);
        QCOMPARE(succeeded, !refused);
        QCOMPARE(Toast::shownOn(m_view.get()), QStringList());
        QVERIFY(!overlayShown(m_view.get()));
    }
    // Two sends reached the server, one per round, despite the network flag.
    QCOMPARE(m_te->sentCount(kEcho), 2);
}

// A GET on a client of its own takes only "text/html" replies, as uploads do.
void TestServiceClient::htmlGetTakesHtmlReplies()
{
    const ApiCall htmlGet{kEchoPath, ApiCall::Transport::HtmlGet};
    // The first round expects a ContentType failure and the second a success.
    for (const QByteArray &type : {QByteArray("application/json"), QByteArray("text/html")}) {
        m_te->server().replyWithContentType(kEcho, type);
        bool done = false;
        ServiceResult outcome;
        QVERIFY(ServiceCall::send(
            m_view.get(),
            htmlGet,
            {{{QStringLiteral("a"), QStringLiteral("1")}}},
            [&](const QJsonObject &reply) {
                outcome = ServiceResult::fromReply(reply);
                done = true;
            },
            [&](const ServiceResult &r) {
                outcome = r;
                done = true;
            }));
        QTRY_VERIFY(done);
        if (type == "text/html")
            QCOMPARE(outcome.kind, ServiceResult::Success);
        else
            QCOMPARE(outcome.error.kind, ServiceError::ContentType);
    }
    // The HtmlGet transport is still sent as a plain GET.
    QCOMPARE(m_te->lastSent(kEcho).method, QByteArrayLiteral("GET"));
}

void TestServiceClient::refusedConnection()
{
    // The probe takes a free port and is destroyed when the block ends, leaving a port that
    // nothing listens on.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    m_te->env().config().set(ConfigKey::serverBaseUrl,
                             QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Dropped so the next client is made with the unused port.
    m_te->env().dropKit<ServiceClient>();
    const Outcome o = call(m_view.get(), {});
    QCOMPARE(o.result.error.kind, ServiceError::NoConnection);
    QCOMPARE(Toast::shownOn(m_view.get()), QStringList{ServiceCall::serverErrorText()});
}

void TestServiceClient::timeout()
{
    // The shared client's default time-out is 15000 ms, the value the advances below add up to.
    QCOMPARE(ServiceClient::sharedClient().options().timeoutMs, 15000);
    for (bool ownText : {true, false}) {
        // The server keeps the request unanswered, so only the time-out can end it.
        m_te->server().hold(kEcho);
        auto done = std::make_shared<ServiceResult>();
        auto finished = std::make_shared<int>(0);
        // timeoutText decides which toast a time-out shows: the time-out text when true, the
        // generic server error text when false.
        const ServiceCall::Options options{.timeoutText = ownText};
        ServiceCall::send(m_view.get(),
                          {kEchoPath, ApiCall::Transport::Get, options},
                          {},
                          {},
                          [done, finished](const ServiceResult &r) {
                              *done = r;
                              ++*finished;
                          });
        // Waiting until the server holds the request makes the time-out run before the clock is
        // advanced.
        QTRY_COMPARE(m_te->server().heldCount(kEcho), 1);
        // After 14999 ms nothing has fired; one more millisecond reaches exactly 15000 and fires
        // once.
        m_te->advance(14999);
        QCOMPARE(*finished, 0);
        m_te->advance(1);
        QCOMPARE(*finished, 1);
        QCOMPARE(done->error.kind, ServiceError::TimedOut);
        QCOMPARE(done->error.code(), -1001);
        // last() is used because the second round's toast follows the first round's.
        QCOMPARE(Toast::shownOn(m_view.get()).last(),
                 ownText ? ServiceCall::timeoutText() : ServiceCall::serverErrorText());
        // The reply that comes after the time-out changes nothing.
        m_te->server().release(kEcho);
        QVERIFY(m_te->waitForReplies());
        QCOMPARE(*finished, 1);
    }
    // Two requests in all, one per round.
    QCOMPARE(m_te->sentCount(kEcho), 2);
}

void TestServiceClient::closedScreenGetsNothing()
{
    m_te->server().hold(kEcho);
    // Allocated with new so it can be deleted while its request is held.
    auto *screen = new QWidget;
    bool called = false;
    ServiceCall::send(
        screen,
        {kEchoPath, ApiCall::Transport::Get, {.overlayText = QStringLiteral("正在查询...")}},
        {},
        [&](const QJsonObject &) { called = true; },
        [&](const ServiceResult &) { called = true; });
    QTRY_COMPARE(m_te->server().heldCount(kEcho), 1);
    // The screen goes before the reply is released, so neither handler may run.
    delete screen;
    m_te->server().release(kEcho);
    QVERIFY(m_te->waitForReplies());
    // Neither the success nor the failure handler ran.
    QVERIFY(!called);
}

void TestServiceClient::oneRequestClientGoesWithItsReply()
{
    // Answered, or its screen closed before the answer: the client made for the request does
    // not outlive the reply.
    for (const bool screenCloses : {false, true}) {
        m_te->server().hold(kEcho);
        auto screen = std::make_unique<QWidget>();
        // A QPointer becomes null once the client is deleted, which is how the test sees it go.
        QPointer<ServiceClient> client
            = ServiceClient::createForOneRequest(ServiceClient::sharedOptions());
        bool answered = false;
        // The failure handler is empty; in the answered round only the success handler matters.
        client->get(kEchoPath, {}, screen.get(), [&](const QJsonObject &) { answered = true; }, {});
        QTRY_COMPARE(m_te->server().heldCount(kEcho), 1);
        if (screenCloses)
            screen.reset();
        m_te->server().release(kEcho);
        QVERIFY(m_te->waitForReplies());
        // In both rounds the one-request client is deleted once its reply arrives.
        QTRY_VERIFY2(!client, screenCloses ? "screen closed first" : "answered");
        QCOMPARE(answered, !screenCloses);
    }
}

void TestServiceClient::oneAtATime()
{
    m_te->server().hold(kEcho);
    // The send lambda captures options by reference, so turning oneAtATime off further down
    // changes every later send.
    ServiceCall::Options options{.overlayText = QStringLiteral("正在提交..."), .oneAtATime = true};
    int replies = 0;
    auto send = [&](QWidget *view, const QString &path = kEchoPath) {
        return ServiceCall::send(view,
                                 {path, ApiCall::Transport::Get, options},
                                 {},
                                 [&](const QJsonObject &) { ++replies; });
    };
    QVERIFY(send(m_view.get()));
    QCOMPARE(m_te->sentCount(kEcho), 1);
    // Gating is kept per view and path, as the other view and other path below show.
    QVERIFY(ServiceCall::inFlight(m_view.get(), kEchoPath));

    // A second tap while the first is on its way: nothing sent, nothing shown.
    const int overlays = m_view->findChildren<ProgressOverlay *>().size();
    QVERIFY(!send(m_view.get()));
    QCOMPARE(m_view->findChildren<ProgressOverlay *>().size(), overlays);
    QVERIFY(Toast::shownOn(m_view.get()).isEmpty());
    // Another view, or another path of the same view, is not held up.
    QWidget other;
    QVERIFY(!ServiceCall::inFlight(&other, kEchoPath));
    QVERIFY(send(&other));
    QVERIFY(send(m_view.get(), QStringLiteral("app/core_other")));
    QCOMPARE(m_te->sentCount(kEcho), 2);
    QCOMPARE(m_te->sentCount(QStringLiteral("core_other")), 1);

    // After the reply a new one goes.
    QTRY_COMPARE(m_te->server().heldCount(kEcho), 2);
    QCOMPARE(replies, 0);
    m_te->server().release(kEcho);
    // Releasing them delivers both replies, which frees m_view's path again.
    QTRY_COMPARE(replies, 2);
    QVERIFY(!ServiceCall::inFlight(m_view.get(), kEchoPath));
    QVERIFY(send(m_view.get()));
    QCOMPARE(m_te->sentCount(kEcho), 3);
    QTRY_COMPARE(replies, 3);

    // A refusal and a failure end the call too.
    m_te->server().refuse(kEcho, QStringLiteral("9"), QStringLiteral("不行"));
    QVERIFY(send(m_view.get()));
    QTRY_VERIFY(Toast::shownOn(m_view.get()).contains(QStringLiteral("不行")));
    m_te->server().clearOverrides();
    m_te->server().failWithStatus(kEcho, 500);
    QVERIFY(send(m_view.get()));
    QTRY_VERIFY(Toast::shownOn(m_view.get()).contains(ServiceCall::serverErrorText()));
    // After the refusal and the failure, the path is free again.
    QVERIFY(!ServiceCall::inFlight(m_view.get(), kEchoPath));

    // Without the flag calls are never held up.
    m_te->server().clearOverrides();
    m_te->server().hold(kEcho);
    const int before = m_te->sentCount(kEcho);
    // Held requests pile up with the flag off, yet both sends still go out.
    options.oneAtATime = false;
    QVERIFY(send(m_view.get()));
    QVERIFY(send(m_view.get()));
    QCOMPARE(m_te->sentCount(kEcho), before + 2);
}

void TestServiceClient::oneAtATimeReleasedWhenTheScreenGoes()
{
    m_te->server().hold(kEcho);
    // This local call hides the helper of the same name within this test.
    const ApiCall call{kEchoPath, ApiCall::Transport::Get, {.oneAtATime = true}};
    auto *screen = new QWidget;
    QVERIFY(ServiceCall::send(screen, call, {}, {}));
    QVERIFY(ServiceCall::inFlight(screen, kEchoPath));
    // Deleting the screen frees its path, although the request is still held.
    delete screen;
    // A new screen, whatever its address, starts free.
    QWidget next;
    QVERIFY(!ServiceCall::inFlight(&next, kEchoPath));
    QVERIFY(ServiceCall::send(&next, call, {}, {}));
    // Both requests were sent, the freed screen's and the new screen's.
    QCOMPARE(m_te->sentCount(kEcho), 2);
}

void TestServiceClient::secretsNeverLogged()
{
    ShareModel *s = ShareModel::shareInstance();
    s->setOnline(true);
    s->setMuserid(QStringLiteral("10001"));
    s->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("lanhe123")));
    // The reply carries an identity number and a password, so reply logging is checked as well as
    // request logging.
    m_te->server().replyWith(kEcho,
                             {{QStringLiteral("errCode"), QStringLiteral("0")},
                              {QStringLiteral("idNum"), QStringLiteral("440524188001010014")},
                              {QStringLiteral("resultData"),
                               QJsonObject{{QStringLiteral("password"), QStringLiteral("p4ss")}}}});
    // Turns on every category under zor.core, so debug output that might hold secrets is actually
    // produced.
    QLoggingCategory::setFilterRules(QStringLiteral("zor.core.*=true"));
    captured().clear();
    // The previous handler is put back right after the call and before any check, so failing
    // checks still report normally.
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const Outcome o = call(m_view.get(), {{QStringLiteral("password"), QStringLiteral("p4ss")}});
    qInstallMessageHandler(previous);
    // Clearing the rules brings logging back to its defaults for later tests.
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(o.success);
    const CallRequest r = m_te->server().lastRequest(kEcho);
    const QString all = captured().join(QLatin1Char('\n'));
    QVERIFY(all.contains(QStringLiteral("core_echo"))); // the path is logged
    // None of the signature, device id, password digest, plain password or reply identity number
    // may appear, though the path does.
    for (const QString &secret : {r.auth.value(QStringLiteral("crc")).toString(),
                                  r.auth.value(QStringLiteral("imei")).toString(),
                                  s->passwordWithMd5(),
                                  QStringLiteral("p4ss"),
                                  QStringLiteral("440524188001010014")})
        QVERIFY2(!all.contains(secret), qPrintable(secret));
}

void TestServiceClient::upload()
{
    // One small image saved under two names gives the upload two files.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(NSHelper::saveImage(image, QStringLiteral("photo1.png")));
    QVERIFY(NSHelper::saveImage(image, QStringLiteral("photo2.png")));
    const QString call = QStringLiteral("core_upload");
    // The handler answers every upload with the string "ok" as resultData.
    m_te->server().addHandler(call, [](const CallRequest &, DevServer &) {
        return DevServer::success(QStringLiteral("ok"));
    });

    // A JSON reply is refused by an upload: only text/html counts.
    m_te->server().replyWithContentType(call, "application/json");
    bool done = false;
    ServiceResult failure;
    // The parameters are info, extra form fields and files; the empty braces after them are an
    // empty success handler.
    ServiceCall::send(m_view.get(),
                      kUpload,
                      {{{QStringLiteral("note"), QStringLiteral("a+b")}},
                       {},
                       {{QStringLiteral("file"), QStringLiteral("photo1.png")}}},
                      {},
                      [&](const ServiceResult &r) {
                          failure = r;
                          done = true;
                      });
    QTRY_VERIFY(done);
    QCOMPARE(failure.error.kind, ServiceError::ContentType);

    // The local service answers uploads as the department's server does.
    m_te->server().clearOverrides();
    done = false;
    bool succeeded = false;
    qint64 lastSent = 0;
    // with() keeps the upload transport and adds an overlay text.
    ServiceCall::send(
        m_view.get(),
        kUpload.with({.overlayText = QStringLiteral("正在上传...")}),
        {{{QStringLiteral("note"), QStringLiteral("a+b")}},
         {{QStringLiteral("kind"), QStringLiteral("1")}},
         {{QStringLiteral("file"), QStringLiteral("photo1.png")},
          {QStringLiteral("file"), QStringLiteral("photo2.png")}},
         [&](qint64 sent, qint64 total) {
             QVERIFY(total > 0);
             lastSent = sent;
         }},
        [&](const QJsonObject &) { succeeded = done = true; },
        [&](const ServiceResult &) { done = true; });
    // The overlay is up right after send, before any reply.
    QVERIFY(overlayShown(m_view.get()));
    QTRY_VERIFY(done);
    QVERIFY(succeeded);
    // At least one progress report with bytes sent arrived.
    QVERIFY(lastSent > 0);
    const CallRequest r = m_te->server().lastRequest(call);
    QCOMPARE(r.method, QByteArray("POST"));
    QVERIFY2(r.authOk, qPrintable(r.authError));
    QCOMPARE(r.info.value(QStringLiteral("note")).toString(), QStringLiteral("a+b"));
    // Extra fields reach the server as raw bytes, apart from the signed info.
    QCOMPARE(r.fields.value(QStringLiteral("kind")), QByteArray("1"));
    QCOMPARE(r.files.size(), 2);
    QCOMPARE(r.files.at(0).field, QStringLiteral("file"));
    QCOMPARE(r.files.at(0).fileName, QStringLiteral("photo1.png"));
    // The part's content type follows the file name.
    QCOMPARE(r.files.at(0).contentType, QByteArray("image/png"));
    QVERIFY(r.files.at(0).data.startsWith("\xFF\xD8")); // JPEG data whatever the name says
}

void TestServiceClient::uploadWithMissingPhoto()
{
    bool done = false;
    ServiceResult failure;
    ServiceCall::send(m_view.get(),
                      kUpload,
                      {{}, {}, {{QStringLiteral("file"), QStringLiteral("gone.png")}}},
                      {},
                      [&](const ServiceResult &r) {
                          failure = r;
                          done = true;
                      });
    // Checked without waiting: the failure is delivered inside send, before anything goes out.
    QVERIFY(done);
    QCOMPARE(failure.error.kind, ServiceError::FileUnreadable);
    QCOMPARE(Toast::shownOn(m_view.get()), QStringList{ServiceCall::serverErrorText()});
    // A missing file means nothing reaches the server.
    QCOMPARE(m_te->sentCount(QStringLiteral("core_upload")), 0);
}

ZOR_TEST_MAIN(TestServiceClient)
#include "tst_serviceclient.moc"
