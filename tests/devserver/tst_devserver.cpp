/*
 * Tests of the local development service, run in-process through a TestEnvironment that is built
 * fresh for each test function. Most tests build a signed request with authBlock, send it as a GET
 * through send or get, and then check two things: the JSON envelope that came back, and what the
 * server recorded through lastRequest. Other tests set server-side overrides first (canned
 * replies, refusals, hostile rewrites, held replies) and check that the client sees them. The
 * remaining tests call helpers directly: the checksum formula, the multipart parser, the captcha
 * log line and the recorded location track.
 */
#include "devserver.h"
#include "devservertesting.h"
#include "handlers_account.h"
#include "multipart.h"
#include "platform/kits/map/mapgeometry.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

namespace {
// Fixed values for the time_stamp and imei fields, so every checksum built from them can be
// reproduced.
const QString kStamp = QStringLiteral("20261213103000");
const QString kImei = QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");

// Digest used in the checksum when no user is logged in; every anonymous request in these tests
// signs with it.
QString appConstantMd5()
{
    return AuthCheck::md5Upper(QStringLiteral("7C4E2A91B3D5F60818E9A7C2D"));
}

// Builds a full auth block whose crc is computed over the given info text. For an empty uid the
// checksum uses "-1" in its place, while the uid field itself stays empty. Passing an info text
// other than the one actually sent gives a block with a wrong crc.
QJsonObject authBlock(const QString &uid, const QString &digest, const QString &infoText)
{
    return {{QStringLiteral("ver"), QStringLiteral("0.9")},
            {QStringLiteral("uid"), uid},
            {QStringLiteral("time_stamp"), kStamp},
            {QStringLiteral("os"), QStringLiteral("Linux")},
            {QStringLiteral("os_version"), QStringLiteral("12")},
            {QStringLiteral("imei"), kImei},
            {QStringLiteral("app_version"), QStringLiteral("1.0.0")},
            {QStringLiteral("app_key"), QStringLiteral("520731")},
            {QStringLiteral("crc"), AuthCheck::crc(kStamp, kImei, uid.isEmpty() ? QStringLiteral("-1") : uid,
                                                   digest, infoText)}};
}

// Indented JSON text. The same string is both sent and signed, so sender and checksum always agree
// on its bytes.
QString text(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// Encodes every character outside the unreserved set, so "+" and "&" survive.
QByteArray encode(const QString &s)
{
    return QUrl::toPercentEncoding(s);
}

struct Reply
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// The whole reply, or the error that ended it.
Reply wait(QNetworkReply *reply)
{
    DevServerTesting::waitUntil([reply] { return reply->isFinished(); });
    // Status, headers and body are read only after the reply has finished, so a reply that failed
    // still yields its status and error.
    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    r.body = reply->readAll();
    r.error = reply->error();
    // Deleted later rather than now, so that Qt can still deliver any events already queued for
    // the reply.
    reply->deleteLater();
    return r;
}
} // namespace

class TestDevServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before each test function and cleanup after it, so no overrides or
    // recorded requests carry over from one test to the next.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void crcKnownAnswer();
    void verifyTable_data();
    void verifyTable();
    void acceptsFormulaRefusesWrongCrc();
    void loginByDigest();
    void overrides();
    void hostileValues_data();
    void hostileValues();
    void heldRepliesGoToTheirOwnRequests();
    void multipartUpload();
    void parseMultipartEdges();
    void smsCodesAreShownOnTheConsole();
    void recordedTrackDrivesThroughTheCapital();

private:
    // Sends GET /zor/app/<call> with info and auth in the query. StrictMode keeps the already
    // percent-encoded query as given. The caller owns the returned reply and should pass it to
    // wait, which deletes it.
    QNetworkReply *send(const QString &call, const QString &infoText, const QJsonObject &auth)
    {
        QUrl url = m_env->server().baseUrl();
        url.setPath(QStringLiteral("/zor/app/") + call);
        url.setQuery(QString::fromLatin1("info=" + encode(infoText) + "&auth=" + encode(text(auth))),
                     QUrl::StrictMode);
        return m_nam.get(QNetworkRequest(url));
    }
    Reply get(const QString &call, const QString &infoText, const QJsonObject &auth)
    {
        return wait(send(call, infoText, auth));
    }

    std::unique_ptr<TestEnvironment> m_env;
    QNetworkAccessManager m_nam;
};

