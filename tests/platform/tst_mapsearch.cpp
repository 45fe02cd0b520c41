/*
 * Tests map searches — reverse geocode, geocode, point-of-interest keyword and around searches,
 * input tips, bus stops and weather — and the `Geocoder`, mostly against the environment's server
 * and its fixtures. A `SearchRecorder` delegate logs each answer or failure as one short string
 * and keeps the last response of each kind. `waitFor` runs the event loop and the test clock until
 * enough events have come. The tests also check what went out through `m_env->sent()` and the
 * server's view of the request. They cover the `MapSearchDecoding` functions directly, bad
 * replies, requests refused before sending, timeouts on the test clock, and delegates or searches
 * deleted while a request is on its way. One test swaps in a `FakeNetwork` that holds replies so
 * they can be delivered out of order.
 */
#include "fakenetwork.h"
#include "testenvironment.h"
#include "testmain.h"

#include "devserver.h"
#include "platform/kits/map/geocoder.h"
#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapsearchdecoding.h"
#include "platform/kits/map/mapsettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// At this place the reverse geocode and around-search fixtures put the police station first among
// the points of interest.
const MapCoordinate kPoliceStation{25.8012, 123.4008};

// Records each answer with the request it came with.
class SearchRecorder : public QObject, public MapSearchDelegate
{
    Q_OBJECT
public:
    QStringList events;
    std::optional<ReGeocodeSearchResponse> regeo;
    GeocodeSearchResponse geocodes;
    PoiSearchResponse pois;
    InputTipsSearchResponse tips;
    BusStopSearchResponse stops;
    WeatherSearchResponse weather;
    QList<MapCoordinate> regeoRequests;
    QString error;

    void onReGeocodeSearchDone(MapSearch *,
                               const ReGeocodeSearchRequest &request,
                               const ReGeocodeSearchResponse &response) override
    {
        // An answer without an address is logged as "regeo none", not as a failure.
        events << QStringLiteral("regeo ")
                      + (response.regeocode ? response.regeocode->formattedAddress
                                            : QStringLiteral("none"));
        regeo = response;
        regeoRequests << request.location;
    }
    void onGeocodeSearchDone(MapSearch *,
                             const GeocodeSearchRequest &,
                             const GeocodeSearchResponse &response) override
    {
        events << QStringLiteral("geo %1").arg(response.geocodes.size());
        geocodes = response;
    }
    void onPoiSearchDone(MapSearch *,
                         const MapSearchRequest &request,
                         const PoiSearchResponse &response) override
    {
        // Keyword and around searches share this callback; the request's `kindName()` tells them
        // apart, as in "poiKeywords 1".
        events << request.kindName() + QStringLiteral(" %1").arg(response.pois.size());
        pois = response;
    }
    void onInputTipsSearchDone(MapSearch *,
                               const InputTipsSearchRequest &,
                               const InputTipsSearchResponse &response) override
    {
        events << QStringLiteral("tips %1").arg(response.tips.size());
        tips = response;
    }
    void onBusStopSearchDone(MapSearch *,
                             const BusStopSearchRequest &,
                             const BusStopSearchResponse &response) override
    {
        events << QStringLiteral("stops %1").arg(response.busstops.size());
        stops = response;
    }
    void onWeatherSearchDone(MapSearch *,
                             const WeatherSearchRequest &request,
                             const WeatherSearchResponse &response) override
    {
        // Logs the type as a number, then the counts of live records and forecasts; in these
        // tests, a live answer with one record reads "weather 1 1 0" and a forecast with one city
        // reads "weather 2 0 1".
        events << QStringLiteral("weather %1 %2 %3")
                      .arg(int(request.type))
                      .arg(response.lives.size())
                      .arg(response.forecasts.size());
        weather = response;
    }
    void searchRequestDidFail(MapSearch *,
                              const MapSearchRequest &request,
                              const QString &message) override
    {
        // Failures are logged by request kind, and the message is kept so a test can compare it
        // with the server's.
        events << QStringLiteral("fail ") + request.kindName();
        error = message;
    }
};

