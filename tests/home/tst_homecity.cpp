/*
 * Tests how the home screen picks its city, inside a HomeWorld that init builds afresh for each
 * test and cleanup destroys. Each test seeds the saved defaults and the session, starts the home
 * controller and then acts. It taps the pop-over list, gives a located answer through
 * answerLocated or through placeDevice and the held map server, or presses alert buttons. Checks
 * then compare the session, the two saved keys, the address button, the push tags and alias, and
 * the feed requests recorded by the environment. The last tests cover when locating stops, a
 * refused authorization and other location failures.
 */
#include "hometesting.h"
#include "logcapture.h"
#include "testmain.h"

// Registers std::optional<QString> so answersThatAskNothing can use it as a data column, where an
// empty optional and an empty string are different cases.
Q_DECLARE_METATYPE(std::optional<QString>)

#include "core/db/referencedatabase.h"
#include "home/widgets/popoverview.h"
#include "platform/ui/navigationbar.h"
#include "shell/locationrefusedalert.h"

// The city on the home screen: chosen from the pop-over list of the province's cities, or
// suggested after locating the device. City and GUID change together, are saved together,
// and the push tag and the feeds follow every change.
class TestHomeCity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void chooseFromTheList();
    void pickingTheCityShownTagsIt_data();
    void pickingTheCityShownTagsIt();
    void tappingTheCityAgainClosesTheList();
    void suggestionSwitches();
    void suggestionCancelled_data();
    void suggestionCancelled();
    void answersThatAskNothing_data();
    void answersThatAskNothing();
    void oneQuestionAtATime_data();
    void oneQuestionAtATime();
    void noAddressOutsideTheProvince();
    void nothingSavedFallsBackToTheCapital();
    void locatedOnlyUntilAsked();
    void refusedLocation();
    void otherLocationFailuresSayNothing();

private:
    void saveCity(const QString &city, const QString &guid);
    PopoverView *openList();

    // Owns the whole fixture; init replaces it before each test and cleanup destroys it, so each
    // test starts from a newly built world.
    std::unique_ptr<HomeWorld> w;
};

void TestHomeCity::init()
{
    w = std::make_unique<HomeWorld>();
}

void TestHomeCity::cleanup()
{
    w.reset();
}

// Writes both keys the city choice reads back; suggestionCancelled calls it again with an empty
// GUID to leave only half a saved city.
void TestHomeCity::saveCity(const QString &city, const QString &guid)
{
    w->defaults().setValue(QStringLiteral("defaultAddress"), city);
    w->defaults().setValue(QStringLiteral("defaultGUID"), guid);
}

// settle(0) lets the tap's queued work run before Pop is read, so the result is the list just
// opened, or null if none opened.
PopoverView *TestHomeCity::openList()
{
    QTest::mouseClick(w->home->cityItem(), Qt::LeftButton);
    w->settle(0);
    return w->home->Pop();
}

namespace {
// Places of the local service's map: two cities of the province, and far outside it.
const MapCoordinate kQingyu{25.21, 123.95};
const MapCoordinate kHeyang{26.42, 122.88};
const MapCoordinate kNowhere{31.5, 110.0};
} // namespace

