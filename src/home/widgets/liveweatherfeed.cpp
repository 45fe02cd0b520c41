/*
 * Asks the map search for the live weather of the shared model's city and passes the first live
 * record of the answer to each panel that the panel function returns at that moment.
 */
#include "liveweatherfeed.h"

#include "homewidgetslog.h"
#include "pageweatherliveview.h"

#include "core/sharemodel.h"

LiveWeatherFeed::LiveWeatherFeed(Panels panels, QObject *parent)
    : QObject(parent)
    , m_panels(std::move(panels))
{}

MapSearch *LiveWeatherFeed::search()
{
    // The search is made once and kept; as a child of the feed it goes with it.
    if (!m_search) {
        m_search = new MapSearch(this);
        m_search->setDelegate(this);
    }
    return m_search;
}

void LiveWeatherFeed::searchLiveWeather()
{
    WeatherSearchRequest request;
    request.city = ShareModel::shareInstance()->city();
    request.type = WeatherSearchRequest::Type::Live;
    qCDebug(lcHomeWidgets) << "live weather request for" << request.city;
    search()->weatherSearch(request);
}

void LiveWeatherFeed::onWeatherSearchDone(MapSearch *,
                                          const WeatherSearchRequest &request,
                                          const WeatherSearchResponse &response)
{
    if (request.type != WeatherSearchRequest::Type::Live || response.lives.isEmpty())
        return;
    const MapLiveWeather &live = response.lives.first();
    // The panels are asked for on each answer, so panels made after the request still get it.
    const QList<PageWeatherLiveView *> panels = m_panels();
    for (PageWeatherLiveView *panel : panels)
        panel->updateWeatherWithInfo(live);
}

void LiveWeatherFeed::searchRequestDidFail(MapSearch *,
                                           const MapSearchRequest &request,
                                           const QString &error)
{
    // A failure is only logged at debug level; the panels keep their last weather.
    qCDebug(lcHomeWidgets) << "weather search failed:" << request.kindName() << error;
}