// Keeps every result in order, so the count shows how many answers the geocoder gave.
class GeocodeRecorder : public GeocoderDelegate
{
public:
    QList<GeocodeResult> results;
    void onGetGeocodeResult(Geocoder *, const GeocodeResult &result) override { results << result; }
};

// With the extension on (the default), the request is sent with `extensions=all` and the answer
// carries points of interest.
ReGeocodeSearchRequest regeoAt(const MapCoordinate &at, bool extension = true)
{
    ReGeocodeSearchRequest r;
    r.location = at;
    r.requireExtension = extension;
    return r;
}

WeatherSearchRequest weatherOf(const QString &city, WeatherSearchRequest::Type type)
{
    WeatherSearchRequest r;
    r.city = city;
    r.type = type;
    return r;
}

bool near(const MapCoordinate &a, const MapCoordinate &b, double metres)
{
    return metersBetweenCoordinates(a, b) < metres;
}
} // namespace

class TestMapSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void reverseGeocodesFromTheFixtures();
    void everyCityHasAnAddressAndWeather_data();
    void everyCityHasAnAddressAndWeather();
    void liveAndForecastWeather();
    void placesPoisTipsAndBusStops();
    void decodingTakesOnlyWhatIsSound_data();
    void decodingTakesOnlyWhatIsSound();
    void badRepliesFail_data();
    void badRepliesFail();
    void unusableRequestsAreNotSent_data();
    void unusableRequestsAreNotSent();
    void valuesAreSentAsTyped();
    void overlappingSearchesKeepTheirOwnAnswers();
    void unansweredSearchTimesOutOnTheClock();
    void closedScreenHearsNothing();
    void geocoderAnswersOncePerQuestion();

private:
    bool waitFor(SearchRecorder &recorder, int events);

    std::unique_ptr<TestEnvironment> m_env;
};

void TestMapSearch::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void TestMapSearch::cleanup()
{
    m_env.reset();
}

// Each poll moves the test clock by zero so timers that are due fire. `qWaitFor` gives up after
// its default timeout and returns false. The `>=` test lets later events arrive without failing
// the wait.
bool TestMapSearch::waitFor(SearchRecorder &recorder, int events)
{
    return QTest::qWaitFor([&] {
        m_env->advance(0);
        return recorder.events.size() >= events;
    });
}

void TestMapSearch::reverseGeocodesFromTheFixtures()
{
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    search.reGeocodeSearch(regeoAt(kPoliceStation));
    QVERIFY(waitFor(recorder, 1));
    QVERIFY(recorder.regeo && recorder.regeo->regeocode);
    const MapReGeocode &r = *recorder.regeo->regeocode;
    QVERIFY(r.formattedAddress.startsWith(QStringLiteral("澜禾省澜州市滨河区长澜街道长澜路")));
    QCOMPARE(r.addressComponent.province, QStringLiteral("澜禾省"));
    QCOMPARE(r.addressComponent.city, QStringLiteral("澜州市"));
    QCOMPARE(r.addressComponent.district, QStringLiteral("滨河区"));
    QCOMPARE(r.addressComponent.streetNumber.street, QStringLiteral("长澜路"));
    QVERIFY(!r.pois.isEmpty());
    QCOMPARE(r.pois.first().name, QStringLiteral("澜州市公安局"));
    QCOMPARE(r.pois.first().address, QStringLiteral("长澜路100号"));
    // Only the first and last distances are compared, which holds when the list is ordered nearest
    // first.
    QVERIFY(r.pois.first().distance >= 0 && r.pois.first().distance <= r.pois.last().distance);

    // What went out: the place, the extension and the key, to the search service's address.
    const SentRequest sent = m_env->sent().last();
    QCOMPARE(sent.path, QStringLiteral("/maps/search/regeo"));
    // Coordinates go out with six decimals.
    QCOMPARE(sent.value(QStringLiteral("latitude")), QStringLiteral("25.801200"));
    QCOMPARE(sent.value(QStringLiteral("longitude")), QStringLiteral("123.400800"));
    QCOMPARE(sent.value(QStringLiteral("extensions")), QStringLiteral("all"));
    // The key sent is the search key from the map settings of the environment's config.
    QCOMPARE(sent.value(QStringLiteral("key")), MapSettings(m_env->env().config()).searchKey());

    // Without the extension no points of interest; far from the province no address.
    search.reGeocodeSearch(regeoAt(kPoliceStation, false));
    search.reGeocodeSearch(regeoAt({0, 0}));
    // Three events in all: the first answer plus the two made here.
    QVERIFY(waitFor(recorder, 3));
    QCOMPARE(recorder.events.last(), QStringLiteral("regeo none"));
    // `regeo` keeps only the latest answer, the one with no address.
    QVERIFY(!recorder.regeo->regeocode);
}

