#pragma once

#include "platform/kits/map/delegatepointer.h"
#include "platform/kits/map/locationprovider.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

class LocationService;

// The user's place as the maps and the location services report it.
struct MapUserLocation
{
    LocationFix location;
    double heading = -1; // degrees from north; below 0: unknown
    // Whether the location is being updated (the service or the map's display is on).
    bool updating = false;
    QString title = QStringLiteral("当前位置");

    MapCoordinate coordinate() const { return location.coordinate; }
    bool isValid() const { return location.isValid(); }
};

// What a location service tells its delegate, on the main thread (all optional).
class LocationServiceDelegate
{
public:
    virtual ~LocationServiceDelegate() = default;
    virtual void willStartLocatingUser(LocationService *service) { Q_UNUSED(service) }
    virtual void didStopLocatingUser(LocationService *service) { Q_UNUSED(service) }
    virtual void didUpdateUserHeading(LocationService *service, const MapUserLocation &location)
    {
        Q_UNUSED(service)
        Q_UNUSED(location)
    }
    virtual void didUpdateUserLocation(LocationService *service, const MapUserLocation &location)
    {
        Q_UNUSED(service)
        Q_UNUSED(location)
    }
    virtual void didFailToLocateUser(LocationService *service, const QString &error)
    {
        Q_UNUSED(service)
        Q_UNUSED(error)
    }
};

// A user-location service: while started, reports the device's fixes (at most one per
// `distanceFilter` metres moved), its heading and failures. Where the application may not
// locate (no location source, access refused), a start ends in a failure and no fix comes.
class LocationService : public QObject
{
    Q_OBJECT
public:
    static constexpr double AccuracyBest = -1;
    static constexpr double AccuracyNearestTenMeters = 10;
    static constexpr double AccuracyHundredMeters = 100;
    static constexpr double AccuracyKilometer = 1000;

    explicit LocationService(QObject *parent = nullptr);
    ~LocationService() override;

    LocationServiceDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LocationServiceDelegate *delegate) { m_delegate = delegate; }

    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    // Metres the device must move before the next fix is reported; 0: every fix.
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }

    void start();
    void stop();
    bool isStarted() const { return m_started; }
    MapUserLocation userLocation() const { return m_location; }

    static LocationAuthorization authorizationStatus();
    static bool isAuthorized(LocationAuthorization status);

private:
    void onPosition(const LocationFix &fix);
    void onHeading(double heading);
    void onFailure(const QString &error);

    DelegatePointer<LocationServiceDelegate> m_delegate;
    double m_desiredAccuracy = AccuracyBest;
    double m_distanceFilter = 0;
    bool m_started = false;
    bool m_hasReported = false;
    MapUserLocation m_location;
    QList<QMetaObject::Connection> m_connections;
    QPointer<LocationProvider> m_provider;
};
