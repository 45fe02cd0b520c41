/*
 * Drives the news centre's two lists end to end through a NewsWorld fixture: each test opens the
 * centre, lets the fake server answer, hold, refuse or fail the page call, then checks rows, the
 * page counter, refresh controls, toasts, the empty label and cache entries. init builds a fresh
 * NewsWorld for every test and cleanup drops it, so held replies, overrides, cache writes and
 * toasts stay within one test. openCentre pushes the centre and records it in m_centre, which
 * list() reads, so list() gives null until a centre is open. Page requests are picked out of the
 * environment's sent log by their call name kPage.
 */
#include "newstesting.h"
#include "testmain.h"

#include "home/homeapi.h"
#include "home/newscell.h"
#include "home/newscenterviewcontroller.h"
#include "home/newsdetailsviewcontroller.h"
#include "home/newslistviewcontroller.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/refreshcontrol.h"
#include "shell/appdelegate.h"
#include "shell/gates.h"
#include "shell/leftmenuviewcontroller.h"

#include <QLabel>
#include <QPushButton>

namespace {
// The call name every news page request carries; sentPages and the server's hold, release,
// replyWith and refuse calls all key on it.
const QString kPage = QStringLiteral("mediaNews_sendNews_Page");

// Collects the "page" field of each page request in sending order and skips every other call in
// the log, such as picture fetches. Example: a first load followed by two load-mores gives {"1",
// "2", "3"}.
QStringList sentPages(TestEnvironment &env)
{
    QStringList pages;
    for (const SentRequest &r : env.sent()) {
        if (r.call == kPage)
            pages << r.info.value(QStringLiteral("page")).toString();
    }
    return pages;
}

// Wraps a resultData value in the success shape, errCode as the text "0" plus a message; tests
// write it into the cache and hand it to the server.
QJsonObject envelope(const QJsonValue &resultData)
{
    return {{QStringLiteral("errCode"), QStringLiteral("0")},
            {QStringLiteral("msg"), QStringLiteral("成功")},
            {QStringLiteral("resultData"), resultData}};
}

// Builds count items numbered from 1, titled prefix then number, so items(2, "x") gives titles
// "x1" and "x2"; all share one city and upload time, and a count of 0 gives an empty array.
QJsonArray items(int count, const QString &prefix)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i) {
        list.append(
            QJsonObject{{QStringLiteral("title"), QStringLiteral("%1%2").arg(prefix).arg(i)},
                        {QStringLiteral("city"), QStringLiteral("澜禾省公安厅")},
                        {QStringLiteral("uploadtime"), QStringLiteral("2026-12-01 08:00")}});
    }
    return list;
}
} // namespace

class TestNewsLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuOpensTheCentreOnProvincialNews();
    void pagesToTheEndAndRefreshesFromTheFirstPage();
    void refreshDropsALoadMoreStillOnItsWay();
    void offlineStartShowsTheCachedList();
    void failedRefreshFallsBackToTheCache();
    void successWhenErrCodeReadsZero_data();
    void successWhenErrCodeReadsZero();
    void badItemsAndABadCacheEntry();
    void emptyStateLabelComesAndGoes();
    void failedCallsNeverSayThereAreNoNews_data();
    void failedCallsNeverSayThereAreNoNews();
    void cityListAsksForTheCurrentCity();
    void rowOpensTheNewsPage();
    void leavingBeforeTheReplyChangesNothing();

private:
    NewsCenterViewController *openCentre();
    // The centre open and its provincial list showing the live first page.
    NewslistViewController *openOnFirstPage();
    NewslistViewController *list(int index);
    // Made anew by init for each test; the menu test rebuilds it itself before driving the shell.
    std::unique_ptr<NewsWorld> w;
    // Set by openCentre or by the menu test; while null, list() returns null.
    NewsCenterViewController *m_centre = nullptr;
};

void TestNewsLists::init()
{
    w = std::make_unique<NewsWorld>();
    m_centre = nullptr;
}

