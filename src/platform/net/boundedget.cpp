/*
 * Runs one network reply under limits: a timeout, a ceiling on the byte count and an optional list
 * of accepted content types. start issues a GET through the current environment's network manager,
 * and watch adopts a reply already made. The header checks in onMetaData and the body checks in
 * onReadyRead call stop, which aborts the reply and leads into onFinished. onFinished sets
 * m_ended, works out the outcome, schedules the reply and the object for deletion, and calls back
 * unless the given context has gone. Every entry point checks m_ended, so the callback runs at
 * most once.
 */
#include "platform/net/boundedget.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcBoundedGet, "zor.platform.net")

namespace {
// Used only for logging; custom and unknown operations are logged as "request".
QString methodOf(const QNetworkReply *reply)
{
    switch (reply->operation()) {
    case QNetworkAccessManager::HeadOperation:
        return QStringLiteral("HEAD");
    case QNetworkAccessManager::GetOperation:
        return QStringLiteral("GET");
    case QNetworkAccessManager::PutOperation:
        return QStringLiteral("PUT");
    case QNetworkAccessManager::PostOperation:
        return QStringLiteral("POST");
    case QNetworkAccessManager::DeleteOperation:
        return QStringLiteral("DELETE");
    case QNetworkAccessManager::CustomOperation:
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    return QStringLiteral("request");
}
} // namespace

BoundedGet *BoundedGet::start(const QNetworkRequest &request,
                              const Options &options,
                              const QObject *context,
                              Finished finished)
{
    QNetworkReply *reply = Environment::current().network().get(request);
    return watch(reply, options, context, std::move(finished));
}

BoundedGet *BoundedGet::watch(QNetworkReply *reply,
                              const Options &options,
                              const QObject *context,
                              Finished finished)
{
    // The object deletes itself with deleteLater when it ends, including when the reply is
    // destroyed first.
    return new BoundedGet(reply, options, context, std::move(finished));
}

BoundedGet::BoundedGet(QNetworkReply *reply,
                       const Options &options,
                       const QObject *context,
                       Finished finished)
    : m_reply(reply)
    , m_options(options)
    , m_context(context)
    , m_hasContext(context != nullptr)
    , m_finished(std::move(finished))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedGet::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &BoundedGet::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &BoundedGet::onFinished);
    // The network manager goes with its environment, and its replies with it: nothing is
    // reported then, to an application that is shutting down.
    connect(reply, &QObject::destroyed, this, [this] {
        if (!m_ended) {
            m_ended = true;
            deleteLater();
        }
    });
    // The timeout starts at construction, before any byte arrives.
    armTimer();
}