void TestMapSearch::everyCityHasAnAddressAndWeather_data()
{
    // Each city name is also the row name, so a failing row names its city.
    QTest::addColumn<QString>("city");
    // The cities of the reference database's city list.
    for (const char *name : {"澜州",
                             "禾阳",
                             "青屿",
                             "溪宁",
                             "云岭",
                             "桐江",
                             "白鹭",
                             "松岩",
                             "长澄",
                             "枫渡",
                             "金屏",
                             "南漪",
                             "柳塘"}) {
        QTest::newRow(name) << QString::fromUtf8(name);
    }
}

void TestMapSearch::everyCityHasAnAddressAndWeather()
{
    QFETCH(QString, city);
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    GeocodeSearchRequest geo;
    geo.address = city;
    search.geocodeSearch(geo);
    QVERIFY(waitFor(recorder, 1));
    QVERIFY(!recorder.geocodes.geocodes.isEmpty());
    const MapGeocode place = recorder.geocodes.geocodes.first();
    // The geocoded place adds the 市 suffix to the name asked for, and its level is city.
    QCOMPARE(place.city, city + QStringLiteral("市"));
    QCOMPARE(place.level, QStringLiteral("市"));

    // The place found lies in that city, and the city has weather now and for the coming days.
    // The recorder keeps the last weather answer, so the forecast is asked for once the live
    // answer is in: overlapping searches may be answered in either order.
    search.reGeocodeSearch(regeoAt(place.location));
    search.weatherSearch(weatherOf(city, WeatherSearchRequest::Type::Live));
    // Three events: the geocode, the reverse geocode and the live weather, in whatever order the
    // last two come.
    QVERIFY(waitFor(recorder, 3));
    // The forecast is asked for with the suffixed name; both forms of the name are accepted.
    search.weatherSearch(
        weatherOf(city + QStringLiteral("市"), WeatherSearchRequest::Type::Forecast));
    QVERIFY(waitFor(recorder, 4));
    QVERIFY(recorder.regeo && recorder.regeo->regeocode);
    QCOMPARE(recorder.regeo->regeocode->addressComponent.city, city + QStringLiteral("市"));
    // `contains`, not an ordered compare, since the reverse geocode and live weather may finish in
    // either order.
    QVERIFY(recorder.events.contains(QStringLiteral("weather 1 1 0")));
    QVERIFY(recorder.events.contains(QStringLiteral("weather 2 0 1")));
    // `weather` now holds the forecast, which has four days.
    QCOMPARE(recorder.weather.forecasts.first().casts.size(), 4);
}

