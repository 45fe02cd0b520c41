/*
 * Tests the camera snapshot screen against the scripted test server. Each test builds a fresh
 * MapsWorld and presents a PlayerViewController in its own NavigationController over the root. It
 * then checks the snapshot-address query, the image view, the toasts and the analytics page log.
 * Server behaviour (a reply, a failure status or a held call) is set up before presenting, because
 * presenting sends the query. The picture checks compare against the bundled placeholder image
 * named "def".
 */
#include "mapstesting.h"
#include "testmain.h"

#include "maps/playerviewcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QJsonObject>

namespace {

// Builds the service's success body for the snapshot-address call: errCode "0", an empty msg and
// the picture address under sxtjtUrl.
QJsonObject addressReply(const QString &url)
{
    return {{QStringLiteral("errCode"), QStringLiteral("0")},
            {QStringLiteral("msg"), QString()},
            {QStringLiteral("sxtjtUrl"), url}};
}
// Both images are converted to one premultiplied ARGB format before comparing, so a pixmap held in
// another internal format still matches the placeholder. A null image never counts as the
// placeholder.
bool showsPlaceholder(const ImageView *view)
{
    const auto format = QImage::Format_ARGB32_Premultiplied;
    return !view->image().isNull()
           && view->image().toImage().convertToFormat(format)
                  == ImageUtil::imageNamed(QStringLiteral("def")).convertToFormat(format);
}
} // namespace

// The camera snapshot screen, presented as the traffic map presents it.
class TestPlayerView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh world per test keeps server scripts, sent-request logs and toasts from leaking
    // between tests.
    void init() { m_world = std::make_unique<MapsWorld>(); }
    void cleanup() { m_world.reset(); }
    void showsTheCamerasPicture();
    void unusablePicture_data();
    void unusablePicture();
    void refusedAndFailedQueries();
    void cancelWhileLoading();

private:
    PlayerViewController *present(const QString &title, const QString &code);

    std::unique_ptr<MapsWorld> m_world;
};

// Title and camera code are set before presenting, because the query goes out when the screen
// appears. settle(0) finishes the presentation animation, so the controller is on screen when this
// returns.
PlayerViewController *TestPlayerView::present(const QString &title, const QString &code)
{
    auto *player = new PlayerViewController;
    player->setTit(title);
    player->setEyeID(code);
    m_world->nav->present(new NavigationController(player), true);
    m_world->settle(0);
    return player;
}

void TestPlayerView::showsTheCamerasPicture()
{
    PlayerViewController *player
        = present(QStringLiteral("长澜路与滨江大道交叉口"), QStringLiteral("SXT990101"));
    QCOMPARE(player->title(), QStringLiteral("长澜路与滨江大道交叉口"));
    QCOMPARE(player->navigationItem()->leftBarButtonItem()->title(), QStringLiteral("取消"));
    const SentRequest sent = m_world->env->lastSent(kSnapshotCall);
    // The query carries only the camera code, under the key sxtbm.
    QCOMPARE(sent.info, QJsonObject({{QStringLiteral("sxtbm"), QStringLiteral("SXT990101")}}));
    QVERIFY(m_world->replies());
    ImageView *image = player->imageView();
    // The picture is fetched as a separate request after the address reply, so the test polls
    // until the image is set and that fetch has been answered.
    QTRY_VERIFY(!image->image().isNull() && m_world->env->waitForReplies());
    QCOMPARE(image->size(), QSize(200, 200));
    QCOMPARE(image->geometry().center(), player->view()->rect().center());
    QVERIFY(image->imageUrl().toString().endsWith(QStringLiteral("/maps/snapshots/SXT990101.png")));
    QCOMPARE(m_world->analytics->pagesBegun(), QStringList{QStringLiteral("PlayerView")});
}

void TestPlayerView::unusablePicture_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("loads");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "snapshots/1.png" << false;
    // These two rows are http addresses on the test server, so they are fetched but give no usable
    // picture: a text file and a missing file.
    QTest::newRow("not an image") << "{server}/zor/files/note.txt" << true;
    QTest::newRow("missing") << "{server}/maps/snapshots/NOPE.png" << true;
}

