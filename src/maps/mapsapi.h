#pragma once

#include "skynetmodel.h"

#include "core/apicall.h"
#include "core/servicecall.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

// The traffic map's calls of the department's service: the road cameras of a region and a
// camera's latest snapshot. Each sends on behalf of `context` (the screen's view) and hands
// the screen the reply decoded.
namespace MapsApi {

// Every call of the map, once.
const QList<ApiCall> &calls();

// The road cameras of the region of `city` (the session's city, looked up in the region
// codes), one per row of the reply.
bool cameras(QObject *context,
             const QString &city,
             std::function<void(const QList<SkynetModel> &cameras)> onCameras,
             ServiceCall::Failure onFailure = {});

// The address of the latest snapshot of camera `cameraId`, as the reply gives it: the
// screen decides whether it can be loaded.
bool snapshotAddress(QObject *context,
                     const QString &cameraId,
                     std::function<void(const QUrl &address)> onAddress,
                     ServiceCall::Failure onFailure = {});

} // namespace MapsApi
