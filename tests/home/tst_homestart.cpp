#include "hometesting.h"
#include "logcapture.h"
#include "picturetesting.h"
#include "testmain.h"
#include "windowinput.h"

#include "core/db/cachedatabase.h"
#include "core/db/referencedatabase.h"
#include "core/nsconfig.h"
#include "home/newscenterviewcontroller.h"
#include "home/widgets/adscrollview.h"
#include "platform/kits/imageloader.h"
#include "platform/menuslide/menuslidecontroller.h"
#include "platform/system/scheduler.h"
#include "platform/system/securestore.h"
#include "platform/ui/controls/imageview.h"
#include "shell/appdelegate.h"
#include "shell/leftmenuviewcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

// What the home screen does at start besides its feeds: the automatic login with the stored
// login, and the offer of a newer reference database with its download.
class TestHomeStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithAStoredLogin();
    void noAutomaticLogin_data();
    void noAutomaticLogin();
    void refusedAutomaticLoginStaysLoggedOut();
    void lateReplyAfterAManualLogin();
    void automaticLoginOutlivesItsScreen_data();
    void automaticLoginOutlivesItsScreen();

    void newerDatabaseOfferedDownloadedAndUsed();
    void declinedOfferChangesNothing();
    void doubleClickOnTheOfferLeavesTheGridBeneath_data();
    void doubleClickOnTheOfferLeavesTheGridBeneath();
    void offerFollowsTheDownloadedCopy_data();
    void offerFollowsTheDownloadedCopy();
    void badDownloadKeepsTheOldDatabase_data();
    void badDownloadKeepsTheOldDatabase();
    void downloadOutlivesItsScreen_data();
    void downloadOutlivesItsScreen();

    void hiddenWorkFollowsTheFirstFrame();
    void newPicturesAreKeptOnceTheFirstFrameIsUp();
    void keptPicturesShowInTheFirstFrame_data();
    void keptPicturesShowInTheFirstFrame();
    void aTapBeforeTheFirstFrameWaitsForItsWork_data();
    void aTapBeforeTheFirstFrameWaitsForItsWork();
    void staleDownloadRemovedAtStart();

private:
    AlertView *waitForOffer();
    QString documentsCopy() const;
    // A copy downloaded earlier: the built database in the documents folder.
    bool placeDocumentsCopy() const;
    // A later launch of the whole application, as far as showing its window: nothing has been
    // painted yet.
    HomeViewController *launch();
    NavigationController *menuNav() const;
    // Opens the side menu and taps its row `row`.
    void chooseInMenu(int row);
    // The screen on top of the side menu's front.
    ViewController *frontScreen() const;

    std::unique_ptr<HomeWorld> w;
};

void TestHomeStart::init()
{
    w = std::make_unique<HomeWorld>();
}

void TestHomeStart::cleanup()
{
    w.reset();
}

QString TestHomeStart::documentsCopy() const
{
    return Environment::current().paths().documentsFile(QStringLiteral("zor.db"));
}

bool TestHomeStart::placeDocumentsCopy() const
{
    QDir().mkpath(QFileInfo(documentsCopy()).path());
    return QFile::copy(builtReferenceDb(), documentsCopy())
           && QFile::setPermissions(documentsCopy(), QFile::ReadOwner | QFile::WriteOwner);
}

void TestHomeStart::startsWithAStoredLogin()
{
    const QString digest = NSStringEx::md5(HomeWorld::Password);
    QVERIFY(StoredLogin::save(HomeWorld::Mobile, digest));
    const QString signingBefore = w->session()->passwordWithMd5();
    QVERIFY(signingBefore != digest);
    w->start();
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);
    const SentRequest sent = w->env->lastSent(QStringLiteral("user_login"));
    QCOMPARE(sent.info.value("mobile").toString(), HomeWorld::Mobile);
    QCOMPARE(sent.info.value("password").toString(), digest);
    QTRY_VERIFY(w->session()->Online());
    QCOMPARE(w->session()->muserid(), QStringLiteral("10001"));
    QCOMPARE(w->session()->username(), QStringLiteral("林晓岚"));
    // The session signs as it did before the call.
    QCOMPARE(w->session()->passwordWithMd5(), signingBefore);
    QCOMPARE(w->pushService().tags(), QSet<QString>{QStringLiteral("澜州")});
    QCOMPARE(w->pushService().alias(), QStringLiteral("10001"));
    // Nothing shown, nothing stored anew.
    QVERIFY(!w->presented());
    QCOMPARE(StoredLogin::userName(), HomeWorld::Mobile);

    // Logged in, a gated feature opens at once.
    QTest::mouseClick(w->featureButton(101), Qt::LeftButton);
    w->settle(0);
    QCOMPARE(w->top()->objectName(), QStringLiteral("CarViewController"));
    QCOMPARE(w->loginGateCalls, 0);
}

