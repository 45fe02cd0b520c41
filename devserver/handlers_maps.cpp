// The map services of the local department service: street-map and road-condition tiles
// drawn here (a plain street grid, no map data), and the map search service (geocoding both
// ways, points of interest, input tips, bus stops, weather) answered from the fixtures of
// 澜禾省 (fixtures/maps.json, fixtures/maps_weather.json); and the road cameras, in a block of
// their own below.

#include "devserver.h"
#include "handlers.h"

#include <QBuffer>
#include <QCache>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Tiles.

constexpr int kTileSize = 256;
// Highest zoom level a tile request may ask for; at this level a pixel covers 2 map points, since
// 268435456 / (256 × 2^19) = 2.
constexpr int kMaxZoom = 19;
// Map points across the world: 256 pixels at zoom level 20 per tile of level 20.
constexpr double kWorldPoints = 268435456.0;

// One level of the road grid. The five classes in kRoads are nested: each spacing is a whole
// multiple of the next finer one. A wider road therefore always lies on a line of every finer
// grid.
struct RoadClass
{
    double spacing; // map points between two roads of the class
    QColor fill;
    // The casing is drawn two pixels wider than the fill and under it, giving each road a
    // one-pixel edge on both sides.
    QColor casing;
    double width; // pixels at the level where the class first shows
    bool traffic; // carries road conditions
};

// From the widest grid to the finest; a class is drawn where its roads are 24 pixels apart.
const RoadClass kRoads[] = {
    {524288, QColor(0xf9, 0xb3, 0x6b), QColor(0xd9, 0x8a, 0x3e), 5, true},  // provincial
    {65536, QColor(0xfc, 0xd7, 0x7a), QColor(0xe2, 0xb4, 0x54), 5, true},   // expressway
    {8192, QColor(0xff, 0xff, 0xff), QColor(0xd6, 0xcf, 0xc0), 5, true},    // arterial
    {2048, QColor(0xff, 0xff, 0xff), QColor(0xe0, 0xda, 0xcc), 3.5, false}, // street
    {512, QColor(0xff, 0xff, 0xff), QColor(0xe6, 0xe1, 0xd6), 2, false},    // lane
};
// The tile background, and the fills that drawStreetTile picks for each street block.
const QColor kLand(0xf2, 0xef, 0xe9);
const QColor kPark(0xcd, 0xe8, 0xc5);
const QColor kWater(0xaa, 0xd3, 0xdf);
const QColor kBuilding(0xe4, 0xdf, 0xd6);
// Road conditions: free, slow, congested, jammed.
const QColor kTraffic[] = {QColor(0x3c, 0xb0, 0x43),
                           QColor(0xf5, 0xa6, 0x23),
                           QColor(0xe0, 0x30, 0x2b),
                           QColor(0x79, 0x13, 0x15)};

// Hashes two grid indices and a salt into 32 bits. It is a pure function, so a block or a stretch
// of road gets the same choice on every request and on every tile that shows it.
quint32 mix(qint64 a, qint64 b, quint32 salt)
{
    quint64 h = quint64(a) * 0x9E3779B97F4A7C15ull ^ (quint64(b) + salt) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return quint32(h);
}

// Converts map points to the pixels of one tile: a point's pixel is its offset from the tile's
// corner divided by the points per pixel.
struct TileFrame
{
    double originX; // map points at the tile's top-left corner
    double originY;
    double perPixel; // map points per pixel

    double px(double mapX) const { return (mapX - originX) / perPixel; }
    double py(double mapY) const { return (mapY - originY) / perPixel; }
};

TileFrame frameFor(int z, int x, int y)
{
    // Example: at z = 0 a pixel covers 268435456 / 256 = 1048576 points and the single tile spans
    // the world. At z = 19 a pixel covers 2 points, so tile x = 3 starts at 3 × 256 × 2 = 1536
    // points.
    const double perPixel = kWorldPoints / (double(kTileSize) * (1 << z));
    return {x * kTileSize * perPixel, y * kTileSize * perPixel, perPixel};
}

bool shows(const RoadClass &road, const TileFrame &f)
{
    // A class is drawn only where its roads are at least 24 pixels apart. Lanes (512 apart) show
    // at z = 16, where a pixel is 16 points and the gap is 32 pixels, but not at z = 15 (gap 16).
    // Provincial roads appear from z = 6 (gap 32).
    return road.spacing / f.perPixel >= 24;
}

double widthOf(const RoadClass &road, const TileFrame &f)
{
    // Roads widen as the map zooms in, up to three times their first width.
    const double gap = road.spacing / f.perPixel;
    // The factor is the gap in pixels over 96, clamped to 1..3. An arterial (8192 apart, 5 px) at
    // z = 12 has a 32-pixel gap and stays 5 px wide. At z = 19 the gap is 4096 pixels, the factor
    // is capped at 3 and the road is 15 px.
    return road.width * std::clamp(gap / 96.0, 1.0, 3.0);
}

// The grid lines of a spacing that cross the tile (with a margin for wide roads).
QList<qint64> linesAcross(double spacing, double origin, double span)
{
    QList<qint64> lines;
    // The margin is a tenth of the span on each side. Example: spacing 2048, origin 0 and span 512
    // (z = 19) run from floor(-51.2 / 2048) = -1 to ceil(563.2 / 2048) = 1, giving lines -1, 0 and
    // 1.
    const qint64 first = qint64(std::floor((origin - span * 0.1) / spacing));
    const qint64 last = qint64(std::ceil((origin + span * 1.1) / spacing));
    // The list holds grid line numbers, not points; callers multiply by the spacing to get a
    // line's map position.
    for (qint64 k = first; k <= last; ++k)
        lines.append(k);
    return lines;
}

