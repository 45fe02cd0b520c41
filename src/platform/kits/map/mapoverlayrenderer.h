#pragma once

#include "platform/kits/map/mapoverlay.h"
#include "platform/kits/map/mapprojection.h"

#include <QColor>
#include <QPen>

#include <memory>

class QPainter;

// Draws one overlay onto a map; the map asks its delegate for one per overlay it is given.
class MapOverlayRenderer
{
public:
    explicit MapOverlayRenderer(MapOverlayPtr overlay);
    virtual ~MapOverlayRenderer();

    MapOverlayPtr overlay() const { return m_overlay; }

    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    bool isLineDash() const { return m_lineDash; }
    void setLineDash(bool dash) { m_lineDash = dash; }

    virtual void draw(QPainter &painter, const MapProjection &projection) const = 0;

protected:
    QPen pen() const;

private:
    MapOverlayPtr m_overlay;
    QColor m_strokeColor = QColor(0x1e, 0x6f, 0xd9);
    QColor m_fillColor = QColor(0x1e, 0x6f, 0xd9, 60);
    double m_lineWidth = 4;
    bool m_lineDash = false;
};
using MapOverlayRendererPtr = std::shared_ptr<MapOverlayRenderer>;

// Draws a polyline as a line of the stroke colour and width, dashed when asked.
class MapPolylineRenderer final : public MapOverlayRenderer
{
public:
    explicit MapPolylineRenderer(std::shared_ptr<MapPolyline> polyline);
    std::shared_ptr<MapPolyline> polyline() const { return m_polyline; }
    void draw(QPainter &painter, const MapProjection &projection) const override;

private:
    std::shared_ptr<MapPolyline> m_polyline;
};