void TestHomeStart::noAutomaticLogin_data()
{
    QTest::addColumn<bool>("userName");
    QTest::addColumn<bool>("digest");
    QTest::addColumn<bool>("online");
    QTest::newRow("nothing stored") << false << false << false;
    QTest::newRow("only the user name") << true << false << false;
    QTest::newRow("only the digest") << false << true << false;
    QTest::newRow("already logged in") << true << true << true;
}

void TestHomeStart::noAutomaticLogin()
{
    QFETCH(bool, userName);
    QFETCH(bool, digest);
    QFETCH(bool, online);
    if (userName)
        w->defaults().setValue(StoredLogin::UserNameKey, HomeWorld::Mobile);
    if (digest) {
        w->env->secureStore().write(StoredLogin::Service,
                                    StoredLogin::Account,
                                    NSStringEx::md5(HomeWorld::Password).toUtf8());
    }
    if (online)
        w->logIn(QStringLiteral("10002"));
    w->start();
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 0);
}

void TestHomeStart::refusedAutomaticLoginStaysLoggedOut()
{
    QVERIFY(StoredLogin::save(HomeWorld::Mobile, NSStringEx::md5(QStringLiteral("changed"))));
    w->start();
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);
    QVERIFY(w->replies());
    QVERIFY(!w->session()->Online());
    QVERIFY(w->session()->muserid().isEmpty());
    QVERIFY(!w->presented());
    // The first gated feature asks for the login.
    QTest::mouseClick(w->featureButton(102), Qt::LeftButton);
    QCOMPARE(w->loginGateCalls, 1);
}

void TestHomeStart::lateReplyAfterAManualLogin()
{
    QVERIFY(StoredLogin::save(HomeWorld::Mobile, NSStringEx::md5(HomeWorld::Password)));
    w->server().hold(QStringLiteral("user_login"));
    w->start();
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("user_login")), 1);
    // Meanwhile the user logs in by hand as somebody else.
    const QString otherDigest = NSStringEx::md5(QStringLiteral("Hehe_2026"));
    w->logIn(QStringLiteral("10002"));
    w->session()->setPasswordWithMd5(otherDigest);
    QVERIFY(StoredLogin::save(QStringLiteral("13900000002"), otherDigest));
    w->server().release(QStringLiteral("user_login"));
    QVERIFY(w->replies());
    QCOMPARE(w->session()->muserid(), QStringLiteral("10002"));
    QCOMPARE(w->session()->passwordWithMd5(), otherDigest);
}

// The automatic login belongs to the run: the home screen that sent it may go (another
// screen of the menu, a new home screen) before the reply comes; the reply lands in the session
// all the same, and a new home screen sends no second login meanwhile. A login by hand and a
// logout in that time win over it.
void TestHomeStart::automaticLoginOutlivesItsScreen_data()
{
    QTest::addColumn<int>("row"); // of the side menu
    QTest::addColumn<bool>("thenHome");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("news centre") << 3 << false << true;
    QTest::newRow("news centre, then home again") << 3 << true << true;
    QTest::newRow("a login by hand, then a logout") << 8 << false << false;
}

