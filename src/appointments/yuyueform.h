#pragma once

#include "query/queryrecords.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

// The booking form of an appointment item: the fields its type asks for, the checks before
// sending, and the fields of the booking call. Entries are the fields' texts by tag.
namespace YuYueForm {

// Birth (type 1: father, mother, infant, date of birth), couple (5) and applicant (14, 15, 17,
// 24); any other type has no form.
enum class Kind { None, Birth, Couple, Applicant };
Kind kindOf(uint type);

struct Field
{
    enum class Input {
        Keyboard,
        Date,      // the date of birth, from a date picker
        Office,    // shows the item's office; takes no touches, not sent
        OfficeHint // the item's office as placeholder; editable, not sent
    };
    int tag = 0;
    QString placeholder;
    QString key; // empty: not sent
    Input input = Input::Keyboard;
    bool required = false;
    bool idNumber = false; // checked as a resident ID number, in form order
};

// The fields of a form, top to bottom.
QList<Field> fields(Kind kind);

inline constexpr int DateTag = 153;
// The date of birth lies between this day and today.
inline QDate earliestBirthDate()
{
    return QDate(2000, 1, 1);
}
// The text of a date of birth, as the field shows and the call sends it.
QString dateText(const QDate &date);

// The first failed check's toast text, "" when the entries may be sent: the network, then a
// required entry blank (white space only counts as blank), then an invalid ID number.
QString submitError(bool networking, Kind kind, const QHash<int, QString> &entries);

// A booking as the form holds it: the item, its form, the entries by tag and who books.
struct Booking
{
    HZModel item;
    Kind kind = Kind::None;
    QHash<int, QString> entries;
    QString mobile;
    QString userId;
};

// The fields of the booking: the item's type, id and office, the user's mobile and id, and
// each sent entry unchanged. Two bookings with the same fields are the same booking.
QJsonObject bookingInfo(const Booking &booking);

} // namespace YuYueForm
