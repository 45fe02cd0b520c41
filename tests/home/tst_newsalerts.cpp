/*
 * Qt tests for the police-alert centre and its three lists. Each test gets a new NewsWorld from
 * init, and cleanup destroys it, so server overrides, held replies, session settings and counts
 * never carry from one test to the next. openCentre pushes the centre controller and keeps it in
 * m_centre, which the tests then use to switch tabs, pull to refresh and tap rows. The tests check
 * which records each list keeps, what is sent for kAnnounce, and the toasts, log lines and screens
 * that follow.
 */
#include "logcapture.h"
#include "newstesting.h"
#include "testmain.h"

#include "core/serviceclient.h"
#include "home/jingqingviewcontroller.h"
#include "home/jqcentercell.h"
#include "home/newsdetailsviewcontroller.h"
#include "home/policepromptviewcontroller.h"
#include "platform/ui/refreshcontrol.h"

#include <QPushButton>

namespace {
// Name of the call whose replies the tests hold, release, override and count.
const QString kAnnounce = QStringLiteral("jingqing_selectAnnounce");

} // namespace

class TestNewsAlerts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void kindOfEachTab_data();
    void kindOfEachTab();
    void eachTabShowsItsKind();
    void outcomesThatKeepTheRows_data();
    void outcomesThatKeepTheRows();
    void emptyKindShowsAnEmptyList();
    void rowOpensTheNewsPage();

private:
    JingqingViewController *openCentre();
    // Fake app world, rebuilt for every test.
    std::unique_ptr<NewsWorld> w;
    // Set only by openCentre, so it is null in a test that has not called it.
    JingqingViewController *m_centre = nullptr;
};

void TestNewsAlerts::init()
{
    w = std::make_unique<NewsWorld>();
}

void TestNewsAlerts::cleanup()
{
    w.reset();
}

JingqingViewController *TestNewsAlerts::openCentre()
{
    // The pushed centre is stored as well as returned, so tests can ignore the return value.
    m_centre = w->push(w->create<JingqingViewController>(QStringLiteral("JingqingViewController")));
    return m_centre;
}

void TestNewsAlerts::kindOfEachTab_data()
{
    // Raw JSON text that is spliced in as the record's type value.
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("list"); // the list that keeps it; empty: none
    QTest::newRow("1") << QByteArray(R"("1")") << "警情通告";
    QTest::newRow("2") << QByteArray(R"("2")") << "警方提示";
    QTest::newRow("3") << QByteArray(R"("3")") << "请民协助";
    // A number 2 counts the same as the string "2", but " 2" with a space, arrays and null are
    // kept by no list.
    QTest::newRow("number 2") << QByteArray("2") << "警方提示";
    QTest::newRow("4") << QByteArray(R"("4")") << "";
    QTest::newRow("0") << QByteArray(R"("0")") << "";
    QTest::newRow("blank") << QByteArray(R"("")") << "";
    QTest::newRow("padded") << QByteArray(R"(" 2")") << "";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("list") << QByteArray(R"(["2"])") << "";
}

void TestNewsAlerts::kindOfEachTab()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, list);
    const QJsonObject reply
        = QJsonDocument::fromJson(R"({"errCode": "0", "resultData": [{"title": "警情", "type": )"
                                  + type + "}]}")
              .object();
    // A type that broke the JSON would give an empty object, so the test fails here instead of
    // wrongly expecting zero records.
    QVERIFY(!reply.isEmpty());
    // 警方通告 is a centre tab title but is never a kept list in the data, so it must keep nothing for
    // every type.
    for (const QString &title : {QStringLiteral("警方提示"),
                                 QStringLiteral("警情通告"),
                                 QStringLiteral("请民协助"),
                                 QStringLiteral("警方通告")}) {
        const int kept = int(PolicePromptViewController::keptRecords(reply, title).size());
        QCOMPARE(kept, title == list ? 1 : 0);
    }
}

