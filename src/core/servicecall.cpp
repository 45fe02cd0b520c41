#include "servicecall.h"

#include "apicall.h"

#include "corelog.h"
#include "nsconfig.h"
#include "nshelper.h"
#include "sharemodel.h"
#include "stringhelpers.h"

#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <memory>

qint64 ServiceResult::codeAsInteger(const QJsonValue &code)
{
    if (code.isDouble())
        return qint64(code.toDouble());
    if (code.isBool())
        return code.toBool() ? 1 : 0;
    if (!code.isString())
        return 0;
    // Leading white space, a sign, then decimal digits up to the first other character.
    const QString text = code.toString();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    constexpr qint64 limit = std::numeric_limits<int>::max();
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        value = std::min(limit + 1, value * 10 + (text.at(i).unicode() - '0'));
    }
    return negative ? -value : value;
}

ServiceResult ServiceResult::fromReply(const QJsonObject &reply, CodeTest test)
{
    ServiceResult r;
    r.reply = reply;
    const QJsonValue code = reply.value(QStringLiteral("errCode"));
    r.errCode = NSDictionaryExtend::stringValue(code);
    bool success = false;
    switch (test) {
    case CodeTest::Text:
        // Only a text or a number can say "0": a true or false is no code at all.
        success = r.errCode == QLatin1String("0") && (code.isString() || code.isDouble());
        break;
    case CodeTest::Integer:
        success = codeAsInteger(code) == 0;
        break;
    case CodeTest::NotTested:
        success = true;
        break;
    }
    if (success) {
        r.kind = Success;
    } else {
        r.kind = Refused;
        r.msg = NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg"));
    }
    return r;
}

ServiceResult ServiceResult::fromError(const ServiceError &error)
{
    ServiceResult r;
    r.kind = Failed;
    r.error = error;
    return r;
}

QString ServiceCall::infoText(const QJsonObject &info)
{
    return NSStringEx::dataToJsonString(info);
}

QueryItems ServiceCall::envelope(const QJsonObject &info)
{
    const QString text = infoText(info);
    const QString auth = NSStringEx::dataToJsonString(NSConfig::authDict(text));
    return {{QStringLiteral("info"), text}, {QStringLiteral("auth"), auth}};
}

QString ServiceCall::messageOrServerError(const QString &msg)
{
    return NSStringEx::isNullOrEmpty(msg) ? serverErrorText() : msg;
}

void ServiceCall::deliver(QWidget *view,
                          const ServiceResult &result,
                          const Options &options,
                          const Success &onSuccess,
                          const Failure &onFailure)
{
    switch (result.kind) {
    case ServiceResult::Success:
        if (onSuccess)
            onSuccess(result.reply);
        return;
    case ServiceResult::Refused: {
        const auto own = options.ownTexts.constFind(result.errCode);
        if (own != options.ownTexts.constEnd()) {
            NSHelper::showAlertTitle(*own, view);
        } else if (options.showsMsg(result.errCode)) {
            // A refusal without a message still tells the user something went wrong.
            NSHelper::showAlertTitle(messageOrServerError(result.msg), view);
        }
        break;
    }
    case ServiceResult::Failed:
        if (!options.failureToast)
            break;
        if (options.timeoutText && result.error.kind == ServiceError::TimedOut)
            NSHelper::showAlertTitle(timeoutText(), view);
        else if (!options.failureText.isEmpty())
            NSHelper::showAlertTitle(options.failureText, view);
        else
            NSHelper::showAlertTitle(serverErrorText(), view);
        break;
    case ServiceResult::NoNetwork:
        NSHelper::showAlertTitle(noNetworkText(), view);
        break;
    }
    if (onFailure)
        onFailure(result);
}

namespace {

// A server's errCode as a log shows it: quoted, control characters escaped, at most 16
// characters.
QString quotedCode(const QString &code)
{
    QString shown;
    QDebug(&shown) << code.left(16);
    return shown;
}

// The paths of a context's oneAtATime calls on their way live on it, so they go with it.
const char *const kInFlightProperty = "zorServiceCallsInFlight";

QStringList pathsInFlight(const QObject *context)
{
    return context ? context->property(kInFlightProperty).toStringList() : QStringList();
}

void release(QObject *context, const QString &path)
{
    if (!context)
        return;
    QStringList paths = pathsInFlight(context);
    paths.removeOne(path);
    context->setProperty(kInFlightProperty, paths.isEmpty() ? QVariant() : QVariant(paths));
}

// The shared start of every call: a oneAtATime call already on its way, the network flag,
// then the overlay. A quiet call shows nothing and goes whatever the flag says.
bool begin(QObject *context,
           const QString &path,
           const ServiceCall::Options &options,
           const ServiceCall::Failure &onFailure,
           QPointer<ProgressOverlay> *overlay)
{
    if (options.oneAtATime && pathsInFlight(context).contains(path)) {
        qCDebug(lcService) << "call already on its way, not sent again:" << path;
        return false;
    }
    if (!options.quiet && !ShareModel::shareInstance()->NetWorking()) {
        ServiceResult r;
        r.kind = ServiceResult::NoNetwork;
        ServiceCall::deliver(qobject_cast<QWidget *>(context), r, options, {}, onFailure);
        return false;
    }
    if (options.oneAtATime && context)
        context->setProperty(kInFlightProperty, pathsInFlight(context) << path);
    QWidget *view = qobject_cast<QWidget *>(context);
    if (view && !options.quiet && !options.overlayText.isEmpty())
        *overlay = ProgressOverlay::show(view, options.overlayText);
    return true;
}

// The end of a call, whatever became of it: the overlay goes, the call is no longer on its
// way, and the outcome reaches the context if it still exists.
struct Ending
{
    QPointer<QObject> context;
    QString path;
    QPointer<ProgressOverlay> overlay;
    ServiceCall::Options options;
    ServiceCall::Success onSuccess;
    ServiceCall::Failure onFailure;
    ServiceCall::Success onCommitted = {};

