/*
 * Tests BoundedGet transfers against the local development service, a hand-driven socket server
 * and a closed port. A Seen record collects what each transfer's end callback reports. The tests
 * check how often that callback ran and with what outcome, status and body. Time-outs are checked
 * on the environment's manual clock. Socket traffic is awaited with QTRY macros, because it moves
 * through the real event loop.
 */
#include "platform/net/boundedget.h"
#include "testmain.h"

#include "devserver.h"
#include "testenvironment.h"

#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// The service call registered in init(); callUrl() builds its address under /zor/app/.
const QString kCall = QStringLiteral("net_probe");

// Everything a transfer reported.
struct Seen
{
    // Counted rather than flagged, so a second end shows up as 2.
    int ends = 0;
    BoundedGet::Result result;
    QByteArray streamed;
    // Stays -1 until the first progress report, so a report of 0 can be told apart from none.
    qint64 lastProgress = -1;
};

// Answers one connection at a time with a 4-byte body that the test sends byte by byte.
class TrickleServer : public QTcpServer
{
public:
    TrickleServer()
    {
        // Port 0 asks the system for any free port; url() reads back the one chosen.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // A new connection replaces the old socket, so only the latest client is served.
            m_socket = nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] {
                m_request += m_socket->readAll();
                // Waits for the blank line that ends the request headers, then sends only the
                // reply headers; the 4 body bytes come later through send().
                if (!m_headersSent && m_request.contains("\r\n\r\n")) {
                    m_headersSent = true;
                    m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                                    "Content-Length: 4\r\n\r\n");
                }
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(serverPort())); }
    // True once this connection has its headers, which is when the client is waiting for body
    // bytes.
    bool connected() const { return m_socket && m_headersSent; }
    void send(const QByteArray &bytes) { m_socket->write(bytes); }
    void drop()
    {
        if (m_socket)
            m_socket->abort();
        // Aborting and resetting the state lets the next loop pass start over with a fresh
        // connection.
        m_socket = nullptr;
        m_request.clear();
        m_headersSent = false;
    }

private:
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    bool m_headersSent = false;
};

} // namespace

class TestBoundedGet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void endsOnce_data();
    void endsOnce();
    void streamsToASinkWithProgress();
    void silenceTimeoutRestartsWithData();
    void goneContextHearsNothing();
    void refusedConnectionIsANetworkError();
    void acceptedTypes_data();
    void acceptedTypes();

private:
    QUrl callUrl() const;
    QUrl fileUrl(const QString &name) const;
    BoundedGet *get(const QUrl &url,
                    const BoundedGet::Options &options,
                    Seen *seen,
                    const QObject *context = nullptr);
    // Lets the service answer everything it does not hold and the client read it.
    void settle();

    std::unique_ptr<TestEnvironment> m_env;
};

void TestBoundedGet::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->server().addHandler(kCall, [](const CallRequest &, DevServer &) {
        return DevServer::success(QStringLiteral("ok"));
    });
    // 1000 bytes of 'x', used by the size-cap and streaming tests.
    m_env->server().addFile(
        QStringLiteral("1000.bin"), QByteArray(1000, 'x'), "application/octet-stream");
    m_env->server().addFile(QStringLiteral("dot.png"), QByteArray("png bytes"), "image/png");
}

void TestBoundedGet::cleanup()
{
    m_env.reset();
}

QUrl TestBoundedGet::callUrl() const
{
    return m_env->server().baseUrl().resolved(QUrl(QStringLiteral("/zor/app/") + kCall));
}

QUrl TestBoundedGet::fileUrl(const QString &name) const
{
    return m_env->server().baseUrl().resolved(QUrl(QStringLiteral("/zor/files/") + name));
}

BoundedGet *TestBoundedGet::get(const QUrl &url,
                                const BoundedGet::Options &options,
                                Seen *seen,
                                const QObject *context)
{
    return BoundedGet::start(
        QNetworkRequest(url), options, context, [seen](const BoundedGet::Result &result) {
            // Each call overwrites result, so a second end would also replace what the first
            // reported.
            ++seen->ends;
            seen->result = result;
        });
}

void TestBoundedGet::settle()
{
    QVERIFY(m_env->waitForReplies());
    m_env->advance(0);
}