// Encodes the image as PNG into the returned byte array through an in-memory QBuffer.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Draws one street-map tile of the endless grid: land colour first, then blocks, then roads from
// the finest class to the widest. Everything is placed by map points, so neighbouring tiles join
// up.
QByteArray drawStreetTile(int z, int x, int y)
{
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(kLand);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const TileFrame f = frameFor(z, x, y);
    // The tile's width in map points, which linesAcross uses to find the grid lines near the tile.
    const double span = kTileSize * f.perPixel;

    // Blocks between streets: some are parks, some water, the rest built up.
    const RoadClass &street = kRoads[3];
    // Blocks appear once streets (2048 apart) are at least 12 pixels apart. That starts at z = 13,
    // where a pixel is 128 points and the gap is 16 pixels; at z = 12 the gap is only 8.
    if (street.spacing / f.perPixel >= 12) {
        // Each block is shrunk on every side by the street's drawn width, so its fill stays clear
        // of the street.
        const double inset = widthOf(street, f);
        for (const qint64 bx : linesAcross(street.spacing, f.originX, span)) {
            for (const qint64 by : linesAcross(street.spacing, f.originY, span)) {
                // The block's two indices select its kind, so the block looks the same each time
                // it is drawn.
                const quint32 h = mix(bx, by, 7);
                const QRectF block(f.px(bx * street.spacing) + inset,
                                   f.py(by * street.spacing) + inset,
                                   street.spacing / f.perPixel - 2 * inset,
                                   street.spacing / f.perPixel - 2 * inset);
                // The checks run in order. A block is a park when its hash is a multiple of 13.
                // Otherwise it is water when the hash leaves 1 modulo 29. Otherwise it may be
                // built up.
                if (h % 13 == 0)
                    p.fillRect(block, kPark);
                else if (h % 29 == 1)
                    p.fillRect(block, kWater);
                else if (street.spacing / f.perPixel >= 96)
                    p.fillRect(block.adjusted(6, 6, -6, -6), kBuilding);
            }
        }
    }

    // Roads, the finest first so wider ones cross over them.
    for (int i = int(std::size(kRoads)) - 1; i >= 0; --i) {
        const RoadClass &road = kRoads[i];
        // Classes whose roads would be closer than 24 pixels are left out at this zoom.
        if (!shows(road, f))
            continue;
        const double w = widthOf(road, f);
        // Each class is drawn in two passes, all casings first and then all fills. At crossings of
        // the same class the fills then cover the casings, and the junction reads as one road.
        for (const bool casing : {true, false}) {
            p.setPen(QPen(
                casing ? road.casing : road.fill, casing ? w + 2 : w, Qt::SolidLine, Qt::FlatCap));
            for (const qint64 k : linesAcross(road.spacing, f.originX, span)) {
                const double px = f.px(k * road.spacing);
                // Lines run 8 pixels past each tile edge, so flat caps and antialiasing leave no
                // gap where tiles meet.
                p.drawLine(QPointF(px, -8), QPointF(px, kTileSize + 8));
            }
            for (const qint64 k : linesAcross(road.spacing, f.originY, span)) {
                const double py = f.py(k * road.spacing);
                p.drawLine(QPointF(-8, py), QPointF(kTileSize + 8, py));
            }
        }
    }
    // Painting is ended before the image is encoded, so every stroke is in it.
    p.end();
    return png(image);
}

// Road conditions on the roads that carry them: each stretch between two crossings has its
// own level, steady for a given stretch.
QByteArray drawTrafficTile(int z, int x, int y)
{
    // A transparent overlay: only the coloured stretches are opaque, so it can be laid over a
    // street tile.
    QImage image(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const TileFrame f = frameFor(z, x, y);
    const double span = kTileSize * f.perPixel;
    for (const RoadClass &road : kRoads) {
        // Road conditions are skipped below zoom 10, on classes without traffic (streets and
        // lanes), and on classes too fine to show at this zoom.
        if (!road.traffic || !shows(road, f) || z < 10)
            continue;
        // The stroke is two pixels narrower than the road, but never under 2, so the colour sits
        // inside the road's casing.
        const double w = std::max(2.0, widthOf(road, f) - 2);
        const double s = road.spacing;
        for (const bool vertical : {true, false}) {
            const double origin = vertical ? f.originX : f.originY;
            const double along = vertical ? f.originY : f.originX;
            for (const qint64 k : linesAcross(s, origin, span)) {
                for (const qint64 j : linesAcross(s, along, span)) {
                    // The index k is doubled, plus 1 for vertical lines, so a vertical and a
                    // horizontal line of the same index get different hashes. The spacing as salt
                    // separates the classes. Each stretch (class, direction, line, segment j) thus
                    // has its own steady hash.
                    const quint32 h = mix(k * 2 + (vertical ? 1 : 0), j, quint32(s));
                    // The level comes from the hash's last decimal digit: 0–5 free, 6–7 slow, 8
                    // congested, 9 jammed.
                    const int level = h % 10 < 6 ? 0 : h % 10 < 8 ? 1 : h % 10 < 9 ? 2 : 3;
                    p.setPen(QPen(kTraffic[level], w, Qt::SolidLine, Qt::FlatCap));
                    // The stretch runs from crossing j to crossing j + 1, pulled in by the stroke
                    // width at both ends so the colour stops short of each crossing.
                    const double a = (j * s) / f.perPixel + w;
                    const double b = ((j + 1) * s) / f.perPixel - w;
                    if (vertical) {
                        const double px = f.px(k * s);
                        // Subtracting the origin in pixels turns a and b into this tile's
                        // coordinates, the same values f.py or f.px would give.
                        p.drawLine(QPointF(px, a - f.originY / f.perPixel),
                                   QPointF(px, b - f.originY / f.perPixel));
                    } else {
                        const double py = f.py(k * s);
                        p.drawLine(QPointF(a - f.originX / f.perPixel, py),
                                   QPointF(b - f.originX / f.perPixel, py));
                    }
                }
            }
        }
    }
    p.end();
    return png(image);
}

using TileDrawer = QByteArray (*)(int z, int x, int y);

// Drawn tiles are kept: the same tile is asked for again and again while a map moves.
struct TileCache
{
    // Holds up to 1024 tiles of both layers together, each at the default cost of 1. QCache owns
    // the stored arrays and drops the least recently used ones when full.
    QCache<QString, QByteArray> tiles{1024};
};

// Parses "z/x/y.png" after the route prefix. A malformed or out-of-range tile gets a 404.
// Otherwise the cached PNG is returned, drawn and stored on first request.
CallReply
tileReply(const RouteRequest &request, const QString &prefix, TileDrawer draw, TileCache &cache)
{
    // Static so the pattern is compiled once. At most 2 digits for z and 7 for x and y keep every
    // number small before the range check.
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{1,2})/(\\d{1,7})/(\\d{1,7})\\.png$"));
    const QRegularExpressionMatch m = shape.match(request.path.mid(prefix.size()));
    const int z = m.hasMatch() ? m.captured(1).toInt() : -1;
    const qint64 x = m.hasMatch() ? m.captured(2).toLongLong() : -1;
    const qint64 y = m.hasMatch() ? m.captured(3).toLongLong() : -1;
    // x and y must lie below 2^z: at z = 2 tiles run 0..3 each way, so 2/4/1.png is refused.
    // Capping z at kMaxZoom also keeps the shift in range.
    if (z < 0 || z > kMaxZoom || x >= (qint64(1) << z) || y >= (qint64(1) << z)) {
        CallReply reply;
        reply.status = 404;
        reply.contentType = "text/plain";
        reply.body = "no such tile";
        return reply;
    }
    // The prefix keeps a street tile and a traffic tile with the same z/x/y under different keys
    // in the shared cache.
    const QString key = prefix + m.captured(0);
    if (!cache.tiles.contains(key))
        cache.tiles.insert(key, new QByteArray(draw(z, int(x), int(y))));
    CallReply reply;
    reply.contentType = "image/png";
    reply.body = *cache.tiles.object(key);
    return reply;
}

