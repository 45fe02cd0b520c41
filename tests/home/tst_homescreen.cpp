/*
 * Drives the whole home screen through a HomeWorld fixture, whose test server can override, fail,
 * hold and release each call, and whose settle() advances time and runs the pending work. Each
 * slot gets a new world from init(), and cleanup() drops it. Most tests call start(), then call
 * replies() before checking what the answers changed, and then act through the session, taps or
 * the server. The checks look at the widgets, the requests sent, the pictures and the cache, so a
 * test can tell a reply that was taken from one that was ignored.
 */
#include "hometesting.h"
#include "testmain.h"

#include "home/homerules.h"
#include "home/kvfdbtn.h"
#include "home/newsdetailsviewcontroller.h"
#include "home/rollingnewsviewcontroller.h"
#include "home/widgets/adscrollview.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/viewhelpers.h"

#include <QJsonDocument>

// The home screen as a user meets it: the city's feeds at start, what the feeds keep when a
// reply is bad or late, the feature grid behind its gates, the bottom bar and the taps on
// the carousel and the headlines.
class TestHomeScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithTheCityFeeds();
    void cachedPicturesShowWhileTheServiceFails();
    void emptyPicturesAndHeadlinesOfEveryReply();
    void repliesForAnOldCityAreIgnored();
    void gridGates_data();
    void gridGates();
    void loginThenTheFeature();
    void targetNotBuiltLeavesTheHomeScreen();
    void bottomBar_data();
    void bottomBar();
    void carouselAndHeadlineTaps();
    void carouselRunsOnlyWhileShown();

private:
    // Owned here so that each slot starts from the new world init() makes; cleanup() resets it.
    std::unique_ptr<HomeWorld> w;
};

void TestHomeScreen::init()
{
    w = std::make_unique<HomeWorld>();
}

void TestHomeScreen::cleanup()
{
    w.reset();
}

