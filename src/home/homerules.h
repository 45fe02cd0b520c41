#pragma once

#include "home/newsrecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The home screen's decisions, as plain functions: the feature grid and its gates, the city
// suggestion after a location, the reference-database offer and the feeds' lists.

namespace HomeGrid {

// One button of the feature grid.
struct Feature
{
    int tag = 0;
    QString title;
    QString picture;
    QString className;
    // Behind the login and gesture gates.
    bool gated = true;
};

constexpr int FirstTag = 101;

// The six features in tag order (101 to 106).
const QList<Feature> &features();
// Their target class names, in tag order (index = tag − 101).
QStringList classNames();

enum class Gate {
    Open,          // push the feature
    Login,         // the login first, then the feature
    VerifyGesture, // the gesture check instead of the feature
};

// What a tap on a feature does: an ungated feature opens at once; a logged-out user logs in
// first; a logged-in user with a gesture check due is checked instead.
Gate gateFor(bool gated, bool online, bool gestureCheckDue);

} // namespace HomeGrid

namespace CitySwitch {

// The located name: the city of the answer with every "市" taken out.
QString locatedName(const QString &answerCity);
// The suggestion's message, with the city as the answer gives it.
QString suggestionMessage(const QString &answerCity);

// What to do with a reverse-geocoding answer.
struct Decision
{
    enum Action {
        KeepLocating,   // the answer has no address: the location stays on
        ResetToCapital, // nothing saved: the capital becomes the city, saved
        Stop,           // the answer names no city: nothing changes
        SettleOnSaved,  // the device is in the saved city: no question
        NotInProvince,  // a city we have no row for: nothing to switch to, no question
        AlreadyAsking,  // a suggestion is showing
        Ask,            // suggest switching to the located city
    };
    Action action = KeepLocating;
    QString locatedName;
    QString message;
};

// `hasAddress`: the answer carries a geocoded address; `answerCity`: its city (may be empty);
// `locatedKnown`: the located name has a row in the city table.
Decision decide(bool hasAddress,
                const QString &savedCity,
                const QString &answerCity,
                bool locatedKnown,
                bool alertShowing);

} // namespace CitySwitch

namespace DbUpdate {

// The server's version in a reply of the reference-database check: its top-level "number",
// read as an integer from a number or a text (leading decimal digits); 0 when missing or not
// numeric.
int offeredVersion(const QJsonObject &reply);
// The address to download from (its top-level "url"), as the reply gives it; the download
// takes only an http(s) one.
QUrl offeredUrl(const QJsonObject &reply);
// Whether to offer the download: the server's number is greater than the downloaded copy's
// version, or there is no usable downloaded copy (version 0), whatever the server's number.
bool offers(int serverVersion, int downloadedVersion);

} // namespace DbUpdate

namespace HomeFeeds {

// The carousel's records: one per object of the list, in order; anything else is skipped.
QList<AdModel> carouselRecords(const QJsonArray &items);
// The strip's texts: "【type】title" per object of the list, in order.
QStringList headlineTexts(const QJsonArray &items);

} // namespace HomeFeeds
