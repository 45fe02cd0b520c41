#pragma once

#include "platform/kits/map/mapannotation.h"
#include "platform/kits/map/mapsearchresults.h"

#include <QList>
#include <QPixmap>

#include <optional>

// Annotations that put results of the map search on a map. Without a result they have no
// texts and the coordinate (0, 0); the bus stop's subtitle keeps its "ID = " prefix.

class POIAnnotation : public MapAnnotation
{
public:
    explicit POIAnnotation(std::optional<MapPOI> poi = std::nullopt);
    const std::optional<MapPOI> &poi() const { return m_poi; }
    MapCoordinate coordinate() const override;
    QString title() const override;
    QString subtitle() const override;

private:
    std::optional<MapPOI> m_poi;
};

class TipAnnotation : public MapAnnotation
{
public:
    explicit TipAnnotation(std::optional<MapTip> tip = std::nullopt);
    const std::optional<MapTip> &tip() const { return m_tip; }
    MapCoordinate coordinate() const override;
    QString title() const override;
    QString subtitle() const override;

private:
    std::optional<MapTip> m_tip;
};

class GeocodeAnnotation : public MapAnnotation
{
public:
    explicit GeocodeAnnotation(std::optional<MapGeocode> geocode = std::nullopt);
    const std::optional<MapGeocode> &geocode() const { return m_geocode; }
    MapCoordinate coordinate() const override;
    QString title() const override;
    // The description of the place.
    QString subtitle() const override;

private:
    std::optional<MapGeocode> m_geocode;
};

class BusStopAnnotation : public MapAnnotation
{
public:
    explicit BusStopAnnotation(std::optional<MapBusStop> busStop = std::nullopt);
    const std::optional<MapBusStop> &busStop() const { return m_busStop; }
    MapCoordinate coordinate() const override;
    QString title() const override;
    // "ID = " and the stop's identifier.
    QString subtitle() const override;

private:
    std::optional<MapBusStop> m_busStop;
};

// The address of a place: the title runs province, city, district and township together, the
// subtitle neighbourhood and building.
class ReGeocodeAnnotation : public MapAnnotation
{
public:
    ReGeocodeAnnotation(const MapCoordinate &coordinate, std::optional<MapReGeocode> reGeocode);

    MapCoordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const MapCoordinate &coordinate) { m_coordinate = coordinate; }
    QString title() const override { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString subtitle() const override { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }

    const std::optional<MapReGeocode> &reGeocode() const { return m_reGeocode; }
    // Stores the result; the texts stay as they were.
    void setReGeocode(const std::optional<MapReGeocode> &reGeocode) { m_reGeocode = reGeocode; }
    // Stores the result and makes the texts from it.
    void setReGeocodeUpdatingContent(const std::optional<MapReGeocode> &reGeocode);
    void updateContent();

private:
    MapCoordinate m_coordinate;
    std::optional<MapReGeocode> m_reGeocode;
    QString m_title;
    QString m_subtitle;
};

// A point shown by a sequence of pictures.
class AnimatedAnnotation : public MapPointAnnotation
{
public:
    explicit AnimatedAnnotation(const MapCoordinate &coordinate);
    QList<QPixmap> animatedImages;
};

// A point tagged with a kind of navigation point.
class MANaviAnnotation : public MapPointAnnotation
{
public:
    using MapPointAnnotation::MapPointAnnotation;
    int type = 0;
};
