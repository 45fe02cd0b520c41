#include "routepointuploader.h"

#include "carmoveapi.h"
#include "rideform.h"
#include "ridelog.h"
#include "shell/locationrefusedalert.h"

#include "core/sharemodel.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/feedback/alertview.h"

namespace {
// The tag of the location alert the uploader shows.
constexpr int kUploaderLocationAlertTag = 101;
} // namespace

RoutePointUploader *RoutePointUploader::shareLocation()
{
    return &Environment::current().kit<RoutePointUploader>();
}

std::unique_ptr<RoutePointUploader> RoutePointUploader::createDefault(Environment &)
{
    return std::make_unique<RoutePointUploader>();
}

RoutePointUploader::RoutePointUploader()
    : m_locService(new LocationService(this))
{
    m_locService->setDelegate(this);
}

RoutePointUploader::~RoutePointUploader()
{
    m_locService->setDelegate(nullptr);
    delete m_alert.data();
}

bool RoutePointUploader::userLoggedIn() const
{
    const ShareModel *session = ShareModel::shareInstance();
    return session->Online() && !m_userId.isEmpty() && session->muserid() == m_userId;
}

void RoutePointUploader::startUploadLocation()
{
    m_uploading = true;
    Scheduler &scheduler = Environment::current().scheduler();
    if (m_loop && scheduler.isActive(m_loop))
        return;
    m_loop = scheduler.start(0, RideForm::PointIntervalMs, this, [this] { cycle(); });
}

void RoutePointUploader::stopUploadLocation()
{
    m_locService->stop();
    m_uploading = false;
    if (m_loop)
        Environment::current().scheduler().cancel(m_loop);
    m_loop = 0;
}

void RoutePointUploader::cycle()
{
    if (!m_uploading)
        return;
    if (!userLoggedIn()) {
        qCDebug(lcRide) << "route point waits for the ride's user to log in";
        return;
    }
    qCDebug(lcRide) << "locating for a route point";
    // A fix that did not come in the last cycle is asked for again from the start.
    m_locService->stop();
    m_locService->start();
}

void RoutePointUploader::didUpdateUserLocation(LocationService *, const MapUserLocation &location)
{
    if (!m_uploading || !location.isValid())
        return;
    // Only the first fix of a cycle; the service stays off until the next one.
    m_locService->stop();
    uploadUserLoaction(location.coordinate());
}

void RoutePointUploader::didFailToLocateUser(LocationService *, const QString &error)
{
    qCInfo(lcRide) << "no location for the route:" << error;
    if (!m_uploading || m_alert)
        return;
    // Asked again at each failure while the ride runs, but never twice at once.
    m_alert = LocationRefusedAlert::showIfRefused(Application::shared().window(),
                                                  kUploaderLocationAlertTag);
}

void RoutePointUploader::uploadUserLoaction(const MapCoordinate &coordinate)
{
    if (!userLoggedIn() || m_recordGuid.isEmpty())
        return;
    const QString now = RideForm::millis(Environment::current().clock().now());
    const QJsonObject info = RideForm::pointInfo(m_recordGuid, coordinate, now);
    // A point that does not arrive is not sent again: the next cycle sends a new one.
    CarMoveApi::sendRoutePoint(this, info, [](const ServiceResult &result) {
        if (result.kind == ServiceResult::Failed)
            qCInfo(lcRide) << "route point not sent:" << result.error.kind << result.error.detail;
        else
            qCDebug(lcRide) << "route point sent; errCode" << result.errCode;
    });
}