void TestHomeStart::automaticLoginOutlivesItsScreen()
{
    QFETCH(int, row);
    QFETCH(bool, thenHome);
    QFETCH(bool, loggedIn);
    QVERIFY(StoredLogin::save(HomeWorld::Mobile, NSStringEx::md5(HomeWorld::Password)));
    // Not the capital, whose tag the launch sets.
    w->session()->setGUID(QStringLiteral("990200000000"));
    w->session()->setCity(QStringLiteral("禾阳"));
    w->server().hold(QStringLiteral("user_login"));
    QPointer<HomeViewController> home = launch();
    QVERIFY(home);
    QTRY_COMPARE(w->server().heldCount(QStringLiteral("user_login")), 1);
    QCOMPARE(w->pushService().tags(), QSet<QString>{QStringLiteral("澜州")});

    if (row == 8) {
        w->logIn(QStringLiteral("10002"));
        chooseInMenu(row);
        QCOMPARE(HomeWorld::alert()->title(), QStringLiteral("退出登录"));
        HomeWorld::alert()->clickButton(1);
        w->settle();
        QVERIFY(!w->session()->Online());
    } else {
        chooseInMenu(row);
    }
    QVERIFY(!home);
    if (thenHome)
        chooseInMenu(0);
    QVERIFY(frontScreen());
    QCOMPARE(bool(qobject_cast<HomeViewController *>(frontScreen())), thenHome || row == 8);
    // However many home screens were made, one login is on its way.
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);

    w->server().release(QStringLiteral("user_login"));
    QVERIFY(w->replies());
    QCOMPARE(w->session()->Online(), loggedIn);
    if (loggedIn) {
        QCOMPARE(w->session()->muserid(), QStringLiteral("10001"));
        QCOMPARE(w->session()->username(), QStringLiteral("林晓岚"));
        QCOMPARE(w->pushService().tags(), QSet<QString>{QStringLiteral("禾阳")});
        QCOMPARE(w->pushService().alias(), QStringLiteral("10001"));
    } else {
        QVERIFY(w->session()->muserid().isEmpty());
        QVERIFY(w->pushService().alias().isEmpty());
    }
}

AlertView *TestHomeStart::waitForOffer()
{
    if (!QTest::qVerify(w->replies(), "replies()", "", __FILE__, __LINE__))
        return nullptr;
    w->settle(HomeViewController::UpdateDelayMs);
    const auto offer = [] {
        AlertView *alert = HomeWorld::alert();
        return alert && alert->title() == QStringLiteral("更新提示") ? alert : nullptr;
    };
    if (!QTest::qVerify(w->env->waitForReplies(), "waitForReplies()", "", __FILE__, __LINE__))
        return nullptr;
    w->settle(0);
    return offer();
}

void TestHomeStart::newerDatabaseOfferedDownloadedAndUsed()
{
    HomeViewController *home = w->start();
    w->settle(HomeViewController::UpdateDelayMs - 1);
    QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 0);
    AlertView *offer = waitForOffer();
    QVERIFY(offer);
    QCOMPARE(offer->message(),
             QStringLiteral("业务指南数据包更新(数据包大小约为3.0M,建议在Wi-Fi下更新)。"));
    QCOMPARE(offer->buttonTitles(), QStringList({"暂不更新", "现在更新"}));
    saveScreenshot(Application::shared().window(), QStringLiteral("home_update_offer"));

    offer->clickButton(1);
    // The transfer is real I/O; it runs on its own, with nothing over the screen.
    QVERIFY(home->isDownloadingDatabase());
    QVERIFY(ProgressOverlay::overlaysOn(Application::shared().window()).isEmpty());

    QTRY_VERIFY(HomeWorld::alert()
                && HomeWorld::alert()->message() == HomeViewController::updateDoneText());
    QCOMPARE(HomeWorld::alert()->title(), QStringLiteral("提示"));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("home_update_done"));
    // The screens read the new copy from now on.
    QCOMPARE(NSConfig::filePath(), documentsCopy());
    QCOMPARE(ReferenceDatabase(documentsCopy()).version().value(), ZOR_REFERENCE_DB_VERSION + 1);
    QVERIFY(!QFileInfo::exists(
        Environment::current().paths().documentsFile(QStringLiteral("tmpfile.db"))));

    // The next start finds it current.
    HomeWorld::alert()->dismiss();
    w->env->clearSent();
    w->start();
    QVERIFY(!waitForOffer());
    QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 1);
}

