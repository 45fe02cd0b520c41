#pragma once

#include "platform/kits/map/mapgeometry.h"

#include <QList>
#include <QString>

#include <optional>

// What the map search service answers with. Texts a reply lacks are empty; places are valid
// coordinates (results whose place is missing or out of range are left out of a reply).

// A point of interest.
struct MapPOI
{
    QString uid;
    QString name;
    QString type;
    QString typeCode;
    QString address;
    QString tel;
    MapCoordinate location;
    int distance = -1; // metres from the place searched around; below 0: not known
    QString province;
    QString city;
    QString citycode;
    QString district;
    QString adcode;
};

// An input tip: a place suggested for what the user is typing.
struct MapTip
{
    QString uid;
    QString name;
    QString adcode;
    QString district;
    QString address;
    MapCoordinate location;
};

struct MapStreetNumber
{
    QString street;
    QString number;
    MapCoordinate location = MapCoordinate::invalid();
    int distance = -1;
};

// The parts of an address, from the province down to the building.
struct MapAddressComponent
{
    QString province;
    QString city;
    QString citycode;
    QString district;
    QString adcode;
    QString township;
    QString neighborhood;
    QString building;
    MapStreetNumber streetNumber;
};

// A forward geocoding result: an address and its place.
struct MapGeocode
{
    QString formattedAddress;
    QString province;
    QString city;
    QString citycode;
    QString district;
    QString adcode;
    QString township;
    QString neighborhood;
    QString building;
    QString level; // what the address names: "省", "市", "区县", "道路", "兴趣点"...
    MapCoordinate location;
};

// A reverse geocoding result: the address of a place and, when asked for, the points of
// interest around it (nearest first).
struct MapReGeocode
{
    QString formattedAddress;
    MapAddressComponent addressComponent;
    QList<MapPOI> pois;
};

// A bus line; its route is a coordinate string ("lon,lat;lon,lat;...").
struct MapBusLine
{
    QString uid;
    QString type;
    QString name;
    QString polyline;
    QString citycode;
    QString startStop;
    QString endStop;
    double distance = 0; // kilometres
};

struct MapBusStop
{
    QString uid;
    QString adcode;
    QString name;
    QString citycode;
    MapCoordinate location;
    QList<MapBusLine> buslines;
};

// Route results: a step of a walking or driving route, and the routes made of them.
struct MapStep
{
    QString instruction;
    QString orientation;
    QString road;
    int distance = 0; // metres
    int duration = 0; // seconds
    QString polyline; // coordinate string
    QString action;
    QString assistantAction;
};

struct MapWalking
{
    MapCoordinate origin = MapCoordinate::invalid();
    MapCoordinate destination = MapCoordinate::invalid();
    int distance = 0;
    int duration = 0;
    QList<MapStep> steps;
};

// A driving route.
struct MapPath
{
    int distance = 0;
    int duration = 0;
    QString strategy;
    double tolls = 0;
    QList<MapStep> steps;
};

// One leg of a public-transport route: a walk (when there is one), then a ride.
struct MapSegment
{
    std::optional<MapWalking> walking;
    QList<MapBusLine> buslines;
    QString enterName;
    QString exitName;
};

struct MapTransit
{
    double cost = 0;
    int duration = 0;
    bool nightflag = false;
    int walkingDistance = 0;
    QList<MapSegment> segments;
};

// The weather now in a city.
struct MapLiveWeather
{
    QString adcode;
    QString province;
    QString city;
    QString weather;
    QString temperature;   // degrees Celsius
    QString windDirection; // "东南"
    QString windPower;     // "3", "≤3"
    QString humidity;      // percent
    QString reportTime;
};

// One day of a forecast. `date` is "yyyy-MM-dd"; `week` is "1" (Monday) to "7" (Sunday).
struct MapDayWeather
{
    QString date;
    QString week;
    QString dayWeather;
    QString nightWeather;
    QString dayTemp;
    QString nightTemp;
    QString dayWind;
    QString nightWind;
    QString dayPower;
    QString nightPower;
};

// The coming days' weather in a city, today first.
struct MapForecastWeather
{
    QString adcode;
    QString province;
    QString city;
    QString reportTime;
    QList<MapDayWeather> casts;
};
