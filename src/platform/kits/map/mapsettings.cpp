/*
 * Reads the map keys of the configuration and turns them into typed values. expand trims a string
 * and replaces every "{server}" with the server address, after dropping that address's trailing
 * slashes. number accepts only a finite double and otherwise returns the given fallback. The
 * getters pair these helpers with their keys and defaults; nothing is cached, so each call reads
 * the configuration again.
 */
#include "platform/kits/map/mapsettings.h"

#include "platform/system/config.h"

#include <cmath>

MapSettings::MapSettings(const Config &config)
    : m_config(config)
{}

QString MapSettings::expand(const QString &key) const
{
    QString value = m_config.string(key).trimmed();
    QString server = m_config.server();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    value.replace(QLatin1String("{server}"), server);
    return value;
}

double MapSettings::number(const QString &key, double fallback) const
{
    bool ok = false;
    const double v = m_config.string(key).toDouble(&ok);
    // NaN and infinity parse but are refused, as are empty and non-numeric strings.
    return ok && std::isfinite(v) ? v : fallback;
}

QString MapSettings::tileUrlTemplate() const
{
    return expand(TileUrlKey);
}

QString MapSettings::trafficTileUrlTemplate() const
{
    return expand(TrafficTileUrlKey);
}

QUrl MapSettings::searchUrl() const
{
    QString url = expand(SearchUrlKey);
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return QUrl(url);
}

QString MapSettings::searchKey() const
{
    return m_config.string(SearchKeyKey);
}

MapCoordinate MapSettings::defaultCenter() const
{
    const MapCoordinate c{number(DefaultLatitudeKey, 0), number(DefaultLongitudeKey, 0)};
    // A pair that isValid rejects gives the default coordinate as a whole, never half of the
    // configured one.
    return c.isValid() ? c : MapCoordinate{};
}

MapCoordinate MapSettings::conversionOffset() const
{
    return {number(ConversionLatitudeKey, 0), number(ConversionLongitudeKey, 0)};
}

QString MapSettings::locationSource() const
{
    const QString source = m_config.string(LocationSourceKey).trimmed();
    return source.isEmpty() ? QStringLiteral("system") : source;
}

qint64 MapSettings::tileDiskCacheBytes() const
{
    // Megabytes to bytes: the default 50 gives 52,428,800.
    return qint64(number(TileCacheKey, 50) * 1024 * 1024);
}
