#pragma once

#include "platform/kits/map/delegatepointer.h"
#include "platform/kits/map/mapsearch.h"

#include <QObject>
#include <QString>

class Geocoder;

// A forward geocoding question of the traffic map's kit: an address text, optionally within a
// city.
struct GeocodeOption
{
    QString address;
    QString city;
};

// Its answer. On an error the location is MapCoordinate::invalid() (a map ignores it).
struct GeocodeResult
{
    enum class Error {
        NoError = 0,
        NotFound = 1,     // the service knows no such address
        ServiceError = 2, // no answer, or an unusable one
    };
    Error error = Error::NoError;
    MapCoordinate location = MapCoordinate::invalid();
    QString address;
};

class GeocoderDelegate
{
public:
    virtual ~GeocoderDelegate() = default;
    virtual void onGetGeocodeResult(Geocoder *geocoder, const GeocodeResult &result) = 0;
};

// Forward geocoding for the traffic map's kit, through the map search service: every accepted
// question gets exactly one answer (a result or an error), on the main thread.
class Geocoder : public QObject, private MapSearchDelegate
{
    Q_OBJECT
public:
    explicit Geocoder(QObject *parent = nullptr);

    GeocoderDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(GeocoderDelegate *delegate) { m_delegate = delegate; }

    // False (and no answer) for an empty address.
    bool geocode(const GeocodeOption &option);

private:
    void onGeocodeSearchDone(MapSearch *search,
                             const GeocodeSearchRequest &request,
                             const GeocodeSearchResponse &response) override;
    void searchRequestDidFail(MapSearch *search,
                              const MapSearchRequest &request,
                              const QString &error) override;
    void answer(const GeocodeResult &result);

    DelegatePointer<GeocoderDelegate> m_delegate;
    MapSearch *m_search;
};
