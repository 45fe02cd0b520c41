/*
 * Turns a reply body into typed search results in two stages: decodeEnvelope parses the JSON,
 * checks "status" and hands back the object, then one per-kind decoder reads its list out of that
 * object. Small helpers read fields leniently, since texts and numbers may arrive as either JSON
 * type, and `located` drops list entries whose "location" is not a valid coordinate. Each decoder
 * returns false with the error string set, so `error` means something only after false. Absent
 * fields become empty texts, -1 or 0 rather than failures.
 */
#include "platform/kits/map/mapsearchdecoding.h"

#include "platform/ui/displaytext.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

namespace MapSearchDecoding {
namespace {
// A text field: strings as they are, numbers in their shortest form, anything else empty.
QString text(const QJsonObject &o, const char *key)
{
    // Numbers are printed with up to 12 significant digits: 110101 gives "110101", 0.5 gives
    // "0.5"; booleans, null, arrays, objects and absent keys give an empty text.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 12);
    return {};
}

int integer(const QJsonObject &o, const char *key, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A JSON number that is not a whole int (12.5, or beyond int range) yields the fallback
    // through toInt.
    if (v.isDouble())
        return v.toInt(fallback);
    // A numeric string such as "120" gives 120; a non-numeric string, or an absent key (empty
    // text), gives the fallback.
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return ok ? n : fallback;
}

double real(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : v.toString().toDouble();
}

bool list(const QJsonObject &payload, const char *key, QJsonArray *out, QString *error)
{
    const QJsonValue v = payload.value(QLatin1String(key));
    // Null, an object or an absent key fail here; an empty array succeeds and yields an empty
    // result list.
    if (!v.isArray()) {
        *error = QStringLiteral("the reply has no \"%1\" list").arg(QLatin1String(key));
        return false;
    }
    *out = v.toArray();
    return true;
}

int count(const QJsonObject &payload, qsizetype fallback)
{
    // The service's "count" wins when it is an integer; otherwise the number of entries kept, so
    // three "pois" with one lacking a place and no "count" give 2.
    return integer(payload, "count", int(fallback));
}

// Decodes each object of a list whose place (under `locationKey`) is valid.
template<class T, class Decode>
QList<T> located(const QJsonArray &array, Decode decode)
{
    QList<T> out;
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        MapCoordinate location;
        // Entries that are not objects, or whose place is absent, not numeric or invalid, are
        // skipped silently, so result lists can be shorter than the reply's arrays.
        if (!decodeLocation(o.value(QLatin1String("location")), &location))
            continue;
        T item = decode(o);
        // Set after `decode` so every kind carries the checked place, including decoders that
        // never read "location" themselves.
        item.location = location;
        out.append(item);
    }
    return out;
}
} // namespace

bool decodeEnvelope(const QByteArray &body, QJsonObject *payload, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // Parsing is checked first; a top-level array or scalar parses fine and is refused only by the
    // next check.
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the map search reply is not JSON");
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the map search reply is not an object");
        return false;
    }
    const QJsonObject o = doc.object();
    // Compared exactly: "OK" or a non-string status falls through to the "no status" error.
    const QString status = o.value(QLatin1String("status")).toString();
    if (status == QLatin1String("ok")) {
        // Names, addresses and forecasts are shown as they read.
        *payload = DisplayText::neutralised(o);
        return true;
    }
    if (status == QLatin1String("error")) {
        const QString message = o.value(QLatin1String("message")).toString();
        *error = message.isEmpty() ? QStringLiteral("the map search service refused") : message;
        return false;
    }
    *error = QStringLiteral("the map search reply has no status");
    return false;
}

bool decodeLocation(const QJsonValue &value, MapCoordinate *out)
{
    const QJsonObject o = value.toObject();
    const QJsonValue lat = o.value(QLatin1String("latitude"));
    const QJsonValue lon = o.value(QLatin1String("longitude"));
    // Both coordinates must be JSON numbers; numeric strings are refused here, unlike in `real`.
    if (!lat.isDouble() || !lon.isDouble())
        return false;
    const MapCoordinate c{lat.toDouble(), lon.toDouble()};
    if (!c.isValid())
        return false;
    *out = c;
    return true;
}

