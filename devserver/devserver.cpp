/*
 * Serves the client's calls on loopback. Every request reaches handle, which serves stored files
 * by name and passes routed paths to their route handlers. Any other call becomes a CallRequest,
 * with info and auth taken from multipart parts on POST or from the query on GET. answer applies
 * any override for the call before the normal handler, and envelope wraps the JSON and picks its
 * content type. respond records the request, emits requestReceived, and either sends the reply or
 * parks it while the call is held, until release or releaseFirst sends it.
 */
#include "devserver.h"

#include "handlerreplies.h"
#include "handlers.h"
#include "multipart.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDevServer, "zor.devserver", QtInfoMsg)

namespace {
const QString kCallPrefix = QStringLiteral("/zor/app/");
const QString kFilePrefix = QStringLiteral("/zor/files/");

// Text that is not a JSON object gives an empty object, so a malformed auth block reaches verify
// empty and is refused for lacking its keys.
QJsonObject parseObject(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}
} // namespace

CallReply CallReply::json(const QJsonObject &object)
{
    CallReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

DevServer::DevServer(QObject *parent)
    : QObject(parent)
    , m_server(std::make_unique<QHttpServer>())
{
    // QHttpServer calls the missing handler for any request no route of its own matches; here that
    // hands everything to handle.
    m_server->setMissingHandler(
        [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
            handle(request, std::move(responder));
        });
    registerAllHandlers(*this);
}

DevServer::~DevServer() = default;

bool DevServer::listen(quint16 port, QString *error)
{
    // listen returns the bound port, or 0 on failure. For a requested port of 0 the system picks
    // one, and baseUrl reports the port actually bound.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    if (m_port == 0) {
        if (error)
            *error = QStringLiteral("cannot listen on 127.0.0.1:%1 (port in use?)").arg(port);
        return false;
    }
    return true;
}

QUrl DevServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

AuthCheck DevServer::authCheck() const
{
    AuthCheck check;
    check.appKey = Handlers::clientDefault(QStringLiteral("envelope/appKey"));
    // Built afresh for every request, so digests the fixtures gain later count at once. The MD5 of
    // the client's application constant is passed as the digest used before any login.
    check.digests = m_fixtures.signingDigests(
        AuthCheck::md5Upper(Handlers::clientDefault(QStringLiteral("envelope/appConstant"))));
    return check;
}

void DevServer::addHandler(const QString &call, Handler handler)
{
    // insert replaces, so a second handler for the same call wins.
    m_handlers.insert(call, std::move(handler));
}

void DevServer::addRoute(const QString &path, const QString &call, RouteHandler handler)
{
    m_routes.append({path, call, std::move(handler)});
}

const DevServer::Route *DevServer::routeFor(const QString &path) const
{
    for (const Route &route : m_routes) {
        // A route path ending in a slash covers everything beneath it, so /tiles/ matches
        // /tiles/3/4.png; without the slash only the exact path matches. Routes are tried in the
        // order they were added, and the first match is used.
        const bool below = route.path.endsWith(QLatin1Char('/')) && path.startsWith(route.path);
        if (below || path == route.path)
            return &route;
    }
    return nullptr;
}

void DevServer::addFile(const QString &name, const QByteArray &data, const QByteArray &contentType)
{
    m_files.insert(name, {data, contentType});
}

void DevServer::setOverride(const QString &call, const Override &override)
{
    // One override per call: a later one replaces an earlier one of any kind, and it stays until
    // clearOverrides.
    m_overrides.insert(call, override);
}

void DevServer::replyWith(const QString &call, const QJsonObject &envelope)
{
    Override o;
    o.kind = Override::Reply;
    o.reply = envelope;
    setOverride(call, o);
}

void DevServer::refuse(const QString &call, const QString &code, const QString &msg)
{
    Override o;
    o.kind = Override::Refuse;
    o.code = code;
    o.msg = msg;
    setOverride(call, o);
}

void DevServer::failWithStatus(const QString &call, int status)
{
    Override o;
    o.kind = Override::HttpStatus;
    o.status = status;
    setOverride(call, o);
}

void DevServer::replyNotJson(const QString &call)
{
    Override o;
    o.kind = Override::NotJson;
    setOverride(call, o);
}

void DevServer::replyWithContentType(const QString &call, const QByteArray &contentType)
{
    Override o;
    o.kind = Override::ContentType;
    o.contentType = contentType;
    setOverride(call, o);
}

void DevServer::closeMidBody(const QString &call)
{
    Override o;
    o.kind = Override::CutBody;
    setOverride(call, o);
}

void DevServer::replyOversize(const QString &call, qsizetype bytes)
{
    Override o;
    o.kind = Override::Oversize;
    o.size = bytes;
    setOverride(call, o);
}

void DevServer::replyJsonArray(const QString &call)
{
    Override o;
    o.kind = Override::JsonArray;
    setOverride(call, o);
}

void DevServer::clearOverrides()
{
    m_overrides.clear();
}

void DevServer::hold(const QString &call)
{
    m_holding.insert(call);
}

