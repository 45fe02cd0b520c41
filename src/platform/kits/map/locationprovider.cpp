/*
 * Chooses the process's location source from the settings and counts its users, so the source runs
 * only while someone listens.
 */
#include "platform/kits/map/locationprovider.h"

#include "platform/kits/map/mapsettings.h"
#include "platform/kits/map/qtlocationprovider.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/environment.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLocation, "zor.platform.location", QtInfoMsg)

LocationProvider::~LocationProvider() = default;

std::unique_ptr<LocationProvider> LocationProvider::createDefault(Environment &environment)
{
    // The setting is "system", "none", or else the name of a recorded track to replay.
    const QString source = MapSettings(environment.config()).locationSource();
    if (source == QLatin1String("system"))
        return std::make_unique<QtLocationProvider>();
    if (source == QLatin1String("none"))
        return std::make_unique<QtLocationProvider>(nullptr);
    QString error;
    const QList<TrackPoint> track = ReplayLocationProvider::loadTrack(source, &error);
    if (!error.isEmpty()) {
        // A bad track is a machine without a location source, never a made-up place.
        qCWarning(lcLocation) << "location track" << source << "not used:" << error;
        return std::make_unique<QtLocationProvider>(nullptr);
    }
    return std::make_unique<ReplayLocationProvider>(track);
}

LocationProvider &LocationProvider::shared()
{
    return Environment::current().kit<LocationProvider>();
}

void LocationProvider::addClient()
{
    // Post-increment: only the step from 0 to 1 starts the source, and later clients just add to
    // the count.
    if (m_clients++ == 0)
        startUpdates();
}

void LocationProvider::removeClient()
{
    // Surplus removals are ignored, so the count never drops below zero and stopUpdates runs once
    // per step from 1 to 0.
    if (m_clients == 0)
        return;
    if (--m_clients == 0)
        stopUpdates();
}
