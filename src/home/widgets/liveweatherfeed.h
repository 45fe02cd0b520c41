#pragma once

#include "platform/kits/mapsearch.h"

#include <QList>
#include <QObject>
#include <QPointer>

class PageWeatherLiveView;

// The live-weather search a carousel carries: its map search, made on first use; a request for
// the session's city; the first live record of the answer shown on the carousel's weather
// panels. A failed or empty answer leaves the panels as they were. Answers reach the panels
// only while the feed (a child of its carousel) exists.
class LiveWeatherFeed final : public QObject, public MapSearchDelegate
{
    Q_OBJECT
public:
    explicit LiveWeatherFeed(QObject *parent);

    MapSearch *search();
    void searchLiveWeather();
    void addPanel(PageWeatherLiveView *panel);

    void onSearchDone(MapSearch *search,
                      const MapSearchRequest &request,
                      const QVariantMap &response) override;
    void searchRequestDidFail(MapSearch *search,
                              const MapSearchRequest &request,
                              const QString &error) override;

private:
    MapSearch *m_search = nullptr;
    QList<QPointer<PageWeatherLiveView>> m_panels;
};
