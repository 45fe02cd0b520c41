/*
 * Runs map searches as HTTP GETs and reports each outcome to the delegate. Each public search
 * copies its request into a shared pointer and hands it to send, which checks it, builds the
 * address, starts the reply, records it in m_pending and arms a time-out. Whichever of finished,
 * the time-out or cancelAllRequests takes the reply out of m_pending first decides the outcome;
 * the others find it gone. Answers are decoded by kind in deliver, and failures go through fail.
 */
#include "platform/kits/map/mapsearch.h"

#include "platform/kits/map/mapsearchdecoding.h"
#include "platform/kits/map/mapsettings.h"
#include "platform/net/boundedget.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

Q_LOGGING_CATEGORY(lcMapSearch, "zor.platform.map.search", QtInfoMsg)
// Reply bodies only here, off unless asked for.
Q_LOGGING_CATEGORY(lcMapSearchBodies, "zor.platform.map.search.bodies", QtWarningMsg)

MapSearch::MapSearch(QObject *parent)
    : QObject(parent)
{}

// Pending replies are disconnected and aborted here, so none reaches finished or the delegate
// after the search is gone.
MapSearch::~MapSearch()
{
    m_delegate = nullptr;
    cancelAllRequests();
}

void MapSearch::reGeocodeSearch(const ReGeocodeSearchRequest &request)
{
    send(std::make_shared<ReGeocodeSearchRequest>(request));
}

void MapSearch::geocodeSearch(const GeocodeSearchRequest &request)
{
    send(std::make_shared<GeocodeSearchRequest>(request));
}

void MapSearch::poiKeywordsSearch(const PoiKeywordsSearchRequest &request)
{
    send(std::make_shared<PoiKeywordsSearchRequest>(request));
}

void MapSearch::poiAroundSearch(const PoiAroundSearchRequest &request)
{
    send(std::make_shared<PoiAroundSearchRequest>(request));
}

void MapSearch::inputTipsSearch(const InputTipsSearchRequest &request)
{
    send(std::make_shared<InputTipsSearchRequest>(request));
}

void MapSearch::busStopSearch(const BusStopSearchRequest &request)
{
    send(std::make_shared<BusStopSearchRequest>(request));
}

void MapSearch::weatherSearch(const WeatherSearchRequest &request)
{
    send(std::make_shared<WeatherSearchRequest>(request));
}