// Each way a transfer can end, against the local service on the manual clock; whatever
// happens afterwards (a held reply released, the clock moving on) reports nothing more.
void TestBoundedGet::endsOnce_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("outcome");
    // The status the result reports; 0 for held cases that end before any response arrives.
    QTest::addColumn<int>("status");

    using O = BoundedGet::Outcome;
    QTest::newRow("success") << "success" << int(O::Success) << 200;
    QTest::newRow("status 500") << "status" << int(O::HttpError) << 500;
    QTest::newRow("missing file 404") << "missing" << int(O::HttpError) << 404;
    QTest::newRow("wrong type") << "type" << int(O::WrongType) << 200;
    QTest::newRow("declared too large") << "large" << int(O::TooLarge) << 200;
    QTest::newRow("exactly the cap") << "cap" << int(O::Success) << 200;
    QTest::newRow("time-out while held") << "timeout" << int(O::TimedOut) << 0;
    QTest::newRow("cancelled while held") << "cancel" << int(O::Cancelled) << 0;
    QTest::newRow("released before the time-out") << "release" << int(O::Success) << 200;
}

void TestBoundedGet::endsOnce()
{
    QFETCH(QString, scenario);
    QFETCH(int, outcome);
    QFETCH(int, status);

    DevServer &server = m_env->server();
    BoundedGet::Options options{.timeoutMs = 3000,
                                .acceptedTypes = {QStringLiteral("application/json")}};
    QUrl url = callUrl();
    if (scenario == QLatin1String("status"))
        server.failWithStatus(kCall, 500);
    if (scenario == QLatin1String("missing"))
        url = fileUrl(QStringLiteral("nothing.json"));
    if (scenario == QLatin1String("type"))
        server.replyWithContentType(kCall, "text/xml");
    if (scenario == QLatin1String("large") || scenario == QLatin1String("cap")) {
        url = fileUrl(QStringLiteral("1000.bin"));
        // An empty accepted list accepts any type (see acceptedTypes), so the octet-stream file is
        // judged on size alone.
        options.acceptedTypes.clear();
        // The 1000-byte file is refused with a cap of 999 but passes with 1000, so the cap
        // includes its limit.
        options.maxBytes = scenario == QLatin1String("large") ? 999 : 1000;
    }
    const bool held = scenario == QLatin1String("timeout") || scenario == QLatin1String("cancel")
                      || scenario == QLatin1String("release");
    if (held)
        server.hold(kCall);

    Seen seen;
    QPointer<BoundedGet> transfer = get(url, options, &seen);
    QCOMPARE(seen.ends, 0); // never inside start()

    if (held) {
        // Waits until the request really sits at the service before the clock is moved.
        QTRY_COMPARE(server.heldCount(kCall), 1);
        if (scenario == QLatin1String("timeout")) {
            m_env->advance(2999);
            QCOMPARE(seen.ends, 0);
            // With a 3000 time-out, nothing has ended at 2999, and the last millisecond ends it
            // with TimedOut.
            m_env->advance(1);
        } else if (scenario == QLatin1String("cancel")) {
            transfer->cancel();
        } else {
            // 2000 ms is inside the 3000 time-out, so the released answer arrives in time and
            // succeeds.
            m_env->advance(2000);
            server.release(kCall);
        }
        if (scenario != QLatin1String("release"))
            QCOMPARE(seen.ends, 1); // at once, without waiting for the service
        // Releasing again lets a late answer to a timed-out or cancelled transfer reach the
        // client, where it must report nothing more.
        server.release(kCall);
    }
    QTRY_COMPARE(seen.ends, 1);
    settle();
    // Ten more seconds cover the whole time-out again, and the count must stay at 1.
    m_env->advance(10000);
    QCOMPARE(seen.ends, 1);
    QCOMPARE(int(seen.result.outcome), outcome);
    QCOMPARE(seen.result.httpStatus, status);
    if (seen.result.ok()) {
        QVERIFY(!seen.result.body.isEmpty());
        // On success, received counts the body bytes, equal to the body length.
        QCOMPARE(seen.result.received, qint64(seen.result.body.size()));
    } else {
        QVERIFY(seen.result.body.isEmpty());
    }
    // The transfer deletes itself with deleteLater(), which runs only when deferred deletes are
    // sent; after that the QPointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!transfer); // gone once ended
}