void TestMapSearch::liveAndForecastWeather()
{
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    search.weatherSearch(weatherOf(QStringLiteral("澜州"), WeatherSearchRequest::Type::Live));
    QVERIFY(waitFor(recorder, 1));
    QCOMPARE(recorder.weather.lives.size(), 1);
    const MapLiveWeather live = recorder.weather.lives.first();
    QCOMPARE(live.city, QStringLiteral("澜州市"));
    QCOMPARE(live.weather, QStringLiteral("多云"));
    QCOMPARE(live.temperature, QStringLiteral("23"));
    QCOMPARE(live.windDirection, QStringLiteral("东南"));
    QCOMPARE(live.windPower, QStringLiteral("3"));
    QCOMPARE(live.humidity, QStringLiteral("60"));
    QVERIFY(!live.reportTime.isEmpty());
    // A live request is sent with `type=live`.
    QCOMPARE(m_env->sent().last().value(QStringLiteral("type")), QStringLiteral("live"));

    search.weatherSearch(weatherOf(QStringLiteral("990100"), WeatherSearchRequest::Type::Forecast));
    QVERIFY(waitFor(recorder, 2));
    QCOMPARE(recorder.weather.forecasts.size(), 1);
    const QList<MapDayWeather> casts = recorder.weather.forecasts.first().casts;
    QCOMPARE(casts.size(), 4);
    // Each day's `week` is the ISO day of the week of its date, with Monday as 1, and each date is
    // one day after the one before.
    for (int i = 0; i < casts.size(); ++i) {
        const QDate date = QDate::fromString(casts.at(i).date, QStringLiteral("yyyy-MM-dd"));
        QVERIFY(date.isValid());
        QCOMPARE(casts.at(i).week, QString::number(date.dayOfWeek()));
        if (i > 0)
            QCOMPARE(
                QDate::fromString(casts.at(i - 1).date, QStringLiteral("yyyy-MM-dd")).addDays(1),
                date);
        QVERIFY(!casts.at(i).dayWeather.isEmpty() && !casts.at(i).nightTemp.isEmpty());
    }

    // A city the service does not know: an answer with nothing in it, not a failure.
    search.weatherSearch(weatherOf(QStringLiteral("远方"), WeatherSearchRequest::Type::Live));
    QVERIFY(waitFor(recorder, 3));
    // Live type, no records, no forecasts.
    QCOMPARE(recorder.events.last(), QStringLiteral("weather 1 0 0"));
}

void TestMapSearch::placesPoisTipsAndBusStops()
{
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);

    GeocodeSearchRequest geo;
    geo.address = QStringLiteral("澜州市长澜路");
    search.geocodeSearch(geo);
    QVERIFY(waitFor(recorder, 1));
    // Geocoding a road gives road level and lands within 300 m of the station.
    QCOMPARE(recorder.geocodes.geocodes.first().level, QStringLiteral("道路"));
    QVERIFY(near(recorder.geocodes.geocodes.first().location, kPoliceStation, 300));

    PoiKeywordsSearchRequest words;
    words.keywords = QStringLiteral("医院");
    words.city = QStringLiteral("澜州");
    search.poiKeywordsSearch(words);
    QVERIFY(waitFor(recorder, 2));
    QCOMPARE(recorder.events.last(), QStringLiteral("poiKeywords 1"));
    QCOMPARE(recorder.pois.pois.first().name, QStringLiteral("澜州市人民医院"));

    PoiAroundSearchRequest around;
    around.location = kPoliceStation;
    around.radius = 1000;
    search.poiAroundSearch(around);
    QVERIFY(waitFor(recorder, 3));
    QCOMPARE(recorder.pois.pois.first().name, QStringLiteral("澜州市公安局"));
    // Every place returned lies within the 1000 m radius asked for.
    for (const MapPOI &poi : std::as_const(recorder.pois.pois))
        QVERIFY(poi.distance <= 1000);

    InputTipsSearchRequest tips;
    tips.keywords = QStringLiteral("澜州火");
    search.inputTipsSearch(tips);
    QVERIFY(waitFor(recorder, 4));
    QCOMPARE(recorder.tips.tips.size(), 1);
    QCOMPARE(recorder.tips.tips.first().name, QStringLiteral("澜州火车站"));
    QCOMPARE(recorder.tips.tips.first().district, QStringLiteral("澜禾省澜州市滨河区"));

    BusStopSearchRequest stops;
    stops.keywords = QStringLiteral("长澜");
    search.busStopSearch(stops);
    QVERIFY(waitFor(recorder, 5));
    QCOMPARE(recorder.stops.busstops.size(), 1);
    QCOMPARE(recorder.stops.busstops.first().uid, QStringLiteral("BV0001"));
    QCOMPARE(recorder.stops.busstops.first().buslines.size(), 2);
}