void TestNewsLists::cleanup()
{
    w.reset();
}

NewsCenterViewController *TestNewsLists::openCentre()
{
    m_centre
        = w->push(w->create<NewsCenterViewController>(QStringLiteral("NewsCenterViewController")));
    return m_centre;
}

// Waits until the first list holds 5 rows, the size of the served first page; a timeout only
// warns, so the caller's own checks report the failure.
NewslistViewController *TestNewsLists::openOnFirstPage()
{
    openCentre();
    NewslistViewController *l = list(0);
    if (!QTest::qWaitFor([l] { return l->newsArray().size() == 5; }))
        qWarning("the first page did not come");
    return l;
}

NewslistViewController *TestNewsLists::list(int index)
{
    // Views().value returns null for an index out of range, as the ternary does when no centre is
    // open.
    return m_centre ? m_centre->Views().value(index) : nullptr;
}

void TestNewsLists::menuOpensTheCentreOnProvincialNews()
{
    // Rebuilds the world so the home screen registration and launch below start from a fresh
    // environment.
    w.reset();
    w = std::make_unique<NewsWorld>();
    // A plain home screen: the menu is what this test drives.
    ScreenRegistry::registerScreen<ViewController>(QStringLiteral("ViewController"));
    w->env->defaults().setValue(ShellKeys::everLaunched, true);
    QVERIFY(AppDelegate::shared()->didFinishLaunching());
    w->settle(0);
    MenuSlideController *container = AppDelegate::shared()->viewController();
    container->revealToggle();
    w->settle(1000);
    auto *menuNav = qobject_cast<NavigationController *>(container->rearViewController());
    auto *menu = qobject_cast<LeftMenuViewController *>(menuNav->topViewController());
    QVERIFY(menu);
    // Holding the page call keeps the first refresh in flight, so the overlay and the spinning
    // header can be checked before it is released.
    w->server().hold(kPage);
    // Section 0, row 3 of the menu is the entry that brings up the news centre, as the checks
    // below show.
    menu->tableview()->tapRow({0, 3});
    for (int i = 0; i < 4; ++i)
        w->settle(500);

    auto *frontNav = qobject_cast<NavigationController *>(container->frontViewController());
    QVERIFY(frontNav);
    m_centre = qobject_cast<NewsCenterViewController *>(frontNav->topViewController());
    QVERIFY(m_centre);
    QCOMPARE(m_centre->title(), QStringLiteral("新闻中心"));
    QCOMPARE(m_centre->titles(), (QStringList{"省厅新闻", "地市新闻"}));
    auto *cityTab = qobject_cast<QLabel *>(m_centre->tabView(1));
    QVERIFY(cityTab);
    QCOMPARE(cityTab->text(), QStringLiteral("地市新闻"));
    QVERIFY(!m_centre->isGestureProtected());
    // Finds the NewsCenter event and compares it with the event right after it, so events logged
    // before the centre opened do not matter.
    QCOMPARE(w->analytics->events().mid(w->analytics->events().indexOf("NewsCenter"), 2),
             (QStringList{"NewsCenter", "news_center"}));

    // The provincial list loads at once; the city list waits for its tab.
    QCOMPARE(w->env->sentCount(kPage), 1);
    const SentRequest sent = w->env->lastSent(kPage);
    // The provincial list sends the session's city and the first page, both as text.
    QCOMPARE(sent.info, jsonObject(R"({"city": "澜禾", "page": "1"})"));
    QCOMPARE(NewsWorld::overlayText(list(0)->view()), QStringLiteral("正在刷新..."));
    QVERIFY(list(0)->refreshHeader()->isRefreshing());
    // The city list is not loaded until its tab is chosen.
    QVERIFY(!list(1)->isViewLoaded());
    w->server().release(kPage);
    QTRY_COMPARE(list(0)->newsArray().size(), 5);
    w->settle(1000);
    QVERIFY(!list(0)->refreshHeader()->isRefreshing());
    QVERIFY(ProgressOverlay::overlaysOn(list(0)->view()).isEmpty());
    QVERIFY(!list(0)->emptyLabel()->isVisible());

    // cellForRow takes section then row.
    auto *cell = qobject_cast<NewsCell *>(list(0)->tableView()->cellForRow({0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->storeName()->text(),
             QStringLiteral("澜禾省公安厅召开全省冬季道路交通安全工作会议"));
    QCOMPARE(cell->address()->text(), QStringLiteral("单位：澜禾省公安厅"));
    QCOMPARE(cell->apart()->text(), QStringLiteral("时间：2026-12-12 17:30"));
    // The picture the service serves replaces the placeholder.
    QTRY_COMPARE(cell->imageview()->image().deviceIndependentSize(), QSizeF(320, 180));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-centre-province"));
}

void TestNewsLists::pagesToTheEndAndRefreshesFromTheFirstPage()
{
    NewslistViewController *l = openOnFirstPage();
    // After the first page, page() already names the next page to ask for.
    QCOMPARE(l->page(), 2);
    TableView *table = l->tableView();

    // The next pages, one pull each: 5 + 5 + 2 items, then pages past the last.
    const QList<int> rows{10, 12, 12, 12};
    for (int expected : rows) {
        w->settle(1000);
        w->pullUp(table);
        QVERIFY(l->refreshFooter()->isRefreshing());
        QCOMPARE(NewsWorld::overlayText(l->view()), QStringLiteral("正在刷新..."));
        QTRY_VERIFY(!l->refreshFooter()->isRefreshing());
        QCOMPARE(l->newsArray().size(), expected);
    }
    // A page without items leaves the rows and still moves the count on.
    QCOMPARE(sentPages(*w->env), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(w->env->lastSent(kPage).info.value("city").toString(), QStringLiteral("澜禾"));
    QCOMPARE(l->page(), 6);
    QCOMPARE(l->refreshFooter()->state(), RefreshFooter::State::Idle);
    QVERIFY(!l->emptyLabel()->isVisible());
    // Index 10 is the 11th row, the first item of page 3.
    QCOMPARE(newsTitles(l->newsArray()).at(10), QStringLiteral("省公安厅发布冬季消防安全提示"));
    // Each further page was kept under its own key; the tab's entry is still the first page.
    CacheDatabase cache;
    const auto more = cache.readLatest(QStringLiteral("app/mediaNews_sendNews_Page"));
    QVERIFY(more);
    QCOMPARE(more->value("resultData").toArray().size(), 0);
    QCOMPARE(
        cache.readLatest(QStringLiteral("NewsCenter_ST"))->value("resultData").toArray().size(), 5);

    // A refresh shows the first page again and starts the count again.
    w->settle(1000);
    w->pullDown(table);
    QVERIFY(l->refreshHeader()->isRefreshing());
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QCOMPARE(l->newsArray().size(), 5);
    // A refresh sets page() back to 2, so the next pull asks for page 2 again, as the sent log
    // then shows.
    QCOMPARE(l->page(), 2);
    QCOMPARE(l->refreshFooter()->state(), RefreshFooter::State::Idle);
    w->settle(1000);
    w->pullUp(table);
    QTRY_COMPARE(l->newsArray().size(), 10);
    QCOMPARE(sentPages(*w->env), (QStringList{"1", "2", "3", "4", "5", "1", "2"}));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-centre-paged"));
}

void TestNewsLists::refreshDropsALoadMoreStillOnItsWay()
{
    NewslistViewController *l = openOnFirstPage();
    w->settle(1000);
    w->pullUp(l->tableView());
    QTRY_COMPARE(l->newsArray().size(), 10);
    // Two pages are in, so page 3 is next.
    QCOMPARE(l->page(), 3);

    // Page 3 is on its way when the user refreshes; its reply comes first.
    w->server().hold(kPage);
    w->settle(1000);
    w->pullUp(l->tableView());
    QCOMPARE(w->env->lastSent(kPage).info.value("page").toString(), QStringLiteral("3"));
    w->pullDown(l->tableView());
    QCOMPARE(w->env->lastSent(kPage).info.value("page").toString(), QStringLiteral("1"));
    // The refresh stops the footer that the load-more started.
    QCOMPARE(l->refreshFooter()->state(), RefreshFooter::State::Idle);
    // While the refresh is on its way a load-more sends nothing.
    l->refreshFooter()->beginRefreshing();
    QVERIFY(!l->refreshFooter()->isRefreshing());
    QCOMPARE(w->env->sentCount(kPage), 4);
    // Both held requests reach the server before release, page 3 ahead of the refresh.
    QTRY_COMPARE(w->server().heldCount(kPage), 2);
    w->server().release(kPage);
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QVERIFY(w->replies());
    // The old page never lands after the new first page.
    QCOMPARE(l->newsArray().size(), 5);
    QCOMPARE(l->page(), 2);
    w->settle(1000);
    w->pullUp(l->tableView());
    QTRY_COMPARE(l->newsArray().size(), 10);
    // The pull after asks for page 2, so the count restarted from the refresh.
    QCOMPARE(sentPages(*w->env), (QStringList{"1", "2", "3", "1", "2"}));
}

void TestNewsLists::offlineStartShowsTheCachedList()
{
    // Seeds the provincial tab's cache entry with two items before the centre opens.
    QVERIFY(
        CacheDatabase().writeCache(CacheEntries::provinceNews, envelope(items(2, "缓存"))).ok());
    // With the network off, opening shows the cache and a toast and sends nothing.
    w->session()->setNetWorking(false);
    openCentre();
    NewslistViewController *l = list(0);
    QCOMPARE(newsTitles(l->newsArray()), (QStringList{"缓存1", "缓存2"}));
    QCOMPARE(l->tableView()->numberOfRows(0), 2);
    QCOMPARE(w->toastLog(), QStringList{"网络不可用，请检查网络连接。"});
    QCOMPARE(w->env->sentCount(kPage), 0);
    // The control does not spin on with nothing on its way.
    QVERIFY(!l->refreshHeader()->isRefreshing());
    QVERIFY(!l->emptyLabel()->isVisible());
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-centre-offline"));

    // A load-more without a network: the same toast, nothing sent, the rows stay.
    w->clearToasts();
    l->refreshFooter()->beginRefreshing();
    QCOMPARE(w->toastLog(), QStringList{"网络不可用，请检查网络连接。"});
    QVERIFY(!l->refreshFooter()->isRefreshing());
    QCOMPARE(w->env->sentCount(kPage), 0);
    QCOMPARE(l->newsArray().size(), 2);

    // With the network back, the cached rows show before the overlay of the live refresh.
    w->session()->setNetWorking(true);
    // Holding the live refresh shows the two cached rows are already in place while its overlay is
    // up.
    w->server().hold(kPage);
    // Pops the old centre without animation before a new one is opened.
    w->nav->popViewController(false);
    w->settle(0);
    openCentre();
    l = list(0);
    QCOMPARE(l->newsArray().size(), 2);
    QCOMPARE(NewsWorld::overlayText(l->view()), QStringLiteral("正在刷新..."));
    w->server().release(kPage);
    QTRY_COMPARE(l->newsArray().size(), 5);
}

void TestNewsLists::failedRefreshFallsBackToTheCache()
{
    // Paged to the end: 12 rows, the next load-more would ask for page 5.
    NewslistViewController *l = openOnFirstPage();
    // Three pulls ask for pages 2, 3 and 4, leaving 12 rows and page() at 5.
    for (int pull = 0; pull < 3; ++pull) {
        w->settle(1000);
        w->pullUp(l->tableView());
        QTRY_VERIFY(!l->refreshFooter()->isRefreshing());
    }
    QCOMPARE(l->newsArray().size(), 12);
    QCOMPARE(l->page(), 5);

    // From here each page call answers with status 500 until the overrides change.
    w->server().failWithStatus(kPage, 500);
    w->settle(1000);
    w->pullDown(l->tableView());
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QCOMPARE(w->toastLog(), QStringList{"服务器异常，请稍后再试。"});
    // The first page of the last good refresh, and the pages after it can come again.
    QCOMPARE(l->newsArray().size(), 5);
    QCOMPARE(l->page(), 2);

    // A failed load-more leaves the rows and the count alone.
    w->clearToasts();
    w->pullUp(l->tableView());
    QTRY_VERIFY(!l->refreshFooter()->isRefreshing());
    QCOMPARE(w->toastLog(), QStringList{"服务器异常，请稍后再试。"});
    QCOMPARE(l->newsArray().size(), 5);
    QCOMPARE(l->page(), 2);

    // A refused load-more says so in its own words.
    w->clearToasts();
    // The refusal carries errCode "3" and a message, yet the load-more shows its own fixed text
    // rather than the service message.
    w->server().refuse(kPage, QStringLiteral("3"), QStringLiteral("系统维护"));
    w->pullUp(l->tableView());
    QTRY_VERIFY(!l->refreshFooter()->isRefreshing());
    QCOMPARE(w->toastLog(), QStringList{"获取新闻失败，请稍后重试"});
    QCOMPARE(l->page(), 2);
    // The failed refresh sent page 1, and both failed load-mores sent page 2 because page() did
    // not move.
    QCOMPARE(sentPages(*w->env), (QStringList{"1", "2", "3", "4", "1", "2", "2"}));
}

// errCode read as an integer: its leading digits; no code, or none that is numeric, is 0.
void TestNewsLists::successWhenErrCodeReadsZero_data()
{
    // Each row builds a reply with one item titled "新" and either no errCode or the raw JSON
    // given, so code "2" yields "errCode": 2 and code "\"2\"" yields "errCode": "2".
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("success");
    const auto row = [](const char *name, const char *code, bool success) {
        const QByteArray reply = QByteArray(R"({"msg": "消息", "resultData": [{"title": "新"}])")
                                 + (code ? QByteArray(R"(, "errCode": )") + code : QByteArray())
                                 + "}";
        QTest::newRow(name) << reply << success;
    };
    row("text 0", R"("0")", true);
    row("number 0", "0", true);
    row("missing", nullptr, true);
    row("null", "null", true);
    row("00", R"("00")", true);
    row("blank before 0", R"(" 0")", true);
    // "ok" has no leading digits, so it reads as 0 and counts as success.
    row("not a number", R"("ok")", true);
    row("1", R"("1")", false);
    row("2", R"("2")", false);
    row("number 2", "2", false);
    row("-1", R"("-1")", false);
    // "2x" reads as 2 from its leading digit, so the call fails.
    row("2 then text", R"("2x")", false);
}

void TestNewsLists::successWhenErrCodeReadsZero()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, success);
    // Two cached items first: a failure leaves the cached first title "旧1" in place, a success
    // replaces it with "新".
    QVERIFY(CacheDatabase().writeCache(CacheEntries::provinceNews, envelope(items(2, "旧"))).ok());
    w->server().replyWith(kPage, QJsonDocument::fromJson(reply).object());
    openCentre();
    NewslistViewController *l = list(0);
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    const QString kept = success ? QStringLiteral("新") : QStringLiteral("旧1");
    QCOMPARE(newsTitles(l->newsArray()).value(0), kept);
    QCOMPARE(w->toastLog(), success ? QStringList() : QStringList{"获取失败"});
    const auto cached = CacheDatabase().readLatest(CacheEntries::provinceNews.key);
    // Only a success rewrites the tab's cache: 1 item after it, the 2 seeded items after a
    // failure.
    QCOMPARE(cached->value("resultData").toArray().size(), success ? 1 : 2);
}

void TestNewsLists::badItemsAndABadCacheEntry()
{
    // The four entries that are not objects are dropped; the object with wrongly typed fields, the
    // empty object and the last object stay, giving 3 rows.
    w->server().replyWith(kPage, jsonObject(R"({"errCode": "0", "resultData": [
        "text", 7, null, [],
        {"title": 2026, "city": {"x": 1}, "url": null, "uploadtime": true},
        {},
        {"title": "<b>不是标记</b>", "url": "file:///etc/hostname", "city": "禾阳市公安局"}]})"));
    openCentre();
    NewslistViewController *l = list(0);
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QCOMPARE(l->newsArray().size(), 3);
    auto *cell = qobject_cast<NewsCell *>(l->tableView()->cellForRow({0, 0}));
    // A numeric title shows as its digits, a city given as an object shows nothing after the
    // label, and an uploadtime of true shows as 1.
    QCOMPARE(cell->storeName()->text(), QStringLiteral("2026"));
    QCOMPARE(cell->address()->text(), QStringLiteral("单位："));
    QCOMPARE(cell->apart()->text(), QStringLiteral("时间：1"));
    cell = qobject_cast<NewsCell *>(l->tableView()->cellForRow({0, 2}));
    QCOMPARE(cell->storeName()->text(), QStringLiteral("<b>不是标记</b>"));
    // Plain text format keeps the markup in the title as literal characters.
    QCOMPARE(cell->storeName()->textFormat(), Qt::PlainText);
    // Only web pictures are fetched.
    for (const SentRequest &r : w->env->sent())
        QVERIFY2(r.url.scheme().startsWith(QLatin1String("http")), qPrintable(r.url.toString()));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-list-bad-items"));

    // resultData that is not a list: no rows.
    w->server().replyWith(kPage, jsonObject(R"({"errCode": "0", "resultData": {"title": "x"}})"));
    w->settle(1000);
    w->pullDown(l->tableView());
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QVERIFY(l->newsArray().isEmpty());
    QVERIFY(l->emptyLabel()->isVisible());

    // A cached entry that is not JSON: an empty list, no crash.
    w->nav->popViewController(false);
    w->settle(0);
    {
        // Overwrites the tab's cache content directly in the cache table with text that is not
        // JSON.
        Database db;
        QVERIFY(db.open(CacheDatabase::defaultPath(), Database::ReadWriteCreate).ok());
        QVERIFY(db.exec(QStringLiteral("UPDATE CACHEDATA SET Content = ? WHERE API_Str = ?"),
                        {QStringLiteral("{not json"), QStringLiteral("NewsCenter_ST")})
                    .ok());
    }
    // Offline, the open can only read that broken entry.
    w->session()->setNetWorking(false);
    openCentre();
    QVERIFY(list(0)->newsArray().isEmpty());
    // No reply said the list is empty.
    QVERIFY(!list(0)->emptyLabel()->isVisible());
}

