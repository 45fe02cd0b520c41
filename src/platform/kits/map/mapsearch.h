#pragma once

#include "platform/kits/map/delegatepointer.h"
#include "platform/kits/map/mapsearchrequest.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class MapSearch;
class QNetworkReply;

// What the map search service tells its delegate, on the main thread (all optional). Each
// answer comes with the request it belongs to, in the order the answers arrive.
class MapSearchDelegate
{
public:
    virtual ~MapSearchDelegate() = default;
    virtual void onReGeocodeSearchDone(MapSearch *search,
                                       const ReGeocodeSearchRequest &request,
                                       const ReGeocodeSearchResponse &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    virtual void onGeocodeSearchDone(MapSearch *search,
                                     const GeocodeSearchRequest &request,
                                     const GeocodeSearchResponse &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    // Both point-of-interest searches (by keywords and around a place) answer here.
    virtual void onPoiSearchDone(MapSearch *search,
                                 const MapSearchRequest &request,
                                 const PoiSearchResponse &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    virtual void onInputTipsSearchDone(MapSearch *search,
                                       const InputTipsSearchRequest &request,
                                       const InputTipsSearchResponse &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    virtual void onBusStopSearchDone(MapSearch *search,
                                     const BusStopSearchRequest &request,
                                     const BusStopSearchResponse &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    virtual void onWeatherSearchDone(MapSearch *search,
                                     const WeatherSearchRequest &request,
                                     const WeatherSearchResponse &response)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(response)
    }
    // The request could not be sent, the service refused it, or its reply was unusable.
    virtual void
    searchRequestDidFail(MapSearch *search, const MapSearchRequest &request, const QString &error)
    {
        Q_UNUSED(search)
        Q_UNUSED(request)
        Q_UNUSED(error)
    }
};

// The map search service (geocoding both ways, points of interest, input tips, bus stops,
// live and forecast weather): HTTP GETs to the address of the settings, through the
// environment's network manager. Requests may overlap; none is retried. Answers reach the
// delegate only while this object lives (its owner's lifetime), and only a delegate that still
// exists.
class MapSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 15000;
    static constexpr qint64 MaxReplyBytes = 2 * 1024 * 1024;

    explicit MapSearch(QObject *parent = nullptr);
    ~MapSearch() override;

    MapSearchDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(MapSearchDelegate *delegate) { m_delegate = delegate; }

    void reGeocodeSearch(const ReGeocodeSearchRequest &request);
    void geocodeSearch(const GeocodeSearchRequest &request);
    void poiKeywordsSearch(const PoiKeywordsSearchRequest &request);
    void poiAroundSearch(const PoiAroundSearchRequest &request);
    void inputTipsSearch(const InputTipsSearchRequest &request);
    void busStopSearch(const BusStopSearchRequest &request);
    void weatherSearch(const WeatherSearchRequest &request);

    // Drops every request on its way: their answers never come.
    void cancelAllRequests();
    int pendingCount() const { return int(m_pending.size()); }

    // The address a request goes to: the service's base address, the request's endpoint, its
    // query with every value fully percent-encoded, and the key.
    static QUrl requestUrl(const QUrl &base, const QString &key, const MapSearchRequest &request);

private:
    void send(std::shared_ptr<MapSearchRequest> request);
    void finished(QNetworkReply *reply);
    void fail(const MapSearchRequest &request, const QString &error);
    bool deliver(const MapSearchRequest &request, const QJsonObject &payload, QString *error);

    DelegatePointer<MapSearchDelegate> m_delegate;
    QHash<QNetworkReply *, std::shared_ptr<MapSearchRequest>> m_pending;
};
