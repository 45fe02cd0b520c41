/*
 * Builds the JSON bodies of a ride's start, stop and route point, and splits a stored plate back
 * into prefix and number. startInfo and stopInfo both begin from recordInfo, which puts every
 * record key in with an empty text and sets recordStatus, then overwrite only the keys their
 * request carries. So a start and a stop send the same set of keys, whatever is filled. Times are
 * passed in as millisecond texts made by millis.
 */
#include "rideform.h"

#include <QJsonArray>

namespace RideForm {

QString millis(const QDateTime &when)
{
    // toMSecsSinceEpoch counts from UTC whatever the zone of `when`, so 1970-01-01 00:00:01.5 UTC
    // gives "1500".
    return QString::number(when.toMSecsSinceEpoch());
}

namespace {

QJsonObject recordInfo(const QString &status)
{
    QJsonObject info;
    // Fourteen keys here plus recordStatus make fifteen; a key the request does not fill is sent
    // as "" rather than left out.
    for (const char *key : {"recordDeparture",
                            "recordDestination",
                            "recordEndTime",
                            "recordGuid",
                            "recordIdCard",
                            "recordMemo",
                            "recordName",
                            "recordStartTime",
                            "recordTrafficMap",
                            "recordUserId",
                            "recordVehicleBrand",
                            "recordVehicleColor",
                            "recordVehicleModel",
                            "recordVehicleNum"}) {
        info.insert(QLatin1String(key), QString());
    }
    info.insert(QStringLiteral("recordStatus"), status);
    return info;
}

} // namespace

QJsonObject startInfo(const Fields &fields, const QString &userId, const QString &startMillis)
{
    // Status "1" marks a start; stopInfo uses "2".
    QJsonObject info = recordInfo(QStringLiteral("1"));
    info.insert(QStringLiteral("recordDeparture"), fields.departure);
    info.insert(QStringLiteral("recordDestination"), fields.destination);
    info.insert(QStringLiteral("recordIdCard"), fields.idCard);
    info.insert(QStringLiteral("recordMemo"), fields.memo);
    info.insert(QStringLiteral("recordName"), fields.name);
    // recordEndTime and recordGuid stay empty here; the GUID is taken from the start's reply.
    info.insert(QStringLiteral("recordStartTime"), startMillis);
    info.insert(QStringLiteral("recordUserId"), userId);
    info.insert(QStringLiteral("recordVehicleBrand"), fields.brand);
    info.insert(QStringLiteral("recordVehicleColor"), fields.color);
    info.insert(QStringLiteral("recordVehicleModel"), fields.model);
    // Prefix and number are joined with nothing between them: a prefix P and the number A12345
    // give "PA12345", which splitPlate divides again.
    info.insert(QStringLiteral("recordVehicleNum"), QString(fields.prefix + fields.plateNumber));
    return info;
}

QJsonObject stopInfo(const QString &name,
                     const QString &idCard,
                     const QString &recordGuid,
                     const QString &userId,
                     const QString &endMillis)
{
    // A stop sends no places, plate, memo or start time: those keys keep their empty texts.
    QJsonObject info = recordInfo(QStringLiteral("2"));
    info.insert(QStringLiteral("recordEndTime"), endMillis);
    info.insert(QStringLiteral("recordGuid"), recordGuid);
    info.insert(QStringLiteral("recordIdCard"), idCard);
    info.insert(QStringLiteral("recordName"), name);
    info.insert(QStringLiteral("recordUserId"), userId);
    return info;
}

std::optional<Plate> splitPlate(const QString &vehicleNum)
{
    // An empty or one-character text leaves no number to split off.
    if (vehicleNum.size() <= 1)
        return std::nullopt;
    // A plate sent without a prefix starts with its number: it stays whole.
    if (vehicleNum.at(0).unicode() < 0x80)
        return Plate{QString(), vehicleNum};
    // A first character outside ASCII is taken as the prefix: "PA12345" with such a P gives prefix
    // P and number "A12345".
    return Plate{vehicleNum.left(1), vehicleNum.mid(1)};
}

QJsonObject
pointInfo(const QString &recordGuid, const MapCoordinate &coordinate, const QString &timeMillis)
{
    // %f writes six decimals, so 31.2 is sent as the text "31.200000", not as a number.
    const QJsonObject point{
        {QStringLiteral("latitude"), QString::asprintf("%f", coordinate.latitude)},
        {QStringLiteral("longitude"), QString::asprintf("%f", coordinate.longitude)},
        {QStringLiteral("time"), timeMillis}};
    // recordMap always holds this single point, so each request carries one point.
    return {{QStringLiteral("recordGuid"), recordGuid},
            {QStringLiteral("recordMap"), QJsonArray{point}}};
}

} // namespace RideForm