void TestNewsLists::emptyStateLabelComesAndGoes()
{
    // Every page call answers with an empty list until the overrides are cleared.
    w->server().replyWith(kPage, envelope(QJsonArray()));
    openCentre();
    NewslistViewController *l = list(0);
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QVERIFY(l->newsArray().isEmpty());
    QLabel *label = l->emptyLabel();
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("抱歉，暂时没有新闻数据。"));
    // The label is 320 by 30 and centred on the list's view.
    QCOMPARE(label->size(), QSize(320, 30));
    QCOMPARE(label->geometry().center(), l->view()->rect().center());
    // Nothing to load more under nothing: no footer, and a pull up sends nothing.
    QVERIFY(!l->refreshFooter()->isVisible());
    w->settle(1000);
    // Counts the sends before the pull so the check after can show none were added.
    const int sent = w->env->sentCount(kPage);
    w->pullUp(l->tableView());
    w->settle(1000);
    QVERIFY(!l->refreshFooter()->isRefreshing());
    QCOMPARE(w->env->sentCount(kPage), sent);
    // The empty reply is the tab's cache entry now.
    QCOMPARE(CacheDatabase().readLatest(CacheEntries::provinceNews.key)->value("resultData"),
             QJsonValue(QJsonArray()));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-list-empty"));

    // Back to the server's default pages, five items on the first.
    w->server().clearOverrides();
    w->settle(1000);
    w->pullDown(l->tableView());
    QTRY_COMPARE(l->newsArray().size(), 5);
    QVERIFY(!label->isVisible());
    QVERIFY(l->refreshFooter()->isVisible());

    w->server().replyWith(kPage, envelope(QJsonArray()));
    w->settle(1000);
    w->pullDown(l->tableView());
    QTRY_VERIFY(l->newsArray().isEmpty());
    QVERIFY(label->isVisible());
    QVERIFY(!l->refreshFooter()->isVisible());
    // After showing, hiding and showing again, the view still has one child named emptyLabel.
    const auto labels = l->view()->findChildren<QLabel *>(QStringLiteral("emptyLabel"));
    QCOMPARE(labels.size(), 1);

    // Opened again without a network: the cached empty page, and no reply to say so.
    w->nav->popViewController(false);
    w->settle(0);
    w->session()->setNetWorking(false);
    openCentre();
    QVERIFY(list(0)->newsArray().isEmpty());
    QVERIFY(!list(0)->emptyLabel()->isVisible());
}

