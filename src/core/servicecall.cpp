#include "servicecall.h"

#include "corelog.h"
#include "nsconfig.h"
#include "nshelper.h"
#include "sharemodel.h"
#include "stringhelpers.h"

#include "platform/progressoverlay.h"
#include "platform/toast.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QPointer>
#include <QWidget>

#include <memory>

ServiceResult ServiceResult::fromReply(const QJsonObject &reply)
{
    ServiceResult r;
    r.reply = reply;
    r.errCode = NSDictionaryExtend::stringForKey(reply, QStringLiteral("errCode"));
    if (r.errCode == QLatin1String("0")) {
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
        } else if (options.refusalToast) {
            // A refusal without a message still tells the user something went wrong.
            NSHelper::showAlertTitle(
                NSStringEx::isNullOrEmpty(result.msg) ? serverErrorText() : result.msg, view);
        }
        break;
    }
    case ServiceResult::Failed:
        NSHelper::showAlertTitle(options.timeoutText && result.error.kind == ServiceError::TimedOut
                                     ? timeoutText()
                                     : serverErrorText(),
                                 view);
        break;
    case ServiceResult::NoNetwork:
        NSHelper::showAlertTitle(noNetworkText(), view);
        break;
    }
    if (onFailure)
        onFailure(result);
}

namespace {

// The shared start of every call: the network flag, then the overlay.
bool begin(QWidget *view,
           const ServiceCall::Options &options,
           const ServiceCall::Failure &onFailure,
           QPointer<ProgressOverlay> *overlay)
{
    if (!ShareModel::shareInstance()->NetWorking()) {
        ServiceResult r;
        r.kind = ServiceResult::NoNetwork;
        ServiceCall::deliver(view, r, options, {}, onFailure);
        return false;
    }
    if (view && !options.overlayText.isEmpty())
        *overlay = ProgressOverlay::show(view, options.overlayText);
    return true;
}

void finish(const QPointer<QWidget> &view,
            const QPointer<ProgressOverlay> &overlay,
            const ServiceResult &result,
            const ServiceCall::Options &options,
            const ServiceCall::Success &onSuccess,
            const ServiceCall::Failure &onFailure)
{
    if (overlay)
        overlay->hide(true);
    if (!view)
        return;
    ServiceCall::deliver(view, result, options, onSuccess, onFailure);
}

} // namespace

bool ServiceCall::get(QWidget *view,
                      const QString &path,
                      const QJsonObject &info,
                      const Options &options,
                      Success onSuccess,
                      Failure onFailure)
{
    QPointer<ProgressOverlay> overlay;
    if (!begin(view, options, onFailure, &overlay))
        return false;
    QPointer<QWidget> guard(view);
    ServiceClient::sharedClient().get(
        path,
        envelope(info),
        view,
        [guard, overlay, options, onSuccess, onFailure](const QJsonObject &reply) {
            finish(guard, overlay, ServiceResult::fromReply(reply), options, onSuccess, onFailure);
        },
        [guard, overlay, options, onSuccess, onFailure](const ServiceError &error) {
            finish(guard, overlay, ServiceResult::fromError(error), options, onSuccess, onFailure);
        });
    return true;
}

bool ServiceCall::upload(QWidget *view,
                         const QString &path,
                         const QJsonObject &info,
                         const QMap<QString, QString> &fields,
                         const QList<UploadPhoto> &photos,
                         const Options &options,
                         Progress onProgress,
                         Success onSuccess,
                         Failure onFailure)
{
    QPointer<ProgressOverlay> overlay;
    if (!begin(view, options, onFailure, &overlay))
        return false;
    QPointer<QWidget> guard(view);

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto addField = [multi](const QString &name, const QByteArray &value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value);
        multi->append(part);
    };
    const QueryItems items = envelope(info);
    for (const auto &item : items)
        addField(item.first, item.second.toUtf8());
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        addField(it.key(), it.value().toUtf8());
    for (const UploadPhoto &photo : photos) {
        QFile file(NSHelper::readDocumentsWithFileName(photo.fileName));
        if (photo.fileName.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly)) {
            delete multi;
            ServiceError error;
            error.kind = ServiceError::FileUnreadable;
            error.detail = photo.fileName;
            qCWarning(lcService) << "upload photo unreadable:" << photo.fileName;
            finish(guard, overlay, ServiceResult::fromError(error), options, onSuccess, onFailure);
            return true;
        }
        QHttpPart part;
        // Declared as PNG whatever the data is: the server expects this type.
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/png"));
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                           .arg(photo.partName, photo.fileName));
        part.setBody(file.readAll());
        multi->append(part);
    }

    ServiceClient *client = ServiceClient::createForOneRequest(ServiceClient::htmlOptions());
    // The full URL: the base address text followed by the call's path.
    const QUrl url(client->options().baseUrl.toString() + path);
    client->post(
        url,
        multi,
        view,
        std::move(onProgress),
        [guard, overlay, options, onSuccess, onFailure](const QJsonObject &reply) {
            finish(guard, overlay, ServiceResult::fromReply(reply), options, onSuccess, onFailure);
        },
        [guard, overlay, options, onSuccess, onFailure](const ServiceError &error) {
            finish(guard, overlay, ServiceResult::fromError(error), options, onSuccess, onFailure);
        });
    return true;
}