void DevServer::release(const QString &call)
{
    m_holding.remove(call);
    QList<HeldReply> due;
    // Every held reply for the call is removed, including those whose client has gone. Only the
    // ones still connected are then sent, in arrival order. Removing the call from m_holding first
    // lets later requests go straight through.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->call == call) {
            due.append(std::move(*it));
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (const HeldReply &held : std::as_const(due)) {
        if (!held.isWaiting())
            continue;
        send(*held.responder, held.reply);
    }
}

void DevServer::releaseFirst(const QString &call)
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        // Disconnected entries are skipped but not removed. heldCount ignores them, and a later
        // release of the call discards them.
        if (it->call != call || !it->isWaiting())
            continue;
        const HeldReply held = std::move(*it);
        m_held.erase(it);
        send(*held.responder, held.reply);
        return;
    }
}

void DevServer::send(QHttpServerResponder &responder, const CallReply &reply)
{
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    // A negative cutAfter means the whole body is written normally.
    if (reply.cutAfter < 0) {
        responder.write(reply.body, reply.contentType, status);
        return;
    }
    // Declares the whole body, sends its first part, then hangs up.
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeBody(reply.body.left(reply.cutAfter));
    if (QTcpSocket *socket = responder.socket())
        socket->disconnectFromHost();
}

bool DevServer::HeldReply::isWaiting() const
{
    // A held reply is worth sending only while its socket is connected; a null socket counts as
    // gone.
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

int DevServer::heldCount(const QString &call) const
{
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [&call](const HeldReply &held) {
        return held.call == call && held.isWaiting();
    }));
}

CallRequest DevServer::lastRequest(const QString &call) const
{
    // Searched newest first, so the latest request for the call wins. With none, a default
    // CallRequest is returned.
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (it->call == call)
            return *it;
    }
    return {};
}

int DevServer::requestCount(const QString &call) const
{
    int n = 0;
    for (const CallRequest &r : m_requests)
        n += r.call == call ? 1 : 0;
    return n;
}

QJsonObject DevServer::success(const QJsonValue &resultData)
{
    QJsonObject o{{QStringLiteral("errCode"), QStringLiteral("0")},
                  {QStringLiteral("msg"), QStringLiteral("成功")}};
    // Undefined or null result data leaves resultData out of the envelope instead of writing null.
    if (!resultData.isUndefined() && !resultData.isNull())
        o.insert(QStringLiteral("resultData"), resultData);
    return o;
}

QJsonObject DevServer::refusal(const QString &code, const QString &msg)
{
    return {{QStringLiteral("errCode"), code}, {QStringLiteral("msg"), msg}};
}

void DevServer::handle(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const QString path = request.url().path();
    if (path.startsWith(kFilePrefix)) {
        // For /zor/files/a.png the lookup key is "a.png". A name not stored gets a 404.
        const auto it = m_files.constFind(path.mid(kFilePrefix.size()));
        if (it == m_files.constEnd()) {
            responder.write(QHttpServerResponder::StatusCode::NotFound);
            return;
        }
        responder.write(it->first, it->second);
        return;
    }
    if (const Route *route = routeFor(path)) {
        CallRequest call;
        call.call = route->call;
        // Any method other than POST is recorded as GET.
        call.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET";
        call.received = QDateTime::currentDateTime();
        const QUrlQuery query = request.query();
        // For routes, infoText is the fully decoded query text, and each query item becomes a key
        // in info; a repeated name keeps its last value.
        call.infoText = query.toString(QUrl::FullyDecoded);
        const auto items = query.queryItems(QUrl::FullyDecoded);
        for (const auto &[name, value] : items)
            call.info.insert(name, value);
        // These services check their own key, not the department's authentication block.
        call.authOk = true;
        const RouteRequest routeRequest{path, query};
        const CallReply reply = answer(call, [&] { return route->handler(routeRequest, *this); });
        respond(call, reply, std::move(responder), false);
        return;
    }
    if (!path.startsWith(kCallPrefix)) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return;
    }

    CallRequest call;
    call.call = path.mid(kCallPrefix.size());
    call.received = QDateTime::currentDateTime();
    QString authText;
    if (request.method() == QHttpServerRequest::Method::Post) {
        call.method = "POST";
        QList<MultipartPart> parts;
        // Parts with a file name become uploads, and the info and auth parts are read as UTF-8
        // text. Every other part lands in fields under its name.
        parseMultipart(request.value("Content-Type"), request.body(), &parts);
        for (const MultipartPart &part : std::as_const(parts)) {
            if (!part.fileName.isEmpty())
                call.files.append({part.name, part.fileName, part.contentType, part.data});
            else if (part.name == QLatin1String("info"))
                call.infoText = QString::fromUtf8(part.data);
            else if (part.name == QLatin1String("auth"))
                authText = QString::fromUtf8(part.data);
            else
                call.fields.insert(part.name, part.data);
        }
    } else {
        call.method = "GET";
        const QUrlQuery query = request.query();
        call.infoText = query.queryItemValue(QStringLiteral("info"), QUrl::FullyDecoded);
        authText = query.queryItemValue(QStringLiteral("auth"), QUrl::FullyDecoded);
    }
    call.info = parseObject(call.infoText);
    call.auth = parseObject(authText);
    // The crc is checked over infoText exactly as received, not over the parsed object. A call
    // that fails the check still goes through answer, so an override answers it anyway; only
    // answerCall refuses it with 401.
    call.authError = authCheck().verify(call.auth, call.infoText);
    call.authOk = call.authError.isEmpty();

    const CallReply reply = answer(call, [&] { return answerCall(call); });
    respond(call, reply, std::move(responder), true);
}

