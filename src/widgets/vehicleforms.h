#pragma once

#include <QString>

#include <optional>

// The checks and text rules of the vehicle and licence forms. Each check answers the first
// failed test's toast text, or "" when the form may be sent; none logs what it tests.
namespace VehicleForms {

inline constexpr int PlateNumberLength = 5;
inline constexpr int QueryIdentifierLength = 6;
inline constexpr int LicenceNumberLength = 18;
inline constexpr int FileNumberLength = 12;

QString incompleteText();
QString wrongPlateText();

// The violation query and the add form: the identification number, the plate number and the
// prefix must be filled in (in this order), a plate type chosen, and the plate number five
// ASCII letters or digits.
QString plateFormError(bool networking,
                       const QString &identifier,
                       const QString &plateNumber,
                       const QString &prefix,
                       bool plateTypeChosen);

// The licence query: the licence number is a resident ID number, the file number is filled in.
QString licenceQueryError(bool networking, const QString &licenceNumber, const QString &fileNumber);
// Adding the licence to the user's documents also needs a login (tested before the fields).
QString licenceAddError(bool networking,
                        bool online,
                        const QString &licenceNumber,
                        const QString &fileNumber);

// A field's text after a change: upper case, cut to its first `maxLength` whole characters
// (0: no limit).
QString typedText(const QString &text, int maxLength);

// A stored whole plate split for the violation query: the two-character prefix and the rest.
// None for a plate shorter than two characters.
struct PlateParts
{
    QString prefix;
    QString number;
};
std::optional<PlateParts> splitPlate(const QString &vehicleNum);

// The subscription button's title for a record's subscription id.
QString subscriptionTitle(const QString &feedId);
// The list cell's subscription text.
QString subscriptionState(const QString &feedId);
// The details row of a violation without a number.
QString violationNumberText(const QString &wfbh);
// The licence's sex row: "男" for "1", "女" for "2", "" for anything else.
QString sexText(const QString &xb);
// "yyyy-MM-dd HH:mm:ss" → "yyyy-MM-dd"; a text of another form is shown as it came.
QString dateFormat(const QString &text);

} // namespace VehicleForms
