#pragma once

#include <QJsonObject>
#include <QString>

// One move-my-car request as the service lists it. A key the item lacks (or a null) leaves its
// text empty; a number is taken as its text.
struct CarMovedModel
{
    QString address;
    QString city;
    QString time;
    QString fzjg;
    QString fzjg1;
    QString mobile;
    QString picUrl;
    QString state;
    QString userId;
    QString vehicleNum;
    QString vehicleNum1;
    QString vehicleType;
    QString vehicleType1;

    static CarMovedModel initWithAttributes(const QJsonObject &item);
};
