#include "homelocation.h"

namespace HomeLocation {

void start(MapView *map)
{
    if (!map)
        return;
    map->setShowsUserLocation(true);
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
    return map && map->showsUserLocation();
}

void reverseGeocode(MapSearch *search, const MapCoordinate &coordinate)
{
    search->reGeocodeSearch(ReGeocodeSearchRequest::extended(coordinate));
}

Answer readAnswer(const ReGeocodeSearchResponse &response)
{
    Answer answer;
    if (!response.regeocode)
        return answer;
    answer.hasAddress = true;
    answer.city = response.regeocode->addressComponent.city;
    return answer;
}

} // namespace HomeLocation
