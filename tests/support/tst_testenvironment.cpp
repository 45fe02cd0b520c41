/*
 * Tests the harness the other tests run on: the environment keeps a record of each request as the
 * client sends it, and its local service counts, holds and releases replies for each call name.
 * Each test makes its own TestEnvironment, sends through one of the client's ways out (service
 * calls, image loads, web views, the reference database installer, the store version lookup) and
 * checks the sent record in the same turn of the event loop. It then waits for the replies and
 * compares that record with what the service parsed. Holding and the manual clock show that a held
 * reply blocks neither other calls nor the clock, and that the client's time-out still fires while
 * the reply is held.
 */
#include "devserver.h"
#include "testenvironment.h"
#include "testmain.h"

#include "core/apicall.h"
#include "core/coreapi.h"
#include "core/db/referencedbinstaller.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/startup.h"
#include "platform/kits/imageloader.h"
#include "platform/page/view/webview.h"

#include <QImage>
#include <QTest>
#include <QWidget>

namespace {
// The ways a request leaves the client.
enum Way { ServiceGet, Image, WebPage, WebResource, ReferenceDb, StoreVersion };

// Both the sent record and the service's counts are keyed by this name, the last part of the path
// /zor/app/user_login checked below.
const QString kLogin = QStringLiteral("user_login");

// The login as the table lists it, shown as `options` say.
ApiCall loginCall(const ServiceCall::Options &options = {})
{
    return CoreApi::call(CoreApi::Call::Login).with(options);
}

QJsonObject loginInfo(const QString &mobile)
{
    // The password holds '+' and '&', which a query string treats specially, so comparing the
    // recorded info with this object shows it came through the query unchanged.
    return {{QStringLiteral("mobile"), mobile},
            {QStringLiteral("password"), QStringLiteral("a+b&c")}};
}

// Sends a login for `mobile` and notes its outcome in `outcomes` under that number.
void sendLogin(QWidget *view, const QString &mobile, QStringList *outcomes)
{
    // Either outcome adds the number once, so outcomes counts finished calls, not successful ones;
    // the handlers keep the pointer, so the list must outlive the replies.
    ServiceCall::send(
        view,
        loginCall({.refusalToast = false}),
        {loginInfo(mobile)},
        [=](const QJsonObject &) { *outcomes << mobile; },
        [=](const ServiceResult &) { *outcomes << mobile; });
}
} // namespace

// The test harness itself: what the client sends is on record at once, and the local service
// holds a reply until the test lets it go.
class TestTestEnvironment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aSentRequestIsOnRecordBeforeTheServiceSeesIt();
    void anUploadIsRecordedPartByPart();
    void everyWayOutGoesThroughTheRecording_data();
    void everyWayOutGoesThroughTheRecording();
    void heldRepliesWaitForTheirRelease();
    void aTimeOutFiresWhileTheReplyIsHeld();
};

void TestTestEnvironment::aSentRequestIsOnRecordBeforeTheServiceSeesIt()
{
    // The checks below count from zero, so the test relies on this environment having seen nothing
    // sent before.
    TestEnvironment te;
    QWidget view;
    QStringList outcomes;
    sendLogin(&view, QStringLiteral("13900000001"), &outcomes);

    // Still inside the test's own turn of the event loop: the client has sent, the service
    // has seen nothing, so a check on its records would have said "nothing was sent".
    QCOMPARE(te.sentCount(kLogin), 1);
    QCOMPARE(te.server().requestCount(kLogin), 0);
    const SentRequest sent = te.lastSent(kLogin);
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.path, QStringLiteral("/zor/app/user_login"));
    QCOMPARE(sent.url.port(), int(te.server().port()));
    QCOMPARE(sent.info, loginInfo(QStringLiteral("13900000001")));
    // Exactly two query items, info before auth, and no others.
    QCOMPARE(sent.query.size(), 2);
    QCOMPARE(sent.query.at(0).first, QStringLiteral("info"));
    QCOMPARE(sent.query.at(1).first, QStringLiteral("auth"));
    // Nothing in this environment has logged in, so auth carries an empty uid while crc must still
    // be set.
    QCOMPARE(sent.auth.value(QStringLiteral("uid")).toString(), QString());
    QVERIFY(!sent.auth.value(QStringLiteral("crc")).toString().isEmpty());
    // A name never sent gives an invalid record rather than a failure.
    QVERIFY(!te.lastSent(QStringLiteral("user_register")).isValid());

    // Once the reply is in, the service's record says the same.
    QVERIFY(te.waitForReplies());
    // One entry means exactly one of the two handlers ran.
    QCOMPARE(outcomes.size(), 1);
    const CallRequest seen = te.server().lastRequest(kLogin);
    QVERIFY2(seen.authOk, qPrintable(seen.authError));
    // The raw info text and the auth object match, so the service parsed exactly what the client
    // recorded.
    QCOMPARE(seen.infoText, sent.infoText);
    QCOMPARE(seen.auth, sent.auth);
}

