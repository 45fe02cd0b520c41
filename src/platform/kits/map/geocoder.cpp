/*
 * Turns an address question into a geocode search, then turns the search's reply or failure into
 * one GeocodeResult for the delegate. The Geocoder is its own search's delegate, so every reply
 * arrives through the private overrides and ends in answer().
 */
#include "platform/kits/map/geocoder.h"

Geocoder::Geocoder(QObject *parent)
    : QObject(parent)
    , m_search(new MapSearch(this))
{
    m_search->setDelegate(this);
}

bool Geocoder::geocode(const GeocodeOption &option)
{
    // A whitespace-only address is refused too, and no search is started.
    if (option.address.trimmed().isEmpty())
        return false;
    GeocodeSearchRequest request;
    request.address = option.address;
    request.city = option.city;
    m_search->geocodeSearch(request);
    return true;
}

void Geocoder::onGeocodeSearchDone(MapSearch *,
                                   const GeocodeSearchRequest &request,
                                   const GeocodeSearchResponse &response)
{
    GeocodeResult result;
    if (response.geocodes.isEmpty()) {
        result.error = GeocodeResult::Error::NotFound;
        result.address = request.address;
    } else {
        // Only the first match is used; any later ones are dropped.
        const MapGeocode &best = response.geocodes.first();
        result.location = best.location;
        result.address = best.formattedAddress;
    }
    answer(result);
}

void Geocoder::searchRequestDidFail(MapSearch *, const MapSearchRequest &request, const QString &)
{
    GeocodeResult result;
    result.error = GeocodeResult::Error::ServiceError;
    result.address = static_cast<const GeocodeSearchRequest &>(request).address;
    answer(result);
}

void Geocoder::answer(const GeocodeResult &result)
{
    // With no delegate, or with a destroyed one, the result is dropped without notice.
    if (GeocoderDelegate *d = m_delegate.get())
        d->onGetGeocodeResult(this, result);
}
