/*
 * Tests the live-weather panel and the carousel's weather search against the local service. Each
 * test gets a fresh WidgetWorld from init, which cleanup drops, so every test starts with its own
 * window, server and log of sent requests. One test fills a bare panel directly and checks its
 * four label texts, positions and font sizes. The others call AdScrollView::searchLiveWeather,
 * read the client's requests through weatherRequests(), wait on replies() and compare the panel's
 * texts. The server's replyWith, failWithStatus and hold/release on the "maps/weather" call shape
 * each answer.
 */
#include "testmain.h"
#include "widgettesting.h"

#include "home/widgets/adscrollview.h"
#include "home/widgets/pageweatherliveview.h"

#include "core/sharemodel.h"
#include "platform/system/scheduler.h"
#include "platform/ui/viewhelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>

namespace {
// The local service's live weather of 澜州市.
const MapLiveWeather kLanzhou = [] {
    // Built by an immediately invoked lambda so the constant can be const. After formatting, its
    // fields become "23°" and "东南风 3级  湿度60%" in the panel.
    MapLiveWeather w;
    w.city = QStringLiteral("澜州市");
    w.weather = QStringLiteral("多云");
    w.temperature = QStringLiteral("23");
    w.windDirection = QStringLiteral("东南");
    w.windPower = QStringLiteral("3");
    w.humidity = QStringLiteral("60");
    return w;
}();

// A live-weather reply of the map search service holding `records`.
QJsonObject liveReply(const QList<MapLiveWeather> &records)
{
    // Records go into "lives" in the order given, so a caller controls which record comes first.
    QJsonArray lives;
    for (const MapLiveWeather &w : records) {
        lives.append(QJsonObject{{QStringLiteral("city"), w.city},
                                 {QStringLiteral("weather"), w.weather},
                                 {QStringLiteral("temperature"), w.temperature},
                                 {QStringLiteral("windDirection"), w.windDirection},
                                 {QStringLiteral("windPower"), w.windPower},
                                 {QStringLiteral("humidity"), w.humidity}});
    }
    return {{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("lives"), lives}};
}

// The server-side name of the weather call, used to script replies, failures and holds. The
// client's request path itself ends in "/maps/search/weather".
const QString kWeatherCall = QStringLiteral("maps/weather");

// Texts are listed as city, weather, temperature and wind. A panel that has not been filled yet
// gives four empty strings.
QStringList textsOf(PageWeatherLiveView *panel)
{
    return {panel->city()->text(),
            panel->weather()->text(),
            panel->temperature()->text(),
            panel->wind()->text()};
}
} // namespace

// The live-weather panel and the carousel's weather search, answered by the local service.
class TestPageWeatherLiveView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A new world per test keeps requests, scripted replies and the window from leaking between
    // tests.
    void init() { m_world = std::make_unique<WidgetWorld>(); }
    void cleanup() { m_world.reset(); }
    void panelShowsTheSixTexts();
    void carouselSearchesTheSessionCity();
    void forecastEmptyAndFailedAnswersChangeNothing();
    void answerAfterTheCarouselIsGoneIsDropped();

private:
    std::unique_ptr<WidgetWorld> m_world;
};

void TestPageWeatherLiveView::panelShowsTheSixTexts()
{
    // The panel test needs the "weather" image to load; a null image fails here before any layout
    // is checked.
    QVERIFY(!ImageUtil::imageNamed(QStringLiteral("weather")).isNull());
    auto *panel = new PageWeatherLiveView(m_world->window.get());
    // The layout numbers below follow from this 320×227 size. The wind's bottom is at 227 − 30 =
    // 197, and its centre x is 320 / 2 = 160. Weather and temperature sit about 227 / 2 ≈ 113
    // down.
    panel->setGeometry(0, 0, 320, 227);
    panel->show();
    QCOMPARE(textsOf(panel), QStringList({"", "", "", ""}));
    panel->updateWeatherWithInfo(kLanzhou);
    QCOMPARE(textsOf(panel), QStringList({"澜州市", "多云", "23°", "东南风 3级  湿度60%"}));
    QCOMPARE(panel->city()->pos(), QPoint(15, 35));
    QCOMPARE(panel->weather()->x(), 115);
    // Centres are allowed one pixel of rounding.
    QVERIFY(qAbs(panel->weather()->geometry().center().y() - 113) <= 1);
    // geometry().right() is inclusive, so right() + 1 is the first column past the weather label
    // and the gap is 15 px.
    QCOMPARE(panel->temperature()->x(), panel->weather()->geometry().right() + 1 + 15);
    QVERIFY(qAbs(panel->temperature()->geometry().center().y() - 113) <= 1);
    QCOMPARE(panel->wind()->geometry().bottom() + 1, 227 - 30);
    QVERIFY(qAbs(panel->wind()->geometry().center().x() - 160) <= 1);
    QCOMPARE(panel->city()->font().pixelSize(), 24);
    QCOMPARE(panel->temperature()->font().pixelSize(), 32);
    QCOMPARE(panel->wind()->font().pixelSize(), 16);
    // Nothing overlaps, nothing leaves the panel.
    QVERIFY(!panel->city()->geometry().intersects(panel->weather()->geometry()));
    QVERIFY(!panel->weather()->geometry().intersects(panel->wind()->geometry()));
    QVERIFY(panel->rect().contains(panel->temperature()->geometry()));
    saveScreenshot(m_world->window.get(), QStringLiteral("pageweatherliveview"));
}

