/*
 * Turns the coordinate texts of search results into route polylines, built bottom-up: steps make
 * walking and path routes, a segment is its walk then its first bus line, and a transit is its
 * segments in order. Whenever a piece follows another, a dashed join from where the earlier one
 * ends to where the later one starts is appended after it. Missing routes give std::nullopt or
 * null polylines. The rectangle functions instead log a warning and return a default MapRect.
 */
#include "commonutility.h"

#include "mapoverlays.h"
#include "mapslog.h"

#include <QStringList>

namespace {

void invalidArguments(const char *operation)
{
    qCWarning(lcMaps, "%s: 无效的参数.", operation);
}

bool hasPoints(const CommonUtility::PolylinePtr &polyline)
{
    return polyline && polyline->pointCount() > 0;
}

// Callers check hasPoints first, since first() and last() need a non-empty point list.
MapPoint pointOf(const CommonUtility::PolylinePtr &polyline, bool last)
{
    return last ? polyline->points().last() : polyline->points().first();
}

// A dashed line between two map points.
void appendJoin(CommonUtility::Overlays &polylines, const MapPoint &from, const MapPoint &to)
{
    // The join is a new two-point polyline, wrapped so that a screen can draw it dashed, and it
    // goes at the end of the list.
    polylines.append(
        std::make_shared<LineDashPolyline>(MapPolyline::withPoints(QList<MapPoint>{from, to})));
}

// The join of two step routes; none where a step has no points.
void joinSteps(const CommonUtility::PolylinePtr &polyline,
               const CommonUtility::PolylinePtr &lastPolyline,
               CommonUtility::Overlays &polylines)
{
    // A step whose text gave no polyline, or no points, cannot anchor a join.
    if (!hasPoints(polyline) || !hasPoints(lastPolyline))
        return;
    const MapPoint start = pointOf(lastPolyline, true);
    const MapPoint end = pointOf(polyline, false);
    // Equal places give equal map points.
    if (start == end)
        return;
    appendJoin(polylines, start, end);
}

// Each step's polyline is added in order, then the join from the previous step. The previous
// polyline is parsed again from its text rather than kept. A step without a polyline is skipped
// along with its join. Three steps A, B, C give A, B, join A→B, C, join B→C. The result is a list,
// possibly empty, and never std::nullopt.
template<class Join>
std::optional<CommonUtility::Overlays> stepRoute(const QList<MapStep> &steps, Join join)
{
    CommonUtility::Overlays polylines;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const CommonUtility::PolylinePtr p = CommonUtility::polylineForStep(&steps.at(i));
        if (!p)
            continue;
        polylines.append(p);
        if (i > 0)
            join(p, CommonUtility::polylineForStep(&steps.at(i - 1)), polylines);
    }
    return polylines;
}

const MapBusLine *firstBusLine(const MapSegment *segment)
{
    // The pointer refers into segment->buslines, so it is only good while the segment lives; only
    // the first bus line is drawn.
    return segment && !segment->buslines.isEmpty() ? &segment->buslines.first() : nullptr;
}

bool walkingHasSteps(const MapSegment *segment)
{
    return segment && segment->walking && !segment->walking->steps.isEmpty();
}

} // namespace

std::optional<QList<MapCoordinate>>
CommonUtility::coordinatesForString(const QString &text, int *count, const QString &token)
{
    // Only a null text gives no list. An empty one splits into one empty part, so it gives an
    // empty list and a count of 0.
    if (text.isNull())
        return std::nullopt;
    const QString separator = token.isEmpty() ? QStringLiteral(",") : token;
    QString commas = text;
    // Each token becomes a comma: with token ";", the text "116.3,39.9;116.4,40.0" gives four
    // parts and so two pairs.
    if (separator != QLatin1String(","))
        commas.replace(separator, QStringLiteral(","));
    const QStringList parts = commas.split(QLatin1Char(','));
    // The count is set before parsing; five parts give n = 2, and the fifth part is dropped.
    const int n = int(parts.size() / 2);
    if (count)
        *count = n;
    QList<MapCoordinate> coordinates;
    coordinates.reserve(n);
    for (int i = 0; i < n; ++i) {
        // A part that is no number reads as 0.
        const double longitude = parts.at(2 * i).trimmed().toDouble();
        const double latitude = parts.at(2 * i + 1).trimmed().toDouble();
        // The pair is stored latitude first, the reverse of the text's order.
        coordinates.append({latitude, longitude});
    }
    return coordinates;
}

