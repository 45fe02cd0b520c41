/*
 * Turns the move-my-car and ride calls into ServiceCall sends. A static table gives each Call its
 * path, transport and display options, looked up by the enum's value. Each function builds its
 * ApiRequest and wraps the caller's handlers. The ride's calls go through sendForOutcome, which
 * hands an accepted reply, a refused reply and a failure all to one Outcome. The move calls keep
 * separate success and failure handlers, and pass the reply on only as a list of moves or not at
 * all.
 */
#include "carmoveapi.h"

#include "carmovinglog.h"
#include "ridelog.h"

#include "core/stringhelpers.h"

#include <QJsonArray>

namespace CarMoveApi {

namespace {

// The reply, accepted or refused, or the failure: all to one handler.
bool sendForOutcome(QObject *context,
                    const ApiCall &apiCall,
                    const ApiRequest &request,
                    const Outcome &onOutcome)
{
    // The reply becomes a ServiceResult through fromReply, so a refusal reaches the same handler
    // as an acceptance; the failure handler is the Outcome itself.
    return ServiceCall::send(
        context,
        apiCall,
        request,
        [onOutcome](const QJsonObject &reply) {
            if (onOutcome)
                onOutcome(ServiceResult::fromReply(reply));
        },
        onOutcome);
}

} // namespace

const QList<ApiCall> &calls()
{
    using T = ApiCall::Transport;
    // Built once, on first use. Its rows must stay in the order of the Call enum because call()
    // indexes it by the enum's value: MoveVehicle is row 0 and RoutePoint row 3.
    static const QList<ApiCall> table{
        {QStringLiteral("app/vehicle_moveVehicle"),
         T::Upload,
         // The form tells a refusal itself, in an alert.
         {.overlayText = QStringLiteral("挪车提醒发送中..."),
          .refusalToast = false,
          .handlerShowsRefusals = true,
          .oneAtATime = true,
          .failureToast = false}},
        {QStringLiteral("app/vehicle_moveVehicleHistry"),
         T::Get,
         {.overlayText = QStringLiteral("正在刷新..."), .oneAtATime = true}},
        {QStringLiteral("app/record_updateRecord"), T::Upload, {.quiet = true}},
        {QStringLiteral("app/record_addRecordMap"), T::HtmlGet, {.quiet = true}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    // Every Call value must have a row in the table; at() checks the index only in debug builds.
    return calls().at(int(which));
}

ApiRequest moveRequest(const CarMoveForm::Request &request, const QString &photoName)
{
    // The fields come from CarMoveForm::info. The photo name goes both as a text field and as the
    // name of the file part, and upload progress reaches only the debug log.
    return {CarMoveForm::info(request),
            {{QStringLiteral("picName"), photoName}},
            {{QStringLiteral("picFile"), photoName}},
            [](qint64 sent, qint64 total) {
                qCDebug(lcCarMoving) << "upload" << sent << "/" << total;
            }};
}

bool requestMove(QObject *context,
                 const CarMoveForm::Request &request,
                 const QString &photoName,
                 std::function<void()> onSent,
                 ServiceCall::Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::MoveVehicle),
        moveRequest(request, photoName),
        [onSent = std::move(onSent)](const QJsonObject &) {
            if (onSent)
                onSent();
        },
        std::move(onFailure));
}

QList<CarMovedModel> movesOf(const QJsonObject &reply)
{
    QList<CarMovedModel> moves;
    const QJsonArray items
        = NSDictionaryExtend::objectsIn(reply.value(QStringLiteral("resultData")));
    for (const QJsonValue &item : items)
        moves.append(CarMovedModel::initWithAttributes(item.toObject()));
    return moves;
}

bool listMoves(QObject *context,
               const QString &userId,
               std::function<void(const QList<CarMovedModel> &moves)> onListed,
               ServiceCall::Failure onFailure)
{
    const QJsonObject info{{QStringLiteral("userId"), userId},
                           {QStringLiteral("page"), QStringLiteral("1")}};
    return ServiceCall::send(
        context,
        call(Call::MoveHistory),
        {info},
        [onListed = std::move(onListed)](const QJsonObject &reply) {
            if (onListed)
                onListed(movesOf(reply));
        },
        std::move(onFailure));
}

bool startRide(QObject *context,
               const QJsonObject &info,
               const std::optional<UploadPhoto> &photo,
               Outcome onOutcome)
{
    ApiRequest request{info};
    if (photo)
        request.photos.append(*photo);
    request.onProgress = [](qint64 sent, qint64 total) {
        qCDebug(lcRide) << "Wrote" << sent << "/" << total;
    };
    // Wraps onOutcome so that an unreadable photo is retried once without it. The retry passes
    // std::nullopt, so its own wrapper cannot retry again. Any other result, or a failure of the
    // retry, reaches onOutcome as it is.
    const Outcome outcome = [context, info, photo, onOutcome](const ServiceResult &result) {
        // The photo went away after it was checked: the start goes without it.
        if (photo && result.kind == ServiceResult::Failed
            && result.error.kind == ServiceError::FileUnreadable) {
            startRide(context, info, std::nullopt, onOutcome);
            return;
        }
        if (onOutcome)
            onOutcome(result);
    };
    return sendForOutcome(context, call(Call::RideRecord), request, outcome);
}

bool stopRide(QObject *context, const QJsonObject &info, Outcome onOutcome)
{
    // The stop reuses the start's path and options, but goes as an HTML GET with the fields only
    // and never a photo.
    const ApiCall &record = call(Call::RideRecord);
    return sendForOutcome(
        context, {record.path, ApiCall::Transport::HtmlGet, record.options}, {info}, onOutcome);
}

bool sendRoutePoint(QObject *context, const QJsonObject &info, Outcome onOutcome)
{
    return sendForOutcome(context, call(Call::RoutePoint), {info}, onOutcome);
}

} // namespace CarMoveApi