BoundedGet::~BoundedGet()
{
    // Deleted before it ended: it disconnects first, so the finished signal from abort reaches
    // nothing, then aborts and releases the reply.
    if (m_reply && !m_ended) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void BoundedGet::armTimer()
{
    Scheduler &scheduler = Environment::current().scheduler();
    // Each arming replaces the previous timer, so with timeoutOnSilence the timeout runs from the
    // latest data.
    if (m_timer)
        scheduler.cancel(m_timer);
    m_timer = scheduler.after(m_options.timeoutMs, this, [this] {
        // Cleared first, so onFinished does not cancel a timer that has already fired.
        m_timer = 0;
        stop(Outcome::TimedOut, QStringLiteral("no answer within %1 ms").arg(m_options.timeoutMs));
    });
}

QString BoundedGet::mimeType(const QString &headerValue)
{
    // Keeps the part before any parameters, trimmed and lower-cased: "Text/HTML; charset=utf-8"
    // becomes "text/html".
    return headerValue.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

bool BoundedGet::isAccepted(const QString &mimeType, const QStringList &accepted)
{
    // An empty list accepts every type, an empty type included.
    if (accepted.isEmpty())
        return true;
    for (const QString &type : accepted) {
        if (type.endsWith(QLatin1String("/*"))) {
            if (mimeType.startsWith(type.chopped(1)))
                return true;
        } else if (type == mimeType) {
            return true;
        }
    }
    return false;
}

void BoundedGet::onMetaData()
{
    if (m_ended || m_stopped || !m_reply)
        return;
    // Refused as soon as the headers say so, before the body comes.
    const qint64 declared = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (declared > m_options.maxBytes) {
        stop(Outcome::TooLarge, QStringLiteral("declared %1 bytes").arg(declared));
        return;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    // The type is checked only on a 2xx status, so an error page of another type ends as an HTTP
    // error instead.
    if (status.isValid() && code >= 200 && code <= 299) {
        const QString type
            = mimeType(m_reply->header(QNetworkRequest::ContentTypeHeader).toString());
        if (!isAccepted(type, m_options.acceptedTypes))
            stop(Outcome::WrongType, type);
    }
}

void BoundedGet::onReadyRead()
{
    if (m_ended || m_stopped || !m_reply)
        return;
    // What is there, in one piece: readAll() would grow its buffer step by step, copying it
    // each time.
    const QByteArray chunk = m_reply->read(qMax<qint64>(m_reply->bytesAvailable(), 0));
    m_received += chunk.size();
    // Counts the bytes actually received, which catches bodies with no declared length or longer
    // than declared.
    if (m_received > m_options.maxBytes) {
        stop(Outcome::TooLarge, QStringLiteral("more than %1 bytes").arg(m_options.maxBytes));
        return;
    }
    if (m_options.timeoutOnSilence)
        armTimer();
    // Reported here rather than from downloadProgress, which Qt throttles on the wall clock.
    if (m_options.onProgress) {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_options.onProgress(m_received, declared.isValid() ? declared.toLongLong() : -1);
        // The progress callback may have cancelled, and then no further data is handled.
        if (m_ended || m_stopped)
            return;
    }
    // With onData the chunk goes to the receiver and is not kept, so the body stays empty;
    // returning false cancels.
    if (m_options.onData) {
        if (!m_options.onData(chunk))
            stop(Outcome::Cancelled, QStringLiteral("the receiver refused the data"));
        return;
    }
    m_body += chunk;
}

void BoundedGet::cancel()
{
    stop(Outcome::Cancelled, QStringLiteral("cancelled"));
}

void BoundedGet::stop(Outcome outcome, const QString &detail)
{
    // After the first stop or after the end this does nothing, so the first reason stands.
    if (m_ended || m_stopped || !m_reply)
        return;
    m_stopped = true;
    m_stopOutcome = outcome;
    m_stopDetail = detail;
    m_reply->abort(); // finished() follows and reports this outcome
    // A reply that had already finished emits nothing more.
    if (!m_ended)
        onFinished();
}

BoundedGet::Outcome BoundedGet::outcomeOfFinishedReply(Result *result) const
{
    // A stop's own reason wins over the error the aborted reply reports.
    if (m_stopped) {
        result->detail = m_stopDetail;
        return m_stopOutcome;
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A non-2xx HTTP status wins over the network error; with no status at all, the network error
    // decides.
    if (status.isValid() && (result->httpStatus < 200 || result->httpStatus > 299)) {
        result->detail = failureCodes(m_reply);
        return Outcome::HttpError;
    }
    if (result->networkError != QNetworkReply::NoError) {
        result->detail = failureCodes(m_reply);
        // A cancellation that did not come through stop is still reported as Cancelled.
        return result->networkError == QNetworkReply::OperationCanceledError
                   ? Outcome::Cancelled
                   : Outcome::NetworkError;
    }
    // The content type is checked again on the finished reply.
    if (!isAccepted(result->contentType, m_options.acceptedTypes)) {
        result->detail = result->contentType;
        return Outcome::WrongType;
    }
    return Outcome::Success;
}

void BoundedGet::onFinished()
{
    if (m_ended || !m_reply)
        return;
    // Bytes still buffered are drained first, so the size limit and onData see them.
    if (!m_stopped && m_reply->bytesAvailable() > 0)
        onReadyRead(); // may stop (too large), which finishes in its turn
    if (m_ended)
        return;
    m_ended = true;
    // At shutdown the environment may be gone, so the timer is cancelled only while one is
    // installed.
    if (m_timer && Environment::isInstalled())
        Environment::current().scheduler().cancel(m_timer);
    m_timer = 0;

    Result result;
    result.httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.networkError = m_reply->error();
    result.contentType = mimeType(m_reply->header(QNetworkRequest::ContentTypeHeader).toString());
    result.url = m_reply->url();
    result.received = m_received;
    result.outcome = outcomeOfFinishedReply(&result);
    // The body is handed over only on success; otherwise it is dropped.
    if (result.ok())
        result.body = std::move(m_body);
    m_body.clear();
    m_reply->disconnect(this);
    m_reply->deleteLater();
    // Deletion is deferred, so m_reply stays usable for the log line and this object survives the
    // callback.
    deleteLater();

    // The path only: queries may carry personal fields.
    if (!result.ok())
        qCInfo(lcBoundedGet).noquote() << methodOf(m_reply) << result.url.path()
                                       << outcomeName(result.outcome) << result.detail;
    // When a context was given and has been destroyed, the callback is skipped; with no context it
    // always runs.
    if (m_hasContext && !m_context)
        return;
    if (m_finished)
        m_finished(result);
}

QString BoundedGet::failureCodes(const QNetworkReply *reply)
{
    // Never errorString(): Qt's texts quote the whole address, query and all, and the
    // query carries the call's fields and its signature.
    QStringList parts;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        parts << QStringLiteral("HTTP %1").arg(status.toInt());
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        // The enum's key name, as in "HTTP 404, code 203 (ContentNotFoundError)".
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        parts << QStringLiteral("code %1 (%2)")
                     .arg(int(error))
                     .arg(QLatin1String(name ? name : "unknown"));
    }
    // Gives "no error" when there is neither an HTTP status nor a network error.
    return parts.isEmpty() ? QStringLiteral("no error") : parts.join(QStringLiteral(", "));
}

QString BoundedGet::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Success:
        return QStringLiteral("success");
    case Outcome::HttpError:
        return QStringLiteral("HTTP error");
    case Outcome::TimedOut:
        return QStringLiteral("timed out");
    case Outcome::TooLarge:
        return QStringLiteral("too large");
    case Outcome::WrongType:
        return QStringLiteral("wrong type");
    case Outcome::NetworkError:
        return QStringLiteral("network error");
    case Outcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only for a value outside the listed outcomes.
    return {};
}