// A call that fails says nothing about the news: its own text, the list as the cache left it,
// and never the empty-list text, also for a reply too large to take.
void TestNewsLists::failedCallsNeverSayThereAreNoNews_data()
{
    // fault picks how the page call fails: 0 an over-large body, 1 status 500, 2 a refusal with
    // errCode "9"; toast is the message a failed refresh shows.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("toast");
    QTest::newRow("over the size cap") << 0 << "服务器异常，请稍后再试。";
    QTest::newRow("status 500") << 1 << "服务器异常，请稍后再试。";
    QTest::newRow("refused") << 2 << "获取失败";
}

void TestNewsLists::failedCallsNeverSayThereAreNoNews()
{
    QFETCH(int, fault);
    QFETCH(QString, toast);
    const auto applyFault = [this, fault] {
        if (fault == 0)
            w->server().replyOversize(kPage, ServiceClient::sharedOptions().maxBodyBytes + 1024);
        else if (fault == 1)
            w->server().failWithStatus(kPage, 500);
        else
            w->server().refuse(kPage, QStringLiteral("9"), QStringLiteral("系统维护"));
    };
    // Nothing cached yet: the first refresh fails.
    applyFault();
    openCentre();
    NewslistViewController *l = list(0);
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QVERIFY(l->newsArray().isEmpty());
    QCOMPARE(w->toastLog(), QStringList{toast});
    QVERIFY(!l->emptyLabel()->isVisible());
    w->settle(1000);
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("news-list-failed-%1").arg(fault));

    // A load-more on the empty list fails the same way.
    w->clearToasts();
    // A load-more on the empty list: a refusal shows the load-more's own text, the other faults
    // the same toast as the refresh.
    l->refreshFooter()->beginRefreshing();
    QTRY_VERIFY(!l->refreshFooter()->isRefreshing());
    QCOMPARE(w->toastLog(),
             QStringList{fault == 2 ? QStringLiteral("获取新闻失败，请稍后重试") : toast});
    QVERIFY(!l->emptyLabel()->isVisible());
    // page() stays at 2 through the failures.
    QCOMPARE(l->page(), 2);

    // After a good refresh the rows stay through a failed one, with no empty-list text.
    w->server().clearOverrides();
    w->clearToasts();
    w->pullDown(l->tableView());
    QTRY_COMPARE(l->newsArray().size(), 5);
    // The fault is set again after a good refresh, so the next refresh fails with five rows
    // cached.
    applyFault();
    w->settle(1000);
    w->pullDown(l->tableView());
    QTRY_VERIFY(!l->refreshHeader()->isRefreshing());
    QCOMPARE(w->toastLog(), QStringList{toast});
    QCOMPARE(l->newsArray().size(), 5);
    QVERIFY(!l->emptyLabel()->isVisible());
}

