/*
 * Sends the service's GET and multipart POST requests through the current Environment's network
 * manager and turns each finished transfer into either a decoded JSON object or a ServiceError.
 * The options come from the configuration: a base address ending in /zor/, a timeout in
 * milliseconds and the content types a reply may declare. get, getUrl and post each build a
 * request and pass the reply to track. track sets BoundedGet's limits, maps its result through
 * errorOf, logs the outcome without personal values and hands the object, neutralised where
 * needed, to the success handler. A client made by createForOneRequest is parented to its reply
 * and goes with it.
 */
#include "serviceclient.h"

#include "corelog.h"
#include "startup.h"

#include "platform/net/boundedget.h"
#include "platform/system/environment.h"
#include "platform/ui/displaytext.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>
#include <optional>

namespace {

// These are the types a reply may declare in the shared options, text/plain and text/html among
// them; htmlOptions narrows the list to text/html alone.
const QStringList kJsonTypes{QStringLiteral("application/json"),
                             QStringLiteral("text/json"),
                             QStringLiteral("text/javascript"),
                             QStringLiteral("text/plain"),
                             QStringLiteral("text/html"),
                             QStringLiteral("application/text")};

// A reply's shape for the debug log: its keys and lists as they are, every text and number
// replaced by its kind and length. Which keys hold personal data is the server's choice (a
// mobile, an ID or licence number, a position may come under any name), so no value is kept
// but the top level's errCode.
QJsonValue redacted(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), redacted(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(redacted(v));
        return out;
    }
    // Only the length survives, so {"name":"abc"} is logged as {"name":"<text 3>"}.
    if (value.isString())
        return QStringLiteral("<text %1>").arg(value.toString().size());
    if (value.isDouble())
        return QStringLiteral("<number>");
    // Booleans and nulls fall through unchanged.
    return value;
}

QJsonObject redactedReply(const QJsonObject &reply)
{
    QJsonObject out = redacted(reply).toObject();
    const QJsonValue code = reply.value(QStringLiteral("errCode"));
    // The errCode that redacted replaced is restored only when it is a text of at most 8
    // characters: "0" comes back as "0", a numeric code stays "<number>", and a longer text stays
    // "<text n>".
    if (code.isString() && code.toString().size() <= 8)
        out.insert(QStringLiteral("errCode"), code);
    return out;
}

// What a finished transfer means for a service call: no error and the reply's object in
// `object`, or why there is no usable reply.
std::optional<ServiceError> errorOf(const BoundedGet::Result &r, QJsonObject *object)
{
    using Outcome = BoundedGet::Outcome;
    ServiceError error;
    // The detail is set before the switch, so every error returned below carries the transfer's
    // own explanation.
    error.detail = r.detail;
    switch (r.outcome) {
    case Outcome::TimedOut:
        error.kind = ServiceError::TimedOut;
        return error;
    case Outcome::TooLarge:
        error.kind = ServiceError::TooLarge;
        return error;
    case Outcome::HttpError:
        error.kind = ServiceError::HttpStatus;
        error.httpStatus = r.httpStatus;
        return error;
    case Outcome::WrongType:
        error.kind = ServiceError::ContentType;
        return error;
    case Outcome::Cancelled:
        error.kind = ServiceError::Cancelled;
        return error;
    case Outcome::NetworkError:
        // Only a TLS handshake failure and a transport timeout get kinds of their own; every other
        // network error counts as NoConnection.
        switch (r.networkError) {
        case QNetworkReply::SslHandshakeFailedError:
            error.kind = ServiceError::Tls;
            break;
        case QNetworkReply::TimeoutError:
            // This maps to the same kind as BoundedGet's own timeout, so a call asking for the
            // timeout text shows it in both cases.
            error.kind = ServiceError::TimedOut;
            break;
        default:
            error.kind = ServiceError::NoConnection;
            break;
        }
        return error;
    case Outcome::Success:
        break;
    }
    // Only a successful transfer gets here. Its body must parse as JSON and be an object, so a
    // top-level list or number yields NotAnObject, and object is written only when no error is
    // returned.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error.kind = ServiceError::NotJson;
        return error;
    }
    if (!doc.isObject()) {
        error.kind = ServiceError::NotAnObject;
        return error;
    }
    *object = doc.object();
    return std::nullopt;
}

} // namespace

ServiceClient &ServiceClient::sharedClient()
{
    return Environment::current().kit<ServiceClient>();
}

std::unique_ptr<ServiceClient> ServiceClient::createDefault(Environment &environment)
{
    return std::make_unique<ServiceClient>(sharedOptions(environment));
}

namespace {
QUrl baseUrlOf(const Config &config)
{
    // Trailing slashes are dropped before "/zor/" is added, so "base//" and "base" both give
    // "base/zor/". The final slash lets urlForPath resolve paths under /zor/ rather than replace
    // its last segment.
    QString base = config.string(ConfigKey::serverBaseUrl);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/zor/"));
}
} // namespace

QUrl ServiceClient::serviceBaseUrl()
{
    return baseUrlOf(Environment::current().config());
}

ServiceClient::Options ServiceClient::sharedOptions()
{
    return sharedOptions(Environment::current());
}

ServiceClient::Options ServiceClient::sharedOptions(const Environment &environment)
{
    const Config &config = environment.config();
    Options o;
    o.baseUrl = baseUrlOf(config);
    // A missing or non-positive timeout falls back to 15 seconds: 0 or -5 gives 15000 ms, and 30
    // gives 30000 ms.
    const int seconds = config.integer(ConfigKey::serverTimeout, 15);
    o.timeoutMs = (seconds > 0 ? seconds : 15) * 1000;
    o.acceptedContentTypes = kJsonTypes;
    return o;
}

