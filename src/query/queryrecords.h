#pragma once

#include <QJsonObject>
#include <QString>

// Records of the appointment, guide and progress replies. Each is filled from one reply item
// by fromAttributes(); the reply's keys differ from the field names where noted. Texts come
// through NSDictionaryExtend::stringForKey: a number gives its decimal text, and a missing
// key, a null or any other kind of value gives "".

// One household-registration appointment.
struct YuYueModel
{
    QString billId;
    QString billTime;
    QString msg; // a null "msg" becomes "暂无信息"
    QString ID;  // "id"
    QString userId;
    QJsonObject appInfo; // the form fields of the booking: apptype, xm1, sfzh1, pcs1...

    static YuYueModel fromAttributes(const QJsonObject &item);

    friend bool operator==(const YuYueModel &, const YuYueModel &) = default;
};

// One bookable item of a police station.
struct HZModel
{
    QString depName;  // "department"
    QString guid;     // "GUID"
    QString caseName; // "name"
    uint type = 0;    // "type", a text or a number; 0 for anything else
    QString number;

    static HZModel fromAttributes(const QJsonObject &item);

    friend bool operator==(const HZModel &, const HZModel &) = default;
};

// One business record the user saved: the kept number and its kind.
struct YwModel
{
    // Kinds of record, as the service writes them.
    static inline const QString IdCard = QStringLiteral("1");
    static inline const QString OnlineItem = QStringLiteral("2");
    static inline const QString ExitEntry = QStringLiteral("3");

    QString bussId;
    QString ID; // "id"
    QString type;
    QString userId;
    QString time;

    static YwModel fromAttributes(const QJsonObject &item);

    friend bool operator==(const YwModel &, const YwModel &) = default;
};

// An address with a position, a name and a telephone.
struct AddressModel
{
    QString address;
    QString phone;
    QString addtime;
    QString ID; // "id"
    QString defAddress;
    double latitude = 0;  // the part of "latitude" before its first ","
    double longitude = 0; // the part after its last ","
    QString customer_id;
    QString name;
    QString def;

    static AddressModel fromAttributes(const QJsonObject &item);

    friend bool operator==(const AddressModel &, const AddressModel &) = default;
};

namespace QueryRecords {

// The leading integer of a text ("12abc" gives 12, " 7" gives 7), as the item type reads it;
// 0 when the text starts with no digits or names a negative number.
uint leadingInteger(const QString &text);

} // namespace QueryRecords