void TestNewsLists::cityListAsksForTheCurrentCity()
{
    // switchcity starts out different from city; opening the centre sets it to the current city.
    w->session()->setSwitchcity(QStringLiteral("澜州"));
    w->session()->setCity(QStringLiteral("禾阳"));
    openCentre();
    QCOMPARE(w->session()->switchcity(), QStringLiteral("禾阳"));
    QTRY_COMPARE(list(0)->newsArray().size(), 5);
    // Only the provincial list has asked so far.
    QCOMPARE(w->env->sentCount(kPage), 1);

    // Choosing the second tab loads the city list, which asks for the current city and page 1.
    QTest::mouseClick(m_centre->tabButton(1), Qt::LeftButton);
    w->settle(0);
    NewslistViewController *l = list(1);
    QVERIFY(l->isViewLoaded());
    QCOMPARE(w->env->lastSent(kPage).info, jsonObject(R"({"city": "禾阳", "page": "1"})"));
    // The server has 3 city items, all on one page.
    QTRY_COMPARE(l->newsArray().size(), 3);
    auto *cell = qobject_cast<NewsCell *>(l->tableView()->cellForRow({0, 0}));
    QCOMPARE(cell->address()->text(), QStringLiteral("单位：禾阳市公安局"));
    QVERIFY(CacheDatabase().readLatest(CacheEntries::cityNews.key));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-centre-city"));

    // Every page of the city list names the same city; it has one page only.
    w->settle(1000);
    w->pullUp(l->tableView());
    QTRY_VERIFY(!l->refreshFooter()->isRefreshing());
    // Page 2 names the same city and adds no rows.
    QCOMPARE(w->env->lastSent(kPage).info, jsonObject(R"({"city": "禾阳", "page": "2"})"));
    QCOMPARE(l->newsArray().size(), 3);
    // Turning back does not load the first list again.
    QTest::mouseClick(m_centre->tabButton(0), Qt::LeftButton);
    w->settle(0);
    // Three sends: provincial page 1, city pages 1 and 2; going back to the first tab adds none.
    QCOMPARE(w->env->sentCount(kPage), 3);
}