void TestHomeScreen::startsWithTheCityFeeds()
{
    // A saved city, read when the session starts.
    w.reset();
    // The world is rebuilt with networkUp off, and the session's networking is switched on only
    // after the saved city and GUID are written to the defaults.
    TestEnvironment::Options options;
    options.networkUp = false;
    w = std::make_unique<HomeWorld>(options);
    w->defaults().setValue(QStringLiteral("defaultAddress"), QStringLiteral("禾阳"));
    w->defaults().setValue(QStringLiteral("defaultGUID"), QStringLiteral("990200000000"));
    w->session()->setNetWorking(true);

    HomeViewController *home = w->start();
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("禾阳"));
    QCOMPARE(home->title(), QStringLiteral("首页"));
    // One carousel request, carrying the saved city rather than the capital.
    QCOMPARE(w->env->sentCount(QStringLiteral("mediaNews_sendNews")), 1);
    QCOMPARE(w->env->lastSent(QStringLiteral("mediaNews_sendNews")).info.value("city").toString(),
             QStringLiteral("禾阳"));
    // The start-up headlines and the feed's own, both for the session's city.
    QCOMPARE(w->env->sentCount(QStringLiteral("rollingNews_selectRollingNews")), 2);
    for (const SentRequest &sent : w->env->sent()) {
        if (sent.path.endsWith(QLatin1String("rollingNews_selectRollingNews")))
            QCOMPARE(sent.info.value("dept").toString(), QStringLiteral("禾阳"));
    }
    // Nothing is stored, so no automatic login goes out, and the version check is not sent until
    // UpdateDelayMs has passed.
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 0);
    QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 0);

    QVERIFY(w->replies());
    QCOMPARE(w->carouselTitles().size(), 4);
    QCOMPARE(w->carouselTitles().first(), QStringLiteral("众安行客户端全新上线"));
    QCOMPARE(w->strips().size(), 1);
    QVERIFY(!home->rollingNews().isEmpty());
    QVERIFY(w->strips().first()->isVisible());
    // Each headline takes the strip's whole width, across the window, its text from the edge.
    const PageLabel *strip = w->strips().first();
    QCOMPARE(strip->width(), 320);
    for (const QWidget *line : strip->contentViews()) {
        QCOMPARE(line->width(), strip->width());
        QCOMPARE(line->contentsRect(), line->rect());
    }
    // The successful carousel reply is also written to the cache, with the same four items the
    // carousel shows.
    const auto cached = CacheDatabase().readLatest(CacheEntries::homeNews.key);
    QVERIFY(cached);
    QCOMPARE(cached->value("resultData").toArray().size(), 4);

    // Six features between the pictures and the bar, the bar at the bottom.
    QCOMPARE(home->featureButtons().size(), 6);
    QCOMPARE(w->featureButton(101)->titleLabel()->text(), QStringLiteral("机动车违法查询"));
    // Each feature's picture, read and rounded while the screen was built, is the one its
    // button rounds now.
    for (int k = 0; k < HomeGrid::features().size(); ++k) {
        const HomeGrid::Feature &feature = HomeGrid::features().at(k);
        KvFDBtn *button = home->featureButtons().at(k);
        QCOMPARE(button->property("tag").toInt(), feature.tag);
        const QImage shown = button->imageView()->image().toImage();
        QVERIFY2(!shown.isNull(), qPrintable(feature.picture));
        // The comparison is pixel by pixel against a fresh rounding of the named picture, so a
        // change to roundedPicture or to the picture file shows up here.
        QCOMPARE(shown, KvFDBtn::roundedPicture(ImageUtil::imageNamed(feature.picture)));
    }
    QCOMPARE(home->barButtons().size(), 3);
    QCOMPARE(home->barButtons().at(2)->text(), QStringLiteral("警情中心"));
    const QRect bar = home->barButtons().at(0)->geometry();
    // The +1 is needed because QRect::bottom() and right() give the last pixel, so the bar sits
    // flush with the view's bottom edge and its last button with the right edge.
    QCOMPARE(bar.bottom() + 1, home->view()->height());
    QCOMPARE(home->barButtons().at(2)->geometry().right() + 1, home->view()->width());
    const auto inView = [home](QWidget *button) {
        return QRect(button->mapTo(home->view(), QPoint(0, 0)), button->size());
    };
    // First grid row below the carousel, last feature above the bar, tag 102 ending at the view's
    // right edge, and rows of equal height.
    QVERIFY(inView(w->featureButton(101)).top() > home->bbView()->geometry().bottom());
    QVERIFY(inView(w->featureButton(106)).bottom() < bar.top());
    QCOMPARE(inView(w->featureButton(102)).right() + 1, home->view()->width());
    QCOMPARE(inView(w->featureButton(101)).height(), inView(w->featureButton(105)).height());
    w->settle(1000);
    saveScreenshot(w->nav->view(), QStringLiteral("home_logged_out"));

    // The two settles add up to UpdateDelayMs: 1000 + (UpdateDelayMs - 1000), and only then is
    // system_DbVersions found sent, once.
    w->settle(HomeViewController::UpdateDelayMs - 1000);
    QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 1);
    // Always the capital, whatever the current city.
    QCOMPARE(w->env->lastSent(QStringLiteral("system_DbVersions")).info.value("city").toString(),
             QStringLiteral("澜州"));
}

void TestHomeScreen::cachedPicturesShowWhileTheServiceFails()
{
    // Two items are written to the cache before start, so the carousel shows them while both feeds
    // fail.
    const QJsonObject reply = QJsonDocument::fromJson(R"({"errCode": "0", "resultData": [
        {"id": "c1", "title": "昨天的新闻", "url": "", "context": ""},
        {"id": "c2", "title": "前天的新闻", "url": "", "context": ""}]})")
                                  .object();
    QVERIFY(CacheDatabase().writeCache(CacheEntries::homeNews, reply).ok());
    // A 500 for the carousel and a non-JSON body for the headlines: the cached titles stay before
    // and after the replies, and no headline strip is built.
    w->server().failWithStatus(QStringLiteral("mediaNews_sendNews"), 500);
    w->server().replyNotJson(QStringLiteral("rollingNews_selectRollingNews"));
    w->start();
    QCOMPARE(w->carouselTitles(), QStringList({"昨天的新闻", "前天的新闻"}));
    QVERIFY(w->replies());
    QCOMPARE(w->carouselTitles(), QStringList({"昨天的新闻", "前天的新闻"}));
    QVERIFY(w->strips().isEmpty());
    // Nothing is said about it.
    QVERIFY(!HomeWorld::toastShown(ServiceCall::serverErrorText()));
}

