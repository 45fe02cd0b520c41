#pragma once

#include <QJsonObject>
#include <QString>

struct MapReGeocode;

// The rules of the move-my-car form: which address it takes, what stops a request, and the
// fields it sends. None logs what it tests.
namespace CarMoveForm {

inline constexpr int PlateNumberLength = 5;
inline constexpr int MaxPhotos = 3;

// What the map picker's label shows before it knows an address.
QString placeholderAddress();
// Whether the text names a place: not blank, not the picker's placeholder.
bool isRealAddress(const QString &address);
// The address of a located place: "name,address" of the nearest point of interest, else the
// formatted address; "" when the result has neither (the place is not taken then).
QString locatedAddress(const MapReGeocode &result);

// What the form holds when the user sends it.
struct Fields
{
    bool networking = true;
    QString address;
    QString plateType; // the other vehicle's
    QString prefix;
    QString number;
    QString ownNumber;
    int photoCount = 0;
};

// The first failed test: its text, shown as a toast or as an alert with the one button "确定".
struct Problem
{
    enum class Kind { None, Toast, Alert };
    Kind kind = Kind::None;
    QString text;

    bool isNone() const { return kind == Kind::None; }
};
Problem submitProblem(const Fields &fields);

// The plate as the service takes it: the prefix without its province character, then the
// number, upper case (岚A + B12CD → AB12CD). An empty prefix adds nothing.
QString plateNumber(const QString &prefix, const QString &number);

// The ten fields of a request; every value is a text.
struct Request
{
    QString address;
    QString mobile;
    QString plateType;
    QString ownPlateType;
    QString prefix;
    QString number;
    QString ownPrefix;
    QString ownNumber;
    QString city;
    QString userId;
};
QJsonObject info(const Request &request);

} // namespace CarMoveForm
