#include "liveweatherfeed.h"

#include "homewidgetslog.h"
#include "liveweather.h"
#include "pageweatherliveview.h"

#include "core/sharemodel.h"

LiveWeatherFeed::LiveWeatherFeed(QObject *parent)
    : QObject(parent)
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

void LiveWeatherFeed::addPanel(PageWeatherLiveView *panel)
{
    m_panels.append(panel);
}

void LiveWeatherFeed::onSearchDone(MapSearch *,
                                   const MapSearchRequest &request,
                                   const QVariantMap &response)
{
    qCDebug(lcHomeWidgets) << "live weather answer" << response;
    const auto live = LiveWeatherSearch::firstLive(request, response);
    if (!live)
        return;
    for (const QPointer<PageWeatherLiveView> &panel : std::as_const(m_panels)) {
        if (panel)
            panel->updateWeatherWithInfo(*live);
    }
}

void LiveWeatherFeed::searchRequestDidFail(MapSearch *,
                                           const MapSearchRequest &request,
                                           const QString &error)
{
    qCDebug(lcHomeWidgets) << "weather search failed:" << request.kind << error;
}