void TestHomeScreen::emptyPicturesAndHeadlinesOfEveryReply()
{
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    QCOMPARE(w->carouselTitles().size(), 4);
    QVERIFY(!home->rollingNews().isEmpty());

    // An empty success list and a refusal with errCode 1 are set up for the next city change,
    // which sends both requests again.
    w->server().replyWith(QStringLiteral("mediaNews_sendNews"), DevServer::success(QJsonArray()));
    w->server().refuse(QStringLiteral("rollingNews_selectRollingNews"),
                       QStringLiteral("1"),
                       QStringLiteral("请选择城市"));
    w->session()->setCity(QStringLiteral("禾阳"));
    QVERIFY(w->replies());
    // No pictures: the placeholder, not the previous city's pictures.
    QVERIFY(w->carouselTitles().isEmpty());
    QVERIFY(home->bbView()->placeholder()->isVisible());
    // The headlines test no errCode: a refusal without resultData empties the strip.
    QVERIFY(home->rollingNews().isEmpty());
    QCOMPARE(w->strips().size(), 1);
    QVERIFY(w->strips().first()->Views().isEmpty());

    // A list without a code is shown.
    const QJsonArray uncoded{QJsonObject{{"type", "通知"}, {"title", "禾阳大桥夜间封闭"}}};
    // clearOverrides also drops the empty carousel reply, so the default four pictures come back,
    // as checked below.
    w->server().clearOverrides();
    w->server().replyWith(QStringLiteral("rollingNews_selectRollingNews"),
                          QJsonObject{{"resultData", uncoded}});
    // The city alternates between two names so that each setCity differs from the current one.
    w->session()->setCity(QStringLiteral("青屿"));
    QVERIFY(w->replies());
    QCOMPARE(home->rollingNews(), uncoded);
    QCOMPARE(w->strips().first()->Views().size(), 1);
    QCOMPARE(w->strips().first()->Views().first()->text(),
             QStringLiteral("【通知】禾阳大桥夜间封闭"));
    QCOMPARE(w->carouselTitles().size(), 4);

    // A failed call keeps the strip as it was.
    w->server().failWithStatus(QStringLiteral("rollingNews_selectRollingNews"), 500);
    w->session()->setCity(QStringLiteral("禾阳"));
    QVERIFY(w->replies());
    QCOMPARE(home->rollingNews(), uncoded);

    // A reply whose resultData is no list empties it.
    w->server().replyWith(QStringLiteral("rollingNews_selectRollingNews"),
                          DevServer::success(QJsonObject{{"title", "x"}}));
    w->session()->setCity(QStringLiteral("青屿"));
    QVERIFY(w->replies());
    QVERIFY(home->rollingNews().isEmpty());
    QCOMPARE(w->strips().size(), 1);
}

void TestHomeScreen::repliesForAnOldCityAreIgnored()
{
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    const QJsonArray headlines = home->rollingNews();
    // If this one-item reply were taken, the carousel and the cache would show one item instead of
    // four.
    w->server().replyWith(QStringLiteral("mediaNews_sendNews"),
                          DevServer::success(QJsonArray{QJsonObject{{"title", "禾阳的新闻"}}}));
    // Both requests for 禾阳 are held at the server, and heldCount confirms each one has arrived
    // before the city moves on.
    w->server().hold(QStringLiteral("mediaNews_sendNews"));
    w->server().hold(QStringLiteral("rollingNews_selectRollingNews"));
    w->session()->setCity(QStringLiteral("禾阳"));
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("mediaNews_sendNews")), 1);
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("rollingNews_selectRollingNews")), 1);
    {
        // The city moves on without the home screen hearing of it.
        const QSignalBlocker quiet(w->session());
        w->session()->setCity(QStringLiteral("青屿"));
    }
    w->server().release(QStringLiteral("mediaNews_sendNews"));
    w->server().release(QStringLiteral("rollingNews_selectRollingNews"));
    QVERIFY(w->replies());
    // After release, the held replies leave the carousel, the headlines and the cached four-item
    // reply as they were.
    QCOMPARE(w->carouselTitles().size(), 4);
    QCOMPARE(home->rollingNews(), headlines);
    QCOMPARE(CacheDatabase()
                 .readLatest(CacheEntries::homeNews.key)
                 ->value("resultData")
                 .toArray()
                 .size(),
             4);
}