// `kind` picks the decoder, `body` is a whole reply with its envelope, and `kept` is how many
// entries survive decoding.
void TestMapSearch::decodingTakesOnlyWhatIsSound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kept");

    // A latitude of 95 is out of range; only "b" is kept.
    QTest::newRow("geocode out of range dropped")
        << "geo" << QByteArray(R"({"status":"ok","geocodes":[
               {"formattedAddress":"a","location":{"latitude":95,"longitude":10}},
               {"formattedAddress":"b","location":{"latitude":25,"longitude":123}}]})")
        << 1;
    // Coordinates as text, a missing location and a bare number are each dropped, leaving only
    // "c".
    QTest::newRow("poi place as text dropped") << "poi" << QByteArray(R"({"status":"ok","pois":[
               {"name":"a","location":{"latitude":"25.8","longitude":"123.4"}},
               {"name":"b"},
               {"name":"c","location":{"latitude":25.8,"longitude":123.4}}, 7]})")
                                               << 1;
    // A numeric name is kept and read as text, so the tip is named "12".
    QTest::newRow("tips numbers as names")
        << "tips"
        << QByteArray(
               R"({"status":"ok","tips":[{"name":12,"location":{"latitude":1,"longitude":2}}]})")
        << 1;
    // The record without a temperature is dropped; a numeric temperature of 12 is kept as the text
    // "12".
    QTest::newRow("live record without temperature dropped")
        << "live" << QByteArray(R"({"status":"ok","lives":[{"city":"x","weather":"晴"},
               {"city":"y","temperature":12}]})")
        << 1;
    // Only the first day is kept; the day with an empty date and the third day are both dropped.
    QTest::newRow("forecast day without a date dropped")
        << "forecast" << QByteArray(R"({"status":"ok","forecasts":[{"city":"x","casts":[
               {"date":"2016-01-02","week":"6","dayWeather":"晴"},
               {"date":"","week":"7"},
               {"date":"2016-01-04","week":"9"}]}]})")
        << 1;
    // A null `regeocode` decodes as a success with no address.
    QTest::newRow("regeocode null is no address")
        << "regeo" << QByteArray(R"({"status":"ok","regeocode":null})") << 0;
    // Latitude -91 and longitude 181 are out of range, so both places are dropped while the
    // address itself is kept.
    QTest::newRow("regeocode with bad poi places")
        << "regeo" << QByteArray(R"({"status":"ok","regeocode":{"formattedAddress":"x",
               "pois":[{"name":"a","location":{"latitude":-91,"longitude":0}},
                       {"name":"b","location":{"latitude":1,"longitude":181}}]}})")
        << 1;
}