void TestHomeStart::declinedOfferChangesNothing()
{
    w->start();
    AlertView *offer = waitForOffer();
    QVERIFY(offer);
    offer->clickButton(0);
    w->settle(1000);
    QVERIFY(!QFileInfo::exists(documentsCopy()));
    QVERIFY(!HomeWorld::alert());
}

void TestHomeStart::doubleClickOnTheOfferLeavesTheGridBeneath_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("apart");
    QTest::addColumn<int>("beneath");
    QTest::newRow("现在更新, 70 ms apart, over 驾驶证详情查询") << 1 << 70 << 102;
    QTest::newRow("暂不更新, 200 ms apart, over 机动车违法查询") << 0 << 200 << 101;
}

// The offer lies over the home grid: the second click of a double click on its answer opens
// nothing beneath it. A click there a while later does.
void TestHomeStart::doubleClickOnTheOfferLeavesTheGridBeneath()
{
    QFETCH(int, button);
    QFETCH(int, apart);
    QFETCH(int, beneath);
    w->start();
    QPointer<AlertView> offer = waitForOffer();
    QVERIFY(offer);
    QWidget *window = Application::shared().window();
    const QPoint at = offer->button(button)->mapTo(window, QPoint(20, 20));
    KvFDBtn *feature = w->featureButton(beneath);
    QVERIFY(QRect(feature->mapTo(window, QPoint(0, 0)), feature->size()).contains(at));
    WindowInput::TimedMouse user(window->windowHandle(),
                                 [this] { return w->env->clock().now().toMSecsSinceEpoch(); });
    w->settle(700);
    user.click(at);
    w->env->advance(apart);
    user.click(at);
    QVERIFY(!offer || !offer->isOpen());
    QCOMPARE(w->loginGateCalls, 0);
    QVERIFY(!w->presented());
    QCOMPARE(w->top(), w->home);
    if (button == 1) {
        // The download it started says when it is done; that is answered first.
        QTRY_VERIFY(HomeWorld::alert()
                    && HomeWorld::alert()->message() == HomeViewController::updateDoneText());
        HomeWorld::alert()->dismiss();
    }
    QVERIFY(!HomeWorld::alert());

    w->settle(700);
    user.click(at);
    QCOMPARE(w->loginGateCalls, 1);
}

// The server's number against the downloaded copy (none, or one at the built version); the
// reply's errCode is not looked at.
void TestHomeStart::offerFollowsTheDownloadedCopy_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("offered");
    const QString url = QStringLiteral("http://127.0.0.1:1/zor/files/zor.db");
    const int built = ZOR_REFERENCE_DB_VERSION;
    QTest::newRow("first start, the bundle's version")
        << false << QJsonObject{{"errCode", "0"}, {"number", built}, {"url", url}} << true;
    QTest::newRow("first start, an older version")
        << false << QJsonObject{{"errCode", "0"}, {"number", built - 1}, {"url", url}} << true;
    QTest::newRow("first start, no number")
        << false << QJsonObject{{"errCode", "0"}, {"url", url}} << true;
    QTest::newRow("first start, a refusal")
        << false << QJsonObject{{"errCode", "1"}, {"msg", "系统维护"}} << true;
    QTest::newRow("newer") << true
                           << QJsonObject{{"errCode", "0"}, {"number", built + 1}, {"url", url}}
                           << true;
    QTest::newRow("newer, as a text")
        << true << QJsonObject{{"errCode", "0"}, {"number", QString::number(built + 1)}} << true;
    QTest::newRow("newer, without errCode")
        << true << QJsonObject{{"number", built + 1}, {"url", url}} << true;
    QTest::newRow("newer, errCode 1")
        << true << QJsonObject{{"errCode", "1"}, {"number", built + 1}, {"url", url}} << true;
    QTest::newRow("same version") << true
                                  << QJsonObject{{"errCode", "0"}, {"number", built}, {"url", url}}
                                  << false;
    QTest::newRow("older version")
        << true << QJsonObject{{"errCode", "0"}, {"number", built - 1}, {"url", url}} << false;
    QTest::newRow("no number") << true << QJsonObject{{"errCode", "0"}, {"url", url}} << false;
    QTest::newRow("not a number") << true
                                  << QJsonObject{{"errCode", "0"}, {"number", "新"}, {"url", url}}
                                  << false;
}

