/*
 * Turns optional map-search results into map annotations. Each of the four result wrappers keeps
 * its result and reads the coordinate and texts from it on every call, falling back to a default
 * coordinate and empty texts when it holds none. The reverse-geocode annotation instead keeps its
 * own coordinate and texts, which only updateContent (or a setter) changes.
 */
#include "searchannotations.h"

POIAnnotation::POIAnnotation(std::optional<MapPOI> poi)
    : m_poi(std::move(poi))
{}

MapCoordinate POIAnnotation::coordinate() const
{
    return m_poi ? m_poi->location : MapCoordinate{};
}

QString POIAnnotation::title() const
{
    return m_poi ? m_poi->name : QString();
}

QString POIAnnotation::subtitle() const
{
    return m_poi ? m_poi->address : QString();
}

TipAnnotation::TipAnnotation(std::optional<MapTip> tip)
    : m_tip(std::move(tip))
{}

MapCoordinate TipAnnotation::coordinate() const
{
    return m_tip ? m_tip->location : MapCoordinate{};
}

QString TipAnnotation::title() const
{
    return m_tip ? m_tip->name : QString();
}

QString TipAnnotation::subtitle() const
{
    return m_tip ? m_tip->district : QString();
}

GeocodeAnnotation::GeocodeAnnotation(std::optional<MapGeocode> geocode)
    : m_geocode(std::move(geocode))
{}

MapCoordinate GeocodeAnnotation::coordinate() const
{
    return m_geocode ? m_geocode->location : MapCoordinate{};
}

QString GeocodeAnnotation::title() const
{
    return m_geocode ? m_geocode->formattedAddress : QString();
}

QString GeocodeAnnotation::subtitle() const
{
    // The subtitle is the coordinate's own description, so it follows the location and not any
    // address field.
    return m_geocode ? m_geocode->location.description() : QString();
}

BusStopAnnotation::BusStopAnnotation(std::optional<MapBusStop> busStop)
    : m_busStop(std::move(busStop))
{}

MapCoordinate BusStopAnnotation::coordinate() const
{
    return m_busStop ? m_busStop->location : MapCoordinate{};
}

QString BusStopAnnotation::title() const
{
    return m_busStop ? m_busStop->name : QString();
}

QString BusStopAnnotation::subtitle() const
{
    // The prefix is added even without a stop, which gives "ID = " and an empty identifier.
    return QStringLiteral("ID = %1").arg(m_busStop ? m_busStop->uid : QString());
}

ReGeocodeAnnotation::ReGeocodeAnnotation(const MapCoordinate &coordinate,
                                         std::optional<MapReGeocode> reGeocode)
    : m_coordinate(coordinate)
    , m_reGeocode(std::move(reGeocode))
{
    updateContent();
}

void ReGeocodeAnnotation::setReGeocodeUpdatingContent(const std::optional<MapReGeocode> &reGeocode)
{
    m_reGeocode = reGeocode;
    updateContent();
}

void ReGeocodeAnnotation::updateContent()
{
    // With no result, a default component is used, so every joined text comes out empty.
    const MapAddressComponent parts
        = m_reGeocode ? m_reGeocode->addressComponent : MapAddressComponent();
    // The parts are joined with no separator, and an empty part just drops out: with no township,
    // the title is province, city and district run together.
    m_title = parts.province + parts.city + parts.district + parts.township;
    m_subtitle = parts.neighborhood + parts.building;
}

AnimatedAnnotation::AnimatedAnnotation(const MapCoordinate &coordinate)
    : MapPointAnnotation(coordinate)
{}