QUrl MapSearch::requestUrl(const QUrl &base, const QString &key, const MapSearchRequest &request)
{
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    // Joined with exactly one slash: base paths "/api" and "/api/" both become "/api/" followed by
    // the endpoint.
    url.setPath(path + request.endpoint());
    QUrlQuery query = request.query();
    // The key is added after the request's own items, so it comes last in the query.
    query.addQueryItem(QStringLiteral("key"), key);
    // Every value fully encoded, so "+" and "&" in a name arrive as typed.
    QByteArray encoded;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        if (!encoded.isEmpty())
            encoded += '&';
        // toPercentEncoding leaves only letters, digits and "-._~" bare, so a value "A&B+C" is
        // sent as "A%26B%2BC".
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

void MapSearch::send(std::shared_ptr<MapSearchRequest> request)
{
    Environment &environment = Environment::current();
    const MapSettings settings(environment.config());
    // The request's own check comes first; a missing service address is reported only when the
    // request itself is sound.
    QString problem = request->problem();
    if (problem.isEmpty() && !settings.searchUrl().isValid())
        problem = QStringLiteral("no map search address is set");
    if (!problem.isEmpty()) {
        // Reported from the event loop, as an answer would be.
        environment.scheduler().after(
            0, this, [this, request, problem] { fail(*request, problem); });
        return;
    }
    QNetworkRequest httpRequest(requestUrl(settings.searchUrl(), settings.searchKey(), *request));
    httpRequest.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("zor-maps"));
    QNetworkReply *reply = environment.network().get(httpRequest);
    // m_pending holds the request until the reply finishes, times out or is cancelled; the reply
    // pointer is the key all three look up.
    m_pending.insert(reply, request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    // The time-out runs on the scheduler, so tests move it with the clock.
    // A cancelled reply lingers until its deferred delete, when its search may be gone.
    environment.scheduler().after(TimeoutMs, reply, [self = QPointer(this), this, reply] {
        if (!self || !m_pending.contains(reply))
            return;
        // Taking it out first leaves only one outcome for this search.
        const std::shared_ptr<MapSearchRequest> timedOut = m_pending.take(reply);
        // abort emits finished; disconnecting first keeps finished from running on the aborted
        // reply.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        fail(*timedOut, QStringLiteral("the map search service did not answer in time"));
    });
}

void MapSearch::cancelAllRequests()
{
    // The map is swapped out before the loop, so m_pending is already empty should any reply
    // signal while it is aborted.
    const auto pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        QNetworkReply *reply = it.key();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void MapSearch::finished(QNetworkReply *reply)
{
    // A reply that is no longer in m_pending was timed out or cancelled and gives a null request.
    const std::shared_ptr<MapSearchRequest> request = m_pending.take(reply);
    // Scheduled before any return, so every path frees the reply.
    reply->deleteLater();
    if (!request)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only errors with no HTTP status count as network failures; an error with a status such as
    // 404 falls to the next check and reads "answered 404".
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        fail(*request, BoundedGet::failureCodes(reply)); // the query holds a position
        return;
    }
    if (status != 200) {
        fail(*request, QStringLiteral("the map search service answered %1").arg(status));
        return;
    }
    // A body longer than MaxReplyBytes shows as MaxReplyBytes + 1 bytes and is refused, while one
    // of exactly the limit is accepted.
    const QByteArray body = reply->read(MaxReplyBytes + 1);
    if (body.size() > MaxReplyBytes) {
        fail(*request, QStringLiteral("the map search reply is too large"));
        return;
    }
    // Its size only: an answer names places and positions.
    qCDebug(lcMapSearchBodies) << request->kindName() << body.size() << "bytes";
    QJsonObject payload;
    QString error;
    // The envelope is checked first, then the decoding for the kind in deliver; either failure
    // leaves its reason in error.
    if (!MapSearchDecoding::decodeEnvelope(body, &payload, &error)
        || !deliver(*request, payload, &error)) {
        fail(*request, error);
    }
}

void MapSearch::fail(const MapSearchRequest &request, const QString &error)
{
    qCInfo(lcMapSearch) << request.kindName() << "failed:" << error;
    if (MapSearchDelegate *d = delegate())
        d->searchRequestDidFail(this, request, error);
}

bool MapSearch::deliver(const MapSearchRequest &request, const QJsonObject &payload, QString *error)
{
    using namespace MapSearchDecoding;
    MapSearchDelegate *d = delegate();
    // Each kind decodes into its own response type; the static_cast relies on kind() naming the
    // request's concrete class.
    switch (request.kind()) {
    case MapSearchRequest::Kind::ReGeocode: {
        ReGeocodeSearchResponse response;
        if (!decodeReGeocode(payload, &response, error))
            return false;
        // Decoding runs even with no delegate, so a malformed answer is still failed and logged.
        if (d)
            d->onReGeocodeSearchDone(
                this, static_cast<const ReGeocodeSearchRequest &>(request), response);
        return true;
    }
    case MapSearchRequest::Kind::Geocode: {
        GeocodeSearchResponse response;
        if (!decodeGeocode(payload, &response, error))
            return false;
        if (d)
            d->onGeocodeSearchDone(
                this, static_cast<const GeocodeSearchRequest &>(request), response);
        return true;
    }
    // Both POI kinds share one decoder and hand the delegate the base request.
    case MapSearchRequest::Kind::PoiKeywords:
    case MapSearchRequest::Kind::PoiAround: {
        PoiSearchResponse response;
        if (!decodePois(payload, &response, error))
            return false;
        if (d)
            d->onPoiSearchDone(this, request, response);
        return true;
    }
    case MapSearchRequest::Kind::InputTips: {
        InputTipsSearchResponse response;
        if (!decodeTips(payload, &response, error))
            return false;
        if (d)
            d->onInputTipsSearchDone(
                this, static_cast<const InputTipsSearchRequest &>(request), response);
        return true;
    }
    case MapSearchRequest::Kind::BusStop: {
        BusStopSearchResponse response;
        if (!decodeBusStops(payload, &response, error))
            return false;
        if (d)
            d->onBusStopSearchDone(
                this, static_cast<const BusStopSearchRequest &>(request), response);
        return true;
    }
    case MapSearchRequest::Kind::Weather: {
        const auto &weather = static_cast<const WeatherSearchRequest &>(request);
        WeatherSearchResponse response;
        // Weather decoding also needs the request's type.
        if (!decodeWeather(payload, weather.type, &response, error))
            return false;
        if (d)
            d->onWeatherSearchDone(this, weather, response);
        return true;
    }
    }
    *error = QStringLiteral("unknown search");
    return false;
}