// The crc is the upper-case MD5 of stamp, imei, uid, digest and info joined in that order, with no
// separators.
void TestDevServer::crcKnownAnswer()
{
    // MD5 of "2026121310300012345-1ABCDEF{}" computed independently.
    QCOMPARE(AuthCheck::crc(QStringLiteral("20261213103000"), QStringLiteral("12345"),
                            QStringLiteral("-1"), QStringLiteral("ABCDEF"), QStringLiteral("{}")),
             AuthCheck::md5Upper(QStringLiteral("2026121310300012345-1ABCDEF{}")));
    // The standard MD5 of "abc" and of the empty string pin down the upper- and lower-case hex
    // forms.
    QCOMPARE(AuthCheck::md5Upper(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    QCOMPARE(AuthCheck::md5Lower(QStringLiteral("")), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

// Each row changes one field of an otherwise valid auth block and names a part the error text must
// contain. The row with an empty key and an empty errorPart expects no error at all.
void TestDevServer::verifyTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // "<drop>" removes the key
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("sound") << QString() << QString() << QString();
    QTest::newRow("missing imei") << QStringLiteral("imei") << QStringLiteral("<drop>") << QStringLiteral("imei");
    QTest::newRow("wrong version") << QStringLiteral("ver") << QStringLiteral("1.0") << QStringLiteral("ver");
    QTest::newRow("stamp form") << QStringLiteral("time_stamp") << QStringLiteral("2026-12-13 10:30")
                                << QStringLiteral("time_stamp");
    // Has the right digit count but is not a real calendar time, so only the value is checked and
    // the form passes.
    QTest::newRow("stamp date") << QStringLiteral("time_stamp") << QStringLiteral("20261345103000")
                                << QStringLiteral("time_stamp");
    QTest::newRow("app key") << QStringLiteral("app_key") << QStringLiteral("000000") << QStringLiteral("app_key");
    // An unexpected key must be refused too. The expected error part is the code's own marker, not
    // the key name.
    QTest::newRow("extra key") << QStringLiteral("extra") << QStringLiteral("x") << QStringLiteral("9");
    QTest::newRow("crc") << QStringLiteral("crc") << QStringLiteral("00000000000000000000000000000000")
                         << QStringLiteral("crc");
}

void TestDevServer::verifyTable()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, errorPart);
    const QString info = QStringLiteral("{\n    \"a\": \"1\"\n}\n");
    // The crc is computed before the field is changed. A row that edits ver or app_key therefore
    // still carries a correct crc, and its error must come from that field alone.
    QJsonObject auth = authBlock(QString(), appConstantMd5(), info);
    if (value == QLatin1String("<drop>"))
        auth.remove(key);
    else if (!key.isEmpty())
        auth.insert(key, value);
    const QString error = m_env->server().authCheck().verify(auth, info);
    if (errorPart.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(errorPart), qPrintable(error));
}

void TestDevServer::acceptsFormulaRefusesWrongCrc()
{
    // The note holds +, &, =, #, a quote, CJK text and a trailing space, to show that query
    // encoding and decoding keep every byte.
    const QJsonObject info{{QStringLiteral("mobile"), QStringLiteral("13900000001")},
                           {QStringLiteral("note"), QStringLiteral("+&=#\"中文 ")}};
    const QString infoText = text(info);

    // Built by the formula: accepted, and the info arrives byte for byte.
    Reply r = get(QStringLiteral("user_login"), infoText, authBlock(QString(), appConstantMd5(), infoText));
    QCOMPARE(r.status, 200);
    CallRequest seen = m_env->server().lastRequest(QStringLiteral("user_login"));
    QVERIFY2(seen.authOk, qPrintable(seen.authError));
    QCOMPARE(seen.infoText, infoText);
    QCOMPARE(seen.info, info);
    QCOMPARE(seen.auth.value(QStringLiteral("imei")).toString(), kImei);

    // Logged in as a fixture user, signed with that user's digest.
    const QString digest = AuthCheck::md5Lower(QStringLiteral("lanhe123"));
    r = get(QStringLiteral("user_login"), infoText, authBlock(QStringLiteral("10001"), digest, infoText));
    QVERIFY(m_env->server().lastRequest(QStringLiteral("user_login")).authOk);

    // The crc of another text: refused, and recorded as refused.
    r = get(QStringLiteral("user_login"), infoText,
            authBlock(QString(), appConstantMd5(), infoText + QLatin1Char(' ')));
    // A refusal comes back with HTTP 200. The 401 appears only as errCode inside the envelope.
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json().value(QStringLiteral("errCode")).toString(), QStringLiteral("401"));
    seen = m_env->server().lastRequest(QStringLiteral("user_login"));
    QVERIFY(!seen.authOk);
    QVERIFY(seen.authError.contains(QStringLiteral("crc")));
    // Refused requests are recorded and counted as well: three requests were sent and three were
    // counted.
    QCOMPARE(m_env->server().requestCount(QStringLiteral("user_login")), 3);
}

