#pragma once

#include <QJsonObject>
#include <QString>

// One of the user's personal documents as the documents list names it. The list, its
// rows and the details screen share one record, so an edit saved on the details shows in
// the list. Values are kept as the text the screens show ("" for a missing key or a null).
struct cardsModel
{
    QString cardId;   // the server's identifier, sent back by the delete and the edit
    QString cardType; // "身份证" or "驾驶证"
    QString cardNum;  // the ID number; for a driving licence the holder's ID number
    QString dabh;     // the file number of a driving licence
    QString feedId;
    QString userId;

    static cardsModel initWithAttributes(const QJsonObject &item);
    bool isIdCard() const;
};