void TestHomeCity::chooseFromTheList()
{
    // Nothing is saved yet, so the bar shows the capital.
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("澜州"));
    PopoverView *pop = openList();
    QVERIFY(pop && pop->isShow());
    // The arrow points 30 in from the bar's right end, 13 below the 44-point bar (the status
    // area above the bar does not count); the box hangs from that point.
    const int barWidth = home->navigationController()->navigationBar()->width();
    QCOMPARE(pop->showPoint(), QPoint(barWidth - 30, 44 + 13));
    QCOMPARE(pop->mapTo(Application::shared().window(), QPoint(0, 0)).y(), 44 + 13);
    // The list has one title per city in the reference database, in the order the row taps rely
    // on.
    QCOMPARE(pop->titleArray().size(), ReferenceDatabase().cities().value().size());
    QCOMPARE(pop->titleArray().at(1), QStringLiteral("禾阳"));
    saveScreenshot(Application::shared().window(), QStringLiteral("home_city_popover"));

    // Clears the recorded requests so lastSent and sentCount see only what the tap sends.
    w->env->clearSent();
    // Row 1 of section 0 is the second city, the one whose title was just checked.
    pop->tableView()->tapRow({0, 1});
    w->settle(0);
    // The list may be hidden or already gone, and either counts as closed.
    QVERIFY(!home->Pop() || !home->Pop()->isShow());
    QCOMPARE(w->session()->city(), QStringLiteral("禾阳"));
    QCOMPARE(w->session()->GUID(), QStringLiteral("990200000000"));
    // A city chosen from the list also sets the warning flag, as a suggestion does.
    QVERIFY(w->session()->warning());
    QCOMPARE(w->defaults().string(QStringLiteral("defaultAddress")), QStringLiteral("禾阳"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultGUID")), QStringLiteral("990200000000"));
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("禾阳"));
    QCOMPARE(w->pushService().tags(), QSet<QString>{QStringLiteral("禾阳")});
    // The feeds of the new city.
    QCOMPARE(w->env->lastSent(QStringLiteral("mediaNews_sendNews")).info.value("city").toString(),
             QStringLiteral("禾阳"));
    QCOMPARE(w->env->lastSent(QStringLiteral("rollingNews_selectRollingNews"))
                 .info.value("dept")
                 .toString(),
             QStringLiteral("禾阳"));

    // The same city again sends nothing.
    w->env->clearSent();
    openList()->tableView()->tapRow({0, 1});
    w->settle(0);
    QCOMPARE(w->env->sentCount(QStringLiteral("mediaNews_sendNews")), 0);
}

void TestHomeCity::pickingTheCityShownTagsIt_data()
{
    QTest::addColumn<QString>("userId"); // empty: logged out
    QTest::newRow("logged out") << QString();
    QTest::newRow("logged in") << QStringLiteral("10001");
}

// Even when the tapped city is the one already shown, the push tags are replaced with it and the
// alias is set to the user id, or to an empty string when logged out; only the feed requests are
// skipped.
void TestHomeCity::pickingTheCityShownTagsIt()
{
    QFETCH(QString, userId);
    saveCity(QStringLiteral("禾阳"), QStringLiteral("990200000000"));
    w->session()->setGUID(QStringLiteral("990200000000"));
    w->session()->setCity(QStringLiteral("禾阳"));
    if (!userId.isEmpty())
        w->logIn(userId);
    // As the launch leaves the push service: tagged with the capital, no alias.
    w->pushService().setTags({QStringLiteral("澜州")}, QString(), nullptr, {});
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    w->env->clearSent();
    openList()->tableView()->tapRow({0, 1});
    w->settle(0);
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("禾阳"));
    QVERIFY(w->session()->warning());
    QCOMPARE(w->pushService().tags(), QSet<QString>{QStringLiteral("禾阳")});
    QCOMPARE(w->pushService().alias(), userId);
    // The same city: the feeds are not asked for again.
    QCOMPARE(w->env->sentCount(QStringLiteral("mediaNews_sendNews")), 0);
}

void TestHomeCity::tappingTheCityAgainClosesTheList()
{
    HomeViewController *home = w->start();
    QPointer<PopoverView> pop = openList();
    QVERIFY(pop);
    // The veil covers the window; the user taps where the city is.
    pop->dismiss(true);
    QVERIFY(!pop->isShow());
    // Half a second lets the list finish closing and delete itself, so the guarded pointer turns
    // null.
    w->settle(500);
    QVERIFY(!pop);
    QVERIFY(openList());
    // A tap on the city while the list is open closes it and changes no city.
    home->handleTapGesture();
    w->settle(500);
    QVERIFY(!home->Pop());
    QCOMPARE(w->session()->city(), QStringLiteral("澜州"));
}