void TestMapSearch::decodingTakesOnlyWhatIsSound()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(int, kept);
    using namespace MapSearchDecoding;
    QJsonObject payload;
    QString error;
    // Every row passes the envelope check; the decoders below see only the payload.
    QVERIFY2(decodeEnvelope(body, &payload, &error), qPrintable(error));
    if (kind == QLatin1String("geo")) {
        GeocodeSearchResponse r;
        QVERIFY(decodeGeocode(payload, &r, &error));
        QCOMPARE(r.geocodes.size(), kept);
        QCOMPARE(r.geocodes.first().formattedAddress, QStringLiteral("b"));
    } else if (kind == QLatin1String("poi")) {
        PoiSearchResponse r;
        QVERIFY(decodePois(payload, &r, &error));
        QCOMPARE(r.pois.size(), kept);
        QCOMPARE(r.pois.first().name, QStringLiteral("c"));
    } else if (kind == QLatin1String("tips")) {
        InputTipsSearchResponse r;
        QVERIFY(decodeTips(payload, &r, &error));
        QCOMPARE(r.tips.size(), kept);
        QCOMPARE(r.tips.first().name, QStringLiteral("12"));
    } else if (kind == QLatin1String("live") || kind == QLatin1String("forecast")) {
        const bool live = kind == QLatin1String("live");
        WeatherSearchResponse r;
        QVERIFY(decodeWeather(payload,
                              live ? WeatherSearchRequest::Type::Live
                                   : WeatherSearchRequest::Type::Forecast,
                              &r,
                              &error));
        if (live) {
            QCOMPARE(r.lives.size(), kept);
            QCOMPARE(r.lives.first().temperature, QStringLiteral("12"));
        } else {
            QCOMPARE(r.forecasts.first().casts.size(), kept);
            QCOMPARE(r.forecasts.first().casts.first().date, QStringLiteral("2016-01-02"));
            // A field missing from a day decodes as an empty string.
            QCOMPARE(r.forecasts.first().casts.first().nightWeather, QString());
        }
    } else {
        ReGeocodeSearchResponse r;
        QVERIFY(decodeReGeocode(payload, &r, &error));
        QCOMPARE(r.regeocode.has_value(), kept == 1);
        if (r.regeocode)
            QVERIFY(r.regeocode->pois.isEmpty());
    }
}

void TestMapSearch::badRepliesFail_data()
{
    // `how` picks a broken reply from the server, or a body to send back as it stands.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not JSON") << QStringLiteral("notjson") << QByteArray();
    QTest::newRow("server error") << QStringLiteral("500") << QByteArray();
    QTest::newRow("an array") << QStringLiteral("body") << QByteArray("[1,2]");
    QTest::newRow("no status") << QStringLiteral("body") << QByteArray(R"({"lives":[]})");
    QTest::newRow("refused") << QStringLiteral("body")
                             << QByteArray(R"({"status":"error","message":"invalid key"})");
    QTest::newRow("list missing") << QStringLiteral("body") << QByteArray(R"({"status":"ok"})");
    QTest::newRow("list of wrong type")
        << QStringLiteral("body") << QByteArray(R"({"status":"ok","lives":{"city":"x"}})");
}

void TestMapSearch::badRepliesFail()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, body);
    const QString call = QStringLiteral("maps/weather");
    if (how == QLatin1String("notjson")) {
        m_env->server().replyNotJson(call);
    } else if (how == QLatin1String("500")) {
        m_env->server().failWithStatus(call, 500);
    } else {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        // Bodies that are not objects go through a decoder test below instead.
        if (!doc.isObject()) {
            QJsonObject payload;
            QString error;
            QVERIFY(!MapSearchDecoding::decodeEnvelope(body, &payload, &error));
            QVERIFY(!error.isEmpty());
            return;
        }
        m_env->server().replyWith(call, doc.object());
    }
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    search.weatherSearch(weatherOf(QStringLiteral("澜州"), WeatherSearchRequest::Type::Live));
    QVERIFY(waitFor(recorder, 1));
    // Exactly one event: the failure, with no answer before or after it.
    QCOMPARE(recorder.events, QStringList{QStringLiteral("fail weather")});
    QVERIFY(!recorder.error.isEmpty());
    // A refused reply passes the server's message through unchanged.
    if (body.contains("invalid key"))
        QCOMPARE(recorder.error, QStringLiteral("invalid key"));
}

void TestMapSearch::unusableRequestsAreNotSent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("place out of range") << QStringLiteral("regeo");
    QTest::newRow("no address") << QStringLiteral("geo");
    QTest::newRow("no city") << QStringLiteral("weather");
    QTest::newRow("no words") << QStringLiteral("tips");
    QTest::newRow("around nowhere") << QStringLiteral("around");
}

