/*
 * Wraps the shared location source for one client. start connects to the provider's signals and
 * registers as a client, stop undoes both, and the private slots filter what reaches the delegate.
 * m_started guards every slot and the delayed failure, so nothing reaches the delegate after stop.
 */
#include "platform/kits/map/locationservice.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

LocationService::LocationService(QObject *parent)
    : QObject(parent)
{}

LocationService::~LocationService()
{
    // Stopping here lets the shared source stop too; the delegate hears nothing more.
    m_delegate = nullptr;
    stop();
}

LocationAuthorization LocationService::authorizationStatus()
{
    return LocationProvider::shared().authorizationStatus();
}

bool LocationService::isAuthorized(LocationAuthorization status)
{
    return status == LocationAuthorization::AuthorizedAlways
           || status == LocationAuthorization::AuthorizedWhenInUse;
}

void LocationService::start()
{
    if (m_started)
        return;
    m_started = true;
    // Cleared so that the first fix after each start is reported, whatever the distance filter.
    m_hasReported = false;
    // Set before willStartLocatingUser, so the delegate already sees the location as updating.
    m_location.updating = true;
    if (LocationServiceDelegate *d = m_delegate.get())
        d->willStartLocatingUser(this);
    if (!m_started)
        return; // the delegate stopped it again

    LocationProvider &provider = LocationProvider::shared();
    m_provider = &provider;
    // Connected before addClient, so a signal the source emits as it starts is not lost. The
    // handles are kept so that stop cuts only this service's links to the shared provider.
    m_connections
        << connect(
               &provider, &LocationProvider::positionUpdated, this, &LocationService::onPosition)
        << connect(&provider, &LocationProvider::headingUpdated, this, &LocationService::onHeading)
        << connect(&provider, &LocationProvider::failed, this, &LocationService::onFailure);
    provider.addClient();
    if (!isAuthorized(provider.authorizationStatus())) {
        // No fix will come: the failure is reported from the event loop, as a source's is.
        Environment::current().scheduler().after(0, this, [this] {
            if (m_started)
                onFailure(QStringLiteral("the location is not available to this application"));
        });
    }
}

void LocationService::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_location.updating = false;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // m_provider is a QPointer, so if the provider is gone the client count is left alone.
    if (m_provider)
        m_provider->removeClient();
    m_provider = nullptr;
    if (LocationServiceDelegate *d = m_delegate.get())
        d->didStopLocatingUser(this);
}

void LocationService::onPosition(const LocationFix &fix)
{
    if (!m_started || !fix.isValid())
        return;
    // The filter measures from the last reported fix, not the last received one. With a 10 m
    // filter, fixes 4 m and 8 m away are dropped, and one 12 m away is reported and becomes the
    // new reference.
    if (m_hasReported && m_distanceFilter > 0
        && metersBetweenCoordinates(m_location.coordinate(), fix.coordinate) < m_distanceFilter) {
        return;
    }
    m_hasReported = true;
    m_location.location = fix;
    if (LocationServiceDelegate *d = m_delegate.get())
        d->didUpdateUserLocation(this, m_location);
}

void LocationService::onHeading(double heading)
{
    if (!m_started)
        return;
    m_location.heading = heading;
    if (LocationServiceDelegate *d = m_delegate.get())
        d->didUpdateUserHeading(this, m_location);
}

void LocationService::onFailure(const QString &error)
{
    if (!m_started)
        return;
    if (LocationServiceDelegate *d = m_delegate.get())
        d->didFailToLocateUser(this, error);
}
