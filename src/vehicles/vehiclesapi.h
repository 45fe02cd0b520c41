#pragma once

#include "vehiclerecords.h"

#include "core/apicall.h"
#include "core/coreapi.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The calls of the vehicles: the user's vehicles and their violation-notice subscriptions,
// the violation query, the driving-licence query and adding a licence to the user's
// documents (which the user centre's add form sends too).
namespace VehiclesApi {

enum class Call {
    VehicleList,
    AddVehicle,
    DeleteVehicle,
    Subscribe,
    Unsubscribe,
    Violations,
    Licence,
    AddDriverLicence,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

using Said = CoreApi::Said;

// A vehicle to register.
struct NewVehicle
{
    QString identifier;  // the vehicle identification number, sent in capitals
    QString engine;      // the engine number, sent in capitals
    QString plateType;   // the plate-type code (dm_code)
    QString platePrefix; // the two-character prefix of the plate
    QString plateNumber; // the plate after its prefix
    QString userId;
};

// A vehicle to subscribe to violation notices for.
struct Subscription
{
    QString plate;     // the whole plate
    QString plateType; // the plate-type code
    QString userId;
};

// The fields of the violation query, sent as given (first page only).
struct ViolationQuery
{
    QString CLSBDH;
    QString FDJH;
    QString FZJG;
    QString HPHM;
    QString HPZL;
};

// A driving licence by its number (the holder's ID number) and its file number.
struct Licence
{
    QString number;
    QString fileNumber;
};

// The vehicles of a vehicle list's reply; entries that are not objects are no vehicles.
QList<VehicleModel> vehiclesOf(const QJsonObject &reply);
// The violations of a violation query's reply; entries that are not objects are none.
QList<wzModel> violationsOf(const QJsonObject &reply);
// The licence of a licence query's reply: none unless resultData is an object.
std::optional<JZModel> licenceOf(const QJsonObject &reply);

// The logged-in user's vehicles.
bool listVehicles(QObject *context,
                  const QString &userId,
                  std::function<void(const QList<VehicleModel> &vehicles)> onListed,
                  ServiceCall::Failure onFailure = {});
bool addVehicle(QObject *context,
                const NewVehicle &vehicle,
                Said onAdded,
                ServiceCall::Failure onFailure = {});
bool deleteVehicle(QObject *context,
                   const QString &vehicleId,
                   Said onDeleted,
                   ServiceCall::Failure onFailure = {});

// Shown as the vehicle's details show them (overlay "正在提交中...", one at a time). The new
// subscription's id is "" when the reply carries none.
bool subscribe(QObject *context,
               const Subscription &subscription,
               std::function<void(const QString &msg, const QString &feedId)> onSubscribed,
               ServiceCall::Failure onFailure = {});
bool unsubscribe(QObject *context,
                 const QString &feedId,
                 Said onCancelled,
                 ServiceCall::Failure onFailure = {},
                 const ServiceCall::Options &shownAs = call(Call::Unsubscribe).options);

// Shown as the query form shows it (overlay "正在查询...", one at a time).
bool queryViolations(QObject *context,
                     const ViolationQuery &query,
                     std::function<void(const QList<wzModel> &violations)> onListed,
                     ServiceCall::Failure onFailure = {},
                     const ServiceCall::Options &shownAs = call(Call::Violations).options);

// Shown as the licence form shows it (overlay "正在查询...", one at a time, a refusal is the
// screen's to tell). The reply's errCode is read as an integer (a missing one is 0) whatever
// `shownAs` says. Answers with no licence when the reply holds none.
bool queryLicence(QObject *context,
                  const Licence &licence,
                  std::function<void(const std::optional<JZModel> &licence)> onAnswer,
                  ServiceCall::Failure onFailure = {},
                  const ServiceCall::Options &shownAs = call(Call::Licence).options);

// Keeps a driving licence among the user's documents (cardType "驾驶证"). Shown as the
// licence form shows it (overlay "证件提交中...", one at a time).
bool addDriverLicence(QObject *context,
                      const Licence &licence,
                      const QString &userId,
                      Said onAdded,
                      ServiceCall::Failure onFailure = {},
                      const ServiceCall::Options &shownAs = call(Call::AddDriverLicence).options);

} // namespace VehiclesApi