void TestMapSearch::unusableRequestsAreNotSent()
{
    QFETCH(QString, kind);
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    if (kind == QLatin1String("regeo")) {
        // Latitude 91 is out of range.
        search.reGeocodeSearch(regeoAt({91, 0}));
    } else if (kind == QLatin1String("geo")) {
        search.geocodeSearch(GeocodeSearchRequest());
    } else if (kind == QLatin1String("weather")) {
        // A city of only blanks counts as no city.
        search.weatherSearch(weatherOf(QStringLiteral("  "), WeatherSearchRequest::Type::Live));
    } else if (kind == QLatin1String("tips")) {
        search.inputTipsSearch(InputTipsSearchRequest());
    } else {
        search.poiAroundSearch(PoiAroundSearchRequest());
    }
    // The failure comes from the event loop, as an answer would, and nothing went out.
    QVERIFY(recorder.events.isEmpty());
    m_env->advance(0);
    QCOMPARE(recorder.events.size(), 1);
    QVERIFY(recorder.events.first().startsWith(QStringLiteral("fail ")));
    // Nothing was sent for any of these requests.
    QVERIFY(m_env->sent().isEmpty());
}

void TestMapSearch::valuesAreSentAsTyped()
{
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    PoiKeywordsSearchRequest words;
    // Characters that mean something in a query string, plus a non-ASCII one.
    words.keywords = QStringLiteral("A+B&C=澜");
    search.poiKeywordsSearch(words);
    QCOMPARE(m_env->sent().last().value(QStringLiteral("keywords")), words.keywords);
    // A literal `+` would be read as a space by the server, so it must go out encoded.
    QVERIFY(!m_env->sent().last().url.toEncoded().contains("A+B"));
    QVERIFY(waitFor(recorder, 1));
    // The server decoded the same keywords that were typed.
    QCOMPARE(m_env->server().lastRequest(QStringLiteral("maps/poi")).info.value("keywords"),
             words.keywords);
}

void TestMapSearch::overlappingSearchesKeepTheirOwnAnswers()
{
    // Two reverse geocodes on their way; the second is answered first.
    auto network = std::make_unique<FakeNetwork>();
    FakeNetwork *fake = network.get();
    m_env->env().setNetwork(std::move(network));
    // With `hold` set, each reply waits in `held` until the test calls `deliver()`.
    fake->hold = true;
    const MapSettings settings(m_env->env().config());
    const MapCoordinate a = kPoliceStation;
    const MapCoordinate b{25.811, 123.441};
    // Registers a canned reply for the exact URL `MapSearch::requestUrl` builds for that place, so
    // each search gets its own address.
    const auto serve = [&](const MapCoordinate &at, const QString &address) {
        const QJsonObject body{{"status", "ok"},
                               {"regeocode", QJsonObject{{"formattedAddress", address}}}};
        fake->serve(MapSearch::requestUrl(settings.searchUrl(), settings.searchKey(), regeoAt(at))
                        .toString(),
                    "application/json",
                    QJsonDocument(body).toJson());
    };
    serve(a, QStringLiteral("甲地"));
    serve(b, QStringLiteral("乙地"));

    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    search.reGeocodeSearch(regeoAt(a));
    search.reGeocodeSearch(regeoAt(b));
    // Both requests are held, in the order they were made.
    QCOMPARE(fake->held.size(), 2);
    fake->held.at(1)->deliver();
    QVERIFY(waitFor(recorder, 1));
    fake->held.at(0)->deliver();
    QVERIFY(waitFor(recorder, 2));
    QCOMPARE(recorder.events, (QStringList{"regeo 乙地", "regeo 甲地"}));
    // Each answer comes with its own request, even though they arrived in reverse order.
    QCOMPARE(recorder.regeoRequests, (QList<MapCoordinate>{b, a}));
}