void TestHomeCity::suggestionSwitches()
{
    saveCity(QStringLiteral("澜州"), QStringLiteral("990100000000"));
    // The device sits at a place the local map service resolves to a city of the province other
    // than the saved one.
    w->placeDevice(kQingyu);
    // The address waits, so the screen is seen locating however fast the service answers.
    w->server().hold(QStringLiteral("maps/regeo"));
    HomeViewController *home = w->start();
    QVERIFY(home->mapView()->showsUserLocation());
    w->server().release(QStringLiteral("maps/regeo"));
    // The device's place, its address from the map search service, then the question.
    QTRY_VERIFY(HomeWorld::alert());
    QVERIFY(w->replies());
    AlertView *alert = HomeWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->message(), QStringLiteral("您当前的位置在青屿市是否需要切换到该城市？"));
    QCOMPARE(alert->buttonTitles(), QStringList({"取消", "切换"}));
    QVERIFY(w->session()->warning());
    // Locating stops as soon as the question is asked.
    QVERIFY(!home->mapView()->showsUserLocation());
    // Nothing changes until the user answers.
    QCOMPARE(w->session()->city(), QStringLiteral("澜州"));
    saveScreenshot(Application::shared().window(), QStringLiteral("home_city_suggestion"));

    w->env->clearSent();
    // Button 1 is the second title, the one that switches.
    alert->clickButton(1);
    w->settle(0);
    // City, GUID, both saved keys, the button, the push tag and the feeds all follow the one
    // answer.
    QCOMPARE(w->session()->city(), QStringLiteral("青屿"));
    QCOMPARE(w->session()->GUID(), QStringLiteral("990300000000"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultAddress")), QStringLiteral("青屿"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultGUID")), QStringLiteral("990300000000"));
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("青屿"));
    // The push tag follows this change too.
    QCOMPARE(w->pushService().tags(), QSet<QString>{QStringLiteral("青屿")});
    QCOMPARE(w->env->lastSent(QStringLiteral("mediaNews_sendNews")).info.value("city").toString(),
             QStringLiteral("青屿"));
}

void TestHomeCity::suggestionCancelled_data()
{
    QTest::addColumn<QString>("savedGuid");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("guid");
    QTest::newRow("saved city and GUID") << "990200000000"
                                         << "禾阳"
                                         << "990200000000";
    // Half a saved city is no city: the capital, saved as such.
    QTest::newRow("no saved GUID") << ""
                                   << "澜州"
                                   << "990100000000";
}

void TestHomeCity::suggestionCancelled()
{
    QFETCH(QString, savedGuid);
    QFETCH(QString, city);
    QFETCH(QString, guid);
    saveCity(QStringLiteral("禾阳"), QStringLiteral("990200000000"));
    HomeViewController *home = w->start();
    // The session is set after start, then the saved GUID is overwritten with the row's value just
    // before the answer arrives.
    w->session()->setGUID(QStringLiteral("990200000000"));
    w->session()->setCity(QStringLiteral("禾阳"));
    QVERIFY(w->replies());
    saveCity(QStringLiteral("禾阳"), savedGuid);
    w->answerLocated(QStringLiteral("青屿市"));
    QVERIFY(HomeWorld::alert());
    // Button 0 cancels: with both keys saved the city stays, but with an empty GUID the capital is
    // put in the session and saved.
    HomeWorld::alert()->clickButton(0);
    w->settle(0);
    QCOMPARE(w->session()->city(), city);
    QCOMPARE(w->session()->GUID(), guid);
    QCOMPARE(w->defaults().string(QStringLiteral("defaultAddress")), city);
    QCOMPARE(w->defaults().string(QStringLiteral("defaultGUID")), guid);
    // The bar shows the session's city.
    QCOMPARE(home->switchAdressBtn()->text(), city);
}

