#pragma once

#include "authcheck.h"
#include "fixtures.h"
#include "hostilevalues.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

// One file part of a multipart upload.
struct UploadedFile
{
    QString field;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// A service call as the server understood it.
struct CallRequest
{
    QString call;      // "user_login" for /zor/app/user_login
    QByteArray method; // "GET" or "POST"
    QString infoText;  // exactly as received
    QJsonObject info;
    QJsonObject auth;
    bool authOk = false;
    QString authError;
    QMap<QString, QByteArray> fields; // multipart fields besides info and auth
    QList<UploadedFile> files;
    QDateTime received;
};

// What the server sends back.
struct CallReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    // Where the connection is closed, the rest of the declared body unsent; -1 sends it all.
    qsizetype cutAfter = -1;

    static CallReply json(const QJsonObject &object);
};

// A request to one of the service's other addresses (the map tiles, the map search service).
struct RouteRequest
{
    QString path;
    QUrlQuery query;
};

// A per-test replacement of a call's normal answer.
struct Override
{
    enum Kind {
        Reply,       // send `reply` as the envelope
        Refuse,      // errCode `code` with `msg`
        HttpStatus,  // an HTTP error status with a JSON body
        NotJson,     // status 200, a body that is not JSON
        ContentType, // the normal answer under another content type
        CutBody,     // the normal answer, the connection closed half-way through its body
        Oversize,    // a JSON envelope of `size` bytes (over the client's size cap)
        JsonArray,   // status 200, a JSON array instead of the envelope
    };
    Kind kind = Reply;
    QJsonObject reply;
    QString code;
    QString msg;
    int status = 500;
    QByteArray contentType;
    qsizetype size = 0;
};

// The local department service: answers the client's "app/" calls from fixture data and
// checks every request's authentication block.
class DevServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QJsonObject(const CallRequest &request, DevServer &server)>;
    using RouteHandler = std::function<CallReply(const RouteRequest &request, DevServer &server)>;

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on loopback; port 0 picks a free one. Returns false with `error` set otherwise.
    bool listen(quint16 port = 0, QString *error = nullptr);
    quint16 port() const { return m_port; }
    // The department server's address: the client appends "/zor/app/<call>".
    QUrl baseUrl() const;

    Fixtures &fixtures() { return m_fixtures; }
    AuthCheck authCheck() const;

    // Handlers for the calls; feature code registers its own.
    void addHandler(const QString &call, Handler handler);
    // The replies of `call` come as "text/html", whatever its method (uploads always do).
    void answerAsHtml(const QString &call) { m_htmlCalls.insert(call); }
    bool hasHandler(const QString &call) const { return m_handlers.contains(call); }

    // Answers requests to `path` (or to any path below it, when it ends in "/") with `handler`.
    // They are recorded, held and overridden under the name `call` like the "app/" calls,
    // with their query items as the request's `info`; they carry no authentication block.
    void addRoute(const QString &path, const QString &call, RouteHandler handler);

    // Static files (the reference database, images) under /zor/files/<name>.
    void addFile(const QString &name, const QByteArray &data, const QByteArray &contentType);

    void setOverride(const QString &call, const Override &override);
    void replyWith(const QString &call, const QJsonObject &envelope);
    void refuse(const QString &call, const QString &code, const QString &msg);
    void failWithStatus(const QString &call, int status);
    void replyNotJson(const QString &call);
    void replyWithContentType(const QString &call, const QByteArray &contentType);
    void closeMidBody(const QString &call);
    void replyOversize(const QString &call, qsizetype bytes);
    void replyJsonArray(const QString &call);
    void clearOverrides();

    // Every reply's texts rewritten as `mode` has them (None: the fixtures' own), overrides'
    // envelopes included.
    void setHostileValues(HostileValues mode) { m_hostile = mode; }
    HostileValues hostileValues() const { return m_hostile; }

    // Replies to `call` wait from now on until release(call). Each request is still handled
    // and recorded when it arrives; only its reply is held, so a test decides when the client
    // gets it (and a client time-out on the manual clock can fire first).
    void hold(const QString &call);
    // Sends the held replies of `call` in the order their requests came, and stops holding
    // it. A reply whose client has given up (aborted, timed out) is dropped.
    void release(const QString &call);
    // Sends the held reply of `call` whose request came first; the others wait, and `call`
    // stays held. (Replies sent together may reach the client in either order: it reads them
    // on connections of their own.)
    void releaseFirst(const QString &call);
    // Requests of `call` whose reply is held now and whose client still waits for it.
    int heldCount(const QString &call) const;

    QList<CallRequest> requests() const { return m_requests; }
    // The last request of a call, or an empty one.
    CallRequest lastRequest(const QString &call) const;
    int requestCount(const QString &call) const;
    void clearRequests() { m_requests.clear(); }

    // Envelope helpers for handlers.
    static QJsonObject success(const QJsonValue &resultData = QJsonValue());
    static QJsonObject refusal(const QString &code, const QString &msg);

Q_SIGNALS:
    void requestReceived(const QString &call);

private:
    struct HeldReply
    {
        QString call;
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        CallReply reply;

        // Whether the client still waits for it (it has not aborted or timed out).
        bool isWaiting() const;
    };

    struct Route
    {
        QString path;
        QString call;
        RouteHandler handler;
    };

    void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    static void send(QHttpServerResponder &responder, const CallReply &reply);
    // The override of the call if a test set one, else `normal`.
    CallReply answer(const CallRequest &call, const std::function<CallReply()> &normal);
    CallReply answerCall(const CallRequest &call);
    CallReply envelope(const CallRequest &call, const QJsonObject &object) const;
    // Records the call and sends (or holds) its reply; `logged` writes it to the service's log.
    void respond(const CallRequest &call,
                 const CallReply &reply,
                 QHttpServerResponder &&responder,
                 bool logged);
    const Route *routeFor(const QString &path) const;

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    Fixtures m_fixtures;
    QHash<QString, Handler> m_handlers;
    QList<Route> m_routes;
    QHash<QString, Override> m_overrides;
    QHash<QString, QPair<QByteArray, QByteArray>> m_files;
    QList<CallRequest> m_requests;
    QSet<QString> m_holding;
    QSet<QString> m_htmlCalls;
    HostileValues m_hostile = HostileValues::None;
    // After m_server, so held replies go while the server's sockets still exist.
    QList<HeldReply> m_held;
};