QStringList ServiceClient::jsonContentTypes()
{
    return kJsonTypes;
}

ServiceClient::Options ServiceClient::htmlOptions()
{
    // The base and timeout are the shared ones; only the accepted type changes, so a reply
    // declared as JSON fails the content-type check here.
    Options o = sharedOptions();
    o.acceptedContentTypes = {QStringLiteral("text/html")};
    return o;
}

QString ServiceClient::encodeQuery(const QueryItems &items)
{
    QByteArray out;
    for (const auto &item : items) {
        if (!out.isEmpty())
            out += '&';
        // Both name and value are percent-encoded, so the text is plain ASCII and fromLatin1 loses
        // nothing. For example, ("a b", "x&y") becomes "a%20b=x%26y". Items keep their order, and
        // an empty list gives an empty text.
        out += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return QString::fromLatin1(out);
}

ServiceClient::ServiceClient(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{}

ServiceClient *ServiceClient::createForOneRequest(const Options &options)
{
    auto *client = new ServiceClient(options);
    // The client is made without a parent; this flag makes track hand it to its reply as parent,
    // so the caller never deletes it.
    client->m_oneRequest = true;
    return client;
}

QUrl ServiceClient::urlForPath(const QString &path) const
{
    // A relative path such as "user/login" lands under the /zor/ base; a path starting with "/"
    // replaces the base's path.
    return m_options.baseUrl.resolved(QUrl(path));
}

QNetworkReply *ServiceClient::get(const QString &path,
                                  const QueryItems &params,
                                  const QObject *context,
                                  Success onSuccess,
                                  Failure onFailure)
{
    return getUrl(urlForPath(path), params, context, std::move(onSuccess), std::move(onFailure));
}

QNetworkReply *ServiceClient::getUrl(const QUrl &target,
                                     const QueryItems &params,
                                     const QObject *context,
                                     Success onSuccess,
                                     Failure onFailure)
{
    QUrl url = target;
    // An empty params list leaves the target's own query untouched. Otherwise the query is set as
    // encodeQuery wrote it, checked in StrictMode rather than encoded again.
    if (!params.isEmpty())
        url.setQuery(encodeQuery(params), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = Environment::current().network().get(request);
    // The log label takes only the target's path, so the info and auth query never reaches the
    // log.
    return track(reply,
                 QStringLiteral("GET ") + target.path(),
                 context,
                 std::move(onSuccess),
                 std::move(onFailure));
}

QNetworkReply *ServiceClient::post(const QUrl &url,
                                   QHttpMultiPart *body,
                                   const QObject *context,
                                   Progress onProgress,
                                   Success onSuccess,
                                   Failure onFailure)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = Environment::current().network().post(request, body);
    // The body now belongs to the reply and is deleted with it, so the caller must not delete it
    // after this call.
    body->setParent(reply);
    if (onProgress) {
        // hasContext separates a null context, which always gets progress, from a context that was
        // given and has since been destroyed, which silences progress; the QPointer alone reads
        // null in both cases.
        const bool hasContext = context != nullptr;
        QPointer<const QObject> guard(context);
        connect(reply,
                &QNetworkReply::uploadProgress,
                this,
                [onProgress, hasContext, guard](qint64 sent, qint64 total) {
                    // Qt ends with a (0, 0) report once the reply is done; it says nothing.
                    if (total > 0 && (!hasContext || guard))
                        onProgress(sent, total);
                });
    }
    return track(reply,
                 QStringLiteral("POST ") + url.path(),
                 context,
                 std::move(onSuccess),
                 std::move(onFailure));
}

QNetworkReply *ServiceClient::track(QNetworkReply *reply,
                                    const QString &label,
                                    const QObject *context,
                                    Success onSuccess,
                                    Failure onFailure)
{
    // The same limits bound every transfer this client tracks, GETs and uploads alike.
    const BoundedGet::Options bounds{.timeoutMs = m_options.timeoutMs,
                                     .maxBytes = m_options.maxBodyBytes,
                                     .acceptedTypes = m_options.acceptedContentTypes};
    // A client made for one request goes with its reply, however that ends: answered, its
    // screen closed first (no handler runs then), or its network manager gone.
    if (m_oneRequest)
        setParent(reply);
    BoundedGet::watch(
        reply, bounds, context, [label, onSuccess, onFailure](const BoundedGet::Result &r) {
            QJsonObject object;
            const std::optional<ServiceError> error = errorOf(r, &object);
            if (error) {
                // Only the error kind and HTTP status are logged, never the body.
                qCInfo(lcService) << label << "failed:" << error->kind << error->httpStatus;
                if (onFailure)
                    onFailure(*error);
                return;
            }
            const QJsonValue code = object.value(QStringLiteral("errCode"));
            // A code that is not text is logged through its variant: a number 0 shows as "0", and
            // a missing code as an empty text.
            qCInfo(lcService) << label << "errCode"
                              << (code.isString() ? code.toString() : code.toVariant().toString());
            // The redacted copy is built only while the body category's debug output is on, so the
            // extra walk over the reply is skipped otherwise.
            if (lcServiceBody().isDebugEnabled()) {
                qCDebug(lcServiceBody).noquote()
                    << label << QJsonDocument(redactedReply(object)).toJson(QJsonDocument::Compact);
            }
            // Every text of the reply is shown as it reads (DisplayText), whichever screen
            // shows it. Most replies hold nothing to clean: their bytes tell at once.
            if (onSuccess)
                onSuccess(DisplayText::showsAsItIs(r.body) ? object
                                                           : DisplayText::neutralised(object));
        });
    // The reply is returned at once; the handlers run later, when BoundedGet reports the finished
    // transfer.
    return reply;
}