void TestHomeCity::answersThatAskNothing_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("stillLocating");
    QTest::addColumn<bool>("warning");
    // No answer leaves locating on without a warning, and an empty city stops locating, still
    // without one. The saved city, a name that is not a city, or one with quote characters stops
    // it and sets the warning.
    QTest::newRow("no address") << std::optional<QString>() << true << false;
    QTest::newRow("no city") << std::optional<QString>(QString()) << false << false;
    QTest::newRow("in the saved city") << std::optional<QString>("禾阳市") << false << true;
    QTest::newRow("not one of the cities") << std::optional<QString>("远川市") << false << true;
    QTest::newRow("a name with quotes")
        << std::optional<QString>("禾\" OR \"1\"=\"1") << false << true;
}

void TestHomeCity::answersThatAskNothing()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, stillLocating);
    QFETCH(bool, warning);
    saveCity(QStringLiteral("禾阳"), QStringLiteral("990200000000"));
    w->session()->setGUID(QStringLiteral("990200000000"));
    w->session()->setCity(QStringLiteral("禾阳"));
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    w->env->clearSent();
    QVERIFY(home->mapView()->showsUserLocation());
    w->answerLocated(answer);
    // None of these answers asks anything or sends a feed request.
    QVERIFY(!HomeWorld::alert());
    QCOMPARE(home->mapView()->showsUserLocation(), stillLocating);
    QCOMPARE(w->session()->warning(), warning);
    // Nothing stored, nothing asked for: city and GUID stay as they were.
    QCOMPARE(w->session()->city(), QStringLiteral("禾阳"));
    QCOMPARE(w->session()->GUID(), QStringLiteral("990200000000"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultAddress")), QStringLiteral("禾阳"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultGUID")), QStringLiteral("990200000000"));
    QCOMPARE(w->env->sentCount(QStringLiteral("mediaNews_sendNews")), 0);
}

void TestHomeCity::oneQuestionAtATime_data()
{
    QTest::addColumn<bool>("covered");
    QTest::newRow("shown") << false;
    // Another alert came over the question: it waits beneath, still asked.
    QTest::newRow("covered by another alert") << true;
}

void TestHomeCity::oneQuestionAtATime()
{
    QFETCH(bool, covered);
    w->start();
    QVERIFY(w->replies());
    w->answerLocated(QStringLiteral("青屿市"));
    QPointer<AlertView> question = HomeWorld::alert();
    QVERIFY(question);
    QPointer<AlertView> cover;
    if (covered) {
        // A second alert shown over the question hides it.
        cover = AlertView::show(QString(),
                                QStringLiteral("请为众安行打开网络服务"),
                                QString(),
                                {QStringLiteral("设置"), QStringLiteral("取消")});
        QVERIFY(!question->isVisible());
    }
    // A second answer while the question is open adds no alert; visibleAlerts lists the question
    // first and the cover after it.
    w->answerLocated(QStringLiteral("青屿市"));
    const QList<AlertView *> open
        = covered ? QList<AlertView *>{question, cover} : QList<AlertView *>{question};
    QCOMPARE(AlertView::visibleAlerts(), open);
    if (covered) {
        // Closing the cover shows the question again.
        cover->clickButton(1);
        QVERIFY(question->isVisible());
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>{question});
    }
    // Closed, a later answer asks again.
    question->dismiss();
    // Once dismissed, the question is replaced by a new one on the next answer.
    w->answerLocated(QStringLiteral("青屿市"));
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    QVERIFY(HomeWorld::alert() != question);
}

void TestHomeCity::noAddressOutsideTheProvince()
{
    // Far outside the province the map service finds no address, so even after a second there is
    // no question, locating goes on and no warning is set.
    w->placeDevice(kNowhere);
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    w->settle(1000);
    QVERIFY(w->replies());
    QVERIFY(!HomeWorld::alert());
    // Still looking for an address.
    QVERIFY(home->mapView()->showsUserLocation());
    QVERIFY(!w->session()->warning());
}

