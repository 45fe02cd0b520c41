#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The rules of a ride registration: the fields its start and stop send, how a stored plate
// is split again and what one route point sends. None logs its input.
namespace RideForm {

inline constexpr int PlateNumberLength = 6;
inline constexpr int IdNumberLength = 18;
// The reminder of a ride that has not been ended, after its start.
inline constexpr int ReminderSeconds = 1800;
// One route point per this many milliseconds while a ride runs.
inline constexpr int PointIntervalMs = 30 * 1000;

// The moment in milliseconds since 1970 (UTC), the fraction dropped, as a decimal text.
QString millis(const QDateTime &when);

// What the form holds when a ride starts.
struct Fields
{
    QString name;
    QString idCard;
    QString departure;
    QString destination;
    QString prefix;
    QString plateNumber;
    QString color;
    QString brand;
    QString model;
    QString memo;
};

// The fifteen text fields of a start ("1") and of a stop ("2"). Nothing is checked: an empty
// field is sent as an empty text.
QJsonObject startInfo(const Fields &fields, const QString &userId, const QString &startMillis);
QJsonObject stopInfo(const QString &name,
                     const QString &idCard,
                     const QString &recordGuid,
                     const QString &userId,
                     const QString &endMillis);

// A stored plate split into the prefix character and the number (no prefix when the plate
// begins with a letter or digit, as one sent without a prefix does); none for a plate of one
// character or none.
struct Plate
{
    QString prefix;
    QString number;
};
std::optional<Plate> splitPlate(const QString &vehicleNum);

// The `info` of one route point: the ride's GUID and a list holding that one point, with
// six decimals.
QJsonObject
pointInfo(const QString &recordGuid, const MapCoordinate &coordinate, const QString &timeMillis);

} // namespace RideForm
