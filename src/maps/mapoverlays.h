#pragma once

#include "platform/kits/map/mapannotation.h"
#include "platform/kits/map/mapoverlay.h"

#include <QPointF>
#include <QRectF>

#include <memory>

// Overlays for map screens: marked polylines, a circle and a pair of circles. Without a
// polyline, a polyline overlay has the coordinate (0, 0) and a zero bounding rectangle.

// A polyline a map screen draws dashed (the joins between the pieces of a route).
class LineDashPolyline : public MapOverlay
{
public:
    explicit LineDashPolyline(std::shared_ptr<MapPolyline> polyline);
    const std::shared_ptr<MapPolyline> &polyline() const { return m_polyline; }
    void setPolyline(std::shared_ptr<MapPolyline> polyline) { m_polyline = std::move(polyline); }
    MapCoordinate coordinate() const override;
    MapRect boundingMapRect() const override;

private:
    std::shared_ptr<MapPolyline> m_polyline;
};

// A polyline tagged with a kind of navigation line (not a dashed one: a screen that draws
// LineDashPolyline dashed draws this one as it likes).
class MANaviPolyline : public MapOverlay
{
public:
    explicit MANaviPolyline(std::shared_ptr<MapPolyline> polyline);
    const std::shared_ptr<MapPolyline> &polyline() const { return m_polyline; }
    void setPolyline(std::shared_ptr<MapPolyline> polyline) { m_polyline = std::move(polyline); }
    MapCoordinate coordinate() const override;
    MapRect boundingMapRect() const override;
    int type = 0;

private:
    std::shared_ptr<MapPolyline> m_polyline;
};

// A circle of `radius` metres around a centre.
class CustomOverlay : public MapOverlay
{
public:
    CustomOverlay(const MapCoordinate &center, double radius);
    MapCoordinate coordinate() const override { return m_coordinate; }
    void setCoordinate(const MapCoordinate &coordinate) { m_coordinate = coordinate; }
    MapRect boundingMapRect() const override { return m_boundingMapRect; }
    void setBoundingMapRect(const MapRect &rect) { m_boundingMapRect = rect; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }

private:
    MapCoordinate m_coordinate;
    MapRect m_boundingMapRect;
    double m_radius = 0;
};

// Two circles ("eyes"): centred between them, bounded by both circles' squares.
class FaceOverlay : public MapShape, public MapOverlay
{
public:
    static std::shared_ptr<FaceOverlay> faceWithLeftEyeCoordinate(const MapCoordinate &left,
                                                                  double leftRadius,
                                                                  const MapCoordinate &right,
                                                                  double rightRadius);

    MapCoordinate coordinate() const override { return m_coordinate; }
    MapRect boundingMapRect() const override { return m_boundingMapRect; }
    MapCoordinate leftEyeCoordinate;
    MapCoordinate rightEyeCoordinate;
    double leftEyeRadius = 0;
    double rightEyeRadius = 0;

    void constructCoordinate();
    void constructBoundingMapRect();
    static QRectF rectForCenter(const QPointF &center, double radius);
    static QPointF pointForMapPoint(const MapPoint &point);

private:
    MapCoordinate m_coordinate;
    MapRect m_boundingMapRect;
};
