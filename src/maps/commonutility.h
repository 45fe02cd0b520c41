#pragma once

#include "platform/kits/map/mapannotation.h"
#include "platform/kits/map/mapoverlay.h"
#include "platform/kits/map/mapsearchresults.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Route results of the map search as polylines for a map, the pieces joined by dashed lines
// (LineDashPolyline) where they do not meet; and the rectangles that hold overlays or
// annotations. A missing route or text gives no list (std::nullopt) or no polyline; invalid
// arguments of the rectangle functions give the zero rectangle and a warning.
class CommonUtility
{
public:
    using Overlays = QList<MapOverlayPtr>;
    using PolylinePtr = std::shared_ptr<MapPolyline>;

    // "lon,lat<token>lon,lat...": the pairs of the text (a last odd value is dropped, a value
    // that is no number reads 0); no list for a null text. A null or empty token means ",".
    static std::optional<QList<MapCoordinate>>
    coordinatesForString(const QString &text, int *count = nullptr, const QString &token = {});
    // A polyline through the pairs of a "lon,lat;lon,lat" text; none for an empty text.
    static PolylinePtr polylineForCoordinateString(const QString &text);
    static PolylinePtr polylineForStep(const MapStep *step);
    static PolylinePtr polylineForBusLine(const MapBusLine *busLine);

    static std::optional<Overlays> polylinesForWalking(const MapWalking *walking);
    static std::optional<Overlays> polylinesForPath(const MapPath *path);
    static std::optional<Overlays> polylinesForSegment(const MapSegment *segment);
    static std::optional<Overlays> polylinesForTransit(const MapTransit *transit);

    // The dashed joins: from the end of the previous step to the start of this one, unless
    // they meet (both kinds of step route).
    static void replenishPolylinesForWalking(const PolylinePtr &polyline,
                                             const PolylinePtr &lastPolyline,
                                             Overlays &polylines,
                                             const MapWalking *walking);
    static void replenishPolylinesForPath(const PolylinePtr &polyline,
                                          const PolylinePtr &lastPolyline,
                                          Overlays &polylines);
    // From the end of a segment's walk to the start of its bus line, unless they meet.
    static void replenishPolylinesForSegment(const Overlays &walkingPolylines,
                                             const PolylinePtr &busLinePolyline,
                                             const MapSegment *segment,
                                             Overlays &polylines);
    // From the end of the previous segment to the start of the current one, always.
    static void replenishPolylinesForTransit(const MapSegment *previous,
                                             const MapSegment *current,
                                             Overlays &polylines);

    static MapRect unionMapRect(const MapRect &rect1, const MapRect &rect2);
    static MapRect mapRectUnion(const QList<MapRect> &rects);
    static MapRect mapRectForOverlays(const Overlays &overlays);
    // At least two points (annotations) are needed.
    static MapRect minMapRectForMapPoints(const QList<MapPoint> &points);
    static MapRect minMapRectForAnnotations(const QList<MapAnnotationPtr> &annotations);
};