// The province.

struct LatLon
{
    // Degrees; a coordinate missing from the fixture loads as 0.
    double lat = 0;
    double lon = 0;
};

// A place inside a district (township, street or neighbourhood), with the point used for distance
// measurements.
struct Named
{
    QString name;
    LatLon at;
};

// reGeocode picks a district by its center and then searches only that district's lists.
struct District
{
    QString name;
    QString adcode;
    LatLon center;
    QList<Named> townships;
    QList<Named> streets;
    QList<Named> neighborhoods;
};

// A point of interest as read from the fixture. district is its own text, not a link to a
// District.
struct Poi
{
    QString uid;
    QString name;
    QString type;
    QString typecode;
    QString address;
    QString tel;
    QString district;
    LatLon at;
};

// buslines is kept as the fixture's JSON array; busStops adds the city code to each entry when
// answering.
struct BusStop
{
    QString uid;
    QString name;
    LatLon at;
    QJsonArray buslines;
};

// live and forecast come from the weather fixture, matched by the city's name; a city missing
// there keeps both empty.
struct City
{
    QString name;
    QString shortName;
    QString adcode;
    QString citycode;
    LatLon center;
    QList<District> districts;
    QList<Poi> pois;
    QList<BusStop> stops;
    QJsonObject live;
    QJsonArray forecast;

    // True when q gives the city's full name, short name, adcode or citycode; an empty q never
    // matches.
    bool is(const QString &q) const
    {
        return !q.isEmpty() && (q == name || q == shortName || q == adcode || q == citycode);
    }
};

// The whole maps fixture, loaded once and shared read-only by every search route.
struct Province
{
    QString name;
    QString adcode;
    QList<City> cities;
};

// Reads a {"latitude", "longitude"} object; a missing or non-numeric field gives 0.
LatLon latLon(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    return {o.value(QLatin1String("latitude")).toDouble(),
            o.value(QLatin1String("longitude")).toDouble()};
}

// Missing or non-array input gives an empty list.
QList<Named> namedList(const QJsonValue &v)
{
    QList<Named> out;
    const QJsonArray array = v.toArray();
    for (const QJsonValue &item : array) {
        const QJsonObject o = item.toObject();
        out.append(
            {o.value(QLatin1String("name")).toString(), latLon(o.value(QLatin1String("center")))});
    }
    return out;
}

