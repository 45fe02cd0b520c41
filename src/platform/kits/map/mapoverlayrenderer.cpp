/*
 * The base renderer holds the style and builds the pen; the polyline renderer projects each map
 * point to view pixels and strokes the result with that pen.
 */
#include "platform/kits/map/mapoverlayrenderer.h"

#include <QPainter>
#include <QPolygonF>

MapOverlayRenderer::MapOverlayRenderer(MapOverlayPtr overlay)
    : m_overlay(std::move(overlay))
{}

MapOverlayRenderer::~MapOverlayRenderer() = default;

QPen MapOverlayRenderer::pen() const
{
    QPen pen(m_strokeColor, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Qt counts dash lengths in pen widths, so at the default width of 4 this gives 8-pixel dashes
    // and 6-pixel gaps.
    if (m_lineDash)
        pen.setDashPattern({2.0, 1.5});
    return pen;
}

MapPolylineRenderer::MapPolylineRenderer(std::shared_ptr<MapPolyline> polyline)
    : MapOverlayRenderer(polyline)
    , m_polyline(std::move(polyline))
{}

void MapPolylineRenderer::draw(QPainter &painter, const MapProjection &projection) const
{
    // A single point makes no line, so nothing is drawn.
    if (!m_polyline || m_polyline->pointCount() < 2)
        return;
    QPolygonF line;
    line.reserve(m_polyline->pointCount());
    for (const MapPoint &p : m_polyline->points())
        line.append(projection.pointForMapPoint(p));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}
