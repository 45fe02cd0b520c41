/*
 * Builds the guide's three service calls from one ApiCall table indexed by the Call enum, so the
 * enum's order must match the table's. Each public function sends through ServiceCall::send with a
 * decode step wrapped by decoded(). That wrapper turns unreadable resultData into a NotAnObject
 * failure, delivered like any other failure. listByType adds a currency check: once current() is
 * false, both results and failures are dropped.
 */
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
    // The context is held as a QPointer, so a screen deleted before the reply yields a null widget
    // rather than a dangling pointer.
    const QPointer<QObject> shownOn(context);
    return [shownOn, call, decode, onResult, onFailure](const QJsonObject &reply) {
        // A nullopt from decode is the only path to the failure below; an empty decoded value
        // still counts as a success.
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
        // The decode failure goes through the same deliver as any other failed call, with the
        // call's options, so the screen has one failure path.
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
    // This is a function-local static, built once on first use; its row order is the order of the
    // Call enum.
    static const QList<ApiCall> table{
        // Any code but "2" leaves the list as it was, without a word.
        {QStringLiteral("app/case_selectCaseListByTypeQuery"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在刷新..."),
          .ownTexts = {{QStringLiteral("2"), QStringLiteral("获取失败")}},
          .refusalToast = false}},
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
                std::function<bool()> current,
                std::function<void(const QList<znModel> &items)> onItems,
                ServiceCall::Failure onFailure)
{
    const ApiCall &list = call(ListCall);
    // Sent showing nothing at its end: a refresh that is no longer current (the city changed
    // again meanwhile) is dropped, its refusal or failure included. The current one's outcome
    // shows as the table says.
    ServiceCall::Options unshown = list.options;
    // The send itself shows no own texts and no failure toast. whenCurrent later delivers with the
    // full options, but only for a current refresh.
    unshown.ownTexts.clear();
    unshown.failureToast = false;
    const QPointer<QObject> shownOn(context);
    const ServiceCall::Failure whenCurrent
        = [shownOn, list, current, onFailure](const ServiceResult &result) {
              // Currency is checked when the outcome arrives, not when the request is sent, so a
              // city change during the request drops the outcome.
              if (!current()) {
                  qCDebug(lcGuide) << "guide list outcome for an earlier city dropped";
                  return;
              }
              // No network was told before anything was sent.
              if (result.kind == ServiceResult::NoNetwork) {
                  if (onFailure)
                      onFailure(result);
                  return;
              }
              // Other outcomes are shown with the table's options; for example, code "2" shows
              // "获取失败".
              ServiceCall::deliver(
                  qobject_cast<QWidget *>(shownOn.data()), result, list.options, {}, onFailure);
          };
    // Rows are filtered by policeType, and a null resultData decodes to an empty list rather than
    // a failure.
    const std::function decode = [policeType](const QJsonObject &reply) {
        return GuideItems::serverItems(resultData(reply), policeType);
    };
    const auto onCurrentItems = [current, onItems](const QList<znModel> &items) {
        if (!current()) {
            qCDebug(lcGuide) << "guide list reply for an earlier city dropped";
            return;
        }
        if (onItems)
            onItems(items);
    };
    // The decode-failure path also uses the unshown options and whenCurrent, so an unreadable
    // reply for an earlier city is dropped too.
    return ServiceCall::send(
        context,
        list.with(unshown),
        {{{QStringLiteral("policeType"), policeType}, {QStringLiteral("sjName"), city}}},
        decoded<QList<znModel>>(context, list.with(unshown), decode, onCurrentItems, whenCurrent),
        whenCurrent);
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
        // Null or missing resultData is a success with no details, which the screen leaves as
        // placeholders. Any other non-object value is unreadable and fails.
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
              std::function<void(const QString &namesakes)> onCount,
              ServiceCall::Failure onFailure)
{
    const ApiCall &query = call(SameNameCall);
    const std::function decode = [](const QJsonObject &reply) {
        return SameNameQuery::namesakes(resultData(reply));
    };
    // The region is sent in the "guid" parameter.
    return ServiceCall::send(
        context,
        query,
        {{{QStringLiteral("guid"), regionId}, {QStringLiteral("name"), name}}},
        decoded<QString>(context, query, decode, std::move(onCount), onFailure),
        onFailure);
}

} // namespace GuideApi
