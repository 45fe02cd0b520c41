/*
 * Drives the weather screen through a fresh `MapsWorld` for each test. Opening the screen asks the
 * map search for live weather and then for the forecast of the session's city. `forecastReply` and
 * `day` build forecast answers, while the fixture answers live requests as it does for anything
 * else. `shownRows` reads each table row back as "time|weather|temp", and the tests compare those
 * texts, row counts and panel layout. `searchLiveWeather` and `searchForecastWeather` ask again on
 * the open screen.
 */
#include "mapstesting.h"
#include "testmain.h"

#include "maps/weatherviewcontroller.h"
#include "maps/weatherviews.h"
#include "platform/kits/mapview.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kWeather = QStringLiteral("maps/weather");

// One forecast day: sunny (晴) at 25 by day. Night weather (阴) at 16 is added only when `night` is
// true. Without it, the row reads "夜:/°".
QJsonObject day(const QString &date, const QString &week, bool night = true)
{
    QJsonObject d{{QStringLiteral("date"), date},
                  {QStringLiteral("week"), week},
                  {QStringLiteral("dayWeather"), QStringLiteral("晴")},
                  {QStringLiteral("dayTemp"), QStringLiteral("25")}};
    if (night) {
        d.insert(QStringLiteral("nightWeather"), QStringLiteral("阴"));
        d.insert(QStringLiteral("nightTemp"), QStringLiteral("16"));
    }
    return d;
}

// A forecast answer holding `days`, and the live answer of the fixture for anything else.
QJsonObject forecastReply(const QJsonArray &days)
{
    // A single forecast entry for the city, with the given days under `casts`.
    const QJsonObject forecast{{QStringLiteral("city"), QStringLiteral("澜州市")},
                               {QStringLiteral("adcode"), QStringLiteral("990100")},
                               {QStringLiteral("casts"), days}};
    return {{QStringLiteral("status"), QStringLiteral("ok")},
            {QStringLiteral("forecasts"), QJsonArray{forecast}}};
}

QStringList shownRows(MAWeatherForecastView *panel)
{
    QStringList rows;
    TableView *table = panel->tableview();
    // Reads every row of section 0. A row without a cell becomes "(none)", so the list length
    // still equals the row count.
    for (int r = 0; r < table->numberOfRows(0); ++r) {
        auto *cell = qobject_cast<WeatherCell *>(table->cellForRow({0, r}));
        rows << (cell ? cell->TimeLab()->text() + "|" + cell->Weather()->text() + "|"
                            + cell->TempLab()->text()
                      : QStringLiteral("(none)"));
    }
    return rows;
}
} // namespace

// The weather screen over the map search's live and forecast weather.
class TestWeatherScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_world = std::make_unique<MapsWorld>(); }
    void cleanup() { m_world.reset(); }
    void showsTheCitysWeather();
    void rowTexts_data();
    void rowTexts();
    void fewerDaysOrNone();
    void failedSearchesChangeNothing();

private:
    weatherViewController *open();
    std::unique_ptr<MapsWorld> m_world;
};

weatherViewController *TestWeatherScreen::open()
{
    return m_world->open<weatherViewController>(QStringLiteral("weatherViewController"));
}

void TestWeatherScreen::showsTheCitysWeather()
{
    // Holds both weather replies, so the screen's first texts can be checked before any answer
    // arrives.
    m_world->server().hold(kWeather);
    weatherViewController *screen = open();
    QVERIFY(screen);
    MAWeatherLiveView *live = screen->weatherLiveView();
    MAWeatherForecastView *forecast = screen->weatherForecastView();
    // Before the answers: the first texts, no rows.
    QCOMPARE(live->temperature()->text(), QStringLiteral("loading"));
    QCOMPARE(forecast->tableview()->numberOfRows(0), 0);
    QVERIFY(!screen->mapView()->isVisible());
    // Live first, then the forecast, for the session's city.
    QList<SentRequest> asked;
    for (const SentRequest &r : m_world->env->sent()) {
        if (r.path.endsWith(QStringLiteral("/maps/search/weather")))
            asked << r;
    }
    QCOMPARE(asked.size(), 2);
    // The first request is for live weather and the second for the forecast, both for the
    // session's city.
    QCOMPARE(asked.at(0).value(QStringLiteral("type")), QStringLiteral("live"));
    QCOMPARE(asked.at(1).value(QStringLiteral("type")), QStringLiteral("forecast"));
    QCOMPARE(asked.at(0).value(QStringLiteral("city")), QStringLiteral("澜州"));
    QTRY_COMPARE(m_world->server().heldCount(kWeather), 2);
    m_world->server().release(kWeather);
    QVERIFY(m_world->replies());

    QCOMPARE(live->city()->text(), QStringLiteral("澜州市"));
    QCOMPARE(live->weather()->text(), QStringLiteral("多云"));
    QCOMPARE(live->temperature()->text(), QStringLiteral("23°"));
    QCOMPARE(live->wind()->text(), QStringLiteral("东南风 3级  湿度60%"));
    const QStringList rows = shownRows(forecast);
    QCOMPARE(rows.size(), 4);
    // The fixture's first forecast day is today. The weekday text comes from `weekDict`, keyed by
    // `QDate::dayOfWeek` as text, which runs from 1 (Monday) to 7 (Sunday).
    const QDate today = QDate::currentDate();
    QCOMPARE(rows.first(),
             today.toString(QStringLiteral("MM/dd"))
                 + forecast->weekDict().value(QString::number(today.dayOfWeek()))
                 + QStringLiteral("|昼:多云/26°|夜:晴/17°"));

    // The panels: live on top, a 5-point gap, the forecast 0.8 times as high, nothing cut.
    const int height = screen->view()->height();
    // With live height h, a 5-point gap and a 0.8·h forecast filling the view: h = (height - 5) /
    // 1.8. For a height of 568, h = qRound(312.8) = 313, and the forecast runs from 318 to 567.
    QCOMPARE(live->geometry(), QRect(0, 0, 320, qRound((height - 5) / 1.8)));
    // `bottom()` is the last row of the live panel, so the forecast begins one row later plus the
    // 5-point gap.
    QCOMPARE(forecast->y(), live->geometry().bottom() + 1 + 5);
    QCOMPARE(forecast->geometry().bottom(), height - 1);
    for (QLabel *label : {live->city(), live->weather(), live->temperature(), live->wind()})
        QVERIFY(live->rect().contains(label->geometry()));
    QVERIFY(!live->weather()->geometry().intersects(live->temperature()->geometry()));
    QVERIFY(!live->temperature()->geometry().intersects(live->wind()->geometry()));
    saveScreenshot(Application::shared().window(), QStringLiteral("weather"));

    // Back: the map of the base screen shows again once the screen has gone.
    screen->returnAction();
    m_world->settle(1000);
    QCOMPARE(m_world->nav->viewControllers().size(), 1);
}