void TestDevServer::loginByDigest()
{
    // The password travels as its lower-case MD5. The request itself is signed anonymously with
    // the app digest.
    auto login = [&](const QString &mobile, const QString &password) {
        const QString infoText = text({{QStringLiteral("mobile"), mobile},
                                       {QStringLiteral("password"), AuthCheck::md5Lower(password)}});
        return get(QStringLiteral("user_login"), infoText,
                   authBlock(QString(), appConstantMd5(), infoText)).json();
    };
    QJsonObject ok = login(QStringLiteral("13900000001"), QStringLiteral("lanhe123"));
    QCOMPARE(ok.value(QStringLiteral("errCode")).toString(), QStringLiteral("0"));
    QCOMPARE(ok.value(QStringLiteral("muserid")).toString(), QStringLiteral("10001"));
    QCOMPARE(ok.value(QStringLiteral("username")).toString(), QStringLiteral("林晓岚"));
    // A known mobile with the wrong password gives errCode 2, and an unknown mobile gives errCode
    // 1.
    QCOMPARE(login(QStringLiteral("13900000001"), QStringLiteral("wrong")).value(QStringLiteral("errCode")).toString(),
             QStringLiteral("2"));
    QCOMPARE(login(QStringLiteral("13000000000"), QStringLiteral("x")).value(QStringLiteral("errCode")).toString(),
             QStringLiteral("1"));
}

void TestDevServer::overrides()
{
    const QString infoText = QStringLiteral("{}");
    const QJsonObject auth = authBlock(QString(), appConstantMd5(), infoText);
    DevServer &server = m_env->server();

    // Each override below replaces the previous one for user_login. Each get sees only the most
    // recent override.
    server.replyWith(QStringLiteral("user_login"), DevServer::success(QStringLiteral("given")));
    QCOMPARE(get(QStringLiteral("user_login"), infoText, auth).json().value(QStringLiteral("resultData")).toString(),
             QStringLiteral("given"));

    server.refuse(QStringLiteral("user_login"), QStringLiteral("7"), QStringLiteral("不行"));
    QJsonObject refused = get(QStringLiteral("user_login"), infoText, auth).json();
    QCOMPARE(refused.value(QStringLiteral("errCode")).toString(), QStringLiteral("7"));
    QCOMPARE(refused.value(QStringLiteral("msg")).toString(), QStringLiteral("不行"));

    server.failWithStatus(QStringLiteral("user_login"), 500);
    QCOMPARE(get(QStringLiteral("user_login"), infoText, auth).status, 500);

    server.replyNotJson(QStringLiteral("user_login"));
    Reply notJson = get(QStringLiteral("user_login"), infoText, auth);
    QCOMPARE(notJson.status, 200);
    QVERIFY(QJsonDocument::fromJson(notJson.body).isNull());

    server.replyWithContentType(QStringLiteral("user_login"), "application/xml");
    QCOMPARE(get(QStringLiteral("user_login"), infoText, auth).contentType, QByteArray("application/xml"));

    // Too large, yet a well-formed success.
    server.replyOversize(QStringLiteral("user_login"), 300000);
    const Reply oversize = get(QStringLiteral("user_login"), infoText, auth);
    QCOMPARE(oversize.body.size(), 300000);
    QCOMPARE(oversize.json().value(QStringLiteral("errCode")).toString(), QStringLiteral("0"));

    // After clearing, an unknown call falls back to the default routing, which answers errCode
    // 404.
    server.clearOverrides();
    QCOMPARE(get(QStringLiteral("unknown_call"), infoText, auth).json().value(QStringLiteral("errCode")).toString(),
             QStringLiteral("404"));
}

