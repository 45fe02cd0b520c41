#pragma once

#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapview.h"

#include <QString>

// The home screen's use of its map view and map search to find the city the device is in:
// kept in these few functions so the rest of the screen does not depend on the map kit.
namespace HomeLocation {

// Shows and follows the user's location on `map` (its delegate hears of updates).
void start(MapView *map);
// Stops locating.
void stop(MapView *map);
bool isLocating(const MapView *map);

// Asks for the address of a place, with the extended result.
void reverseGeocode(MapSearch *search, const MapCoordinate &coordinate);

// What a reverse-geocoding answer says: whether it carries an address, and its city.
struct Answer
{
    bool hasAddress = false;
    QString city;
};
Answer readAnswer(const ReGeocodeSearchResponse &response);

// Whether locating is not allowed (restricted or refused by the user).
bool isRefused();

} // namespace HomeLocation