MapPOI decodePoi(const QJsonObject &o)
{
    MapPOI poi;
    poi.uid = text(o, "uid");
    poi.name = text(o, "name");
    poi.type = text(o, "type");
    poi.typeCode = text(o, "typecode");
    poi.address = text(o, "address");
    poi.tel = text(o, "tel");
    // The result is ignored here; in lists built by `located` the place is overwritten with the
    // checked one anyway.
    decodeLocation(o.value(QLatin1String("location")), &poi.location);
    // -1 marks an absent or unreadable distance.
    poi.distance = integer(o, "distance", -1);
    poi.province = text(o, "province");
    poi.city = text(o, "city");
    poi.citycode = text(o, "citycode");
    poi.district = text(o, "district");
    poi.adcode = text(o, "adcode");
    return poi;
}

MapBusLine decodeBusLine(const QJsonObject &o)
{
    MapBusLine line;
    line.uid = text(o, "uid");
    line.type = text(o, "type");
    line.name = text(o, "name");
    line.polyline = text(o, "polyline");
    line.citycode = text(o, "citycode");
    line.startStop = text(o, "startStop");
    line.endStop = text(o, "endStop");
    // Unlike the texts above, read as a number, so "12.3" and 12.3 both give 12.3.
    line.distance = real(o, "distance");
    return line;
}

MapLiveWeather decodeLiveWeather(const QJsonObject &o)
{
    MapLiveWeather w;
    w.adcode = text(o, "adcode");
    w.province = text(o, "province");
    w.city = text(o, "city");
    w.weather = text(o, "weather");
    w.temperature = text(o, "temperature");
    w.windDirection = text(o, "windDirection");
    w.windPower = text(o, "windPower");
    w.humidity = text(o, "humidity");
    w.reportTime = text(o, "reportTime");
    return w;
}

MapForecastWeather decodeForecastWeather(const QJsonObject &o)
{
    MapForecastWeather f;
    f.adcode = text(o, "adcode");
    f.province = text(o, "province");
    f.city = text(o, "city");
    f.reportTime = text(o, "reportTime");
    const QJsonArray casts = o.value(QLatin1String("casts")).toArray();
    for (const QJsonValue &v : casts) {
        if (!v.isObject())
            continue;
        const QJsonObject c = v.toObject();
        MapDayWeather day;
        day.date = text(c, "date");
        day.week = text(c, "week");
        day.dayWeather = text(c, "dayWeather");
        day.nightWeather = text(c, "nightWeather");
        day.dayTemp = text(c, "dayTemp");
        day.nightTemp = text(c, "nightTemp");
        day.dayWind = text(c, "dayWind");
        day.nightWind = text(c, "nightWind");
        day.dayPower = text(c, "dayPower");
        day.nightPower = text(c, "nightPower");
        // A day is shown by its date and weekday: one without them says nothing.
        const int week = day.week.toInt();
        // The date must match the format exactly, so a month or day written with one digit fails
        // and the day is dropped.
        if (!QDate::fromString(day.date, QStringLiteral("yyyy-MM-dd")).isValid() || week < 1
            || week > 7) {
            continue;
        }
        f.casts.append(day);
    }
    return f;
}

bool decodeReGeocode(const QJsonObject &payload, ReGeocodeSearchResponse *out, QString *error)
{
    const QJsonValue value = payload.value(QLatin1String("regeocode"));
    // An absent or null "regeocode" is a success that clears `out`, leaving the optional empty.
    if (value.isNull() || value.isUndefined()) {
        *out = {};
        return true; // no address known there
    }
    if (!value.isObject()) {
        *error = QStringLiteral("the reply's \"regeocode\" is not an object");
        return false;
    }
    const QJsonObject o = value.toObject();
    MapReGeocode r;
    r.formattedAddress = text(o, "formattedAddress");
    // An absent or non-object "addressComponent" (and "streetNumber" below) reads as an empty
    // object, so its parts stay empty with no error.
    const QJsonObject c = o.value(QLatin1String("addressComponent")).toObject();
    MapAddressComponent &a = r.addressComponent;
    a.province = text(c, "province");
    a.city = text(c, "city");
    a.citycode = text(c, "citycode");
    a.district = text(c, "district");
    a.adcode = text(c, "adcode");
    a.township = text(c, "township");
    a.neighborhood = text(c, "neighborhood");
    a.building = text(c, "building");
    const QJsonObject n = c.value(QLatin1String("streetNumber")).toObject();
    a.streetNumber.street = text(n, "street");
    a.streetNumber.number = text(n, "number");
    decodeLocation(n.value(QLatin1String("location")), &a.streetNumber.location);
    a.streetNumber.distance = integer(n, "distance", -1);
    // Absent "pois" give an empty list; no error is raised for them, unlike in decodePois.
    r.pois = located<MapPOI>(o.value(QLatin1String("pois")).toArray(), decodePoi);
    out->regeocode = r;
    return true;
}