    void operator()(const ServiceResult &result) const
    {
        if (overlay)
            overlay->hide(true);
        // What the server changed is kept first, even for a screen that has gone.
        if (onCommitted && result.ok())
            onCommitted(result.reply);
        if (!context)
            return;
        // Released before the handlers run, so that they may send again.
        if (options.oneAtATime)
            release(context, path);
        if (result.kind == ServiceResult::Refused && !options.quiet && !options.handlerShowsRefusals
            && !options.ownTexts.contains(result.errCode) && !options.showsMsg(result.errCode)) {
            // The code is the server's: quoted, so it cannot forge a line of its own.
            qCInfo(lcService).noquote() << "refused, its message not shown:" << path << "errCode"
                                        << quotedCode(result.errCode);
        }
        if (!options.quiet) {
            ServiceCall::deliver(
                qobject_cast<QWidget *>(context.data()), result, options, onSuccess, onFailure);
        } else if (result.ok()) {
            if (onSuccess)
                onSuccess(result.reply);
        } else if (onFailure) {
            onFailure(result);
        }
    }
    void reply(const QJsonObject &reply) const
    {
        (*this)(ServiceResult::fromReply(reply, options.codeTest));
    }
    void error(const ServiceError &error) const { (*this)(ServiceResult::fromError(error)); }
};

// The body of an upload: `info` and `auth`, `fields`, then one "image/png" part per photo.
// Null, with `error` set, when a photo cannot be read.
QHttpMultiPart *multipartBody(const QJsonObject &info,
                              const QMap<QString, QString> &fields,
                              const QList<UploadPhoto> &photos,
                              ServiceError *error)
{
    auto multi = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto addField = [&multi](const QString &name, const QByteArray &value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value);
        multi->append(part);
    };
    const QueryItems items = ServiceCall::envelope(info);
    for (const auto &item : items)
        addField(item.first, item.second.toUtf8());
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        addField(it.key(), it.value().toUtf8());
    for (const UploadPhoto &photo : photos) {
        QFile file(NSHelper::readDocumentsWithFileName(photo.fileName));
        if (photo.fileName.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly)) {
            error->kind = ServiceError::FileUnreadable;
            error->detail = photo.fileName;
            qCWarning(lcService) << "upload photo unreadable:" << photo.fileName;
            return nullptr;
        }
        QHttpPart part;
        // Declared as PNG whatever the data is: the server expects this type.
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/png"));
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                .arg(photo.partName, photo.sentName.isEmpty() ? photo.fileName : photo.sentName));
        part.setBody(file.readAll());
        multi->append(part);
    }
    return multi.release();
}

// The full address of a call that does not go through the shared client: the base address
// text followed by the call's path.
QUrl fullUrl(const ServiceClient &client, const QString &path)
{
    return QUrl(client.options().baseUrl.toString() + path);
}

} // namespace

bool ServiceCall::inFlight(const QWidget *view, const QString &path)
{
    return pathsInFlight(view).contains(path);
}

bool ServiceCall::send(QObject *context,
                       const ApiCall &call,
                       const ApiRequest &request,
                       Success onSuccess,
                       Failure onFailure)
{
    QPointer<ProgressOverlay> overlay;
    if (!begin(context, call.path, call.options, onFailure, &overlay))
        return false;
    const Ending end{context,
                     call.path,
                     overlay,
                     call.options,
                     std::move(onSuccess),
                     std::move(onFailure),
                     request.onCommitted};
    // A call that changes the account hears its reply whatever becomes of its context; the
    // others' replies end with it.
    const QObject *replyContext = request.onCommitted ? nullptr : context;
    const auto replied = [end](const QJsonObject &reply) {
        end.reply(reply);
    };
    const auto failed = [end](const ServiceError &error) {
        end.error(error);
    };

    switch (call.transport) {
    case ApiCall::Transport::Get:
        ServiceClient::sharedClient().get(
            call.path, envelope(request.info), replyContext, replied, failed);
        break;
    case ApiCall::Transport::HtmlGet: {
        ServiceClient *client = ServiceClient::createForOneRequest(ServiceClient::htmlOptions());
        client->getUrl(
            fullUrl(*client, call.path), envelope(request.info), replyContext, replied, failed);
        break;
    }
    case ApiCall::Transport::Upload: {
        ServiceError unreadable;
        QHttpMultiPart *multi
            = multipartBody(request.info, request.fields, request.photos, &unreadable);
        if (!multi) {
            end.error(unreadable);
            break;
        }
        // The progress still goes with the context.
        ServiceCall::Progress progress = request.onProgress;
        if (progress && replyContext != context) {
            progress = [guard = QPointer<QObject>(context), progress](qint64 sent, qint64 total) {
                if (guard)
                    progress(sent, total);
            };
        }
        ServiceClient *client = ServiceClient::createForOneRequest(ServiceClient::htmlOptions());
        client->post(fullUrl(*client, call.path), multi, replyContext, progress, replied, failed);
        break;
    }
    }
    return true;
}
