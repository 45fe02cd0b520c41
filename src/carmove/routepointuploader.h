#pragma once

#include "platform/kits/map/locationservice.h"
#include "platform/system/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class AlertView;
class Environment;

// Sends the route of a running ride: every 30 seconds on the scheduler it starts the location
// service, uploads the first fix (CarMoveApi::sendRoutePoint, one point per request) and stops
// the service again. One loop at most: a start while the loop runs changes nothing, and a stop
// ends it at once, so no fix is taken after it. Points go only while the ride's user is logged
// in (they are signed with the user's id); the loop waits through cycles without one.
// A kit of the environment.
class RoutePointUploader final : public QObject, public LocationServiceDelegate
{
    Q_OBJECT
public:
    static RoutePointUploader *shareLocation();
    static std::unique_ptr<RoutePointUploader> createDefault(Environment &environment);

    RoutePointUploader();
    ~RoutePointUploader() override;

    bool uploading() const { return m_uploading; }
    QString recordGuid() const { return m_recordGuid; }
    void setRecordGuid(const QString &guid) { m_recordGuid = guid; }
    // The user whose ride this is: no point is sent under another login.
    QString recordUserId() const { return m_userId; }
    void setRecordUserId(const QString &userId) { m_userId = userId; }

    // The first cycle runs at once.
    void startUploadLocation();
    void stopUploadLocation();
    // Sends one point of the ride at `coordinate`, stamped with now.
    void uploadUserLoaction(const MapCoordinate &coordinate);

    LocationService *locService() const { return m_locService; }

    // LocationServiceDelegate
    void didUpdateUserLocation(LocationService *service, const MapUserLocation &location) override;
    void didFailToLocateUser(LocationService *service, const QString &error) override;

private:
    void cycle();
    bool userLoggedIn() const;

    LocationService *m_locService = nullptr;
    bool m_uploading = false;
    QString m_recordGuid;
    QString m_userId;
    Scheduler::TimerId m_loop = 0;
    QPointer<AlertView> m_alert;
};