// Every feature button against the login and the two gesture flags, tapped as the user does.
void TestHomeScreen::gridGates_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("lockOn");
    QTest::addColumn<QString>("expected"); // "open", "login" or "verify"
    // Tags 101 to 106 are hard-coded, and the expected result uses the same rule as the rules
    // test, with 104 ungated.
    for (int tag = 101; tag <= 106; ++tag) {
        for (int flags = 0; flags < 8; ++flags) {
            const bool online = flags & 1;
            const bool pending = flags & 2;
            const bool lockOn = flags & 4;
            QString expected = QStringLiteral("open");
            if (tag != 104 && !online)
                expected = QStringLiteral("login");
            else if (tag != 104 && pending && lockOn)
                expected = QStringLiteral("verify");
            QTest::addRow("%d online=%d pending=%d lock=%d", tag, online, pending, lockOn)
                << tag << online << pending << lockOn << expected;
        }
    }
}

void TestHomeScreen::gridGates()
{
    QFETCH(int, tag);
    QFETCH(bool, online);
    QFETCH(bool, pending);
    QFETCH(bool, lockOn);
    QFETCH(QString, expected);
    HomeViewController *home = w->start();
    if (online)
        w->logIn();
    w->setGestureFlags(pending, lockOn);

    QTest::mouseClick(w->featureButton(tag), Qt::LeftButton);
    // settle(0) runs the work the tap queued before anything is checked.
    w->settle(0);
    // The class name is taken at tag - 101, in feature order.
    const QString target = home->classNames().at(tag - 101);
    if (expected == QLatin1String("open")) {
        QCOMPARE(w->top()->objectName(), target);
        // The feature's back button shows the arrow only.
        QVERIFY(home->navigationItem()->backBarButtonItem());
        QCOMPARE(home->navigationItem()->backBarButtonItem()->title(), QString());
        QVERIFY(!w->presented());
        QCOMPARE(w->loginGateCalls, 0);
    } else if (expected == QLatin1String("verify")) {
        QCOMPARE(w->top(), home);
        QVERIFY(w->presented());
        QCOMPARE(w->presented()->objectName(),
                 QStringLiteral("VerifyGesturePasswordViewController"));
        QCOMPARE(w->loginGateCalls, 0);
    } else {
        QCOMPARE(w->top(), home);
        QCOMPARE(w->loginGateCalls, 1);
        QCOMPARE(w->loginPresenter, home);
    }
}

void TestHomeScreen::loginThenTheFeature()
{
    HomeViewController *home = w->start();
    // Tag 105 is gated and nobody is logged in, so the tap only reaches the login gate.
    QTest::mouseClick(w->featureButton(105), Qt::LeftButton);
    w->settle(0);
    QCOMPARE(w->loginGateCalls, 1);
    QCOMPARE(w->top(), home);
    // The gate answers after the login and the gesture invitation, whatever the answer.
    w->logIn();
    w->loginCompletion(false);
    w->settle(0);
    QCOMPARE(w->top()->objectName(), QStringLiteral("CarMovingViewController"));
    QCOMPARE(home->navigationItem()->backBarButtonItem()->title(), QString());
}

