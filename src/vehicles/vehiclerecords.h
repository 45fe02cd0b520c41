#pragma once

#include <QJsonObject>
#include <QString>

// Records of the vehicle and licence replies. A value is kept as the text the screens show:
// a text unchanged, a number as its digits, and "" for a missing key or a null.

// One of the user's vehicles as the vehicle list call lists it. The list and the
// details screen share one record, so a subscription changed on the details is seen by the
// list.
struct VehicleModel
{
    QString vehicleNum; // the whole plate: the two-character prefix, then the number
    QString feedId;     // the violation-notice subscription; "" when not subscribed
    QString vehicleId;
    QString vehicleEngineNum;
    QString vehicleType; // the plate-type code (dm_code)
    QString vehicleIdentifier;

    static VehicleModel initWithAttributes(const QJsonObject &item);
    bool isSubscribed() const;
};

// The vehicle the violation query hands to the add form.
struct CarModel
{
    QString vehicleNum; // the plate number without its prefix
    QString CLSBDH;
    QString FDJH;
    QString HPZL; // the prefix text (not a plate-type code, despite the key's name)
    QString QCZL; // the plate type's name
};

// One unprocessed violation as the violation query answers it.
struct wzModel
{
    QString clbj; // handling state
    QString fkje; // fine
    QString hphm;
    QString hpzl; // plate-type code
    QString pageNo;
    QString wfbh;  // violation number
    QString wfdz;  // place
    QString wfjfs; // points
    QString wfsj;  // time
    QString wfxw;  // the offence

    static wzModel initWithAttributes(const QJsonObject &item);
};

// A driving licence: resultData of the licence query.
struct JZModel
{
    QString dabh; // file number
    QString fzjg;
    QString ljjf; // accumulated points
    QString qfrq;
    QString sfzmhm; // the holder's ID number
    QString syrq;
    QString xb;   // sex: "1" male, "2" female
    QString xm;   // name
    QString yxqs; // validity start, "yyyy-MM-dd HH:mm:ss"
    QString yxqz; // validity end
    QString zjcx; // permitted vehicle classes
    QString zt;

    static JZModel initWithAttributes(const QJsonObject &resultData);
};