CommonUtility::PolylinePtr CommonUtility::polylineForCoordinateString(const QString &text)
{
    // A non-empty text is never null, so the list is always there and value_or only satisfies the
    // type.
    if (text.isEmpty())
        return nullptr;
    int count = 0;
    const auto coordinates = coordinatesForString(text, &count, QStringLiteral(";"));
    return MapPolyline::withCoordinates(coordinates.value_or(QList<MapCoordinate>()));
}

CommonUtility::PolylinePtr CommonUtility::polylineForStep(const MapStep *step)
{
    return step ? polylineForCoordinateString(step->polyline) : nullptr;
}

CommonUtility::PolylinePtr CommonUtility::polylineForBusLine(const MapBusLine *busLine)
{
    return busLine ? polylineForCoordinateString(busLine->polyline) : nullptr;
}

void CommonUtility::replenishPolylinesForWalking(const PolylinePtr &polyline,
                                                 const PolylinePtr &lastPolyline,
                                                 Overlays &polylines,
                                                 const MapWalking *)
{
    joinSteps(polyline, lastPolyline, polylines);
}

void CommonUtility::replenishPolylinesForPath(const PolylinePtr &polyline,
                                              const PolylinePtr &lastPolyline,
                                              Overlays &polylines)
{
    joinSteps(polyline, lastPolyline, polylines);
}

std::optional<CommonUtility::Overlays> CommonUtility::polylinesForWalking(const MapWalking *walking)
{
    if (!walking || walking->steps.isEmpty())
        return std::nullopt;
    // Gives std::nullopt for a null walk or one with no steps; otherwise a list, empty if no step
    // has a polyline.
    return stepRoute(walking->steps,
                     [walking](const PolylinePtr &p, const PolylinePtr &q, Overlays &polylines) {
                         replenishPolylinesForWalking(p, q, polylines, walking);
                     });
}

std::optional<CommonUtility::Overlays> CommonUtility::polylinesForPath(const MapPath *path)
{
    if (!path || path->steps.isEmpty())
        return std::nullopt;
    return stepRoute(path->steps, &CommonUtility::replenishPolylinesForPath);
}

void CommonUtility::replenishPolylinesForSegment(const Overlays &walkingPolylines,
                                                 const PolylinePtr &busLinePolyline,
                                                 const MapSegment *segment,
                                                 Overlays &polylines)
{
    if (walkingPolylines.isEmpty() || !hasPoints(busLinePolyline) || !segment
        || !segment->walking) {
        return;
    }
    // The join starts at the walk's stated destination, not at its last drawn point, and ends at
    // the bus line's first point. Equal map points mean the two already meet.
    const MapPoint destination = mapPointForCoordinate(segment->walking->destination);
    const MapPoint busStart = pointOf(busLinePolyline, false);
    if (busStart == destination)
        return;
    appendJoin(polylines, destination, busStart);
}

std::optional<CommonUtility::Overlays> CommonUtility::polylinesForSegment(const MapSegment *segment)
{
    if (!segment)
        return std::nullopt;
    Overlays polylines;
    const MapWalking *walking = segment->walking ? &*segment->walking : nullptr;
    const Overlays walk = polylinesForWalking(walking).value_or(Overlays());
    // The list holds the walk pieces with their joins, then the bus line, then the walk-to-bus
    // join.
    polylines.append(walk);
    const PolylinePtr bus = polylineForBusLine(firstBusLine(segment));
    if (bus)
        polylines.append(bus);
    replenishPolylinesForSegment(walk, bus, segment, polylines);
    return polylines;
}