void TestTestEnvironment::anUploadIsRecordedPartByPart()
{
    TestEnvironment te;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(NSHelper::saveImage(image, QStringLiteral("photo.png")));
    QWidget view;
    // The three maps end up as the info JSON (userId), a plain form part (CPHM) and a file part
    // (file), as the checks below show.
    QVERIFY(ServiceCall::send(&view,
                              {QStringLiteral("app/move_upload"), ApiCall::Transport::Upload},
                              {{{QStringLiteral("userId"), QStringLiteral("10001")}},
                               {{QStringLiteral("CPHM"), QStringLiteral("岚A12345")}},
                               {{QStringLiteral("file"), QStringLiteral("photo.png")}}},
                              {}));
    const SentRequest sent = te.lastSent(QStringLiteral("move_upload"));
    QCOMPARE(sent.method, QByteArray("POST"));
    QVERIFY(sent.contentType.startsWith("multipart/form-data; boundary="));
    QStringList names;
    for (const SentPart &field : sent.fields)
        names << field.name;
    // Parts come as info, auth, then the plain fields; the file part is listed under files, not
    // fields.
    QCOMPARE(names, (QStringList{"info", "auth", "CPHM"}));
    QCOMPARE(sent.value(QStringLiteral("CPHM")), QStringLiteral("岚A12345"));
    QCOMPARE(sent.info, (QJsonObject{{QStringLiteral("userId"), QStringLiteral("10001")}}));
    QVERIFY(!sent.auth.isEmpty());
    QCOMPARE(sent.files.size(), 1);
    QCOMPARE(sent.files.first().name, QStringLiteral("file"));
    QCOMPARE(sent.files.first().fileName, QStringLiteral("photo.png"));
    QCOMPARE(sent.files.first().contentType, QByteArray("image/png"));

    // What went out is what the service took apart.
    QVERIFY(te.waitForReplies());
    const CallRequest seen = te.server().lastRequest(QStringLiteral("move_upload"));
    QCOMPARE(seen.infoText, sent.infoText);
    QCOMPARE(seen.files.size(), 1);
    // The file's bytes match exactly, so the multipart body lost nothing on the way.
    QCOMPARE(seen.files.first().data, sent.files.first().data);
}

void TestTestEnvironment::everyWayOutGoesThroughTheRecording_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("path");
    QTest::newRow("service call") << int(ServiceGet) << "/zor/app/user_login";
    QTest::newRow("image") << int(Image) << "/zor/files/a.png";
    QTest::newRow("web page") << int(WebPage) << "/page.html";
    QTest::newRow("web page image") << int(WebResource) << "/zor/files/b.png";
    QTest::newRow("reference database") << int(ReferenceDb) << "/zor/files/zor.db";
    QTest::newRow("store version") << int(StoreVersion) << "/lookup";
}