// The placeholder stays; only http(s) addresses are fetched.
void TestPlayerView::unusablePicture()
{
    QFETCH(QString, address);
    QFETCH(bool, loads);
    m_world->server().addFile(QStringLiteral("note.txt"), "not a picture", "text/plain");
    // The {server} placeholder in a row becomes the test server's base URL, so the row can point
    // at a real server file.
    address.replace(QStringLiteral("{server}"), m_world->server().baseUrl().toString());
    m_world->server().replyWith(kSnapshotCall, addressReply(address));
    PlayerViewController *player = present(QStringLiteral("某路口"), QStringLiteral("SXT990101"));
    QVERIFY(m_world->replies());
    // Pumped a second time so that, where a fetch follows the address reply, it has also been
    // answered before the checks.
    QVERIFY(m_world->replies());
    QVERIFY(showsPlaceholder(player->imageView()));
    QCOMPARE(player->imageView()->imageUrl().isValid(), loads);
    int fetched = 0;
    for (const SentRequest &r : m_world->env->sent())
        fetched += r.call.isEmpty() && r.url.toString() == address ? 1 : 0;
    QCOMPARE(fetched, loads ? 1 : 0);
}

// Three failures in order, each dismissed with cancelBtn and settle(1000) so the next presentation
// starts from the root. An unknown camera leaves the image null, a 500 status leaves the
// placeholder, and no network sends nothing.
void TestPlayerView::refusedAndFailedQueries()
{
    // An unknown camera: the service's message, no picture.
    PlayerViewController *player = present(QString(), QStringLiteral("SXT000000"));
    QCOMPARE(player->title(), QString());
    QVERIFY(m_world->replies());
    QCOMPARE(m_world->takeToastLog(), QStringList{QStringLiteral("未找到该摄像头")});
    QVERIFY(player->imageView()->image().isNull());
    player->cancelBtn();
    m_world->settle(1000);

    m_world->server().failWithStatus(kSnapshotCall, 500);
    player = present(QStringLiteral("某路口"), QStringLiteral("SXT990101"));
    QVERIFY(m_world->replies());
    QCOMPARE(m_world->takeToastLog(), QStringList{QStringLiteral("服务器异常，请稍后再试。")});
    QVERIFY(showsPlaceholder(player->imageView()));
    player->cancelBtn();
    m_world->settle(1000);

    ShareModel::shareInstance()->setNetWorking(false);
    player = present(QStringLiteral("某路口"), QStringLiteral("SXT990101"));
    QCOMPARE(m_world->takeToastLog(), QStringList{QStringLiteral("网络不可用，请检查网络连接。")});
    // The count stays at 2 from the first two cases, which shows that no query is sent while
    // networking is off.
    QCOMPARE(m_world->env->sentCount(kSnapshotCall), 2);
    QVERIFY(player->imageView()->image().isNull());
    // ShareModel is a shared instance that outlives the world, so networking must be switched back
    // on for later tests.
    ShareModel::shareInstance()->setNetWorking(true);
}

void TestPlayerView::cancelWhileLoading()
{
    // The server keeps the query unanswered until release, so the cancel below happens mid-load.
    m_world->server().hold(kSnapshotCall);
    QPointer<PlayerViewController> player
        = present(QStringLiteral("某路口"), QStringLiteral("SXT990101"));
    QTRY_COMPARE(m_world->server().heldCount(kSnapshotCall), 1);
    player->cancelBtn();
    m_world->settle(1000);
    // The QPointer goes null once the cancelled controller is destroyed.
    QTRY_VERIFY(!player);
    QCOMPARE(Application::shared().topViewController(), m_world->nav);
    m_world->takeToastLog();
    m_world->server().release(kSnapshotCall);
    QVERIFY(m_world->replies());
    // The late reply, arriving after the screen is gone, must raise no toast.
    QVERIFY(m_world->takeToastLog().isEmpty());
}

ZOR_TEST_MAIN(TestPlayerView)
#include "tst_playerview.moc"