void TestHomeStart::offerFollowsTheDownloadedCopy()
{
    QFETCH(bool, copy);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, offered);
    if (copy)
        QVERIFY(placeDocumentsCopy());
    w->server().replyWith(QStringLiteral("system_DbVersions"), reply);
    const LogCapture log;
    w->start();
    QCOMPARE(bool(waitForOffer()), offered);
    QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 1);
    QCOMPARE(bool(log.lines().filter(QStringLiteral("已经更新了")).size()), !offered);
}

void TestHomeStart::badDownloadKeepsTheOldDatabase_data()
{
    QTest::addColumn<QByteArray>("body"); // served as bad.db; empty: `address` is offered
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address");
    QFile built(builtReferenceDb());
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray database = built.readAll();
    QTest::newRow("an HTML page") << QByteArray("<html><body>维护中</body></html>")
                                  << QByteArray("text/html") << QString();
    QTest::newRow("cut short") << database.left(database.size() / 2)
                               << QByteArray("application/octet-stream") << QString();
    QTest::newRow("not a database")
        << QByteArray(4096, 'x') << QByteArray("application/octet-stream") << QString();
    // The bundled file itself: a database, but not the version offered.
    QTest::newRow("wrong version")
        << database << QByteArray("application/octet-stream") << QString();
    QTest::newRow("no address") << QByteArray() << QByteArray() << QString();
    QTest::newRow("a local file") << QByteArray() << QByteArray() << "file:///etc/passwd";
}

void TestHomeStart::badDownloadKeepsTheOldDatabase()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QJsonObject reply{{"errCode", "0"}, {"number", ZOR_REFERENCE_DB_VERSION + 1}};
    if (!body.isEmpty()) {
        w->server().addFile(QStringLiteral("bad.db"), body, contentType);
        address = w->server().baseUrl().toString() + "/zor/files/bad.db";
    }
    if (!address.isEmpty())
        reply.insert(QStringLiteral("url"), address);
    w->server().replyWith(QStringLiteral("system_DbVersions"), reply);
    const LogCapture log;
    HomeViewController *home = w->start();
    AlertView *offer = waitForOffer();
    QVERIFY(offer);
    offer->clickButton(1);
    QTRY_VERIFY(!log.lines().filter(QStringLiteral("下载失败")).isEmpty());
    QVERIFY(!home->isDownloadingDatabase());
    // Only logged: no alert, no toast, nothing over the screen.
    w->settle(1000);
    QVERIFY(!HomeWorld::alert());
    QCOMPARE(w->toastLog(), QStringList());
    QVERIFY(ProgressOverlay::overlaysOn(Application::shared().window()).isEmpty());
    QVERIFY(!QFileInfo::exists(documentsCopy()));
    QVERIFY(!QFileInfo::exists(
        Environment::current().paths().documentsFile(QStringLiteral("tmpfile.db"))));
    QCOMPARE(NSConfig::filePath(),
             Environment::current().paths().bundleFile(QStringLiteral("zor.db")));
    QCOMPARE(ReferenceDatabase().version().value(), ZOR_REFERENCE_DB_VERSION);
}

// The download the user agreed to belongs to the run: the screen that offered it may go (the
// menu's other screens, a new home screen, a logout) before the package comes; it is put in
// place all the same, said over whatever shows then, and not offered again meanwhile.
void TestHomeStart::downloadOutlivesItsScreen_data()
{
    QTest::addColumn<int>("row"); // of the side menu
    QTest::addColumn<bool>("thenHome");
    QTest::newRow("news centre") << 3 << false;
    QTest::newRow("news centre, then home again") << 3 << true;
    QTest::newRow("logout") << 8 << false;
}

