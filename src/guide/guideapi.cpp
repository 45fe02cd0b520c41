#include "guideapi.h"

#include "guideitems.h"
#include "guidelog.h"
#include "samenamequery.h"

#include <QPointer>
#include <QWidget>

namespace GuideApi {

namespace {

enum Call { ListCall, DetailsCall, SameNameCall };

const ApiCall &call(Call which)
{
    return calls().at(which);
}

// A success whose data `decode` cannot read is told as a failed call.
template<typename T>
ServiceCall::Success decoded(QObject *context,
                             const ApiCall &call,
                             std::function<std::optional<T>(const QJsonObject &reply)> decode,
                             std::function<void(const T &)> onResult,
                             ServiceCall::Failure onFailure)
{
    const QPointer<QObject> shownOn(context);
    return [shownOn, call, decode, onResult, onFailure](const QJsonObject &reply) {
        std::optional<T> result = decode(reply);
        if (result) {
            if (onResult)
                onResult(*result);
            return;
        }
        qCWarning(lcGuide) << "reply without usable data:" << call.path;
        ServiceError error;
        error.kind = ServiceError::NotAnObject;
        error.detail = QStringLiteral("resultData");
        ServiceCall::deliver(qobject_cast<QWidget *>(shownOn.data()),
                             ServiceResult::fromError(error),
                             call.options,
                             {},
                             onFailure);
    };
}

QJsonValue resultData(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("resultData"));
}

} // namespace

const QList<ApiCall> &calls()
{
    static const QList<ApiCall> table{
        // The list's screen tells a refusal or a failure itself, and only for the refresh
        // that is still the current one.
        {QStringLiteral("app/case_selectCaseListByTypeQuery"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在刷新..."),
          .refusalToast = false,
          .failureToast = false}},
        {QStringLiteral("app/case_selectCaseDetail"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("加载中...")}},
        {QStringLiteral("app/name_QuerySameName"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在查询...")}},
    };
    return table;
}

bool listByType(QObject *context,
                const QString &policeType,
                const QString &city,
                std::function<void(const QList<znModel> &items)> onItems,
                ServiceCall::Failure onFailure)
{
    const ApiCall &list = call(ListCall);
    const std::function decode = [policeType](const QJsonObject &reply) {
        return GuideItems::serverItems(resultData(reply), policeType);
    };
    return ServiceCall::send(
        context,
        list,
        {{{QStringLiteral("policeType"), policeType}, {QStringLiteral("sjName"), city}}},
        decoded<QList<znModel>>(context, list, decode, std::move(onItems), onFailure),
        onFailure);
}

bool itemDetails(QObject *context,
                 const QString &guid,
                 std::function<void(const std::optional<QJsonObject> &details)> onDetails,
                 ServiceCall::Failure onFailure)
{
    using Details = std::optional<QJsonObject>;
    const ApiCall &details = call(DetailsCall);
    const std::function decode = [](const QJsonObject &reply) -> std::optional<Details> {
        const QJsonValue result = resultData(reply);
        if (result.isNull() || result.isUndefined())
            return Details();
        if (!result.isObject())
            return std::nullopt;
        return Details(result.toObject());
    };
    return ServiceCall::send(
        context,
        details,
        {{{QStringLiteral("guid"), guid}}},
        decoded<Details>(context, details, decode, std::move(onDetails), onFailure),
        onFailure);
}

bool sameName(QObject *context,
              const QString &regionId,
              const QString &name,
              std::function<void(qint64 namesakes)> onCount,
              ServiceCall::Failure onFailure)
{
    const ApiCall &query = call(SameNameCall);
    const std::function decode = [](const QJsonObject &reply) {
        return SameNameQuery::namesakes(resultData(reply));
    };
    return ServiceCall::send(context,
                             query,
                             {{{QStringLiteral("guid"), regionId}, {QStringLiteral("name"), name}}},
                             decoded<qint64>(context, query, decode, std::move(onCount), onFailure),
                             onFailure);
}

} // namespace GuideApi
