/*
 * Turns the machine's Qt positioning source into location-provider signals. The source handed to
 * attach() is watched: each valid position becomes a LocationFix and is emitted, its course is
 * emitted as a heading when it changes, and source errors become failures sent later from the
 * event loop. startUpdates() arms a one-shot first-fix timer that fails the run if no fix comes in
 * time, and stopUpdates() cancels that timer and stops the source. With no source at all, starting
 * does nothing and the status reads Restricted.
 */
#include "platform/kits/map/qtlocationprovider.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include <cmath>

QtLocationProvider::QtLocationProvider()
{
    // Qt returns null when the machine has no positioning source; attach() then keeps no source.
    attach(QGeoPositionInfoSource::createDefaultSource(this));
}

QtLocationProvider::QtLocationProvider(QGeoPositionInfoSource *source)
{
    // As the provider's child, the source is deleted with it; m_source is a QPointer, so it reads
    // null if the source is destroyed first.
    if (source)
        source->setParent(this);
    attach(source);
}

QtLocationProvider::~QtLocationProvider() = default;

void QtLocationProvider::attach(QGeoPositionInfoSource *source)
{
    m_source = source;
    if (!source)
        return;
    // The interval is in milliseconds: about one update a second is asked for.
    source->setUpdateInterval(1000);
    connect(source,
            &QGeoPositionInfoSource::positionUpdated,
            this,
            [this](const QGeoPositionInfo &info) {
                // Positions the source still sends after a stop are dropped.
                if (!isRunning())
                    return;
                const LocationFix fix = fixFromPosition(info);
                if (!fix.isValid())
                    return;
                // Marks the run as answered, so the first-fix timer does not fail it.
                m_gotFix = true;
                Q_EMIT positionUpdated(fix);
                // A course is only set when the position carries a direction. m_lastHeading starts
                // at -1, so the first course of 0 or more is emitted, and a repeat is not: courses
                // 90, 90, 95 give headings 90 and then 95.
                if (fix.course >= 0 && fix.course != m_lastHeading) {
                    m_lastHeading = fix.course;
                    Q_EMIT headingUpdated(fix.course);
                }
            });
    connect(source,
            &QGeoPositionInfoSource::errorOccurred,
            this,
            [this](QGeoPositionInfoSource::Error error) {
                switch (error) {
                case QGeoPositionInfoSource::AccessError:
                    // Nothing here clears this flag, so authorizationStatus() reports Denied from
                    // now on, for later starts too.
                    m_denied = true;
                    reportLater(QStringLiteral("access to the location was refused"));
                    break;
                case QGeoPositionInfoSource::ClosedError:
                    reportLater(QStringLiteral("the location source closed"));
                    break;
                case QGeoPositionInfoSource::UpdateTimeoutError:
                    reportLater(QStringLiteral("no position came in time"));
                    break;
                case QGeoPositionInfoSource::UnknownSourceError:
                    reportLater(QStringLiteral("the location source failed"));
                    break;
                case QGeoPositionInfoSource::NoError:
                    break;
                }
            });
}

LocationAuthorization QtLocationProvider::authorizationStatus() const
{
    // No source, from the machine or the caller, reads as Restricted.
    if (!m_source)
        return LocationAuthorization::Restricted;
    return m_denied ? LocationAuthorization::Denied : LocationAuthorization::AuthorizedWhenInUse;
}

LocationFix QtLocationProvider::fixFromPosition(const QGeoPositionInfo &info)
{
    LocationFix fix;
    // An invalid position gives back the fix as it was constructed.
    if (!info.isValid())
        return fix;
    const QGeoCoordinate c = info.coordinate();
    fix.coordinate = {c.latitude(), c.longitude()};
    // A coordinate that MapCoordinate rejects is replaced by its explicit invalid value, so no
    // half-valid place leaves here.
    if (!fix.coordinate.isValid()) {
        fix.coordinate = MapCoordinate::invalid();
        return fix;
    }
    // Altitude is taken only from a 3D coordinate with a finite value; otherwise the fix keeps its
    // default.
    if (c.type() == QGeoCoordinate::Coordinate3D && std::isfinite(c.altitude()))
        fix.altitude = c.altitude();
    // Each attribute is copied only when the position carries it; the others keep LocationFix's
    // defaults.
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        fix.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    if (info.hasAttribute(QGeoPositionInfo::GroundSpeed))
        fix.speed = info.attribute(QGeoPositionInfo::GroundSpeed);
    if (info.hasAttribute(QGeoPositionInfo::Direction))
        fix.course = info.attribute(QGeoPositionInfo::Direction);
    fix.timestamp = info.timestamp();
    return fix;
}

void QtLocationProvider::reportLater(const QString &error)
{
    // Failures reach the services from the event loop, never inside their own start().
    Environment::current().scheduler().after(0, this, [this, error] {
        // Checked when the call runs, not when the error came: an error followed at once by a stop
        // is not reported.
        if (isRunning())
            Q_EMIT failed(error);
    });
}

void QtLocationProvider::startUpdates()
{
    // Without a source nothing starts: each location service reports the failure itself.
    if (!m_source)
        return;
    // Reset on each start, so a fix from an earlier run does not satisfy this one.
    m_gotFix = false;
    m_firstFixTimer = Environment::current().scheduler().after(FirstFixTimeoutMs, this, [this] {
        // Cleared first, so a later stopUpdates() does not cancel a timer that has already fired.
        m_firstFixTimer = 0;
        // The source keeps running after this failure, so a fix that comes later is still emitted.
        if (isRunning() && !m_gotFix)
            Q_EMIT failed(QStringLiteral("no position came in time"));
    });
    m_source->startUpdates();
}

void QtLocationProvider::stopUpdates()
{
    // With no environment installed the timer cannot be reached; it is only forgotten.
    if (m_firstFixTimer && Environment::isInstalled())
        Environment::current().scheduler().cancel(m_firstFixTimer);
    m_firstFixTimer = 0;
    if (m_source)
        m_source->stopUpdates();
}