void TestHomeScreen::targetNotBuiltLeavesTheHomeScreen()
{
    // With the target class of tag 103 unregistered, the tap leaves the home screen on top and
    // presents nothing, both when logged in and after a login completes.
    ScreenRegistry::unregisterScreen(QStringLiteral("BanlijinduViewController"));
    HomeViewController *home = w->start();
    w->logIn();
    QTest::mouseClick(w->featureButton(103), Qt::LeftButton);
    w->settle(0);
    QCOMPARE(w->top(), home);
    QVERIFY(!w->presented());
    // The same through the login.
    w->session()->setOnline(false);
    QTest::mouseClick(w->featureButton(103), Qt::LeftButton);
    w->logIn();
    w->loginCompletion(true);
    w->settle(0);
    QCOMPARE(w->top(), home);
}

void TestHomeScreen::bottomBar_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("target");
    QTest::newRow("路况地图") << 0 << "MapViewController";
    QTest::newRow("业务指南") << 1 << "YewuViewController";
    QTest::newRow("警情中心") << 2 << "JingqingViewController";
}

void TestHomeScreen::bottomBar()
{
    QFETCH(int, index);
    QFETCH(QString, target);
    HomeViewController *home = w->start();
    // No login needed, and no gesture check either.
    w->setGestureFlags(true, true);
    QTest::mouseClick(home->barButtons().at(index), Qt::LeftButton);
    w->settle(0);
    QVERIFY(w->top() != home);
    // The pushed screen is matched by its object name or by its class.
    QVERIFY(w->top()->objectName() == target || w->top()->inherits(qPrintable(target)));
    QCOMPARE(home->navigationItem()->backBarButtonItem()->title(), QString());
    QCOMPARE(w->loginGateCalls, 0);
    QVERIFY(!w->presented());
}

void TestHomeScreen::carouselAndHeadlineTaps()
{
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    AdScrollView *carousel = home->bbView();
    // Tapping the second carousel page opens the news details and records the teletext_news
    // analytics event.
    QTest::mouseClick(carousel->contentViews().at(1), Qt::LeftButton);
    w->settle(0);
    auto *details = qobject_cast<NewsDetailsViewController *>(w->top());
    QVERIFY(details);
    QVERIFY(w->analytics->events().contains(QStringLiteral("teletext_news")));
    // The news page keeps the home screen's back item, titled "首页" until a button set it.
    QVERIFY(!home->navigationItem()->backBarButtonItem());
    // Popped without animation so that the home screen is on top again before the strip is tapped.
    w->nav->popViewController(false);
    w->settle(0);

    // Any headline opens the whole list from its top.
    PageLabel *strip = w->strips().first();
    QTest::mouseClick(strip->contentViews().at(1), Qt::LeftButton);
    w->settle(0);
    auto *notices = qobject_cast<RollingNewsViewController *>(w->presented());
    QVERIFY(notices);
    // The list has the home screen's full count, whichever headline was tapped.
    QCOMPARE(notices->news().size(), home->rollingNews().size());
}

void TestHomeScreen::carouselRunsOnlyWhileShown()
{
    HomeViewController *home = w->start();
    QVERIFY(w->replies());
    AdScrollView *carousel = home->bbView();
    const auto pageNow = [carousel] {
        return carousel->currentPageIndex();
    };
    // settle() takes milliseconds, so StartDelay is scaled by 1000; 10 ms more passes the first
    // scroll, and a further 3000 ms must move the page again.
    w->settle(AdScrollView::StartDelay * 1000 + 10);
    const int first = pageNow();
    w->settle(3000);
    QVERIFY(pageNow() != first);

    // In the background, 9000 ms pass with no page change; back in the foreground, the page moves
    // again within the start delay.
    Application::shared().enterBackground();
    w->settle(0);
    const int paused = pageNow();
    w->settle(9000);
    QCOMPARE(pageNow(), paused);
    Application::shared().enterForeground();
    w->settle(AdScrollView::StartDelay * 1000 + 10);
    QVERIFY(pageNow() != paused);

    // Off screen it waits too.
    w->nav->pushViewController(ScreenRegistry::create(QStringLiteral("YewuViewController")), false);
    w->settle(0);
    const int hidden = pageNow();
    w->settle(9000);
    QCOMPARE(pageNow(), hidden);
}

ZOR_TEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