void CommonUtility::replenishPolylinesForTransit(const MapSegment *previous,
                                                 const MapSegment *current,
                                                 Overlays &polylines)
{
    if (!previous || !current)
        return;
    // The previous segment ends at its bus line's last point. Without a bus line that has points,
    // it ends at its walk's destination. With neither, there is no join.
    std::optional<MapPoint> start;
    const PolylinePtr previousBus = polylineForBusLine(firstBusLine(previous));
    if (hasPoints(previousBus))
        start = pointOf(previousBus, true);
    else if (walkingHasSteps(previous))
        start = mapPointForCoordinate(previous->walking->destination);
    if (!start)
        return;

    std::optional<MapPoint> end;
    // When the current segment has a walk with steps, only its first step can give the end, so a
    // pointless first step means no join even if there is a bus line.
    if (walkingHasSteps(current)) {
        // A first step without points leaves the join undefined: none is drawn.
        const PolylinePtr firstStep = polylineForStep(&current->walking->steps.first());
        if (hasPoints(firstStep))
            end = pointOf(firstStep, false);
    } else if (const PolylinePtr bus = polylineForBusLine(firstBusLine(current)); hasPoints(bus)) {
        end = pointOf(bus, false);
    }
    if (!end)
        return;
    // Unlike the other joins, this one is added even when start and end coincide.
    appendJoin(polylines, *start, *end);
}

std::optional<CommonUtility::Overlays> CommonUtility::polylinesForTransit(const MapTransit *transit)
{
    if (!transit || transit->segments.isEmpty())
        return std::nullopt;
    Overlays polylines;
    // Segments A, B give A's pieces, B's pieces, then join A→B. The join is worked out from the
    // segments themselves, not from the list.
    for (qsizetype i = 0; i < transit->segments.size(); ++i) {
        if (const auto segment = polylinesForSegment(&transit->segments.at(i)))
            polylines.append(*segment);
        if (i > 0)
            replenishPolylinesForTransit(
                &transit->segments.at(i - 1), &transit->segments.at(i), polylines);
    }
    return polylines;
}

MapRect CommonUtility::unionMapRect(const MapRect &rect1, const MapRect &rect2)
{
    return rect1.united(rect2);
}

MapRect CommonUtility::mapRectUnion(const QList<MapRect> &rects)
{
    // An empty list warns and gives a default MapRect; a single rectangle comes back unchanged.
    if (rects.isEmpty()) {
        invalidArguments("CommonUtility::mapRectUnion");
        return {};
    }
    MapRect united = rects.first();
    for (qsizetype i = 1; i < rects.size(); ++i)
        united = unionMapRect(united, rects.at(i));
    return united;
}

MapRect CommonUtility::mapRectForOverlays(const Overlays &overlays)
{
    if (overlays.isEmpty()) {
        invalidArguments("CommonUtility::mapRectForOverlays");
        return {};
    }
    QList<MapRect> rects;
    for (const MapOverlayPtr &overlay : overlays)
        rects.append(overlay ? overlay->boundingMapRect() : MapRect());
    return mapRectUnion(rects);
}

MapRect CommonUtility::minMapRectForMapPoints(const QList<MapPoint> &points)
{
    // The result is the bounding box. For example, (10,20), (4,30) and (7,25) give minX 4, maxX
    // 10, minY 20 and maxY 30, so the rect is (4, 20, 6, 10).
    if (points.size() < 2) {
        invalidArguments("CommonUtility::minMapRectForMapPoints");
        return {};
    }
    double minX = points.first().x;
    double maxX = minX;
    double minY = points.first().y;
    double maxY = minY;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const MapPoint &p = points.at(i);
        minX = qMin(minX, p.x);
        maxX = qMax(maxX, p.x);
        minY = qMin(minY, p.y);
        maxY = qMax(maxY, p.y);
    }
    return MapRect::make(minX, minY, qAbs(maxX - minX), qAbs(maxY - minY));
}

MapRect CommonUtility::minMapRectForAnnotations(const QList<MapAnnotationPtr> &annotations)
{
    if (annotations.size() < 2) {
        invalidArguments("CommonUtility::minMapRectForAnnotations");
        return {};
    }
    QList<MapPoint> points;
    for (const MapAnnotationPtr &annotation : annotations)
        points.append(
            mapPointForCoordinate(annotation ? annotation->coordinate() : MapCoordinate{}));
    return minMapRectForMapPoints(points);
}
