#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class Environment;

// Whether the application may use the device's location, with the codes the screens compare.
enum class LocationAuthorization {
    NotDetermined = 0,
    Restricted = 1, // the machine does not let the application locate (no location source)
    Denied = 2,     // the user refused
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// One position fix from the location source.
struct LocationFix
{
    MapCoordinate coordinate = MapCoordinate::invalid();
    double horizontalAccuracy = -1; // metres; below 0: unknown
    double altitude = 0;
    double speed = -1;  // metres per second; below 0: unknown
    double course = -1; // degrees from north; below 0: unknown
    QDateTime timestamp;

    bool isValid() const { return coordinate.isValid(); }
};

// The device's location source, shared by every location service of the process. It runs
// while at least one service is started, and reports on the main thread.
class LocationProvider : public QObject
{
    Q_OBJECT
public:
    ~LocationProvider() override;
    // The machine's positioning service, or the recorded track that "maps/locationSource" names.
    static std::unique_ptr<LocationProvider> createDefault(Environment &environment);
    static LocationProvider &shared();

    virtual LocationAuthorization authorizationStatus() const = 0;

    // Reference-counted: the source runs from the first client to the last.
    void addClient();
    void removeClient();
    bool isRunning() const { return m_clients > 0; }

Q_SIGNALS:
    void positionUpdated(const LocationFix &fix);
    // Degrees clockwise from north.
    void headingUpdated(double heading);
    void failed(const QString &error);

protected:
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;

private:
    int m_clients = 0;
};