void TestDevServer::hostileValues_data()
{
    QTest::addColumn<QString>("mode");
    // The text of every row of the reply, and what each rewritten one holds.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("holds");
    QTest::addColumn<int>("length");
    const QString plain = QStringLiteral("甲<乙>");
    // In long mode a rewritten value is the text repeated to exactly 100,000 UTF-16 units.
    QTest::newRow("long") << "long" << plain << QStringList{"甲<乙>甲<乙>"} << 100'000;
    // Characters JSON escapes take up to six bytes each as sent: the reply stays under the cap.
    const QString escaped
        = QStringLiteral("\"\\") + QChar(0x01) + QChar(0x1F) + QStringLiteral("甲");
    QTest::newRow("long, escaped")
        << "long" << escaped << QStringList{escaped + escaped} << 100'000;
    // A length of -1 skips the length check. The odd rewrite must hold the plain text together
    // with a bidi override, a NUL, a line separator, a combining mark, a joined emoji sequence and
    // a right-to-left script.
    QTest::newRow("odd") << "odd" << plain
                         << QStringList{"甲<乙>",
                                        QString(QChar(0x202E)),
                                        QString(QChar(0)),
                                        QString(QChar(0x2028)),
                                        QString(QChar(0x0301)),
                                        QStringLiteral("👨‍👩‍👧‍👦"),
                                        QStringLiteral("שלום")}
                         << -1;
    // Markup mode must add tags and also contain the HTML-escaped form of the original text.
    QTest::newRow("markup") << "markup" << plain
                            << QStringList{"<b ", "<img ", "<link ", "<script>", "甲&lt;乙&gt;"}
                            << -1;
}

void TestDevServer::hostileValues()
{
    QFETCH(QString, mode);
    QFETCH(QString, value);
    QFETCH(QStringList, holds);
    QFETCH(int, length);
    // An unknown mode name yields nothing, so this check fails before the dereference below.
    QVERIFY(Hostile::fromName(mode));
    const QString infoText = QStringLiteral("{}");
    const QJsonObject auth = authBlock(QString(), appConstantMd5(), infoText);
    DevServer &server = m_env->server();
    // A list longer than a reply may carry at 100,000 characters a text.
    QJsonArray rows;
    // 200 rows of 100,000 characters need at least 20,000,000 bytes, which is more than the
    // 8,388,608-byte cap. In long mode some rows must therefore keep their original value.
    for (int i = 0; i < 200; ++i)
        rows.append(QJsonObject{{"name", value}, {"count", i}});
    server.replyWith(QStringLiteral("user_login"), DevServer::success(rows));
    server.setHostileValues(*Hostile::fromName(mode));

    const Reply reply = get(QStringLiteral("user_login"), infoText, auth);
    // Within the client's cap, still a success.
    QVERIFY(reply.body.size() < 8 * 1024 * 1024);
    const QJsonObject envelope = reply.json();
    QCOMPARE(envelope.value("errCode").toString(), QStringLiteral("0"));
    const QJsonArray got = envelope.value("resultData").toArray();
    QCOMPARE(got.size(), rows.size());
    const QString msg = envelope.value("msg").toString();
    // The message is rewritten as well: it differs from the plain text but still contains it.
    QVERIFY(msg != QStringLiteral("成功") && msg.contains(QStringLiteral("成功")));
    int rewritten = 0;
    for (int i = 0; i < got.size(); ++i) {
        const QJsonObject row = got.at(i).toObject();
        // QJsonObject sorts its keys, so this shows that the rewrite added or dropped no field in
        // any row.
        QCOMPARE(row.keys(), (QStringList{"count", "name"}));
        QCOMPARE(row.value("count").toInt(), i);
        const QString name = row.value("name").toString();
        // Rows left untouched are skipped. Only rows whose name was rewritten must meet the row's
        // expectations.
        if (name == value)
            continue;
        ++rewritten;
        for (const QString &part : holds)
            QVERIFY2(name.contains(part), qPrintable(part));
        if (length > 0)
            QCOMPARE(name.size(), length);
    }
    // Every one but where a long list would pass the cap.
    QVERIFY(rewritten > 10);
    // Every row is rewritten in every mode except long, where the cap leaves some rows unchanged.
    QCOMPARE(rewritten == rows.size(), mode != QLatin1String("long"));

    // With hostile values turned off, the same call returns the override exactly as set.
    server.setHostileValues(HostileValues::None);
    QCOMPARE(get(QStringLiteral("user_login"), infoText, auth).json(), DevServer::success(rows));
}

