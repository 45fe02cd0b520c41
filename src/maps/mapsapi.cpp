/*
 * Sends the map's two service calls and decodes their replies. The call table is indexed by the
 * Call enum, so the table's rows and the enum's values must stay in the same order. Each request
 * sends one parameter and, on success, hands the screen a decoded value. Failures go to the
 * caller's handler.
 */
#include "mapsapi.h"

#include "citycodes.h"

#include <QJsonArray>

namespace MapsApi {

namespace {

enum Call { CamerasCall, SnapshotCall };

const ApiCall &call(Call which)
{
    return calls().at(which);
}

} // namespace

const QList<ApiCall> &calls()
{
    // Built on first use and shared by every later call.
    static const QList<ApiCall> table{
        {QStringLiteral("app/bmfw_queryBmfwByList"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("加载中...")}},
        {QStringLiteral("app/bmfw_querySxtjtUrl"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在加载...")}},
    };
    return table;
}

bool cameras(QObject *context,
             const QString &city,
             std::function<void(const QList<SkynetModel> &cameras)> onCameras,
             ServiceCall::Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(CamerasCall),
        {{{QStringLiteral("szwzxzqh"), getCurCityCode(city)}}},
        [onCameras](const QJsonObject &reply) {
            QList<SkynetModel> records;
            // A reply without a resultData array gives an empty list, which is still delivered.
            const QJsonArray rows = reply.value(QStringLiteral("resultData")).toArray();
            for (const QJsonValue &row : rows)
                records.append(SkynetModel::initWithAttributes(row.toObject()));
            if (onCameras)
                onCameras(records);
        },
        std::move(onFailure));
}

bool snapshotAddress(QObject *context,
                     const QString &cameraId,
                     std::function<void(const QUrl &address)> onAddress,
                     ServiceCall::Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(SnapshotCall),
        {{{QStringLiteral("sxtbm"), cameraId}}},
        [onAddress](const QJsonObject &reply) {
            if (onAddress)
                onAddress(
                    QUrl(reply.value(QStringLiteral("sxtjtUrl")).toString(), QUrl::StrictMode));
        },
        std::move(onFailure));
}

} // namespace MapsApi
