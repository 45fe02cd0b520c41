#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

// The items the department publishes, as the replies carry them. Every field keeps the reply's
// value unchanged: a missing key stays undefined, a null stays null, a number stays a number.
// Screens show a field through `text()`, which turns a number into its digits and anything
// that is not a text or number into "".

// One picture of the home screen's carousel.
struct AdModel
{
    QJsonValue uploadtime;
    QJsonValue ID;
    QJsonValue context;
    QJsonValue title;
    QJsonValue url;
    QJsonValue status;

    static AdModel initWithAttributes(const QJsonObject &attributes);
    // The address the carousel loads the picture from.
    QUrl pictureUrl() const;
    bool operator==(const AdModel &) const = default;
};

// One news item, rolling notice or police alert.
struct newsModel
{
    QJsonValue uploadtime;
    QJsonValue ID;
    QJsonValue context;
    QJsonValue title;
    QJsonValue url;
    QJsonValue city;
    QJsonValue contentString;
    QJsonValue status;
    QJsonValue policeType;
    QJsonValue type;
    QJsonValue dept;

    static newsModel initWithAttributes(const QJsonObject &attributes);
};

namespace NewsRecords {

// What a screen shows for a field.
QString text(const QJsonValue &value);

// The two fields the news page reads, from either record.
struct PageContent
{
    QString title;
    QString context;

    static PageContent of(const AdModel &ad);
    static PageContent of(const newsModel &news);
};

// The records of a reply's list, in its order. An element that is not an object carries no
// item and is skipped; anything but a list (missing, null, an object) gives no records.
QList<newsModel> newsList(const QJsonValue &resultData);

} // namespace NewsRecords