void TestHomeStart::downloadOutlivesItsScreen()
{
    QFETCH(int, row);
    QFETCH(bool, thenHome);
    // The package comes when the test lets it.
    const QString package = QStringLiteral("packageFile");
    QFile offered(QStringLiteral(":/devserver/db/zor.db"));
    QVERIFY(offered.open(QIODevice::ReadOnly));
    const QByteArray database = offered.readAll();
    w->server().addRoute(
        QStringLiteral("/zor/held/zor.db"), package, [database](const RouteRequest &, DevServer &) {
            CallReply reply;
            reply.contentType = "application/octet-stream";
            reply.body = database;
            return reply;
        });
    w->server().replyWith(
        QStringLiteral("system_DbVersions"),
        QJsonObject{{"errCode", "0"},
                    {"number", ZOR_REFERENCE_DB_VERSION + 1},
                    {"url", QString(w->server().baseUrl().toString() + "/zor/held/zor.db")}});
    w->server().hold(package);
    w->logIn();
    QPointer<HomeViewController> home = launch();
    QVERIFY(home);
    AlertView *offer = waitForOffer();
    QVERIFY(offer);
    offer->clickButton(1);
    QTRY_COMPARE(w->server().heldCount(package), 1);

    // The user goes elsewhere before it has come: the home screen goes.
    const LogCapture log;
    chooseInMenu(row);
    if (row == 8) {
        QCOMPARE(HomeWorld::alert()->title(), QStringLiteral("退出登录"));
        HomeWorld::alert()->clickButton(1);
        w->settle();
        QVERIFY(!w->session()->Online());
    }
    QVERIFY(!home);
    if (thenHome)
        chooseInMenu(0);
    auto *front = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    QVERIFY(front);
    ViewController *shown = front->topViewController();
    if (qobject_cast<HomeViewController *>(shown)) {
        // A new home screen asks for the version again, but offers nothing while the
        // download runs.
        w->settle(HomeViewController::UpdateDelayMs);
        QTRY_VERIFY(!log.lines().filter(QStringLiteral("not offered again")).isEmpty());
        w->settle();
        QVERIFY(!HomeWorld::alert());
        QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 2);
    } else {
        QVERIFY(qobject_cast<NewsCenterViewController *>(shown));
    }
    QVERIFY(!QFileInfo::exists(documentsCopy()));

    w->server().release(package);
    QTRY_VERIFY(HomeWorld::alert()
                && HomeWorld::alert()->message() == HomeViewController::updateDoneText());
    AlertView *done = HomeWorld::alert();
    QCOMPARE(done->title(), QStringLiteral("提示"));
    QCOMPARE(done->buttonTitles(), QStringList{QStringLiteral("确定")});
    QCOMPARE(done->parentWidget(), Application::shared().window());
    QVERIFY(done->isVisible());
    QCOMPARE(ReferenceDatabase(documentsCopy()).version().value(), ZOR_REFERENCE_DB_VERSION + 1);
    QCOMPARE(NSConfig::filePath(), documentsCopy());
    w->settle();
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("home_update_done_over_") + shown->metaObject()->className());
    done->clickButton(0);
    w->settle();
    QCOMPARE(front->topViewController(), shown);
}

HomeViewController *TestHomeStart::launch()
{
    w->defaults().setValue(ShellKeys::everLaunched, true);
    if (!AppDelegate::shared()->didFinishLaunching())
        return nullptr;
    auto *front = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    w->home = front ? qobject_cast<HomeViewController *>(front->topViewController()) : nullptr;
    w->nav = front;
    return w->home;
}

NavigationController *TestHomeStart::menuNav() const
{
    return qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->rearViewController());
}

void TestHomeStart::chooseInMenu(int row)
{
    AppDelegate::shared()->viewController()->revealToggle();
    w->settle(0);
    auto *menu = qobject_cast<LeftMenuViewController *>(menuNav()->topViewController());
    QVERIFY(menu);
    menu->tableview()->tapRow({0, row});
    w->settle();
}

ViewController *TestHomeStart::frontScreen() const
{
    auto *front = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    return front ? front->topViewController() : nullptr;
}

// What the window shows at its first paint, and what is ready then.
class FirstFrameState final : public QObject
{
public:
    explicit FirstFrameState(std::function<void()> take)
        : m_take(std::move(take))
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_taken && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == Application::shared().window()) {
            m_taken = true;
            m_take();
        }
        return false;
    }
    bool taken() const { return m_taken; }