void TestMapSearch::unansweredSearchTimesOutOnTheClock()
{
    m_env->server().hold(QStringLiteral("maps/weather"));
    MapSearch search;
    SearchRecorder recorder;
    search.setDelegate(&recorder);
    search.weatherSearch(weatherOf(QStringLiteral("澜州"), WeatherSearchRequest::Type::Live));
    // Waits until the request has reached the server and is being held there.
    QTRY_COMPARE(m_env->server().heldCount(QStringLiteral("maps/weather")), 1);
    // No failure until the full `TimeoutMs` has passed on the test clock; the last millisecond
    // brings it.
    m_env->advance(MapSearch::TimeoutMs - 1);
    QVERIFY(recorder.events.isEmpty());
    m_env->advance(1);
    QCOMPARE(recorder.events, QStringList{QStringLiteral("fail weather")});
    // A timed-out search is no longer pending.
    QCOMPARE(search.pendingCount(), 0);
    // The late answer reaches nobody.
    m_env->server().release(QStringLiteral("maps/weather"));
    // The held reply is released and delivered, but the search has already dropped it, so the
    // event count stays at one.
    QVERIFY(m_env->waitForReplies());
    m_env->advance(0);
    QCOMPARE(recorder.events.size(), 1);
}

void TestMapSearch::closedScreenHearsNothing()
{
    m_env->server().hold(QStringLiteral("maps/regeo"));
    MapSearch search;
    auto *screen = new SearchRecorder;
    search.setDelegate(screen);
    search.reGeocodeSearch(regeoAt(kPoliceStation));
    QTRY_COMPARE(m_env->server().heldCount(QStringLiteral("maps/regeo")), 1);
    delete screen;
    // Deleting the recorder clears the search's delegate; the released reply then has nobody to
    // reach.
    QCOMPARE(search.delegate(), nullptr);
    m_env->server().release(QStringLiteral("maps/regeo"));
    QVERIFY(m_env->waitForReplies());

    // A search object closed with its screen drops what is on its way.
    m_env->server().hold(QStringLiteral("maps/regeo"));
    SearchRecorder recorder;
    auto *owned = new MapSearch;
    owned->setDelegate(&recorder);
    owned->reGeocodeSearch(regeoAt(kPoliceStation));
    QCOMPARE(owned->pendingCount(), 1);
    // Deleting the search drops its pending request, so neither the released answer nor a timeout
    // failure reaches the recorder.
    delete owned;
    m_env->server().release(QStringLiteral("maps/regeo"));
    m_env->advance(MapSearch::TimeoutMs);
    QVERIFY(recorder.events.isEmpty());
}

void TestMapSearch::geocoderAnswersOncePerQuestion()
{
    Geocoder geocoder;
    GeocodeRecorder recorder;
    geocoder.setDelegate(&recorder);
    // A blank address returns false and sends nothing.
    QVERIFY(!geocoder.geocode({QStringLiteral(" "), {}}));
    QVERIFY(m_env->sent().isEmpty());

    // A known city resolves to within 1 m of the point the fixtures give for it.
    QVERIFY(geocoder.geocode({QStringLiteral("澜州"), {}}));
    QTRY_COMPARE(recorder.results.size(), 1);
    QCOMPARE(recorder.results.first().error, GeocodeResult::Error::NoError);
    QVERIFY(near(recorder.results.first().location, {25.8, 123.4}, 1));

    // An address the service does not know gives `NotFound` with an invalid location, still as one
    // answer.
    QVERIFY(geocoder.geocode({QStringLiteral("无名之地"), {}}));
    QTRY_COMPARE(recorder.results.size(), 2);
    QCOMPARE(recorder.results.last().error, GeocodeResult::Error::NotFound);
    QVERIFY(!recorder.results.last().location.isValid());

    // A server error on the geocode call gives `ServiceError`, again with an invalid location.
    m_env->server().failWithStatus(QStringLiteral("maps/geo"), 500);
    QVERIFY(geocoder.geocode({QStringLiteral("澜州"), {}}));
    QTRY_COMPARE(recorder.results.size(), 3);
    QCOMPARE(recorder.results.last().error, GeocodeResult::Error::ServiceError);
    QVERIFY(!recorder.results.last().location.isValid());
}

ZOR_TEST_MAIN(TestMapSearch)
#include "tst_mapsearch.moc"
