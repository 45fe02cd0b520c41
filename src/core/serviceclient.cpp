#include "serviceclient.h"

#include "corelog.h"
#include "startup.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace {

const QStringList kJsonTypes = {QStringLiteral("application/json"),
                                QStringLiteral("text/json"),
                                QStringLiteral("text/javascript"),
                                QStringLiteral("text/plain"),
                                QStringLiteral("text/html"),
                                QStringLiteral("application/text")};

bool isSensitiveKey(const QString &key)
{
    static const QStringList words = {QStringLiteral("password"),
                                      QStringLiteral("idnum"),
                                      QStringLiteral("sfzmhm"),
                                      QStringLiteral("mobile"),
                                      QStringLiteral("imei"),
                                      QStringLiteral("crc"),
                                      QStringLiteral("auth"),
                                      QStringLiteral("sfz"),
                                      QStringLiteral("phone"),
                                      QStringLiteral("udid")};
    const QString lower = key.toLower();
    for (const QString &w : words) {
        if (lower.contains(w))
            return true;
    }
    return false;
}

QJsonValue redacted(const QJsonValue &value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(),
                       isSensitiveKey(it.key()) ? QJsonValue(QStringLiteral("***"))
                                                : redacted(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(redacted(v));
        return out;
    }
    return value;
}

QString mimeType(const QNetworkReply *reply)
{
    const QString header = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    return header.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

struct CallState
{
    bool timedOut = false;
    bool tooLarge = false;
    bool done = false;
    Scheduler::TimerId timer = 0;
};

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
    const int seconds = config.integer(ConfigKey::serverTimeout, 15);
    o.timeoutMs = (seconds > 0 ? seconds : 15) * 1000;
    o.acceptedContentTypes = kJsonTypes;
    return o;
}

ServiceClient::Options ServiceClient::htmlOptions()
{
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
    client->m_oneRequest = true;
    return client;
}

QUrl ServiceClient::urlForPath(const QString &path) const
{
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
    if (!params.isEmpty())
        url.setQuery(encodeQuery(params), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    QNetworkReply *reply = Environment::current().network().get(request);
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
    body->setParent(reply);
    if (onProgress) {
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
    auto state = std::make_shared<CallState>();
    const qint64 limit = m_options.maxBodyBytes;
    QPointer<QNetworkReply> guardReply(reply);

    state->timer
        = Environment::current().scheduler().after(m_options.timeoutMs, reply, [state, guardReply] {
              if (!guardReply || state->done)
                  return;
              state->timedOut = true;
              guardReply->abort();
          });

    auto checkSize = [state, reply, limit] {
        if (state->tooLarge || state->done)
            return;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (declared > limit || reply->bytesAvailable() > limit) {
            state->tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, checkSize);
    connect(reply, &QNetworkReply::readyRead, this, checkSize);

    const bool hasContext = context != nullptr;
    QPointer<const QObject> guard(context);
    const QStringList accepted = m_options.acceptedContentTypes;
    connect(reply,
            &QNetworkReply::finished,
            this,
            [this, state, reply, label, hasContext, guard, accepted, limit, onSuccess, onFailure] {
                if (state->done)
                    return;
                state->done = true;
                if (Environment::isInstalled())
                    Environment::current().scheduler().cancel(state->timer);
                reply->deleteLater();
                if (m_oneRequest)
                    deleteLater();

                ServiceError error;
                bool failed = true;
                QJsonObject object;
                const QVariant statusAttr
                    = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                const int status = statusAttr.toInt();
                if (state->timedOut) {
                    error.kind = ServiceError::TimedOut;
                } else if (state->tooLarge) {
                    error.kind = ServiceError::TooLarge;
                } else if (statusAttr.isValid() && (status < 200 || status > 299)) {
                    error.kind = ServiceError::HttpStatus;
                    error.httpStatus = status;
                } else if (reply->error() != QNetworkReply::NoError) {
                    switch (reply->error()) {
                    case QNetworkReply::SslHandshakeFailedError:
                        error.kind = ServiceError::Tls;
                        break;
                    case QNetworkReply::TimeoutError:
                        error.kind = ServiceError::TimedOut;
                        break;
                    case QNetworkReply::OperationCanceledError:
                        error.kind = ServiceError::Cancelled;
                        break;
                    default:
                        error.kind = ServiceError::NoConnection;
                        break;
                    }
                    error.detail = reply->errorString();
                } else if (!accepted.contains(mimeType(reply))) {
                    error.kind = ServiceError::ContentType;
                    error.detail = mimeType(reply);
                } else {
                    const QByteArray body = reply->readAll();
                    QJsonParseError parseError;
                    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
                    if (body.size() > limit) {
                        error.kind = ServiceError::TooLarge;
                    } else if (parseError.error != QJsonParseError::NoError) {
                        error.kind = ServiceError::NotJson;
                    } else if (!doc.isObject()) {
                        error.kind = ServiceError::NotAnObject;
                    } else {
                        failed = false;
                        object = doc.object();
                        if (lcServiceBody().isDebugEnabled()) {
                            qCDebug(lcServiceBody).noquote()
                                << label
                                << QJsonDocument(redacted(object).toObject())
                                       .toJson(QJsonDocument::Compact);
                        }
                    }
                }

                if (failed) {
                    qCInfo(lcService) << label << "failed:" << error.kind << error.httpStatus;
                } else {
                    const QJsonValue code = object.value(QStringLiteral("errCode"));
                    qCInfo(lcService)
                        << label << "errCode"
                        << (code.isString() ? code.toString() : code.toVariant().toString());
                }
                if (hasContext && !guard)
                    return;
                if (failed) {
                    if (onFailure)
                        onFailure(error);
                } else if (onSuccess) {
                    onSuccess(object);
                }
            });
    return reply;
}
