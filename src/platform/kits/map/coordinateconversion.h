#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QVariantMap>

// The traffic map's kit converts coordinates from other systems into its own. Source type 0
// is the department server's coordinates; the conversion adds the configured offset
// ("maps/conversion...Offset", none by default, so the coordinates stay as they are). The
// result comes encoded, as the kit gives it: entries "x" (longitude) and "y" (latitude), each
// the Base64 of the number's decimal text; decode turns it back into a coordinate.
namespace CoordinateConversion {

constexpr int ServerCoordinates = 0;

// Empty for an unknown source type or an invalid coordinate.
QVariantMap convert(const MapCoordinate &coordinate, int sourceType);
// MapCoordinate::invalid() for anything that is not such an encoded pair.
MapCoordinate decode(const QVariantMap &encoded);

} // namespace CoordinateConversion