private:
    std::function<void()> m_take;
    bool m_taken = false;
};

void TestHomeStart::hiddenWorkFollowsTheFirstFrame()
{
    w->placeDevice({25.21, 123.95});
    // The address waits, so the screen is seen locating however fast the service answers.
    w->server().hold(QStringLiteral("maps/regeo"));
    bool menuMade = true;
    qsizetype cities = -1;
    bool locating = true;
    FirstFrameState state([&] {
        menuMade = !menuNav()->viewControllers().isEmpty();
        cities = w->home->cityList().size();
        locating = HomeLocation::isLocating(w->home->mapView());
    });
    qApp->installEventFilter(&state);
    HomeViewController *home = launch();
    QVERIFY(home);
    w->settle(0);
    qApp->removeEventFilter(&state);
    QVERIFY(state.taken());
    // The first frame waits for none of it: the menu is hidden, the list is the pop-over's,
    // the bar's label comes from the session.
    QVERIFY(!menuMade);
    QCOMPARE(cities, 0);
    QVERIFY(!locating);
    QCOMPARE(home->switchAdressBtn()->text(), QStringLiteral("澜州"));
    // Right after it, all of it.
    QVERIFY(qobject_cast<LeftMenuViewController *>(menuNav()->topViewController()));
    QCOMPARE(home->cityList().size(), ReferenceDatabase().cities().value().size());
    QVERIFY(HomeLocation::isLocating(home->mapView()));
}

// Holds back the application window's paints (the first frame among them) until released,
// then paints the window.
class FrameHold final : public QObject
{
public:
    FrameHold() { qApp->installEventFilter(this); }
    ~FrameHold() override { release(); }
    void release()
    {
        if (!m_holding)
            return;
        m_holding = false;
        qApp->removeEventFilter(this);
        Application::shared().window()->repaint();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Paint && watched->isWidgetType()
               && static_cast<QWidget *>(watched)->window() == Application::shared().window();
    }

private:
    bool m_holding = true;
};

void TestHomeStart::newPicturesAreKeptOnceTheFirstFrameIsUp()
{
    HomeViewController *home = launch();
    QVERIFY(home);
    FrameHold hold;
    QVERIFY(w->env->waitForReplies());
    w->env->runQueued();
    // The reply's pictures are on show at once; the file that keeps them waits for the frame.
    QCOMPARE(w->carouselTitles().size(), 4);
    QVERIFY(!CacheDatabase().readLatest(CacheEntries::homeNews.key));
    hold.release();
    // Then, with the rest of the work that waited for the frame, one piece a turn.
    std::optional<QJsonObject> kept;
    for (int turn = 0; turn < 10 && !kept; ++turn) {
        w->settle();
        kept = CacheDatabase().readLatest(CacheEntries::homeNews.key);
    }
    QVERIFY(kept);
    QCOMPARE(kept->value(QStringLiteral("resultData")).toArray().size(), 4);
}

void TestHomeStart::keptPicturesShowInTheFirstFrame_data()
{
    QTest::addColumn<bool>("pictureKept");
    QTest::newRow("its picture kept too") << true;
    QTest::newRow("its picture not kept") << false;
}

