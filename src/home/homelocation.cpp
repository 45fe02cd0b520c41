/*
 * Wraps the map view and map search for locating. start and stop switch the shown user location,
 * which isLocating then reports. reverseGeocode asks for an address, and readAnswer reduces the
 * reply to whether it has one and its city.
 */
#include "homelocation.h"

#include "platform/kits/map/locationservice.h"

namespace HomeLocation {

void start(MapView *map)
{
    if (!map)
        return;
    map->setShowsUserLocation(true);
    // Tracking is switched to Follow only when it is not already, with animation.
    if (map->userTrackingMode() != UserTrackingMode::Follow)
        map->setUserTrackingMode(UserTrackingMode::Follow, true);
}

void stop(MapView *map)
{
    if (map)
        map->setShowsUserLocation(false);
}

bool isLocating(const MapView *map)
{
    // Locating means the map shows the user's location, so a null map is never locating.
    return map && map->showsUserLocation();
}

void reverseGeocode(MapSearch *search, const MapCoordinate &coordinate)
{
    ReGeocodeSearchRequest request;
    request.location = coordinate;
    request.requireExtension = true;
    search->reGeocodeSearch(request);
}

Answer readAnswer(const ReGeocodeSearchResponse &response)
{
    Answer answer;
    // A reply without a regeocode has no address and an empty city.
    if (!response.regeocode)
        return answer;
    answer.hasAddress = true;
    answer.city = response.regeocode->addressComponent.city;
    return answer;
}

bool isRefused()
{
    const LocationAuthorization status = LocationService::authorizationStatus();
    // Only Restricted and Denied count as refused; any other status does not.
    return status == LocationAuthorization::Restricted || status == LocationAuthorization::Denied;
}

} // namespace HomeLocation