void TestDevServer::heldRepliesGoToTheirOwnRequests()
{
    DevServer &server = m_env->server();
    // Requests to user_login are now kept unanswered until they are released. Other calls are not
    // held.
    server.hold(QStringLiteral("user_login"));
    auto login = [&](const QString &mobile, const QString &password) {
        const QString infoText
            = text({{QStringLiteral("mobile"), mobile},
                    {QStringLiteral("password"), AuthCheck::md5Lower(password)}});
        return send(QStringLiteral("user_login"),
                    infoText,
                    authBlock(QString(), appConstantMd5(), infoText));
    };
    QNetworkReply *wrongPassword = login(QStringLiteral("13900000001"), QStringLiteral("wrong"));
    QNetworkReply *unknown = login(QStringLiteral("13000000000"), QStringLiteral("x"));
    // Until both are held, or one is answered at once.
    DevServerTesting::waitUntil([&] {
        return server.heldCount(QStringLiteral("user_login")) == 2 || wrongPassword->isFinished()
               || unknown->isFinished();
    });
    QCOMPARE(server.heldCount(QStringLiteral("user_login")), 2);
    QCOMPARE(server.heldCount(QStringLiteral("user_register")), 0);

    // Another call is answered meanwhile.
    const QJsonObject auth = authBlock(QString(), appConstantMd5(), QStringLiteral("{}"));
    // unknown_call answers with HTTP 200 and its error only in the envelope, even while user_login
    // replies are held.
    QCOMPARE(get(QStringLiteral("unknown_call"), QStringLiteral("{}"), auth).status, 200);
    QVERIFY(!wrongPassword->isFinished());
    QVERIFY(!unknown->isFinished());

    // Releasing answers every held request at once. The counter drops to zero before any reply is
    // read.
    server.release(QStringLiteral("user_login"));
    QCOMPARE(server.heldCount(QStringLiteral("user_login")), 0);
    // The two expected errCodes differ (2 for a wrong password, 1 for an unknown mobile), which
    // shows each answer went to its own request and not to the other.
    QCOMPARE(wait(wrongPassword).json().value(QStringLiteral("errCode")).toString(),
             QStringLiteral("2"));
    QCOMPARE(wait(unknown).json().value(QStringLiteral("errCode")).toString(), QStringLiteral("1"));
}

void TestDevServer::multipartUpload()
{
    const QString infoText = text({{QStringLiteral("userId"), QStringLiteral("10001")}});
    const QJsonObject auth = authBlock(QString(), appConstantMd5(), infoText);
    // Parented to the reply below, so the form lives as long as the upload and is deleted together
    // with the reply in wait.
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto field = [&](const QString &name, const QByteArray &value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value);
        multi->append(part);
    };
    field(QStringLiteral("info"), infoText.toUtf8());
    field(QStringLiteral("auth"), text(auth).toUtf8());
    field(QStringLiteral("CPHM"), "岚A12345");
    QHttpPart photo;
    photo.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
    photo.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"file\"; filename=\"a.png\""));
    // The file body contains a CRLF and a boundary-like line, so a parser that split on any "--"
    // line would cut the file short. All 14 bytes must come back unchanged.
    photo.setBody(QByteArray("\xff\xd8\r\n--fake\r\n\xff\xd9", 14));
    multi->append(photo);

    QUrl url = m_env->server().baseUrl();
    url.setPath(QStringLiteral("/zor/app/move_upload"));
    QNetworkReply *reply = m_nam.post(QNetworkRequest(url), multi);
    multi->setParent(reply);
    // The department's server answers uploads as an HTML page that holds the JSON envelope.
    const Reply answer = wait(reply);
    // The upload reply is labelled text/html, yet json() must still parse it as the envelope.
    QCOMPARE(answer.contentType, QByteArray("text/html"));
    QCOMPARE(answer.json().value(QStringLiteral("errCode")).toString(), QStringLiteral("404"));

    const CallRequest seen = m_env->server().lastRequest(QStringLiteral("move_upload"));
    QCOMPARE(seen.method, QByteArray("POST"));
    // Authentication for a multipart POST is read from the info and auth form fields rather than
    // from the query.
    QVERIFY2(seen.authOk, qPrintable(seen.authError));
    QCOMPARE(seen.infoText, infoText);
    QCOMPARE(QString::fromUtf8(seen.fields.value(QStringLiteral("CPHM"))),
             QStringLiteral("岚A12345"));
    // Only the part with a filename counts as a file. The plain CPHM part lands in fields instead.
    QCOMPARE(seen.files.size(), 1);
    QCOMPARE(seen.files.first().field, QStringLiteral("file"));
    QCOMPARE(seen.files.first().fileName, QStringLiteral("a.png"));
    QCOMPARE(seen.files.first().contentType, QByteArray("image/png"));
    QCOMPARE(seen.files.first().data, QByteArray("\xff\xd8\r\n--fake\r\n\xff\xd9", 14));
    // Its GET calls stay JSON.
    QCOMPARE(get(QStringLiteral("move_upload"), infoText, auth).contentType,
             QByteArray("application/json"));
}