void TestNewsAlerts::eachTabShowsItsKind()
{
    // Set before opening so the first request already carries dept 禾阳.
    w->session()->setCity(QStringLiteral("禾阳"));
    // Holding the reply keeps the first list in its loading state, so its overlay text can be
    // checked.
    w->server().hold(kAnnounce);
    openCentre();
    QCOMPARE(m_centre->title(), QStringLiteral("警情中心"));
    QCOMPARE(w->analytics->events(), (QStringList{"police_trend", "jingqing_zhongxin"}));
    QVERIFY(w->analytics->pagesBegun().contains("JingqingView"));
    QCOMPARE(m_centre->titles(), (QStringList{"警方提示", "警方通告", "请民协助"}));

    struct Tab
    {
        QString title;
        QStringList rows;
    };
    const QList<Tab> tabs{
        {"警方提示",
         {"警方提示：年末谨防各类诈骗", "警方提示：外出请锁好门窗", "警方提示：冬季驾车注意防滑"}},
        {"警情通告", {"关于禾阳市部分道路临时交通管制的通告", "关于依法严厉打击非法营运的通告"}},
        {"请民协助", {"请民协助：寻找走失老人", "请民协助：征集交通肇事逃逸案线索"}},
    };
    for (int i = 0; i < tabs.size(); ++i) {
        if (i > 0) {
            // Armed before the click, because the new tab sends its request as soon as it is
            // shown.
            w->server().hold(kAnnounce);
            QTest::mouseClick(m_centre->tabButton(i), Qt::LeftButton);
            w->settle(0);
        }
        PolicePromptViewController *list = m_centre->Views().at(i);
        QCOMPARE(list->title(), tabs.at(i).title);
        // Each list asks for the session's city when its tab is first shown.
        QCOMPARE(w->env->sentCount(kAnnounce), i + 1);
        QCOMPARE(w->env->lastSent(kAnnounce).info, jsonObject(R"({"dept": "禾阳"})"));
        QCOMPARE(NewsWorld::overlayText(list->view()), QStringLiteral("正在刷新..."));
        // Waits until the request is parked before releasing it, so the release is not lost.
        QTRY_COMPARE(w->server().heldCount(kAnnounce), 1);
        w->server().release(kAnnounce);
        QTRY_COMPARE(newsTitles(list->newsArray()), tabs.at(i).rows);
        QVERIFY(!list->refreshHeader()->isRefreshing());
        w->settle(1000);
        saveScreenshot(Application::shared().window(), QStringLiteral("police-alerts-%1").arg(i));
    }
    QTest::mouseClick(m_centre->tabButton(0), Qt::LeftButton);
    w->settle(0);
    auto *cell
        = qobject_cast<JQcenterCell *>(m_centre->Views().at(0)->tableView()->cellForRow({0, 0}));
    QVERIFY(cell);
    QCOMPARE(cell->status()->text(), QStringLiteral("2026-12-12 08:00[禾阳市公安局]"));
    QCOMPARE(cell->Num()->text(), QStringLiteral("警方提示：年末谨防各类诈骗"));
    // Turning back sends nothing more.
    QCOMPARE(w->env->sentCount(kAnnounce), 3);
}

void TestNewsAlerts::outcomesThatKeepTheRows_data()
{
    QTest::addColumn<int>("outcome");
    // An empty string means no toast is expected.
    QTest::addColumn<QString>("toast");
    QTest::newRow("errCode 2") << 0 << "获取失败";
    QTest::newRow("errCode 1: nothing") << 1 << "";
    QTest::newRow("status 500") << 2 << "服务器异常，请稍后再试。";
    QTest::newRow("not JSON") << 3 << "服务器异常，请稍后再试。";
    QTest::newRow("no network") << 4 << "网络不可用，请检查网络连接。";
    QTest::newRow("over the size cap") << 5 << "服务器异常，请稍后再试。";
}

