#pragma once

#include "platform/kits/mapsearch.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class Environment;

// The current weather of a city, as a live-weather answer of the map search carries it.
struct LiveWeather
{
    QString city;
    QString weather;
    QString temperature;
    QString windDirection;
    QString windPower;
    QString humidity;

    static LiveWeather fromMap(const QVariantMap &map);
    QVariantMap toMap() const;
};

// Weather requests and answers of the map search, until the maps layer brings its own: a
// request of kind "weather" with the parameters "city" and "type" ("live" or "forecast"); an
// answer whose "lives" list holds one map per record, with the keys of LiveWeather.
namespace LiveWeatherSearch {

QString kind();
MapSearchRequest liveRequest(const QString &city);
bool isLive(const MapSearchRequest &request);
// The live records of an answer, in order.
QList<LiveWeather> lives(const QVariantMap &response);
// The record a live-weather panel shows for an answer: the first live record of an answer to a
// live request; none for a forecast request or an answer without live records.
std::optional<LiveWeather> firstLive(const MapSearchRequest &request, const QVariantMap &response);
// An answer holding `records`.
QVariantMap answer(const QList<LiveWeather> &records);

} // namespace LiveWeatherSearch

// The answers every map search the home widgets make starts with, by request kind: empty in
// the application until the maps layer answers weather itself; tests put a fake answer here.
class MapSearchAnswers
{
public:
    static std::unique_ptr<MapSearchAnswers> createDefault(Environment &environment);
    // The environment's answers.
    static MapSearchAnswers &shared();

    void setHandler(const QString &kind, MapSearch::Handler handler);
    // A new search with these answers and `delegate`, owned by `parent`.
    MapSearch *makeSearch(QObject *parent, MapSearchDelegate *delegate) const;

private:
    QHash<QString, MapSearch::Handler> m_handlers;
};