// Gives an empty string when the key is missing or its value is not a string.
QString str(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Builds the Province from the maps fixture and attaches each city's weather from the weather
// fixture by city name.
std::shared_ptr<const Province> loadProvince()
{
    auto province = std::make_shared<Province>();
    const QJsonObject root = Fixtures::load(QStringLiteral("maps")).toObject();
    province->name = str(root, "province");
    province->adcode = str(root, "adcode");
    // Weather entries keyed by city name; when two entries share a name, the later insert replaces
    // the earlier one.
    QHash<QString, QJsonObject> weather;
    const QJsonArray weatherCities = Fixtures::load(QStringLiteral("maps_weather"))
                                         .toObject()
                                         .value(QLatin1String("cities"))
                                         .toArray();
    for (const QJsonValue &v : weatherCities)
        weather.insert(str(v.toObject(), "city"), v.toObject());

    const QJsonArray cities = root.value(QLatin1String("cities")).toArray();
    for (const QJsonValue &cv : cities) {
        const QJsonObject c = cv.toObject();
        City city;
        city.name = str(c, "name");
        city.shortName = str(c, "short");
        city.adcode = str(c, "adcode");
        city.citycode = str(c, "citycode");
        city.center = latLon(c.value(QLatin1String("center")));
        const QJsonArray districts = c.value(QLatin1String("districts")).toArray();
        for (const QJsonValue &dv : districts) {
            const QJsonObject d = dv.toObject();
            city.districts.append({str(d, "name"),
                                   str(d, "adcode"),
                                   latLon(d.value(QLatin1String("center"))),
                                   namedList(d.value(QLatin1String("townships"))),
                                   namedList(d.value(QLatin1String("streets"))),
                                   namedList(d.value(QLatin1String("neighborhoods")))});
        }
        const QJsonArray pois = c.value(QLatin1String("pois")).toArray();
        for (const QJsonValue &pv : pois) {
            const QJsonObject o = pv.toObject();
            city.pois.append({str(o, "uid"),
                              str(o, "name"),
                              str(o, "type"),
                              str(o, "typecode"),
                              str(o, "address"),
                              str(o, "tel"),
                              str(o, "district"),
                              latLon(o.value(QLatin1String("location")))});
        }
        const QJsonArray stops = c.value(QLatin1String("busstops")).toArray();
        for (const QJsonValue &sv : stops) {
            const QJsonObject o = sv.toObject();
            city.stops.append({str(o, "uid"),
                               str(o, "name"),
                               latLon(o.value(QLatin1String("location"))),
                               o.value(QLatin1String("buslines")).toArray()});
        }
        // A city with no weather entry gets an empty object here, and so empty live and forecast
        // data.
        const QJsonObject w = weather.value(city.name);
        city.live = w.value(QLatin1String("live")).toObject();
        city.forecast = w.value(QLatin1String("forecast")).toArray();
        province->cities.append(city);
    }
    return province;
}

// Great-circle distance in metres by the haversine formula, on a sphere of radius 6378137 m.
double metres(const LatLon &a, const LatLon &b)
{
    const double lat1 = qDegreesToRadians(a.lat), lat2 = qDegreesToRadians(b.lat);
    const double dLat = lat2 - lat1, dLon = qDegreesToRadians(b.lon - a.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Capping the root at 1 stops rounding from pushing asin out of its domain for nearly opposite
    // points.
    return 2 * 6378137.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

// Linear search for the item whose at() point is closest. It returns a pointer into items, which
// stays valid only while that list lives.
template<class T, class At>
const T *nearest(const QList<T> &items, const LatLon &to, At at, double *distance = nullptr)
{
    const T *best = nullptr;
    double bestDistance = HUGE_VAL;
    for (const T &item : items) {
        const double d = metres(at(item), to);
        // Strict less-than keeps the first of several equally near items.
        if (d < bestDistance) {
            bestDistance = d;
            best = &item;
        }
    }
    // On an empty list the result is nullptr and the distance HUGE_VAL.
    if (distance)
        *distance = bestDistance;
    return best;
}

// The {latitude, longitude} shape used in the search replies, the reverse of latLon.
QJsonObject location(const LatLon &at)
{
    return {{QStringLiteral("latitude"), at.lat}, {QStringLiteral("longitude"), at.lon}};
}

// The search service's replies.

CallReply ok(QJsonObject payload)
{
    // Every success reply carries status "ok"; insert replaces any status key already in the
    // payload.
    payload.insert(QStringLiteral("status"), QStringLiteral("ok"));
    return CallReply::json(payload);
}

// Errors are still sent as JSON, carrying status "error" and the message.
CallReply error(const QString &message)
{
    return CallReply::json({{QStringLiteral("status"), QStringLiteral("error")},
                            {QStringLiteral("message"), message}});
}

// Reads the search key from the defaults ini in the resources. Each search route compares a
// request's key with it.
QString searchKey()
{
    // The key the client ships with: both sides read the same defaults.
    const QSettings settings(QStringLiteral(":/zor/defaults.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("maps/searchKey")).toString();
}

QString param(const RouteRequest &r, const char *name)
{
    // The value is fully decoded and trimmed; a missing parameter gives an empty string.
    return r.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded).trimmed();
}

bool placeParam(const RouteRequest &r, LatLon *at)
{
    bool okLat = false, okLon = false;
    at->lat = param(r, "latitude").toDouble(&okLat);
    at->lon = param(r, "longitude").toDouble(&okLon);
    // Succeeds only for two finite numbers with |lat| ≤ 90 and |lon| ≤ 180. at is written even
    // when the check fails.
    return okLat && okLon && std::isfinite(at->lat) && std::isfinite(at->lon)
           && std::abs(at->lat) <= 90 && std::abs(at->lon) <= 180;
}

int intParam(const RouteRequest &r, const char *name, int fallback, int low, int high)
{
    bool okNumber = false;
    const int n = param(r, name).toInt(&okNumber);
    // A non-number gives the fallback; a number is clamped. Examples: page=0 becomes 1, offset=200
    // becomes 50, page=abc gives the default 1.
    return okNumber ? std::clamp(n, low, high) : fallback;
}

// The cities a request means: the one its "city" names, else all.
QList<const City *> citiesFor(const Province &province, const QString &city)
{
    // Holds pointers into province.cities in fixture order; a city name that matches nothing gives
    // an empty list.
    QList<const City *> out;
    for (const City &c : province.cities) {
        if (city.isEmpty() || c.is(city))
            out.append(&c);
    }
    return out;
}

QJsonObject poiObject(const Province &province, const City &city, const Poi &poi, double distance)
{
    QJsonObject o{{QStringLiteral("uid"), poi.uid},
                  {QStringLiteral("name"), poi.name},
                  {QStringLiteral("type"), poi.type},
                  {QStringLiteral("typecode"), poi.typecode},
                  {QStringLiteral("address"), poi.address},
                  {QStringLiteral("tel"), poi.tel},
                  {QStringLiteral("location"), location(poi.at)},
                  {QStringLiteral("province"), province.name},
                  {QStringLiteral("city"), city.name},
                  {QStringLiteral("citycode"), city.citycode},
                  {QStringLiteral("district"), poi.district},
                  {QStringLiteral("adcode"), city.adcode}};
    // A negative distance means none: poiKeywords passes -1 and the field is left out. Otherwise
    // the distance is rounded to whole metres.
    if (distance >= 0)
        o.insert(QStringLiteral("distance"), int(std::lround(distance)));
    return o;
}

// Cuts one page out of all using "page" (1–100, default 1) and "offset" (page size 1–50, default
// 20). Example: page 3 with offset 20 gives items 40 to 59; a page past the end is empty.
QJsonArray page(const QJsonArray &all, const RouteRequest &r)
{
    const int pageNumber = intParam(r, "page", 1, 1, 100);
    const int offset = intParam(r, "offset", 20, 1, 50);
    QJsonArray out;
    for (qsizetype i = qsizetype(pageNumber - 1) * offset; i < all.size() && out.size() < offset;
         ++i)
        out.append(all.at(i));
    return out;
}

// Reverse geocoding. It finds the nearest city by center, then the nearest district by center.
// Within that district it takes the nearest township, street and neighbourhood, plus a nearby POI
// as the building.
CallReply reGeocode(const Province &province, const RouteRequest &r)
{
    LatLon at;
    if (!placeParam(r, &at))
        return error(QStringLiteral("invalid location"));
    // Set by nearest. An empty city list leaves city null, which leads to the null regeocode
    // answer below.
    double cityDistance = 0;
    const City *city = nearest(
        province.cities, at, [](const City &c) { return c.center; }, &cityDistance);
    // Beyond the province's cities there is no address to give.
    if (!city || cityDistance > 60000)
        return ok({{QStringLiteral("regeocode"), QJsonValue::Null}});
    const District *district
        = nearest(city->districts, at, [](const District &d) { return d.center; });
    const auto atOf = [](const Named &n) {
        return n.at;
    };
    // The township is the nearest one, with no distance limit.
    const Named *township = district ? nearest(district->townships, at, atOf) : nullptr;
    double streetDistance = 0;
    const Named *street
        = district ? nearest(district->streets, at, atOf, &streetDistance) : nullptr;
    double neighborhoodDistance = HUGE_VAL;
    const Named *neighborhood
        = district ? nearest(district->neighborhoods, at, atOf, &neighborhoodDistance) : nullptr;
    // A neighbourhood more than 1.5 km away is dropped, while the township and street are kept at
    // any distance.
    if (neighborhoodDistance > 1500)
        neighborhood = nullptr;
    // A house number from the coordinates: |lat × 10⁴ + lon × 10⁴| mod 180, plus 1, so 1 to 180.
    // Example: 30.12341 and 120.56782 sum to 1506912.3, which is 132.3 mod 180, giving 133号. The
    // same point always gets the same number.
    const QString number = street ? QStringLiteral("%1号").arg(
                               int(std::fmod(std::abs(at.lat * 1e4 + at.lon * 1e4), 180)) + 1)
                                  : QString();
    QString building;
    // Each POI within 60 m overwrites building, so the last such POI in fixture order names it,
    // not necessarily the nearest. With no such POI it stays empty.
    for (const Poi &poi : city->pois) {
        if (metres(poi.at, at) < 60)
            building = poi.name;
    }

    // Stays an empty object when the district has no streets.
    QJsonObject streetNumber;
    if (street) {
        streetNumber = {{QStringLiteral("street"), street->name},
                        {QStringLiteral("number"), number},
                        {QStringLiteral("location"), location(street->at)},
                        {QStringLiteral("distance"), int(std::lround(streetDistance))}};
    }
    // adcode is the district's when a district was found, else the city's. Parts that were not
    // found are empty strings.
    const QJsonObject component{
        {QStringLiteral("province"), province.name},
        {QStringLiteral("city"), city->name},
        {QStringLiteral("citycode"), city->citycode},
        {QStringLiteral("district"), district ? district->name : QString()},
        {QStringLiteral("adcode"), district ? district->adcode : city->adcode},
        {QStringLiteral("township"), township ? township->name : QString()},
        {QStringLiteral("neighborhood"), neighborhood ? neighborhood->name : QString()},
        {QStringLiteral("building"), building},
        {QStringLiteral("streetNumber"), streetNumber}};
    // The formatted address joins the found parts with no separator, skipping the rest.
    QJsonObject regeocode{
        {QStringLiteral("formattedAddress"),
         QString(province.name + city->name + (district ? district->name : QString())
                 + (township ? township->name : QString())
                 + (street ? QString(street->name + number) : QString()))},
        {QStringLiteral("addressComponent"), component}};
    // Only "extensions=all" adds POIs: every POI of the city within 10 km, nearest first, each
    // with its distance. std::sort gives equal distances no fixed order.
    if (param(r, "extensions") == QLatin1String("all")) {
        // The points of interest nearest the place, nearest first.
        QList<QPair<double, const Poi *>> near;
        for (const Poi &poi : city->pois) {
            const double d = metres(poi.at, at);
            if (d <= 10000)
                near.append({d, &poi});
        }
        std::sort(near.begin(), near.end(), [](const auto &a, const auto &b) {
            return a.first < b.first;
        });
        QJsonArray pois;
        for (const auto &[d, poi] : std::as_const(near))
            pois.append(poiObject(province, *city, *poi, d));
        regeocode.insert(QStringLiteral("pois"), pois);
    }
    return ok({{QStringLiteral("regeocode"), regeocode}});
}

// Forward geocoding by substring. Every place whose name occurs in the address becomes a
// candidate, scored by kind, and the five best are returned.
CallReply geocode(const Province &province, const RouteRequest &r)
{
    const QString address = param(r, "address");
    if (address.isEmpty())
        return error(QStringLiteral("no address"));
    struct Match
    {
        int score;
        QJsonObject geocode;
    };
    QList<Match> matches;
    // With a "city" parameter only that city is searched; without it every city is.
    for (const City *city : citiesFor(province, param(r, "city"))) {
        // An address that names its city finds that city's places first.
        const bool named = address.contains(city->name) || address.contains(city->shortName);
        // Scores: POI 4, street 3, district 2, city 1, plus 10 when the address names the city. If
        // the address names a city and one of its streets, that street scores 13 and beats a POI
        // of another city matched at 4.
        const int bonus = named ? 10 : 0;
        const auto add = [&](int score,
                             const QString &level,
                             const QString &district,
                             const QString &rest,
                             const LatLon &at) {
            matches.append({score + bonus,
                            {{QStringLiteral("formattedAddress"),
                              QString(province.name + city->name + district + rest)},
                             {QStringLiteral("province"), province.name},
                             {QStringLiteral("city"), city->name},
                             {QStringLiteral("citycode"), city->citycode},
                             {QStringLiteral("district"), district},
                             {QStringLiteral("adcode"), city->adcode},
                             {QStringLiteral("level"), level},
                             {QStringLiteral("location"), location(at)}}});
        };
        for (const Poi &poi : city->pois) {
            if (address.contains(poi.name))
                add(4, QStringLiteral("兴趣点"), poi.district, poi.address, poi.at);
        }
        for (const District &d : city->districts) {
            for (const Named &street : d.streets) {
                if (address.contains(street.name))
                    add(3, QStringLiteral("道路"), d.name, street.name, street.at);
            }
            if (address.contains(d.name))
                add(2, QStringLiteral("区县"), d.name, QString(), d.center);
        }
        // The city itself is a candidate only when the address names it.
        if (named)
            add(1, QStringLiteral("市"), QString(), QString(), city->center);
    }
    // stable_sort keeps fixture order among equal scores, so the same address always gives the
    // same five results.
    std::stable_sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        return a.score > b.score;
    });
    QJsonArray geocodes;
    for (const Match &m : std::as_const(matches)) {
        if (geocodes.size() < 5)
            geocodes.append(m.geocode);
    }
    // count is the number of results returned, at most 5.
    return ok({{QStringLiteral("count"), geocodes.size()}, {QStringLiteral("geocodes"), geocodes}});
}

bool poiMatches(const Poi &poi, const QString &keywords, const QString &types)
{
    // Both tests must pass, and an empty criterion passes. types matches a substring of the type
    // text or the whole typecode.
    const bool wordsMatch = keywords.isEmpty() || poi.name.contains(keywords)
                            || poi.type.contains(keywords) || poi.address.contains(keywords);
    const bool typeMatches = types.isEmpty() || poi.type.contains(types) || poi.typecode == types;
    return wordsMatch && typeMatches;
}

// Keyword search over POIs. count is the total of all matches, while pois holds only the requested
// page.
CallReply poiKeywords(const Province &province, const RouteRequest &r)
{
    const QString keywords = param(r, "keywords");
    const QString types = param(r, "types");
    // At least one of keywords or types is required; with both empty the request is refused.
    if (keywords.isEmpty() && types.isEmpty())
        return error(QStringLiteral("no keywords"));
    QJsonArray all;
    for (const City *city : citiesFor(province, param(r, "city"))) {
        for (const Poi &poi : city->pois) {
            if (poiMatches(poi, keywords, types))
                all.append(poiObject(province, *city, poi, -1));
        }
    }
    return ok({{QStringLiteral("count"), all.size()}, {QStringLiteral("pois"), page(all, r)}});
}

// Nearby search over every city, ignoring any city parameter. It keeps POIs within the radius
// (default 3000 m, clamped to 1–50000) that pass poiMatches; empty keywords and types accept all.
// Results are sorted nearest first, then paged.
CallReply poiAround(const Province &province, const RouteRequest &r)
{
    LatLon at;
    if (!placeParam(r, &at))
        return error(QStringLiteral("invalid location"));
    const int radius = intParam(r, "radius", 3000, 1, 50000);
    const QString keywords = param(r, "keywords");
    const QString types = param(r, "types");
    QList<QPair<double, QJsonObject>> near;
    for (const City &city : province.cities) {
        for (const Poi &poi : city.pois) {
            const double d = metres(poi.at, at);
            if (d <= radius && poiMatches(poi, keywords, types))
                near.append({d, poiObject(province, city, poi, d)});
        }
    }
    std::sort(
        near.begin(), near.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonArray all;
    for (const auto &[d, poi] : std::as_const(near))
        all.append(poi);
    return ok({{QStringLiteral("count"), all.size()}, {QStringLiteral("pois"), page(all, r)}});
}

// Input tips in fixture order: matching POIs, then for each district its matching streets and the
// district itself, cut to the first ten. There is no paging, and count is the number returned.
CallReply inputTips(const Province &province, const RouteRequest &r)
{
    const QString keywords = param(r, "keywords");
    if (keywords.isEmpty())
        return error(QStringLiteral("no keywords"));
    QJsonArray tips;
    const auto tip = [&](const City &city,
                         const QString &uid,
                         const QString &name,
                         const QString &district,
                         const QString &address,
                         const LatLon &at) {
        tips.append(
            QJsonObject{{QStringLiteral("uid"), uid},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("adcode"), city.adcode},
                        {QStringLiteral("district"), QString(province.name + city.name + district)},
                        {QStringLiteral("address"), address},
                        {QStringLiteral("location"), location(at)}});
    };
    for (const City *city : citiesFor(province, param(r, "city"))) {
        for (const Poi &poi : city->pois) {
            if (poi.name.contains(keywords))
                tip(*city, poi.uid, poi.name, poi.district, poi.address, poi.at);
        }
        for (const District &d : city->districts) {
            for (const Named &street : d.streets) {
                if (street.name.contains(keywords))
                    tip(*city, QString(), street.name, d.name, QString(), street.at);
            }
            if (d.name.contains(keywords))
                tip(*city, QString(), d.name, d.name, QString(), d.center);
        }
    }
    QJsonArray first;
    for (const QJsonValue &t : std::as_const(tips)) {
        if (first.size() < 10)
            first.append(t);
    }
    return ok({{QStringLiteral("count"), first.size()}, {QStringLiteral("tips"), first}});
}

// Bus stops whose name contains the keywords. Each stop's line objects are copied with the city's
// citycode added, and count is the full total before paging.
CallReply busStops(const Province &province, const RouteRequest &r)
{
    const QString keywords = param(r, "keywords");
    if (keywords.isEmpty())
        return error(QStringLiteral("no keywords"));
    QJsonArray all;
    for (const City *city : citiesFor(province, param(r, "city"))) {
        for (const BusStop &stop : city->stops) {
            if (!stop.name.contains(keywords))
                continue;
            QJsonArray lines;
            for (const QJsonValue &v : stop.buslines) {
                QJsonObject line = v.toObject();
                line.insert(QStringLiteral("citycode"), city->citycode);
                lines.append(line);
            }
            all.append(QJsonObject{{QStringLiteral("uid"), stop.uid},
                                   {QStringLiteral("name"), stop.name},
                                   {QStringLiteral("adcode"), city->adcode},
                                   {QStringLiteral("citycode"), city->citycode},
                                   {QStringLiteral("location"), location(stop.at)},
                                   {QStringLiteral("buslines"), lines}});
        }
    }
    return ok({{QStringLiteral("count"), all.size()}, {QStringLiteral("busstops"), page(all, r)}});
}

// Weather for every city the "city" parameter names. type=forecast gives forecasts; any other type
// gives live weather. An unknown city gives an empty list, not an error.
CallReply weather(const Province &province, const RouteRequest &r)
{
    const QString name = param(r, "city");
    if (name.isEmpty())
        return error(QStringLiteral("no city"));
    const bool forecast = param(r, "type") == QLatin1String("forecast");
    const QDateTime now = QDateTime::currentDateTime();
    // The report time is the current hour, with minutes and seconds set to zero.
    const QString reportTime = now.toString(QStringLiteral("yyyy-MM-dd HH:00:00"));
    QJsonArray lives;
    QJsonArray forecasts;
    for (const City &city : province.cities) {
        if (!city.is(name))
            continue;
        QJsonObject base{{QStringLiteral("province"), province.name},
                         {QStringLiteral("city"), city.name},
                         {QStringLiteral("adcode"), city.adcode},
                         {QStringLiteral("reportTime"), reportTime}};
        if (!forecast) {
            QJsonObject live = base;
            // Fixture fields are inserted after the base fields, so a fixture key with the same
            // name replaces the base value.
            for (auto it = city.live.constBegin(); it != city.live.constEnd(); ++it)
                live.insert(it.key(), it.value());
            lives.append(live);
            continue;
        }
        // The fixture holds the coming days; they are dated from today.
        QJsonArray casts;
        const QDate today = now.date();
        for (qsizetype day = 0; day < city.forecast.size(); ++day) {
            QJsonObject cast = city.forecast.at(day).toObject();
            // Fixture day d is dated today plus d days. week is Qt's dayOfWeek, 1 for Monday to 7
            // for Sunday.
            const QDate date = today.addDays(day);
            cast.insert(QStringLiteral("date"), date.toString(QStringLiteral("yyyy-MM-dd")));
            cast.insert(QStringLiteral("week"), QString::number(date.dayOfWeek()));
            casts.append(cast);
        }
        QJsonObject f = base;
        f.insert(QStringLiteral("casts"), casts);
        forecasts.append(f);
    }
    return forecast ? ok({{QStringLiteral("forecasts"), forecasts}})
                    : ok({{QStringLiteral("lives"), lives}});
}

using SearchHandler = CallReply (*)(const Province &province, const RouteRequest &request);

} // namespace

// Road cameras (fixtures/cameras.json): the cameras of a region by its code, and the address of
// a camera's latest snapshot, a picture drawn here on request.
namespace {

// Path prefix of the snapshot pictures, also used to build the addresses that bmfw_querySxtjtUrl
// hands out.
const QString kSnapshots = QStringLiteral("/maps/snapshots/");

// code is the region code taken out of the fixture row; row is the rest of the object, as it is
// served.
struct Camera
{
    QString code;
    QJsonObject row;
};

QList<Camera> loadCameras()
{
    QList<Camera> cameras;
    const QJsonArray list = Fixtures::load(QStringLiteral("cameras"))
                                .toObject()
                                .value(QStringLiteral("cameras"))
                                .toArray();
    for (const QJsonValue &v : list) {
        QJsonObject row = v.toObject();
        // take removes "xzqh", so the rows sent back no longer carry it.
        const QString region = row.take(QStringLiteral("xzqh")).toString();
        cameras.append({region, row});
    }
    return cameras;
}

// A region code is one or more numbers joined by commas; a camera belongs to any of them.
QJsonObject camerasOfRegion(const QList<Camera> &cameras, const CallRequest &request)
{
    // A missing "szwzxzqh" gives no codes and so an empty but successful list.
    const QString codes = request.info.value(QStringLiteral("szwzxzqh")).toString();
    // Empty pieces are skipped, and pieces are compared exactly without trimming. "1, 2" yields "
    // 2", which matches no code written without the space.
    const QStringList wanted = codes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QJsonArray rows;
    for (const Camera &camera : cameras) {
        // A camera appears once even when its code is listed twice.
        if (wanted.contains(camera.code))
            rows.append(camera.row);
    }
    return DevServer::success(rows);
}

// Linear search on "sxtbm"; the first match wins, and nullptr is returned when nothing matches.
const Camera *cameraByCode(const QList<Camera> &cameras, const QString &code)
{
    for (const Camera &camera : cameras) {
        if (camera.row.value(QStringLiteral("sxtbm")).toString() == code)
            return &camera;
    }
    return nullptr;
}

// A crossing seen from above the road, with the camera's place and the hour.
QByteArray drawSnapshot(const QString &place, const QString &code)
{
    // A 400×400 picture. The two roads are the bands from 150 to 250 across and down, and their
    // dashed centre lines stop at the crossing.
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(QColor(0x5d, 0x6b, 0x5a));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(150, 0, 100, 400), QColor(0x4a, 0x4d, 0x52));
    painter.fillRect(QRect(0, 150, 400, 100), QColor(0x4a, 0x4d, 0x52));
    painter.setPen(QPen(Qt::white, 3, Qt::DashLine));
    painter.drawLine(200, 0, 200, 150);
    painter.drawLine(200, 250, 200, 400);
    painter.drawLine(0, 200, 150, 200);
    painter.drawLine(250, 200, 400, 200);
    // Cars, one a lane, placed by the camera's code so each camera shows its own scene; none
    // stands in the crossing.
    const QColor cars[] = {QColor(0xd9, 0x3b, 0x3b),
                           QColor(0xf2, 0xf2, 0xf2),
                           QColor(0x2f, 0x6f, 0xd6),
                           QColor(0xf0, 0xc0, 0x30)};
    // Start positions along a lane. With 50-pixel cars, those at 15 and 85 end before 150 and
    // those at 265 and 325 start after 250, so no car enters the crossing.
    const int slots[] = {15, 85, 265, 325};
    // The seed depends only on the code, so the same code gives the same cars on every request.
    const uint seed = qHash(code);
    painter.setPen(Qt::NoPen);
    for (int lane = 0; lane < 4; ++lane) {
        // Each lane takes its own two bits of the seed to pick a slot: lane 0 bits 0–1, lane 1
        // bits 2–3, and so on.
        const int along = slots[(seed >> (lane * 2)) % 4];
        // Lanes 0 and 1 are upright cars at x 160 and 210 in the vertical road; lanes 2 and 3 lie
        // across at y 160 and 210 in the horizontal road.
        const QRect car = lane < 2 ? QRect(160 + lane * 50, along, 30, 50)
                                   : QRect(along, 160 + (lane - 2) * 50, 50, 30);
        // The colour index moves by one per lane, so the four cars always have four different
        // colours.
        painter.setBrush(cars[(lane + seed) % 4]);
        painter.drawRoundedRect(car, 6, 6);
    }
    // A translucent banner at the bottom shows the place on its first line and the code with the
    // current time on its second.
    painter.fillRect(QRect(0, 340, 400, 60), QColor(0, 0, 0, 150));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QRect(12, 342, 376, 28), Qt::AlignLeft | Qt::AlignVCenter, place);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.drawText(
        QRect(12, 370, 376, 24),
        Qt::AlignLeft | Qt::AlignVCenter,
        code + QStringLiteral("  ")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    painter.end();
    return png(image);
}

// Registers the two camera calls and the snapshot route. The camera list is loaded once and shared
// by all three through the shared pointer.
void registerCameraHandlers(DevServer &server)
{
    const auto cameras = std::make_shared<const QList<Camera>>(loadCameras());
    server.addHandler(QStringLiteral("bmfw_queryBmfwByList"),
                      [cameras](const CallRequest &request, DevServer &) {
                          return camerasOfRegion(*cameras, request);
                      });
    server.addHandler(
        QStringLiteral("bmfw_querySxtjtUrl"),
        [cameras](const CallRequest &request, DevServer &server) {
            const QString code = request.info.value(QStringLiteral("sxtbm")).toString();
            // Only a known code gets an address.
            if (!cameraByCode(*cameras, code))
                return DevServer::refusal(QStringLiteral("1"), QStringLiteral("未找到该摄像头"));
            QJsonObject reply = DevServer::success();
            // The code is percent-encoded into the file name; the snapshot route reads the code
            // from the path after the prefix.
            const QString address = server.baseUrl().toString() + kSnapshots
                                    + QString::fromLatin1(QUrl::toPercentEncoding(code))
                                    + QStringLiteral(".png");
            reply.insert(QStringLiteral("sxtjtUrl"), address);
            return reply;
        });
    server.addRoute(kSnapshots,
                    QStringLiteral("maps/snapshot"),
                    [cameras](const RouteRequest &request, DevServer &) {
                        QString code = request.path.mid(kSnapshots.size());
                        // The last four characters are dropped before the ".png" test below. A
                        // path without that ending is refused by the test, whatever the lookup
                        // found.
                        code.chop(4); // ".png"
                        const Camera *camera = cameraByCode(*cameras, code);
                        if (!camera || !request.path.endsWith(QLatin1String(".png"))) {
                            CallReply missing;
                            missing.status = 404;
                            missing.contentType = "text/plain";
                            missing.body = "no such snapshot";
                            return missing;
                        }
                        CallReply reply;
                        reply.contentType = "image/png";
                        reply.body = drawSnapshot(
                            camera->row.value(QStringLiteral("szdzms")).toString(), code);
                        return reply;
                    });
}

} // namespace

