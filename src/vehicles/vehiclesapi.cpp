/*
 * Describes each vehicle and licence server call in one table of paths, transport and display
 * options. Each call has a wrapper that builds the request fields, sends them through ServiceCall,
 * and turns the reply into records or a message before calling back. call() indexes the table by
 * the value of the Call enum, so the table's order must follow the enum. Some wrappers take
 * display options from the caller through with(); queryLicence still keeps the table's code test.
 * Every wrapper returns what ServiceCall::send returns.
 */
#include "vehiclesapi.h"

#include "core/stringhelpers.h"

#include <QJsonArray>

namespace VehiclesApi {

namespace {

bool get(QObject *context,
         const ApiCall &apiCall,
         const QJsonObject &info,
         ServiceCall::Success onSuccess,
         ServiceCall::Failure onFailure)
{
    // Every call passes through here, with the request fields as the only item of the parameter
    // list that send takes.
    return ServiceCall::send(context, apiCall, {info}, std::move(onSuccess), std::move(onFailure));
}

template<class Record>
QList<Record> recordsIn(const QJsonValue &list)
{
    QList<Record> records;
    const QJsonArray objects = NSDictionaryExtend::objectsIn(list);
    for (const QJsonValue &item : objects)
        records.append(Record::initWithAttributes(item.toObject()));
    return records;
}

} // namespace

const QList<ApiCall> &calls()
{
    using T = ApiCall::Transport;
    const QString querying = QStringLiteral("正在查询...");
    // Built once on first use. The position of each entry is the Call value that reaches it, so
    // inserting a row shifts every call after it.
    static const QList<ApiCall> table{
        {QStringLiteral("app/vehicle_selectVehicle"),
         T::Get,
         {.overlayText = QStringLiteral("正在刷新..."), .oneAtATime = true}},
        // Only the refusal "1" tells the user why; the others leave the form as it is.
        {QStringLiteral("app/vehicle_addVehicle"),
         T::Get,
         {.overlayText = QStringLiteral("车辆添加中..."),
          .refusalToast = false,
          .msgCodes = {QStringLiteral("1")},
          .oneAtATime = true}},
        {QStringLiteral("app/vehicle_delVehicle"),
         T::Get,
         {.overlayText = QStringLiteral("正在删除..."), .oneAtATime = true}},
        {QStringLiteral("app/feeder_addRss"),
         T::Get,
         {.overlayText = QStringLiteral("正在提交中..."), .oneAtATime = true}},
        {QStringLiteral("app/feeder_delRss"),
         T::Get,
         {.overlayText = QStringLiteral("正在提交中..."), .oneAtATime = true}},
        {QStringLiteral("app/trafficInfo_selectJDCWZXX"),
         T::Get,
         {.overlayText = querying, .oneAtATime = true}},
        // The licence query reads its code as an integer: a reply without one is an answer.
        {QStringLiteral("app/trafficInfo_selectJSYWZXX"),
         T::Get,
         {.overlayText = querying,
          .codeTest = CodeTest::Integer,
          .refusalToast = false,
          .oneAtATime = true}},
        {QStringLiteral("app/card_addDriverLicense"),
         T::Get,
         {.overlayText = QStringLiteral("证件提交中..."), .oneAtATime = true}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    return calls().at(int(which));
}

QList<VehicleModel> vehiclesOf(const QJsonObject &reply)
{
    return recordsIn<VehicleModel>(reply.value(QStringLiteral("vehicles")));
}

QList<wzModel> violationsOf(const QJsonObject &reply)
{
    return recordsIn<wzModel>(reply.value(QStringLiteral("resultData")));
}

std::optional<JZModel> licenceOf(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("resultData"));
    // A reply whose resultData is missing or is not an object gives no record; the licence screen
    // treats that as not found.
    if (!data.isObject())
        return std::nullopt;
    return JZModel::initWithAttributes(data.toObject());
}

bool listVehicles(QObject *context,
                  const QString &userId,
                  std::function<void(const QList<VehicleModel> &vehicles)> onListed,
                  ServiceCall::Failure onFailure)
{
    return get(
        context,
        call(Call::VehicleList),
        {{QStringLiteral("userId"), userId}},
        [onListed = std::move(onListed)](const QJsonObject &reply) {
            // A null callback still lets the call run; the reply is just not read.
            if (onListed)
                onListed(vehiclesOf(reply));
        },
        std::move(onFailure));
}

bool addVehicle(QObject *context,
                const NewVehicle &vehicle,
                Said onAdded,
                ServiceCall::Failure onFailure)
{
    // The identifier and engine number are upper-cased here. The plate goes out as the prefix and
    // the number joined into vehicleNum, and the plate type as its own field.
    const QJsonObject info{
        {QStringLiteral("CLSBDH"), vehicle.identifier.toUpper()},
        {QStringLiteral("FDJH"), vehicle.engine.toUpper()},
        {QStringLiteral("HPZL"), vehicle.plateType},
        {QStringLiteral("userId"), vehicle.userId},
        {QStringLiteral("vehicleNum"), QString(vehicle.platePrefix + vehicle.plateNumber)}};
    return get(context,
               call(Call::AddVehicle),
               info,
               CoreApi::sayingMessage(std::move(onAdded)),
               std::move(onFailure));
}

bool deleteVehicle(QObject *context,
                   const QString &vehicleId,
                   Said onDeleted,
                   ServiceCall::Failure onFailure)
{
    return get(context,
               call(Call::DeleteVehicle),
               {{QStringLiteral("vehicleId"), vehicleId}},
               CoreApi::sayingMessage(std::move(onDeleted)),
               std::move(onFailure));
}

bool subscribe(QObject *context,
               const Subscription &subscription,
               std::function<void(const QString &msg, const QString &feedId)> onSubscribed,
               ServiceCall::Failure onFailure)
{
    const QJsonObject info{{QStringLiteral("CPHM"), subscription.plate},
                           {QStringLiteral("CPZL"), subscription.plateType},
                           {QStringLiteral("userId"), subscription.userId}};
    return get(
        context,
        call(Call::Subscribe),
        info,
        [onSubscribed = std::move(onSubscribed)](const QJsonObject &reply) {
            // The id of the new subscription comes back under feederId, not feedId.
            if (onSubscribed)
                onSubscribed(NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg")),
                             NSDictionaryExtend::stringForKey(reply, QStringLiteral("feederId")));
        },
        std::move(onFailure));
}

bool unsubscribe(QObject *context,
                 const QString &feedId,
                 Said onCancelled,
                 ServiceCall::Failure onFailure,
                 const ServiceCall::Options &shownAs)
{
    // with(shownAs) applies the caller's display options to this request in place of the table's.
    return get(context,
               call(Call::Unsubscribe).with(shownAs),
               {{QStringLiteral("feedId"), feedId}},
               CoreApi::sayingMessage(std::move(onCancelled)),
               std::move(onFailure));
}

bool queryViolations(QObject *context,
                     const ViolationQuery &query,
                     std::function<void(const QList<wzModel> &violations)> onListed,
                     ServiceCall::Failure onFailure,
                     const ServiceCall::Options &shownAs)
{
    const QJsonObject info{{QStringLiteral("CLSBDH"), query.CLSBDH},
                           {QStringLiteral("FDJH"), query.FDJH},
                           {QStringLiteral("FZJG"), query.FZJG},
                           {QStringLiteral("HPHM"), query.HPHM},
                           {QStringLiteral("HPZL"), query.HPZL},
                           {QStringLiteral("pageNo"), QStringLiteral("1")}};
    return get(
        context,
        call(Call::Violations).with(shownAs),
        info,
        [onListed = std::move(onListed)](const QJsonObject &reply) {
            if (onListed)
                onListed(violationsOf(reply));
        },
        std::move(onFailure));
}

bool queryLicence(QObject *context,
                  const Licence &licence,
                  std::function<void(const std::optional<JZModel> &licence)> onAnswer,
                  ServiceCall::Failure onFailure,
                  const ServiceCall::Options &shownAs)
{
    const QJsonObject info{{QStringLiteral("DABH"), licence.fileNumber},
                           {QStringLiteral("SFZMHM"), licence.number}};
    // However a screen shows it, the reply is read as this call reads it.
    ServiceCall::Options options = shownAs;
    // Only codeTest is taken back from the table; every other option is the caller's.
    options.codeTest = call(Call::Licence).options.codeTest;
    return get(
        context,
        call(Call::Licence).with(options),
        info,
        [onAnswer = std::move(onAnswer)](const QJsonObject &reply) {
            if (onAnswer)
                onAnswer(licenceOf(reply));
        },
        std::move(onFailure));
}

bool addDriverLicence(QObject *context,
                      const Licence &licence,
                      const QString &userId,
                      Said onAdded,
                      ServiceCall::Failure onFailure,
                      const ServiceCall::Options &shownAs)
{
    const QJsonObject info{{QStringLiteral("DABH"), licence.fileNumber},
                           {QStringLiteral("SFZMHM"), licence.number},
                           {QStringLiteral("cardType"), QStringLiteral("驾驶证")},
                           {QStringLiteral("userId"), userId}};
    return get(context,
               call(Call::AddDriverLicence).with(shownAs),
               info,
               CoreApi::sayingMessage(std::move(onAdded)),
               std::move(onFailure));
}

} // namespace VehiclesApi