bool decodeGeocode(const QJsonObject &payload, GeocodeSearchResponse *out, QString *error)
{
    QJsonArray array;
    if (!list(payload, "geocodes", &array, error))
        return false;
    out->geocodes = located<MapGeocode>(array, [](const QJsonObject &o) {
        MapGeocode g;
        g.formattedAddress = text(o, "formattedAddress");
        g.province = text(o, "province");
        g.city = text(o, "city");
        g.citycode = text(o, "citycode");
        g.district = text(o, "district");
        g.adcode = text(o, "adcode");
        g.township = text(o, "township");
        g.neighborhood = text(o, "neighborhood");
        g.building = text(o, "building");
        g.level = text(o, "level");
        return g;
    });
    out->count = count(payload, out->geocodes.size());
    return true;
}

bool decodePois(const QJsonObject &payload, PoiSearchResponse *out, QString *error)
{
    QJsonArray array;
    if (!list(payload, "pois", &array, error))
        return false;
    out->pois = located<MapPOI>(array, decodePoi);
    out->count = count(payload, out->pois.size());
    return true;
}

bool decodeTips(const QJsonObject &payload, InputTipsSearchResponse *out, QString *error)
{
    QJsonArray array;
    if (!list(payload, "tips", &array, error))
        return false;
    out->tips = located<MapTip>(array, [](const QJsonObject &o) {
        MapTip tip;
        tip.uid = text(o, "uid");
        tip.name = text(o, "name");
        tip.adcode = text(o, "adcode");
        tip.district = text(o, "district");
        tip.address = text(o, "address");
        return tip;
    });
    out->count = count(payload, out->tips.size());
    return true;
}

bool decodeBusStops(const QJsonObject &payload, BusStopSearchResponse *out, QString *error)
{
    QJsonArray array;
    if (!list(payload, "busstops", &array, error))
        return false;
    out->busstops = located<MapBusStop>(array, [](const QJsonObject &o) {
        MapBusStop stop;
        stop.uid = text(o, "uid");
        stop.adcode = text(o, "adcode");
        stop.name = text(o, "name");
        stop.citycode = text(o, "citycode");
        // Bus lines need no place; only non-object entries are skipped.
        const QJsonArray lines = o.value(QLatin1String("buslines")).toArray();
        for (const QJsonValue &v : lines) {
            if (v.isObject())
                stop.buslines.append(decodeBusLine(v.toObject()));
        }
        return stop;
    });
    out->count = count(payload, out->busstops.size());
    return true;
}

bool decodeWeather(const QJsonObject &payload,
                   WeatherSearchRequest::Type type,
                   WeatherSearchResponse *out,
                   QString *error)
{
    // The list of the kind asked for must be there; the other may be absent.
    const bool live = type == WeatherSearchRequest::Type::Live;
    QJsonArray array;
    // Only the key for the requested type is required: a live reply lacking "forecasts" still
    // succeeds.
    if (!list(payload, live ? "lives" : "forecasts", &array, error))
        return false;
    *out = {};
    for (const QJsonValue &v : std::as_const(array)) {
        if (!v.isObject())
            continue;
        if (live) {
            // A record without a temperature has nothing to show.
            const MapLiveWeather w = decodeLiveWeather(v.toObject());
            if (!w.temperature.isEmpty())
                out->lives.append(w);
        } else
            out->forecasts.append(decodeForecastWeather(v.toObject()));
    }
    return true;
}

} // namespace MapSearchDecoding
