/*
 * Shifts a server coordinate by the configured offset and hands it out as Base64-wrapped decimal
 * texts; decode unwraps them and checks the result, so a value made by convert decodes back to the
 * same coordinate to eight decimal places.
 */
#include "platform/kits/map/coordinateconversion.h"

#include "platform/kits/map/mapsettings.h"
#include "platform/system/environment.h"

namespace CoordinateConversion {
namespace {
QString encodeNumber(double value)
{
    // Fixed notation with eight decimals, so 116.5 becomes "116.50000000" before wrapping and
    // never takes an exponent form.
    return QString::fromLatin1(QByteArray::number(value, 'f', 8).toBase64());
}

bool decodeNumber(const QVariant &value, double *out)
{
    const QByteArray text = value.toString().toLatin1();
    const auto decoded
        = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Malformed Base64 aborts the decoding, and an empty text is refused outright.
    if (text.isEmpty() || !decoded)
        return false;
    bool ok = false;
    *out = decoded.decoded.toDouble(&ok);
    return ok;
}
} // namespace

QVariantMap convert(const MapCoordinate &coordinate, int sourceType)
{
    if (sourceType != ServerCoordinates || !coordinate.isValid())
        return {};
    MapCoordinate offset;
    if (Environment::isInstalled())
        offset = MapSettings(Environment::current().config()).conversionOffset();
    const MapCoordinate converted{coordinate.latitude + offset.latitude,
                                  coordinate.longitude + offset.longitude};
    // The offset can push a valid point out of range: latitude 89.5 plus an offset of 1 gives
    // 90.5, which is rejected.
    if (!converted.isValid())
        return {};
    return {{QStringLiteral("x"), encodeNumber(converted.longitude)},
            {QStringLiteral("y"), encodeNumber(converted.latitude)}};
}

MapCoordinate decode(const QVariantMap &encoded)
{
    MapCoordinate c;
    if (!decodeNumber(encoded.value(QStringLiteral("x")), &c.longitude)
        || !decodeNumber(encoded.value(QStringLiteral("y")), &c.latitude) || !c.isValid()) {
        return MapCoordinate::invalid();
    }
    return c;
}

} // namespace CoordinateConversion
