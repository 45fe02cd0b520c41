#include "skynetmodel.h"

#include "core/stringhelpers.h"

#include <cmath>
#include <limits>

namespace {
// A number, or a text that reads as one.
std::optional<float> coordinate(const QJsonValue &value)
{
    if (value.isDouble()) {
        // The range first: a number beyond a float's does not convert to one.
        const double d = value.toDouble();
        if (std::abs(d) > std::numeric_limits<float>::max())
            return std::nullopt;
        return float(d);
    }
    if (value.isString()) {
        bool ok = false;
        const float f = value.toString().trimmed().toFloat(&ok);
        if (ok)
            return f;
    }
    return std::nullopt;
}
} // namespace

SkynetModel SkynetModel::initWithAttributes(const QJsonObject &row)
{
    SkynetModel model;
    // A number reads as its digits, a list or an object as nothing, as every reply's text.
    model.szdzms = NSDictionaryExtend::stringForKey(row, QStringLiteral("szdzms"));
    model.sxtbm = NSDictionaryExtend::stringForKey(row, QStringLiteral("sxtbm"));
    const auto x = coordinate(row.value(QStringLiteral("pgisx")));
    const auto y = coordinate(row.value(QStringLiteral("pgisy")));
    model.pgisx = x.value_or(0);
    model.pgisy = y.value_or(0);
    model.hasCoordinates = x && y;
    return model;
}

bool SkynetModel::hasLocation() const
{
    return hasCoordinates && MapCoordinate{double(pgisy), double(pgisx)}.isValid();
}
