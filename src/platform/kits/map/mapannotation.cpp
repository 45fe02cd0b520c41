/*
 * Stores a point annotation's coordinate, title and subtitle exactly as given, for its getters to
 * return.
 */
#include "platform/kits/map/mapannotation.h"

MapPointAnnotation::MapPointAnnotation(const MapCoordinate &coordinate,
                                       const QString &title,
                                       const QString &subtitle)
    : m_coordinate(coordinate)
    , m_title(title)
    , m_subtitle(subtitle)
{}
