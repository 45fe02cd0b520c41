#pragma once

#include "platform/kits/mapsearch.h"

#include <QList>
#include <QObject>

#include <functional>

class PageWeatherLiveView;

// The live-weather search a carousel carries: its map search, made on first use; a request for
// the session's city; the first live record of the answer shown on the carousel's weather
// panels (which the carousel makes when asked for them). A failed or empty answer, or a
// forecast, leaves the panels as they were. Answers reach the panels only while the feed, a
// child of its carousel, exists.
class LiveWeatherFeed final : public QObject, public MapSearchDelegate
{
    Q_OBJECT
public:
    using Panels = std::function<QList<PageWeatherLiveView *>()>;

    LiveWeatherFeed(Panels panels, QObject *parent);

    MapSearch *search();
    void searchLiveWeather();

    void onWeatherSearchDone(MapSearch *search,
                             const WeatherSearchRequest &request,
                             const WeatherSearchResponse &response) override;
    void searchRequestDidFail(MapSearch *search,
                              const MapSearchRequest &request,
                              const QString &error) override;

private:
    Panels m_panels;
    MapSearch *m_search = nullptr;
};