void TestTestEnvironment::everyWayOutGoesThroughTheRecording()
{
    QFETCH(int, way);
    QFETCH(QString, path);
    TestEnvironment te;
    const QString base = te.server().baseUrl().toString();
    QWidget view;
    // The web view and installer exist for every row, so the check that one request went out also
    // shows that a row's unused objects send nothing.
    WebView web;
    ReferenceDbInstaller installer;
    switch (way) {
    case ServiceGet:
        ServiceCall::send(&view, loginCall(), {}, {});
        break;
    case Image:
        ImageLoader::shared().load(QUrl(base + path), &view, [](const QImage &) {});
        break;
    case WebPage:
        web.loadRequest(QUrl(base + path));
        break;
    case WebResource:
        // The relative src resolves against the base ending in '/', giving the row's path
        // /zor/files/b.png; the page itself comes from the string, so only the image goes out.
        web.loadHTMLString(QStringLiteral("<img src=\"zor/files/b.png\">"), QUrl(base + "/"));
        break;
    case ReferenceDb:
        installer.start(QUrl(base + path), 2);
        break;
    case StoreVersion:
        // The store lookup is pointed at the local service so that it too passes the record.
        te.env().config().set(ConfigKey::storeLookupUrl, QString(base + path));
        NSHelper::obtainLatestAppVersion([](const QString &) {}, &view);
        break;
    }
    // Moves the manual clock by nothing, so only work already due runs before the count is
    // checked.
    te.advance(0);
    QCOMPARE(te.sent().size(), 1);
    QCOMPARE(te.sent().first().path, path);
    QVERIFY(te.waitForReplies());
}

void TestTestEnvironment::heldRepliesWaitForTheirRelease()
{
    TestEnvironment te;
    QWidget view;
    QStringList outcomes;
    // Held before sending, so both logins wait at the service.
    te.server().hold(kLogin);
    sendLogin(&view, QStringLiteral("13900000001"), &outcomes);
    sendLogin(&view, QStringLiteral("13900000002"), &outcomes);
    // QTRY because the service sees the requests only once the event loop runs; they are held
    // after handling, so requestCount is already 2.
    QTRY_COMPARE(te.server().heldCount(kLogin), 2);

    // The service has handled both, yet a reply sent after them arrives first, and the
    // manual clock runs on without them.
    QCOMPARE(te.server().requestCount(kLogin), 2);
    bool probed = false;
    // core_probe is not held, so its answer coming back while both logins wait shows a hold delays
    // only its own call.
    ServiceCall::send(&view,
                      {QStringLiteral("app/core_probe"), ApiCall::Transport::Get},
                      {},
                      {},
                      [&](const auto &) { probed = true; });
    QTRY_VERIFY(probed);
    // Ten seconds is short of the 15000 ms time-out traced in the next test, so the waiting logins
    // neither answer nor time out.
    te.advance(10000);
    QVERIFY(outcomes.isEmpty());
    QCOMPARE(te.server().heldCount(kLogin), 2);

    // heldCount drops to 0 at once, but the replies still need the event loop to arrive.
    te.server().release(kLogin);
    QCOMPARE(te.server().heldCount(kLogin), 0);
    QVERIFY(te.waitForReplies());
    // Sorted because the order in which the two replies arrive is not checked.
    outcomes.sort();
    QCOMPARE(outcomes, (QStringList{"13900000001", "13900000002"}));

    // Released, the call is answered at once again.
    sendLogin(&view, QStringLiteral("13900000003"), &outcomes);
    QVERIFY(te.waitForReplies());
    QCOMPARE(outcomes.size(), 3);
}

void TestTestEnvironment::aTimeOutFiresWhileTheReplyIsHeld()
{
    TestEnvironment te;
    QWidget view;
    te.server().hold(kLogin);
    QList<ServiceResult> results;
    ServiceCall::send(&view,
                      loginCall(),
                      {loginInfo(QStringLiteral("13900000001"))},
                      {},
                      [&](const ServiceResult &r) { results << r; });
    QTRY_COMPARE(te.server().heldCount(kLogin), 1);
    // 14999 ms is one short of the time-out, so no result yet; the next millisecond reaches 15000
    // and the failure handler gets TimedOut.
    te.advance(14999);
    QVERIFY(results.isEmpty());
    te.advance(1);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().error.kind, ServiceError::TimedOut);

    // The client has given up, and the service sees it go: the late reply goes nowhere and
    // changes nothing.
    QTRY_COMPARE(te.server().heldCount(kLogin), 0);
    // Nothing is held any more, and results staying at one shows no handler ran twice.
    te.server().release(kLogin);
    QVERIFY(te.waitForReplies());
    QCOMPARE(results.size(), 1);
}

ZOR_TEST_MAIN(TestTestEnvironment)
#include "tst_testenvironment.moc"
