#pragma once

#include "carmovedmodel.h"
#include "carmoveform.h"

#include "core/apicall.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The calls of move-my-car (a request with its photos, the user's earlier requests) and of the
// ride registration (its start and stop, and the route points it sends while it runs).
namespace CarMoveApi {

enum class Call {
    MoveVehicle,
    MoveHistory,
    // A ride's start (an upload with the car's photo) and its stop (an HTML GET of the same
    // path, see stopRide).
    RideRecord,
    RoutePoint,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

// The upload of a move-my-car request: its fields, "picName" naming the photo, and the
// photo of the upload folder as the one part "picFile" under the same name.
ApiRequest moveRequest(const CarMoveForm::Request &request, const QString &photoName);

// Sends a move-my-car request with its photo (overlay "挪车提醒发送中...", one at a time; a
// refusal or a failure is the screen's to show).
bool requestMove(QObject *context,
                 const CarMoveForm::Request &request,
                 const QString &photoName,
                 std::function<void()> onSent,
                 ServiceCall::Failure onFailure = {});

// The moves of a history's reply; entries that are not objects are none.
QList<CarMovedModel> movesOf(const QJsonObject &reply);

// The user's earlier requests, first page (overlay "正在刷新...", one at a time).
bool listMoves(QObject *context,
               const QString &userId,
               std::function<void(const QList<CarMovedModel> &moves)> onListed,
               ServiceCall::Failure onFailure = {});

// The ride's calls are made in the background: nothing shown, whatever the network flag
// says. Each outcome reaches `onOutcome` while `context` exists: the reply (accepted or
// refused) or the failure.
using Outcome = std::function<void(const ServiceResult &result)>;

// The start of a ride with the fields of `info` and `photo` (a part "vehicleFile"). A photo
// that cannot be read when the request is built is left out: the start goes without it.
bool startRide(QObject *context,
               const QJsonObject &info,
               const std::optional<UploadPhoto> &photo,
               Outcome onOutcome);
// The end of the running ride.
bool stopRide(QObject *context, const QJsonObject &info, Outcome onOutcome);
// One point of the route. Nothing is sent again: the next cycle sends a new point.
bool sendRoutePoint(QObject *context, const QJsonObject &info, Outcome onOutcome);

} // namespace CarMoveApi