void TestNewsLists::rowOpensTheNewsPage()
{
    NewslistViewController *l = openOnFirstPage();
    // Tapping the second row pushes a details page titled with that item's title.
    l->tableView()->tapRow({0, 1});
    w->settle(1000);
    auto *page = qobject_cast<NewsDetailsViewController *>(w->nav->topViewController());
    QVERIFY(page);
    QCOMPARE(page->title(), QStringLiteral("全省公安机关十项便民利民措施正式实施"));
    QTRY_VERIFY(page->webView()->toPlainText().contains(QStringLiteral("十项便民利民措施")));
    // The tapped row does not stay selected.
    QVERIFY(!l->tableView()->indexPathForSelectedRow().isValid());
}

void TestNewsLists::leavingBeforeTheReplyChangesNothing()
{
    w->server().hold(kPage);
    openCentre();
    // QPointer becomes null when the list is deleted, which the check after the pop relies on.
    QPointer<NewslistViewController> l = list(0);
    QCOMPARE(w->env->sentCount(kPage), 1);
    w->nav->popViewController(false);
    w->settle(1000);
    QVERIFY(!l);
    // The reply released after the list is gone writes no cache entry and shows no toast.
    w->server().release(kPage);
    QVERIFY(w->replies());
    QVERIFY(!CacheDatabase().readLatest(CacheEntries::provinceNews.key));
    QVERIFY(w->toastLog().isEmpty());
}

ZOR_TEST_MAIN(TestNewsLists)
#include "tst_newslists.moc"