void DevServer::respond(const CallRequest &call,
                        const CallReply &reply,
                        QHttpServerResponder &&responder,
                        bool logged)
{
    // Every request is recorded, held or not, before requestReceived is emitted, so a slot that
    // reads lastRequest or requestCount already sees it.
    m_requests.append(call);
    if (logged) {
        qCInfo(lcDevServer) << call.method << call.call << "status" << reply.status
                            << (call.authOk ? "auth ok" : "auth refused");
    } else {
        // Maps ask for tiles by the dozen: those lines only when asked for.
        qCDebug(lcDevServer) << call.method << call.call << "status" << reply.status;
    }
    Q_EMIT requestReceived(call.call);

    if (m_holding.contains(call.call)) {
        // The socket is read before the responder is moved into shared ownership, and it is kept
        // so isWaiting can tell later whether the client is still there.
        QTcpSocket *socket = responder.socket();
        m_held.append({call.call,
                       std::make_shared<QHttpServerResponder>(std::move(responder)),
                       socket,
                       reply});
        return;
    }
    send(responder, reply);
}

// The department's server answers multipart uploads, and the calls made to answer as they
// do, as an HTML page whose body is the JSON envelope; its other calls as JSON.
CallReply DevServer::envelope(const CallRequest &call, const QJsonObject &object) const
{
    // The hostile rewrite applies to every enveloped reply, including refusals and overrides'
    // replies, in whatever mode m_hostile holds.
    CallReply r = CallReply::json(Hostile::rewritten(m_hostile, object));
    if (call.method == "POST" || m_htmlCalls.contains(call.call))
        r.contentType = "text/html";
    return r;
}

CallReply DevServer::answerCall(const CallRequest &call)
{
    // Auth is checked before the handler lookup, so an unknown call with bad auth gets 401 rather
    // than 404.
    if (!call.authOk)
        return envelope(call, refusal(QStringLiteral("401"), QStringLiteral("身份校验失败")));
    const auto handler = m_handlers.constFind(call.call);
    if (handler == m_handlers.constEnd())
        return envelope(call, refusal(QStringLiteral("404"), QStringLiteral("未知的服务")));
    return envelope(call, (*handler)(call, *this));
}

CallReply DevServer::answer(const CallRequest &call, const std::function<CallReply()> &normal)
{
    const auto overrideIt = m_overrides.constFind(call.call);
    const Override *override = overrideIt == m_overrides.constEnd() ? nullptr : &*overrideIt;

    if (!override)
        return normal();
    switch (override->kind) {
    case Override::Reply:
        return envelope(call, override->reply);
    case Override::Refuse:
        return envelope(call, refusal(override->code, override->msg));
    case Override::HttpStatus: {
        // The body is a 500 refusal envelope, but the HTTP status is the one the override names.
        CallReply r = envelope(call, refusal(QStringLiteral("500"), QStringLiteral("服务器错误")));
        r.status = override->status;
        return r;
    }
    case Override::NotJson: {
        CallReply r;
        r.contentType = "text/html";
        // This body bypasses envelope, so neither the hostile rewrite nor JSON applies to it.
        r.body = "<html><body>Service temporarily unavailable</body></html>";
        return r;
    }
    case Override::ContentType: {
        // The normal reply's body is kept, and only its content type is replaced.
        CallReply r = normal();
        r.contentType = override->contentType;
        return r;
    }
    case Override::CutBody: {
        CallReply r = normal();
        // Half the body, rounded down: a 101-byte body sends 50 bytes.
        r.cutAfter = r.body.size() / 2;
        return r;
    }
    case Override::Oversize: {
        // A well-formed success envelope, only too large: padded as bytes, since turning
        // megabytes of text into JSON would cost the test seconds under the sanitizers.
        CallReply r = envelope(call, success());
        // The envelope's closing brace is dropped, a padding string of x's is added, and the
        // string and object are closed again. For a requested 1,000,000 bytes, the run of x's is
        // 1,000,000 minus the prefix and the two closing bytes, so the body is exactly 1,000,000
        // bytes. A size smaller than the envelope gets no padding, and the body is then longer
        // than asked.
        const QByteArray tail = "\"}";
        QByteArray body = r.body.chopped(1) + ",\"padding\":\"";
        body += QByteArray(std::max<qsizetype>(0, override->size - body.size() - tail.size()), 'x');
        r.body = body + tail;
        return r;
    }
    case Override::JsonArray: {
        CallReply r = envelope(call, success());
        // The success envelope becomes the sole element of a JSON array.
        r.body = "[" + r.body + "]";
        return r;
    }
    }
    // Reached only for a kind value outside the enumerators handled above.
    return normal();
}
