#include "liveweatherfeed.h"

#include "homewidgetslog.h"
#include "liveweather.h"
#include "pageweatherliveview.h"

#include "core/sharemodel.h"

LiveWeatherFeed::LiveWeatherFeed(Panels panels, QObject *parent)
    : QObject(parent)
    , m_panels(std::move(panels))
{}

MapSearch *LiveWeatherFeed::search()
{
    if (!m_search)
        m_search = MapSearchAnswers::shared().makeSearch(this, this);
    return m_search;
}

void LiveWeatherFeed::searchLiveWeather()
{
    const MapSearchRequest request
        = LiveWeatherSearch::liveRequest(ShareModel::shareInstance()->city());
    qCDebug(lcHomeWidgets) << "live weather request" << request.parameters;
    search()->search(request);
}

void LiveWeatherFeed::onSearchDone(MapSearch *,
                                   const MapSearchRequest &request,
                                   const QVariantMap &response)
{
    qCDebug(lcHomeWidgets) << "live weather answer" << response;
    const auto live = LiveWeatherSearch::firstLive(request, response);
    if (!live)
        return;
    const QList<PageWeatherLiveView *> panels = m_panels();
    for (PageWeatherLiveView *panel : panels)
        panel->updateWeatherWithInfo(*live);
}

void LiveWeatherFeed::searchRequestDidFail(MapSearch *,
                                           const MapSearchRequest &request,
                                           const QString &error)
{
    qCDebug(lcHomeWidgets) << "weather search failed:" << request.kind << error;
}
