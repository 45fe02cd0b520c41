#pragma once

#include "platform/kits/map/mapsearchrequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Turning the map search service's replies into results. A reply is a JSON object with
// "status" "ok" and the kind's own key ("regeocode", "geocodes", "pois", "tips", "busstops",
// "lives" / "forecasts"), or "status" "error" with a "message". Texts may come as strings or
// numbers; a result whose place is missing or out of range is left out.
namespace MapSearchDecoding {

// The reply's payload; false with `error` set for a reply that is not JSON, not an object,
// lacks its status or reports an error.
bool decodeEnvelope(const QByteArray &body, QJsonObject *payload, QString *error);

// Each returns false with `error` set when the payload lacks the kind's key or it has the
// wrong type.
bool decodeReGeocode(const QJsonObject &payload, ReGeocodeSearchResponse *out, QString *error);
bool decodeGeocode(const QJsonObject &payload, GeocodeSearchResponse *out, QString *error);
bool decodePois(const QJsonObject &payload, PoiSearchResponse *out, QString *error);
bool decodeTips(const QJsonObject &payload, InputTipsSearchResponse *out, QString *error);
bool decodeBusStops(const QJsonObject &payload, BusStopSearchResponse *out, QString *error);
bool decodeWeather(const QJsonObject &payload,
                   WeatherSearchRequest::Type type,
                   WeatherSearchResponse *out,
                   QString *error);

// The pieces, for results that come inside others.
bool decodeLocation(const QJsonValue &value, MapCoordinate *out);
MapPOI decodePoi(const QJsonObject &o);
MapBusLine decodeBusLine(const QJsonObject &o);
MapLiveWeather decodeLiveWeather(const QJsonObject &o);
MapForecastWeather decodeForecastWeather(const QJsonObject &o);

} // namespace MapSearchDecoding
