#pragma once

#include "platform/kits/mapsearch.h"
#include "platform/kits/mapview.h"

#include <QString>
#include <QVariantMap>

// The home screen's use of its map view and map search to find the city the device is in:
// kept in these few functions so the rest of the screen does not depend on the map kit.
namespace HomeLocation {

// Shows and follows the user's location on `map` (its delegate hears of updates).
void start(MapView *map);
// Stops locating.
void stop(MapView *map);
bool isLocating(const MapView *map);

// The reverse-geocoding request for a coordinate, with the extended result.
MapSearchRequest reGeocodeRequest(const MapCoordinate &coordinate);
bool isReGeocode(const MapSearchRequest &request);

// What a reverse-geocoding answer says: whether it carries an address, and its city.
struct Answer
{
    bool hasAddress = false;
    QString city;
};
Answer readAnswer(const QVariantMap &response);
// An answer with that city, as the search service gives it (tests and the local service).
QVariantMap answerWithCity(const QString &city);

// Whether a failure to locate means the user has not allowed locating.
bool isRefused(const QString &error);
// The failure the location source reports when locating is not allowed.
QString refusedError();

} // namespace HomeLocation
