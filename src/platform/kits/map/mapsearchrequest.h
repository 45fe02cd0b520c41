#pragma once

#include "platform/kits/map/mapsearchresults.h"

#include <QString>
#include <QUrlQuery>

#include <optional>

// The searches of the map search service. Each request names its endpoint and query; the
// answer reaches the delegate with the request it belongs to.
struct MapSearchRequest
{
    enum class Kind { ReGeocode, Geocode, PoiKeywords, PoiAround, InputTips, BusStop, Weather };

    virtual ~MapSearchRequest() = default;
    virtual Kind kind() const = 0;
    // "reGeocode", "weather"...: the request's name in logs.
    QString kindName() const;
    // The endpoint under the service's address, and the request's own query items.
    QString endpoint() const;
    virtual QUrlQuery query() const = 0;
    // Empty when the request can be sent; otherwise why not (nothing is sent then).
    virtual QString problem() const = 0;
};

// The address of a place; with the extension, the points of interest around it too.
struct ReGeocodeSearchRequest final : MapSearchRequest
{
    MapCoordinate location = MapCoordinate::invalid();
    bool requireExtension = false;
    int radius = 1000; // metres

    Kind kind() const override { return Kind::ReGeocode; }
    QUrlQuery query() const override;
    QString problem() const override;
};

// The place of an address text, optionally within a city.
struct GeocodeSearchRequest final : MapSearchRequest
{
    QString address;
    QString city;

    Kind kind() const override { return Kind::Geocode; }
    QUrlQuery query() const override;
    QString problem() const override;
};

// Points of interest by words, in a city or anywhere.
struct PoiKeywordsSearchRequest final : MapSearchRequest
{
    QString keywords;
    QString city;
    QString types;
    bool cityLimit = false;
    int page = 1;
    int offset = 20;

    Kind kind() const override { return Kind::PoiKeywords; }
    QUrlQuery query() const override;
    QString problem() const override;
};

// Points of interest around a place, nearest first.
struct PoiAroundSearchRequest final : MapSearchRequest
{
    MapCoordinate location = MapCoordinate::invalid();
    QString keywords;
    QString types;
    int radius = 3000; // metres
    int page = 1;
    int offset = 20;

    Kind kind() const override { return Kind::PoiAround; }
    QUrlQuery query() const override;
    QString problem() const override;
};

// Places suggested for what the user is typing.
struct InputTipsSearchRequest final : MapSearchRequest
{
    QString keywords;
    QString city;
    bool cityLimit = false;

    Kind kind() const override { return Kind::InputTips; }
    QUrlQuery query() const override;
    QString problem() const override;
};

// Bus stops by name, in a city.
struct BusStopSearchRequest final : MapSearchRequest
{
    QString keywords;
    QString city;
    int page = 1;
    int offset = 20;

    Kind kind() const override { return Kind::BusStop; }
    QUrlQuery query() const override;
    QString problem() const override;
};

// The weather of a city (its name, with or without "市", or its area code): the weather now
// (Live, code 1) or the coming days (Forecast, code 2).
struct WeatherSearchRequest final : MapSearchRequest
{
    enum class Type { Live = 1, Forecast = 2 };

    QString city;
    Type type = Type::Live;

    Kind kind() const override { return Kind::Weather; }
    QUrlQuery query() const override;
    QString problem() const override;
};

struct ReGeocodeSearchResponse
{
    // None when the service knows no address there.
    std::optional<MapReGeocode> regeocode;
};

struct GeocodeSearchResponse
{
    int count = 0;
    QList<MapGeocode> geocodes;
};

struct PoiSearchResponse
{
    int count = 0;
    QList<MapPOI> pois;
};

struct InputTipsSearchResponse
{
    int count = 0;
    QList<MapTip> tips;
};

struct BusStopSearchResponse
{
    int count = 0;
    QList<MapBusStop> busstops;
};

// A live search fills `lives`, a forecast search `forecasts`; an unknown city gives both
// empty.
struct WeatherSearchResponse
{
    QList<MapLiveWeather> lives;
    QList<MapForecastWeather> forecasts;
};