void TestDevServer::parseMultipartEdges()
{
    QList<MultipartPart> parts;
    // A content type without a boundary parameter is refused.
    QVERIFY(!parseMultipart("multipart/form-data", "x", &parts));
    // A body with an opening delimiter but no closing delimiter is refused.
    QVERIFY(!parseMultipart("multipart/form-data; boundary=b", "--b\r\nno end", &parts));
    // A quoted boundary is accepted. The CRLF before the closing delimiter belongs to the
    // delimiter, so the data is just "v".
    QVERIFY(parseMultipart("multipart/form-data; boundary=\"b\"",
                           "--b\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n--b--\r\n",
                           &parts));
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts.first().name, QStringLiteral("k"));
    QCOMPARE(parts.first().data, QByteArray("v"));
}

namespace {
// Log lines captured while keepConsoleLine is installed, each stored as "category: message".
QStringList g_console;
void keepConsoleLine(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    g_console << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
}
} // namespace

void TestDevServer::smsCodesAreShownOnTheConsole()
{
    // The user of the local service reads the code there, as from a phone.
    const QString mobile = QStringLiteral("13700000009");
    const QString infoText = text({{QStringLiteral("mobile"), mobile}});
    g_console.clear();
    // Installed only around the request. The in-process server logs on this thread during get, and
    // the earlier handler is restored right after.
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    const Reply reply = get(QStringLiteral("msg_selectCaptcha"),
                            infoText,
                            authBlock(QString(), appConstantMd5(), infoText));
    qInstallMessageHandler(previous);
    QCOMPARE(reply.json().value(QStringLiteral("errCode")).toString(), QStringLiteral("0"));
    // The code the server issued for this mobile must have six characters and appear in exactly
    // one sms-category line, together with the mobile.
    const QString code = AccountService::issuedCaptcha(m_env->server(), mobile);
    QCOMPARE(code.size(), 6);
    const QStringList sms = g_console.filter(QStringLiteral("zor.devserver.sms: "));
    QCOMPARE(sms.size(), 1);
    QVERIFY2(sms.first().contains(mobile) && sms.first().contains(code), qPrintable(sms.first()));
}

void TestDevServer::recordedTrackDrivesThroughTheCapital()
{
    // The position a machine without a positioning service is given: a drive through the
    // capital's streets, starting parked at the city bureau, one fix every few seconds.
    QString error;
    // Loaded from the resource bundled with the service, the same track that
    // ReplayLocationProvider plays.
    const QList<TrackPoint> track = ReplayLocationProvider::loadTrack(
        QStringLiteral(":/devserver/fixtures/location_track.json"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(track.size() > 100);
    QCOMPARE(track.first().atMs, 0);
    // The first fix comes at time zero and lies within 20 metres of the given starting point.
    QVERIFY(metersBetweenCoordinates(track.first().fix.coordinate, {25.8012, 123.4008}) < 20);
    // The track must last at least ten minutes, which is 600,000 ms.
    QVERIFY(track.last().atMs >= 10 * 60 * 1000);
    for (int i = 0; i < track.size(); ++i) {
        const TrackPoint &p = track.at(i);
        QVERIFY(p.error.isEmpty());
        QVERIFY(p.fix.coordinate.isValid());
        // Every fix must be valid and lie within 3 km of the given centre point.
        QVERIFY(metersBetweenCoordinates(p.fix.coordinate, {25.800, 123.400}) < 3000);
        if (i > 0)
            QVERIFY(p.atMs > track.at(i - 1).atMs && p.atMs - track.at(i - 1).atMs <= 10000);
    }
}

ZOR_TEST_MAIN(TestDevServer)
#include "tst_devserver.moc"