void TestNewsAlerts::outcomesThatKeepTheRows()
{
    QFETCH(int, outcome);
    QFETCH(QString, toast);
    openCentre();
    PolicePromptViewController *list = m_centre->Views().at(0);
    // Waits for the first load, which gives 3 rows, before the failure is set up.
    QTRY_COMPARE(list->newsArray().size(), 3);
    w->settle(3000);

    // Each case sets the next reply to fail in one way; the rows already loaded must survive.
    switch (outcome) {
    case 0:
        w->server().refuse(kAnnounce, "2", "查询失败");
        break;
    case 1:
        w->server().refuse(kAnnounce, "1", "系统维护中");
        break;
    case 2:
        w->server().failWithStatus(kAnnounce, 500);
        break;
    case 3:
        w->server().replyNotJson(kAnnounce);
        break;
    case 4:
        // With the network off, no request is sent at all, which is why case 4 expects a send
        // count of 1.
        w->session()->setNetWorking(false);
        break;
    case 5:
        // A body 1024 bytes over the client's shared cap.
        w->server().replyOversize(kAnnounce, ServiceClient::sharedOptions().maxBodyBytes + 1024);
        break;
    }
    // Created just before the pull, so only log lines from this refresh are counted.
    const LogCapture log;
    w->pullDown(list->tableView());
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    QCOMPARE(w->toastLog(), toast.isEmpty() ? QStringList() : QStringList{toast});
    QCOMPARE(list->newsArray().size(), 3);
    QCOMPARE(w->env->sentCount(kAnnounce), outcome == 4 ? 1 : 2);
    // A refusal nobody is told of leaves its call and code in the log.
    const QStringList refused
        = log.lines().filter(QStringLiteral("refused, its message not shown"));
    // Only the errCode "1" case has no toast, and it must leave exactly one log line.
    QCOMPARE(refused.size(), toast.isEmpty() ? 1 : 0);
    if (toast.isEmpty())
        QVERIFY(refused.first().contains(R"(app/jingqing_selectAnnounce errCode "1")"));
}

void TestNewsAlerts::emptyKindShowsAnEmptyList()
{
    // Types 1 and 3 plus a non-object entry, so the first tab, 警方提示, keeps nothing.
    w->server().replyWith(kAnnounce, jsonObject(R"({"errCode": "0", "resultData": [
        {"type": "1", "title": "通告"}, "not an object", {"type": "3", "title": "协助"}]})"));
    openCentre();
    PolicePromptViewController *list = m_centre->Views().at(0);
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    QVERIFY(list->newsArray().isEmpty());
    QCOMPARE(list->tableView()->numberOfRows(0), 0);
    // An empty list, and no text saying so.
    QVERIFY(!list->emptyLabel());
    // Hidden labels are allowed to contain 没有, but no visible one may.
    for (const QLabel *label : list->view()->findChildren<QLabel *>())
        QVERIFY2(!label->isVisible() || !label->text().contains(QStringLiteral("没有")),
                 qPrintable(label->text()));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("police-alerts-empty"));

    // Removes the override, so the next pull gets the default three records back.
    w->server().clearOverrides();
    w->pullDown(list->tableView());
    QTRY_COMPARE(list->newsArray().size(), 3);
}

void TestNewsAlerts::rowOpensTheNewsPage()
{
    openCentre();
    // Tab 2 is 请民协助, which has two rows by default.
    QTest::mouseClick(m_centre->tabButton(2), Qt::LeftButton);
    w->settle(0);
    PolicePromptViewController *list = m_centre->Views().at(2);
    QTRY_COMPARE(list->newsArray().size(), 2);
    list->tableView()->tapRow({0, 0});
    w->settle(1000);
    auto *page = qobject_cast<NewsDetailsViewController *>(w->nav->topViewController());
    QVERIFY(page);
    QCOMPARE(page->title(), QStringLiteral("请民协助：寻找走失老人"));
    // Waits for the page's loading overlays to clear before its text is read.
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QVERIFY(page->webView()->toPlainText().contains(QStringLiteral("澜州市汽车站")));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("police-alert-page"));
}

ZOR_TEST_MAIN(TestNewsAlerts)
#include "tst_newsalerts.moc"