void TestPageWeatherLiveView::carouselSearchesTheSessionCity()
{
    // The search takes its city from the shared model, not from the carousel.
    ShareModel::shareInstance()->setCity(QStringLiteral("澜州市"));
    AdScrollView carousel(nullptr, 3.0, m_world->window.get());
    carousel.searchLiveWeather();
    // One call sends exactly one weather request.
    QCOMPARE(m_world->weatherRequests().size(), 1);
    const SentRequest asked = m_world->weatherRequests().first();
    QCOMPARE(asked.value(QStringLiteral("city")), QStringLiteral("澜州市"));
    QCOMPARE(asked.value(QStringLiteral("type")), QStringLiteral("live"));
    QVERIFY(m_world->replies());
    // The first live record fills the panel, which is not placed anywhere.
    PageWeatherLiveView *panel = carousel.weatherLiveView();
    QCOMPARE(textsOf(panel), QStringList({"澜州市", "多云", "23°", "东南风 3级  湿度60%"}));
    // The panel is filled even though the carousel never shows it.
    QVERIFY(!panel->isVisible());
    // One search serves every query of the carousel.
    MapSearch *const search = carousel.search();
    QVERIFY(search);

    // Of two records, the first.
    MapLiveWeather second = kLanzhou;
    second.city = QStringLiteral("别的城市");
    // The reply now lists another city first; the panel showing "别的城市" proves only the first
    // record is used.
    m_world->server().replyWith(kWeatherCall, liveReply({second, kLanzhou}));
    carousel.searchLiveWeather();
    QVERIFY(m_world->replies());
    QCOMPARE(panel->city()->text(), QStringLiteral("别的城市"));
    QCOMPARE(carousel.search(), search);
}

void TestPageWeatherLiveView::forecastEmptyAndFailedAnswersChangeNothing()
{
    ShareModel::shareInstance()->setCity(QStringLiteral("澜州市"));
    AdScrollView carousel(nullptr, 3.0, m_world->window.get());
    PageWeatherLiveView *panel = carousel.weatherLiveView();
    panel->updateWeatherWithInfo(kLanzhou);
    // These texts are the baseline that none of the answers below may change.
    const QStringList shown = textsOf(panel);

    // A city the service does not know: no live record.
    ShareModel::shareInstance()->setCity(QStringLiteral("不存在市"));
    carousel.searchLiveWeather();
    QVERIFY(m_world->replies());
    // A reply without a live record leaves the earlier texts in place.
    QCOMPARE(textsOf(panel), shown);

    // A forecast of another city.
    WeatherSearchRequest forecast;
    forecast.city = QStringLiteral("禾阳市");
    forecast.type = WeatherSearchRequest::Type::Forecast;
    // The forecast goes straight through the carousel's own MapSearch.
    carousel.search()->weatherSearch(forecast);
    QVERIFY(m_world->replies());
    // Two requests have been sent: the live search for 不存在市 and this forecast.
    QCOMPARE(m_world->weatherRequests().size(), 2);
    QCOMPARE(textsOf(panel), shown);

    // The service fails.
    ShareModel::shareInstance()->setCity(QStringLiteral("禾阳市"));
    // Every weather call from here on answers with status 500.
    m_world->server().failWithStatus(kWeatherCall, 500);
    AdScrollView failing(nullptr, 3.0, m_world->window.get());
    // The panel is filled before the failing search, so unchanged texts show that the failure left
    // them alone.
    failing.weatherLiveView()->updateWeatherWithInfo(kLanzhou);
    failing.searchLiveWeather();
    QVERIFY(m_world->replies());
    QCOMPARE(textsOf(failing.weatherLiveView()),
             QStringList({"澜州市", "多云", "23°", "东南风 3级  湿度60%"}));
}

void TestPageWeatherLiveView::answerAfterTheCarouselIsGoneIsDropped()
{
    ShareModel::shareInstance()->setCity(QStringLiteral("澜州市"));
    // Holding the call keeps its reply back until release.
    m_world->server().hold(kWeatherCall);
    QPointer<AdScrollView> carousel = new AdScrollView(nullptr, 3.0, m_world->window.get());
    carousel->weatherLiveView();
    carousel->searchLiveWeather();
    QCOMPARE(m_world->weatherRequests().size(), 1);
    // QTRY_COMPARE polls until the server really holds the request, so the deletion happens while
    // it is in flight.
    QTRY_COMPARE(m_world->server().heldCount(kWeatherCall), 1);
    delete carousel;
    // The held reply arrives only after the carousel and its panel are deleted.
    m_world->server().release(kWeatherCall);
    // Time moves past MapSearch::TimeoutMs so any timeout timer would fire now.
    m_world->env->advance(MapSearch::TimeoutMs);
    QVERIFY(m_world->env->waitForReplies());
    // No timer may be left on the test clock after the dropped answer.
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
}

ZOR_TEST_MAIN(TestPageWeatherLiveView)
#include "tst_pageweatherliveview.moc"