void TestWeatherScreen::rowTexts_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("week");
    QTest::addColumn<bool>("night");
    QTest::addColumn<QStringList>("rows");
    // `week` is a text code: "6" gives 周六, "7" gives 周日 and "1" gives 周一. The date is shown as
    // MM/dd.
    QTest::newRow("saturday") << "2016-01-02"
                              << "6" << true << QStringList{"01/02周六|昼:晴/25°|夜:阴/16°"};
    QTest::newRow("sunday") << "2016-01-03"
                            << "7" << true << QStringList{"01/03周日|昼:晴/25°|夜:阴/16°"};
    QTest::newRow("no night") << "2016-01-04"
                              << "1" << false << QStringList{"01/04周一|昼:晴/25°|夜:/°"};
    // The search leaves out a day whose weekday is no weekday.
    QTest::newRow("odd weekday") << "2016-01-05"
                                 << "9" << true << QStringList();
}

void TestWeatherScreen::rowTexts()
{
    QFETCH(QString, date);
    QFETCH(QString, week);
    QFETCH(bool, night);
    QFETCH(QStringList, rows);
    // Only the forecast is overridden. Live weather keeps the fixture's answer.
    m_world->server().replyWith(kWeather, forecastReply({day(date, week, night)}));
    weatherViewController *screen = open();
    QVERIFY(m_world->replies());
    QCOMPARE(shownRows(screen->weatherForecastView()), rows);
}

void TestWeatherScreen::fewerDaysOrNone()
{
    m_world->server().replyWith(kWeather,
                                forecastReply({day("2016-01-02", "6"), day("2016-01-03", "7")}));
    weatherViewController *screen = open();
    QVERIFY(m_world->replies());
    QCOMPARE(shownRows(screen->weatherForecastView()).size(), 2);
    saveScreenshot(Application::shared().window(), QStringLiteral("weather-two-days"));

    // Six days: the first four.
    QJsonArray six;
    for (int i = 1; i <= 6; ++i)
        six.append(day(QStringLiteral("2016-01-0%1").arg(i), QString::number(i)));
    m_world->server().replyWith(kWeather, forecastReply(six));
    screen->searchForecastWeather();
    QVERIFY(m_world->replies());
    // The table shows at most four days.
    QCOMPARE(shownRows(screen->weatherForecastView()).size(), 4);

    // A forecast without days empties the table; no forecast at all changes nothing.
    m_world->server().replyWith(kWeather, forecastReply({}));
    screen->searchForecastWeather();
    QVERIFY(m_world->replies());
    QCOMPARE(shownRows(screen->weatherForecastView()).size(), 0);
    m_world->server().replyWith(kWeather, forecastReply({day("2016-01-02", "6")}));
    screen->searchForecastWeather();
    QVERIFY(m_world->replies());
    // A reply with no forecast entry at all leaves the one row from the previous answer in place.
    m_world->server().replyWith(kWeather,
                                {{QStringLiteral("status"), QStringLiteral("ok")},
                                 {QStringLiteral("forecasts"), QJsonArray()}});
    screen->searchForecastWeather();
    QVERIFY(m_world->replies());
    QCOMPARE(shownRows(screen->weatherForecastView()).size(), 1);
}

void TestWeatherScreen::failedSearchesChangeNothing()
{
    // For an unknown city, the live panel keeps its starting city text and the forecast stays
    // empty.
    ShareModel::shareInstance()->setCity(QStringLiteral("不存在的城"));
    weatherViewController *screen = open();
    QVERIFY(m_world->replies());
    // An unknown city: no records, the first texts stay.
    QCOMPARE(screen->weatherLiveView()->city()->text(), QStringLiteral("city"));
    QCOMPARE(screen->weatherForecastView()->tableview()->numberOfRows(0), 0);

    ShareModel::shareInstance()->setCity(QStringLiteral("澜州"));
    screen->searchLiveWeather();
    QVERIFY(m_world->replies());
    QCOMPARE(screen->weatherLiveView()->city()->text(), QStringLiteral("澜州市"));
    // An answer that is not JSON changes nothing: the city text stays from the earlier search,
    // even though the session's city has changed, and no toast is shown.
    m_world->server().replyNotJson(kWeather);
    ShareModel::shareInstance()->setCity(QStringLiteral("禾阳"));
    screen->searchLiveWeather();
    QVERIFY(m_world->replies());
    QCOMPARE(screen->weatherLiveView()->city()->text(), QStringLiteral("澜州市"));
    QVERIFY(m_world->toastLog().isEmpty());
}

ZOR_TEST_MAIN(TestWeatherScreen)
#include "tst_weatherscreen.moc"