// Registers the street and traffic tile routes, the seven search routes, and the camera handlers.
void registerMapHandlers(DevServer &server)
{
    // One cache serves both tile layers; tileReply keeps their keys apart by prefix.
    auto cache = std::make_shared<TileCache>();
    const QString tiles = QStringLiteral("/maps/tiles/");
    const QString traffic = QStringLiteral("/maps/traffic/");
    server.addRoute(tiles,
                    QStringLiteral("maps/tiles"),
                    [cache, tiles](const RouteRequest &request, DevServer &) {
                        return tileReply(request, tiles, drawStreetTile, *cache);
                    });
    server.addRoute(traffic,
                    QStringLiteral("maps/traffic"),
                    [cache, traffic](const RouteRequest &request, DevServer &) {
                        return tileReply(request, traffic, drawTrafficTile, *cache);
                    });

    // The province and the key are read once, at registration, and captured by every search route.
    const std::shared_ptr<const Province> province = loadProvince();
    const QString key = searchKey();
    // Each name becomes the route "/maps/search/<name>" with the label "maps/<name>".
    const QList<QPair<QString, SearchHandler>> searches{
        {QStringLiteral("regeo"), reGeocode},
        {QStringLiteral("geo"), geocode},
        {QStringLiteral("poi"), poiKeywords},
        {QStringLiteral("around"), poiAround},
        {QStringLiteral("tips"), inputTips},
        {QStringLiteral("busstop"), busStops},
        {QStringLiteral("weather"), weather},
    };
    for (const auto &search : searches) {
        const SearchHandler handler = search.second;
        const QString &name = search.first;
        server.addRoute(
            QStringLiteral("/maps/search/") + name,
            QStringLiteral("maps/") + name,
            [province, key, handler](const RouteRequest &request, DevServer &) {
                // The "key" query parameter must equal the configured key. Any difference is
                // answered with "invalid key" before the handler runs.
                if (request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded)
                    != key) {
                    return error(QStringLiteral("invalid key"));
                }
                return handler(*province, request);
            });
    }
    registerCameraHandlers(server);
}