void TestHomeStart::keptPicturesShowInTheFirstFrame()
{
    QFETCH(bool, pictureKept);
    // A wide picture, cut at both sides to fill the 320 × 227 carousel.
    QImage wide(1600, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const QByteArray bytes = encodedImage(wide);
    QVERIFY(!bytes.isEmpty());
    w->server().addFile(QStringLiteral("first.png"), bytes, "image/png");
    const QString url = w->server().baseUrl().toString() + QStringLiteral("/zor/files/first.png");
    if (pictureKept) {
        // The last launch fetched it into the picture cache.
        bool fetched = false;
        const auto fetch = [&](const QImage &image) {
            fetched = !image.isNull();
        };
        ImageLoader::shared().load(QUrl(url), nullptr, fetch);
        QVERIFY(w->env->waitForReplies());
        QVERIFY(fetched);
        ImageLoader::shared().clearMemory();
    }
    const QJsonObject reply{
        {QStringLiteral("errCode"), QStringLiteral("0")},
        {QStringLiteral("resultData"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 1},
                                {QStringLiteral("title"), QStringLiteral("昨天的新闻")},
                                {QStringLiteral("url"), url}}}}};
    QVERIFY(CacheDatabase().writeCache(CacheEntries::homeNews, reply).ok());
    // The kept list stays on show.
    w->server().failWithStatus(QStringLiteral("mediaNews_sendNews"), 500);
    const qsizetype sentBefore = w->env->sent().size();

    HomeViewController *home = launch();
    QVERIFY(home);
    // Built with the screen, before any reply and before the first frame.
    const QPointer<ImageView> view
        = home->bbView()->Views().size() == 1 ? home->bbView()->Views().at(0) : nullptr;
    QVERIFY(view);
    // The placeholder until the picture comes, when it is not kept.
    QCOMPARE(view->image().size() == QSize(908, 227), pictureKept);
    QVERIFY(w->env->waitForReplies());
    w->env->advance(0);
    QVERIFY(view);
    QCOMPARE(view->image().size(), QSize(908, 227));
    // The picture is asked for only when it is not kept.
    bool asked = false;
    for (qsizetype i = sentBefore; i < w->env->sent().size(); ++i)
        asked = asked || w->env->sent().at(i).url.path().endsWith(QLatin1String("first.png"));
    QCOMPARE(asked, !pictureKept);
}

void TestHomeStart::aTapBeforeTheFirstFrameWaitsForItsWork_data()
{
    QTest::addColumn<bool>("menu");
    QTest::newRow("the city") << false;
    QTest::newRow("the menu button") << true;
}

void TestHomeStart::aTapBeforeTheFirstFrameWaitsForItsWork()
{
    QFETCH(bool, menu);
    HomeViewController *home = launch();
    QVERIFY(home);
    QVERIFY(home->cityList().isEmpty());
    QVERIFY(menuNav()->viewControllers().isEmpty());
    if (menu) {
        auto *button = qobject_cast<QPushButton *>(
            home->navigationItem()->leftBarButtonItem()->customView());
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // The menu it opens is there at once.
        QVERIFY(qobject_cast<LeftMenuViewController *>(menuNav()->topViewController()));
        w->settle(0);
        QCOMPARE(AppDelegate::shared()->viewController()->frontViewPosition(),
                 FrontViewPositionRight);
    } else {
        QTest::mouseClick(home->cityItem(), Qt::LeftButton);
        // The list it opens holds every city.
        QVERIFY(home->Pop());
        QCOMPARE(home->Pop()->titleArray().size(), ReferenceDatabase().cities().value().size());
        QVERIFY(!home->Pop()->titleArray().isEmpty());
    }
}

// A run that ended during a download (killed, its display gone) left its partial file: the
// next run removes it as it starts, before anything is offered.
void TestHomeStart::staleDownloadRemovedAtStart()
{
    const QString partial
        = Environment::current().paths().documentsFile(QStringLiteral("tmpfile.db"));
    QVERIFY(QDir().mkpath(QFileInfo(partial).path()));
    QFile file(partial);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(QByteArray(4096, 'x')) == 4096);
    file.close();
    HomeViewController *home = launch();
    QVERIFY(home);
    w->settle(0);
    // Gone before the version check goes out, and so before the offer it leads to.
    QVERIFY(!QFileInfo::exists(partial));
    QCOMPARE(w->env->sentCount(QStringLiteral("system_DbVersions")), 0);
    QVERIFY(!HomeWorld::alert());
    // A partial file is no downloaded copy: the offer comes all the same, and declined, it
    // downloads nothing and brings nothing back.
    AlertView *offer = waitForOffer();
    QVERIFY(offer);
    QVERIFY(!QFileInfo::exists(partial));
    offer->clickButton(0);
    w->settle();
    QVERIFY(!home->isDownloadingDatabase());
    QVERIFY(!QFileInfo::exists(partial));
}

ZOR_TEST_MAIN(TestHomeStart)
#include "tst_homestart.moc"
