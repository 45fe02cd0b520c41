#include "widgettesting.h"

#include "home/widgets/adscrollview.h"
#include "home/widgets/liveweather.h"
#include "home/widgets/pageweatherliveview.h"

#include "core/sharemodel.h"
#include "platform/system/scheduler.h"
#include "platform/ui/viewhelpers.h"

#include <QLabel>
#include <QPointer>

namespace {
const LiveWeather kQinglan = {QStringLiteral("青岚市"),
                              QStringLiteral("多云"),
                              QStringLiteral("23"),
                              QStringLiteral("东南"),
                              QStringLiteral("3"),
                              QStringLiteral("60")};

// The weather answers of the map search, until the maps layer gives them: what was asked and
// a fixed answer.
struct FakeWeather
{
    QList<MapSearchRequest> asked;
    QVariantMap answer;

    void install()
    {
        MapSearchAnswers::shared().setHandler(
            LiveWeatherSearch::kind(),
            [this](const MapSearchRequest &request, QVariantMap *response, QString *) {
                asked.append(request);
                *response = answer;
                return true;
            });
    }
};

QStringList textsOf(PageWeatherLiveView *panel)
{
    return {panel->city()->text(),
            panel->weather()->text(),
            panel->temperature()->text(),
            panel->wind()->text()};
}
} // namespace

// The live-weather panel and the carousel's weather search (the map search answers with a
// fake until the maps layer gives real weather).
class TestPageWeatherLiveView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
    QVERIFY(!ImageUtil::imageNamed(QStringLiteral("weather")).isNull());
    auto *panel = new PageWeatherLiveView(m_world->window.get());
    panel->setGeometry(0, 0, 320, 227);
    panel->show();
    QCOMPARE(textsOf(panel), QStringList({"", "", "", ""}));
    panel->updateWeatherWithInfo(kQinglan);
    QCOMPARE(textsOf(panel), QStringList({"青岚市", "多云", "23°", "东南风 3级  湿度60%"}));
    QCOMPARE(panel->city()->pos(), QPoint(15, 35));
    QCOMPARE(panel->weather()->x(), 115);
    QVERIFY(qAbs(panel->weather()->geometry().center().y() - 113) <= 1);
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
    FakeWeather weather;
    LiveWeather second = kQinglan;
    second.city = QStringLiteral("别的城市");
    weather.answer = LiveWeatherSearch::answer({kQinglan, second});
    weather.install();
    ShareModel::shareInstance()->setCity(QStringLiteral("青岚市"));

    AdScrollView carousel(nullptr, 3.0, m_world->window.get());
    carousel.searchLiveWeather();
    QVERIFY(weather.asked.isEmpty());
    m_world->env->advance(0);
    QCOMPARE(weather.asked.size(), 1);
    QVERIFY(LiveWeatherSearch::isLive(weather.asked.first()));
    QCOMPARE(weather.asked.first().parameters.value(QStringLiteral("city")).toString(),
             QStringLiteral("青岚市"));
    // The first live record fills the panel, which is not placed anywhere.
    PageWeatherLiveView *panel = carousel.weatherLiveView();
    QCOMPARE(panel->city()->text(), QStringLiteral("青岚市"));
    QCOMPARE(panel->temperature()->text(), QStringLiteral("23°"));
    QVERIFY(!panel->isVisible());
    QCOMPARE(carousel.search(), carousel.search());
}

void TestPageWeatherLiveView::forecastEmptyAndFailedAnswersChangeNothing()
{
    FakeWeather weather;
    weather.install();
    AdScrollView carousel(nullptr, 3.0, m_world->window.get());
    PageWeatherLiveView *panel = carousel.weatherLiveView();
    panel->updateWeatherWithInfo(kQinglan);

    weather.answer = LiveWeatherSearch::answer({});
    carousel.searchLiveWeather();
    m_world->env->advance(0);
    QCOMPARE(panel->city()->text(), QStringLiteral("青岚市"));

    LiveWeather other = kQinglan;
    other.city = QStringLiteral("别处");
    weather.answer = LiveWeatherSearch::answer({other});
    MapSearchRequest forecast = LiveWeatherSearch::liveRequest(QStringLiteral("别处"));
    forecast.parameters.insert(QStringLiteral("type"), QStringLiteral("forecast"));
    carousel.search()->search(forecast);
    m_world->env->advance(0);
    QCOMPARE(weather.asked.size(), 2);
    QCOMPARE(panel->city()->text(), QStringLiteral("青岚市"));

    MapSearchAnswers::shared().setHandler(
        LiveWeatherSearch::kind(), [](const MapSearchRequest &, QVariantMap *, QString *error) {
            *error = QStringLiteral("服务不可用");
            return false;
        });
    AdScrollView failing(nullptr, 3.0, m_world->window.get());
    failing.weatherLiveView()->updateWeatherWithInfo(kQinglan);
    failing.searchLiveWeather();
    m_world->env->advance(0);
    QCOMPARE(textsOf(failing.weatherLiveView()),
             QStringList({"青岚市", "多云", "23°", "东南风 3级  湿度60%"}));
}

void TestPageWeatherLiveView::answerAfterTheCarouselIsGoneIsDropped()
{
    FakeWeather weather;
    weather.answer = LiveWeatherSearch::answer({kQinglan});
    weather.install();
    QPointer<AdScrollView> carousel = new AdScrollView(nullptr, 3.0, m_world->window.get());
    carousel->weatherLiveView();
    carousel->searchLiveWeather();
    delete carousel;
    m_world->env->advance(0);
    QVERIFY(weather.asked.isEmpty());
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
}

QTEST_MAIN(TestPageWeatherLiveView)
#include "tst_pageweatherliveview.moc"