void TestHomeCity::nothingSavedFallsBackToTheCapital()
{
    HomeViewController *home = w->start();
    w->session()->setGUID(QStringLiteral("990200000000"));
    w->session()->setCity(QStringLiteral("禾阳"));
    QVERIFY(w->replies());
    // The saved keys are removed after start, so the answer arrives with nothing saved.
    w->defaults().remove(QStringLiteral("defaultAddress"));
    w->defaults().remove(QStringLiteral("defaultGUID"));
    w->answerLocated(QStringLiteral("青屿市"));
    // With nothing saved, the answer asks no question; the capital goes into the session, the
    // defaults and the button, and no warning is set.
    QVERIFY(!HomeWorld::alert());
    QCOMPARE(w->session()->city(), QStringLiteral("澜州"));
    QCOMPARE(w->session()->GUID(), QStringLiteral("990100000000"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultAddress")), QStringLiteral("澜州"));
    QCOMPARE(w->defaults().string(QStringLiteral("defaultGUID")), QStringLiteral("990100000000"));
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("澜州"));
    QVERIFY(!w->session()->warning());
}

void TestHomeCity::locatedOnlyUntilAsked()
{
    saveCity(QStringLiteral("禾阳"), QStringLiteral("990200000000"));
    w->session()->setGUID(QStringLiteral("990200000000"));
    w->session()->setCity(QStringLiteral("禾阳"));
    w->placeDevice(kHeyang);
    // Captures the log lines written from here on.
    const LogCapture log;
    HomeViewController *home = w->start();
    // In the saved city: no question, and no more locating in this run.
    QTRY_VERIFY(w->session()->warning());
    // The position was used, and is in no line of the log.
    const QString latitude = QString::number(kHeyang.latitude, 'f', 3);
    const QString longitude = QString::number(kHeyang.longitude, 'f', 3);
    QVERIFY(!log.lines().filter(QStringLiteral("a new position")).isEmpty());
    for (const QString &line : log.lines())
        QVERIFY2(!line.contains(latitude) && !line.contains(longitude), qPrintable(line));
    QVERIFY(!home->mapView()->showsUserLocation());
    QVERIFY(!HomeWorld::alert());
    // Pushing another screen and coming back does not start locating again.
    w->nav->pushViewController(ScreenRegistry::create(QStringLiteral("YewuViewController")), false);
    w->settle(0);
    w->nav->popViewController(false);
    w->settle(0);
    QVERIFY(!home->mapView()->showsUserLocation());
}

void TestHomeCity::refusedLocation()
{
    QList<QUrl> opened;
    // The opener records any URL and reports failure, so an attempt to open settings would show up
    // in opened.
    Application::shared().setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return false;
    });
    // Authorization is denied, so locating fails at once and the alert comes up.
    w->placeDevice(kQingyu, LocationAuthorization::Denied);
    HomeViewController *home = w->start();
    QTRY_VERIFY(HomeWorld::alert());
    // A second failure while it is up asks no second time.
    home->mapViewDidFailToLocateUser(home->mapView(), QStringLiteral("denied"));
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    AlertView *alert = HomeWorld::alert();
    QCOMPARE(alert->tag(), HomeViewController::LocationAlertTag);
    QCOMPARE(alert->message(), QStringLiteral("请开启定位功能，才能更好的为您服务"));
    QCOMPARE(alert->buttonTitles(), QStringList({"取消", "设置"}));
    saveScreenshot(Application::shared().window(), QStringLiteral("home_location_refused"));
    // Button 1 is the settings button; no URL is opened, and a toast with the settings hint is
    // shown instead.
    alert->clickButton(1);
    QVERIFY(opened.isEmpty());
    // No settings page to open on the desktop: the user is told where to look.
    QVERIFY(HomeWorld::toastShown(LocationRefusedAlert::settingsHint()));
}

void TestHomeCity::otherLocationFailuresSayNothing()
{
    HomeViewController *home = w->start();
    // A failure other than "denied" shows no alert.
    home->mapViewDidFailToLocateUser(home->mapView(), QStringLiteral("timeout"));
    w->settle(0);
    QVERIFY(!HomeWorld::alert());
}

ZOR_TEST_MAIN(TestHomeCity)
#include "tst_homecity.moc"
