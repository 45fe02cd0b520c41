#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QString>
#include <QUrl>

class Config;

// The map settings of the configuration ("maps/..." keys of defaults.ini). In the addresses,
// "{server}" stands for the department server's base address.
class MapSettings
{
public:
    explicit MapSettings(const Config &config);

    // XYZ templates of the street map and of the road-condition layer.
    QString tileUrlTemplate() const;
    QString trafficTileUrlTemplate() const;
    // The map search service's base address and the key it expects.
    QUrl searchUrl() const;
    QString searchKey() const;
    // Where a map opens before anything else centres it; never a user's location.
    MapCoordinate defaultCenter() const;
    // Degrees the first map kit's conversion adds to server coordinates (source type 0).
    MapCoordinate conversionOffset() const;
    // "system", "none" or the path of a recorded track.
    QString locationSource() const;
    qint64 tileDiskCacheBytes() const;

    static inline const QString TileUrlKey = QStringLiteral("maps/tileUrl");
    static inline const QString TrafficTileUrlKey = QStringLiteral("maps/trafficTileUrl");
    static inline const QString SearchUrlKey = QStringLiteral("maps/searchUrl");
    static inline const QString SearchKeyKey = QStringLiteral("maps/searchKey");
    static inline const QString DefaultLatitudeKey = QStringLiteral("maps/defaultLatitude");
    static inline const QString DefaultLongitudeKey = QStringLiteral("maps/defaultLongitude");
    static inline const QString ConversionLatitudeKey
        = QStringLiteral("maps/conversionLatitudeOffset");
    static inline const QString ConversionLongitudeKey
        = QStringLiteral("maps/conversionLongitudeOffset");
    static inline const QString LocationSourceKey = QStringLiteral("maps/locationSource");
    static inline const QString TileCacheKey = QStringLiteral("maps/tileDiskCacheMegabytes");

private:
    QString expand(const QString &key) const;
    double number(const QString &key, double fallback) const;

    const Config &m_config;
};