void TestBoundedGet::streamsToASinkWithProgress()
{
    Seen seen;
    BoundedGet::Options options;
    // With a sink, the bytes are handed out and not kept, so streamed gets all 1000 while the
    // result body stays empty.
    options.onData = [&seen](const QByteArray &chunk) {
        seen.streamed += chunk;
        return true;
    };
    options.onProgress = [&seen](qint64 received, qint64) {
        seen.lastProgress = received;
    };
    get(fileUrl(QStringLiteral("1000.bin")), options, &seen);
    QTRY_COMPARE(seen.ends, 1);
    QVERIFY(seen.result.ok());
    QCOMPARE(seen.streamed, QByteArray(1000, 'x'));
    QVERIFY(seen.result.body.isEmpty());
    QCOMPARE(seen.lastProgress, 1000);

    // A sink that cannot take the bytes ends the transfer.
    Seen refused;
    options.onData = [](const QByteArray &) {
        return false;
    };
    options.onProgress = {};
    get(fileUrl(QStringLiteral("1000.bin")), options, &refused);
    QTRY_COMPARE(refused.ends, 1);
    QCOMPARE(refused.result.outcome, BoundedGet::Outcome::Cancelled);
}

void TestBoundedGet::silenceTimeoutRestartsWithData()
{
    // A download that keeps moving outlives the time-out; one that stops does not.
    TrickleServer trickle;
    // Both passes use the same server; drop() between them readies it for the next connection.
    for (const bool stalls : {false, true}) {
        Seen seen;
        get(trickle.url(),
            {.timeoutMs = 1000,
             .timeoutOnSilence = true,
             .onProgress =
                 [&seen](qint64 received, qint64) {
                     seen.lastProgress = received;
                 }},
            &seen);
        QTRY_VERIFY(trickle.connected());
        for (int i = 1; i <= 3; ++i) {
            trickle.send("x");
            QTRY_COMPARE(seen.lastProgress, i);
            // Each byte is followed by 800 ms, under the 1000 ms limit, so data keeps restarting
            // the time-out although 2400 ms pass in all. In the stalling pass, the third wait is
            // the full 1000 ms, which ends it.
            m_env->advance(stalls && i == 3 ? 1000 : 800);
        }
        if (stalls) {
            QCOMPARE(seen.ends, 1);
            QCOMPARE(seen.result.outcome, BoundedGet::Outcome::TimedOut);
        } else {
            QCOMPARE(seen.ends, 0);
            trickle.send("x");
            // The fourth byte completes the declared length of 4, ending the transfer with body
            // "xxxx".
            QTRY_COMPARE(seen.ends, 1);
            QCOMPARE(seen.result.body, QByteArray("xxxx"));
        }
        trickle.drop();
    }
}

void TestBoundedGet::goneContextHearsNothing()
{
    m_env->server().hold(kCall);
    Seen seen;
    auto context = std::make_unique<QObject>();
    get(callUrl(), {}, &seen, context.get());
    QTRY_COMPARE(m_env->server().heldCount(kCall), 1);
    // The context goes before any answer; even after the reply arrives and 20 s pass, the callback
    // must not run.
    context.reset();
    m_env->server().release(kCall);
    settle();
    m_env->advance(20000);
    QCOMPARE(seen.ends, 0);
}

void TestBoundedGet::refusedConnectionIsANetworkError()
{
    quint16 port = 0;
    {
        // Binding to port 0 and closing at the end of the block gives a port that is very likely
        // unused, so the connection is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    Seen seen;
    get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), {}, &seen);
    QTRY_COMPARE(seen.ends, 1);
    QCOMPARE(seen.result.outcome, BoundedGet::Outcome::NetworkError);
    QCOMPARE(seen.result.networkError, QNetworkReply::ConnectionRefusedError);
}

void TestBoundedGet::acceptedTypes_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<bool>("ok");

    const QStringList json{QStringLiteral("application/json"), QStringLiteral("text/html")};
    QTest::newRow("listed") << "application/json" << json << true;
    // A header with parameters and different case must still match after mimeType().
    QTest::newRow("parameters and case") << "Text/HTML; charset=utf-8" << json << true;
    QTest::newRow("not listed") << "text/xml" << json << false;
    // An empty header matches nothing in a non-empty list.
    QTest::newRow("none given") << "" << json << false;
    QTest::newRow("family") << "image/png" << QStringList{QStringLiteral("image/*")} << true;
    QTest::newRow("other family") << "text/png" << QStringList{QStringLiteral("image/*")} << false;
    // An empty list accepts every type.
    QTest::newRow("any") << "text/xml" << QStringList() << true;
}

void TestBoundedGet::acceptedTypes()
{
    QFETCH(QString, header);
    QFETCH(QStringList, accepted);
    QFETCH(bool, ok);
    QCOMPARE(BoundedGet::isAccepted(BoundedGet::mimeType(header), accepted), ok);
}

ZOR_TEST_MAIN(TestBoundedGet)
#include "tst_boundedget.moc"
