/*
 * Converts live-weather records to and from variant maps, builds and recognises live-weather
 * requests, and lets MapSearchAnswers hold handlers by request kind for the searches it makes.
 * lives() reads a response's "lives" list, and answer() writes one with the same keys as toMap(),
 * so an answer built from records reads back as the same records.
 */
#include "liveweather.h"

#include "platform/system/environment.h"

namespace {
const QString kLives = QStringLiteral("lives");
const QString kType = QStringLiteral("type");
const QString kLive = QStringLiteral("live");
} // namespace

LiveWeather LiveWeather::fromMap(const QVariantMap &map)
{
    // A missing key gives an empty string, so a partial map still yields a record with blank
    // fields.
    auto text = [&map](const char *key) {
        return map.value(QLatin1String(key)).toString();
    };
    return {text("city"),
            text("weather"),
            text("temperature"),
            text("windDirection"),
            text("windPower"),
            text("humidity")};
}

QVariantMap LiveWeather::toMap() const
{
    return {{QStringLiteral("city"), city},
            {QStringLiteral("weather"), weather},
            {QStringLiteral("temperature"), temperature},
            {QStringLiteral("windDirection"), windDirection},
            {QStringLiteral("windPower"), windPower},
            {QStringLiteral("humidity"), humidity}};
}

namespace LiveWeatherSearch {

QString kind()
{
    return QStringLiteral("weather");
}

MapSearchRequest liveRequest(const QString &city)
{
    return {kind(), {{QStringLiteral("city"), city}, {kType, kLive}}};
}

bool isLive(const MapSearchRequest &request)
{
    // A request of this kind without a type, or with "forecast", is not live.
    return request.kind == kind() && request.parameters.value(kType).toString() == kLive;
}

QList<LiveWeather> lives(const QVariantMap &response)
{
    QList<LiveWeather> records;
    const QVariantList list = response.value(kLives).toList();
    for (const QVariant &item : list) {
        // Entries that are not maps are skipped, so the result can be shorter than the list.
        if (item.canConvert<QVariantMap>())
            records.append(LiveWeather::fromMap(item.toMap()));
    }
    return records;
}

std::optional<LiveWeather> firstLive(const MapSearchRequest &request, const QVariantMap &response)
{
    if (!isLive(request))
        return std::nullopt;
    const QList<LiveWeather> records = lives(response);
    if (records.isEmpty())
        return std::nullopt;
    return records.first();
}

QVariantMap answer(const QList<LiveWeather> &records)
{
    QVariantList list;
    for (const LiveWeather &record : records)
        list.append(record.toMap());
    return {{kLives, list}};
}

} // namespace LiveWeatherSearch

std::unique_ptr<MapSearchAnswers> MapSearchAnswers::createDefault(Environment &)
{
    return std::make_unique<MapSearchAnswers>();
}

MapSearchAnswers &MapSearchAnswers::shared()
{
    return Environment::current().kit<MapSearchAnswers>();
}

void MapSearchAnswers::setHandler(const QString &kind, MapSearch::Handler handler)
{
    // A second handler for the same kind replaces the first.
    m_handlers.insert(kind, std::move(handler));
}

MapSearch *MapSearchAnswers::makeSearch(QObject *parent, MapSearchDelegate *delegate) const
{
    auto *search = new MapSearch(parent);
    search->setDelegate(delegate);
    // Handlers are handed over only here, so those set afterwards reach only searches made later.
    for (auto it = m_handlers.cbegin(); it != m_handlers.cend(); ++it)
        search->setHandler(it.key(), it.value());
    return search;
}
