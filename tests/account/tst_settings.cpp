/*
 * Tests the settings screen, opened from the shell menu in a fresh ShellWorld per test, along with
 * the gesture-lock switch and cache clearing behind it. Flipping the switch while logged in brings
 * up an alert that re-checks the password with a user_login call. When the check passes, turning
 * the lock on presents a screen for drawing a new pattern, while turning it off erases the stored
 * pattern. The cache row shows a size from cacheSizeText and clears caches after a confirmation,
 * keeping uploads still pending. CacheCleaning must refuse unsafe folders. The helpers write sized
 * files, find what is presented over the shell, and look up alert buttons by title.
 */
#include "fieldtesting.h"
#include "logcapture.h"
#include "settingstesting.h"
#include "testmain.h"

#include "account/aboutviewcontroller.h"
#include "account/gesturepasswordcontroller.h"
#include "account/zorsettingviewcontroller.h"
#include "core/gesturepasswordstore.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "platform/kits/imageloader.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/navigationbar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Creates any missing parent folders, then writes size bytes of 'x'. Because QVERIFY returns from
// the current function, a failed open ends only this helper; the failure is still recorded for the
// test.
void writeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// What is presented over the shell now (null when nothing is).
ViewController *presented()
{
    // The shell's root being on top means nothing is presented, so null is returned then.
    ViewController *top = Application::shared().topViewController();
    return top == Application::shared().rootViewController() ? nullptr : top;
}

// Returns the first button whose title matches exactly, or null when no title does.
QPushButton *alertButton(AlertView *alert, const QString &title)
{
    for (int i = 0; i < alert->buttonTitles().size(); ++i) {
        if (alert->buttonTitles().at(i) == title)
            return alert->button(i);
    }
    return nullptr;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cacheSizeText_data();
    void cacheSizeText();
    void opensFromTheMenu();
    void switchWhileLoggedOutRestoresIt();
    void recheckFormChecks_data();
    void recheckFormChecks();
    void recheckCancelRestoresTheSwitch();
    void wrongPasswordKeepsTheAlertAndTheLock();
    void recheckRefusalsAreToldOnTheScreen_data();
    void recheckRefusalsAreToldOnTheScreen();
    void turningOnAsksForANewPattern();
    void enablingScreenHoldsUntilAPatternIsSaved();
    void turningOffErasesThePattern();
    void doubleConfirmSendsOneCheck();
    void clearingConfirmationCancelRemovesNothing();
    void clearingRemovesOnlyOwnCaches();
    void refusedFolders_data();
    void refusedFolders();
    void neverAsksForThePatternOnReturn();

private:
    ZORSettingViewController *open();
    AlertView *flipSwitch(ZORSettingViewController *screen);
    std::unique_ptr<ShellWorld> w;
};

void TestSettings::init()
{
    w = std::make_unique<ShellWorld>();
}

void TestSettings::cleanup()
{
    w.reset();
}

ZORSettingViewController *TestSettings::open()
{
    // Menu entry 6 is the one that yields the settings screen here.
    auto *screen = w->choose<ZORSettingViewController>(6);
    return screen;
}

// Taps the lock switch; returns the re-check alert that comes up (null when none does).
AlertView *TestSettings::flipSwitch(ZORSettingViewController *screen)
{
    // No settling here: toasts fade out at once on the instant clock.
    ShellWorld::tap(screen->mySwitch2());
    // The user reads the alert before using it: it takes no click as it comes in.
    if (screen->alert())
        w->env->advance(QApplication::doubleClickInterval());
    // Null when flipping brought up no alert, as happens while logged out.
    return screen->alert();
}

void TestSettings::cacheSizeText_data()
{
    // Below 1048576 bytes the size is shown in K with two decimals, so 1048575/1024 = 1023.999
    // rounds up to 1024.00K. From exactly 1048576 it switches to M, so 1572864/1048576 gives
    // 1.50M.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << qint64(0) << "0.00K";
    QTest::newRow("half a megabyte") << qint64(524288) << "512.00K";
    QTest::newRow("one byte short of a megabyte") << qint64(1048575) << "1024.00K";
    QTest::newRow("a megabyte") << qint64(1048576) << "1.00M";
    QTest::newRow("one and a half") << qint64(1572864) << "1.50M";
}

void TestSettings::cacheSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ZORSettingViewController::cacheSizeText(bytes), text);
}

void TestSettings::opensFromTheMenu()
{
    // 524288 bytes in the image cache, which the size label reads as 512.00K at 439.
    writeFile(ImageLoader::shared().cacheFolder() + QStringLiteral("/a"), 524288);
    QStringList opened;
    // Records every URL the app asks to open, so the push row can be shown to open none.
    Application::shared().setUrlOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    ZORSettingViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("设置"));
    QVERIFY(screen->navigationItem()->leftBarButtonItem());
    QCOMPARE(screen->CellList(), QStringList({"推送设置", "手势锁设置", "清理缓存", "关于"}));
    TableView *table = screen->tableview();
    QCOMPARE(table->numberOfRows(0), 4);
    for (int row = 0; row < 4; ++row) {
        TableViewCell *cell = table->cellForRow({0, row});
        QVERIFY(cell);
        QCOMPARE(cell->textLabel()->text(), screen->CellList().at(row));
        QCOMPARE(cell->height(), ZORSettingViewController::RowHeight);
    }
    // The switch lives in row 1's content view and the size label in row 2's.
    QCOMPARE(screen->mySwitch2()->parentWidget(), table->cellForRow({0, 1})->contentView());
    QVERIFY(!screen->mySwitch2()->isOn());
    QCOMPARE(screen->TempBits()->parentWidget(), table->cellForRow({0, 2})->contentView());
    QCOMPARE(screen->TempBits()->text(), QStringLiteral("512.00K"));
    QVERIFY(w->analytics->events().contains(QStringLiteral("shezhi")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("ZORSettingView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("settings"));

    // "推送设置": the desktop offers no such page; the user is told where to change it.
    table->tapRow({0, 0});
    QVERIFY(opened.isEmpty());
    QVERIFY(ScreenWorld::toastShown(ZORSettingViewController::pushSettingsHint()));
    saveScreenshot(Application::shared().window(), QStringLiteral("settings-push-hint"));
    w->settle();
    QCOMPARE(w->front(), screen);

    // "关于" pushes the about page; back returns.
    table->tapRow({0, 3});
    w->settle();
    QVERIFY(qobject_cast<AboutViewController *>(w->front()));
    screen->navigationController()->popViewController(true);
    w->settle();
    QCOMPARE(w->front(), screen);
}

void TestSettings::switchWhileLoggedOutRestoresIt()
{
    ZORSettingViewController *screen = open();
    // The switch slides on the clock, as it does on screen.
    Animator::setInstant(false);
    const QImage off = screen->mySwitch2()->grab().toImage();
    // What the row shows, after the tap, a second tap, and a visit to the about page.
    for (int tap = 0; tap < 2; ++tap) {
        w->clearToastLog();
        // Logged out, the tap brings up no alert; settle(3000) lets the toast and any slide back
        // finish.
        QVERIFY(!flipSwitch(screen));
        w->settle(3000);
        // Exactly one toast per tap, not one that piles up with each attempt.
        QCOMPARE(w->toastLog(), QStringList{QStringLiteral("您还未登录")});
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QVERIFY(!screen->mySwitch2()->isOn());
        // The image matches the one taken before any tap: the switch is drawn off again, not just
        // reported off.
        QCOMPARE(screen->mySwitch2()->grab().toImage(), off);
    }
    saveScreenshot(Application::shared().window(), QStringLiteral("settings-logged-out"));
    screen->tableview()->tapRow({0, 3});
    w->settle();
    screen->navigationController()->popViewController(true);
    w->settle();
    QCOMPARE(w->front(), screen);
    QCOMPARE(screen->mySwitch2()->grab().toImage(), off);
}

void TestSettings::recheckFormChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("onAlert"); // an empty field is told on the alert, the rest for
                                       // the screen (above the alert, where it can be read)
    QTest::newRow("no network") << false << ShellWorld::Mobile << "lanhe123"
                                << "网络不可用，请检查网络连接。" << false;
    QTest::newRow("no mobile") << true << ""
                               << "lanhe123"
                               << "请输入手机号" << true;
    QTest::newRow("no password") << true << ShellWorld::Mobile << ""
                                 << "请输入密码" << true;
    // A password of only spaces counts as empty.
    QTest::newRow("blank password") << true << ShellWorld::Mobile << "      "
                                    << "请输入密码" << true;
    QTest::newRow("five characters") << true << ShellWorld::Mobile << "lanhe"
                                     << "密码长度少于六位." << false;
    QTest::newRow("punctuation") << true << ShellWorld::Mobile << "lanhe!"
                                 << "密码含有特殊字符" << false;
}

void TestSettings::recheckFormChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, mobile);
    QFETCH(QString, password);
    QFETCH(QString, toast);
    QFETCH(bool, onAlert);
    // Overrides the logged-in mobile so the alert's account field shows each row's value, the
    // empty one included.
    w->logIn();
    w->session()->setMobile(mobile);
    ZORSettingViewController *screen = open();
    AlertView *alert = flipSwitch(screen);
    QVERIFY(alert);
    // The account field is filled from the session and takes no clicks; the password field masks
    // its text and shows a placeholder.
    QCOMPARE(screen->accountField()->text(), mobile);
    QVERIFY(screen->accountField()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(screen->passWord()->isSecureTextEntry());
    QCOMPARE(screen->passWord()->placeholderText(), QStringLiteral("请输入密码"));
    // The switch keeps its new position while the alert is up.
    QVERIFY(screen->mySwitch2()->isOn());
    w->session()->setNetWorking(network);
    ShellWorld::type(screen->passWord(), password);
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    // The static_cast gives both branches of the conditional one type, QWidget.
    QCOMPARE(Toast::shownOn(onAlert ? static_cast<QWidget *>(alert) : screen->view()),
             QStringList{toast});
    w->settle(100);
    // Nothing went to the server, and the same alert is still up for another try.
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 0);
    QCOMPARE(screen->alert(), alert);
    QVERIFY(alert->isVisible());
}

void TestSettings::recheckCancelRestoresTheSwitch()
{
    w->logIn();
    ZORSettingViewController *screen = open();
    AlertView *alert = flipSwitch(screen);
    QVERIFY(alert);
    saveScreenshot(Application::shared().window(), QStringLiteral("settings-recheck"));
    // The rows behind the alert are dimmed, and its labels stand off the fields' borders.
    const QImage shot = Application::shared().window()->grab().toImage();
    // The pixel at (5, 560) is a row behind the alert; lightness under 200 means it is dimmed.
    QVERIFY2(shot.pixelColor(5, 560).lightness() < 200, qPrintable(shot.pixelColor(5, 560).name()));
    QVERIFY2(leftLabelGap(screen->accountField()) >= 5,
             qPrintable(QString::number(leftLabelGap(screen->accountField()))));
    QVERIFY2(leftLabelGap(screen->passWord()) >= 5,
             qPrintable(QString::number(leftLabelGap(screen->passWord()))));
    // The alert holds the whole form: each field 260 wide, 10 in from the box's sides.
    auto *box = alert->findChild<QWidget *>(QStringLiteral("alertBox"));
    QVERIFY(box);
    // 280 = 10 + 260 + 10, the two fields' width plus their margins.
    QCOMPARE(box->width(), 280);
    for (QWidget *field : {static_cast<QWidget *>(screen->accountField()),
                           static_cast<QWidget *>(screen->passWord())}) {
        const QRect inBox(field->mapTo(box, QPoint(0, 0)), field->size());
        QCOMPARE(inBox.left(), 10);
        QCOMPARE(inBox.width(), 260);
    }
    ShellWorld::tap(alertButton(alert, QStringLiteral("取消")));
    // Cancelling removes the alert, slides the switch back off and sends no check.
    w->settle(0);
    QVERIFY(!screen->alert());
    QVERIFY(!screen->mySwitch2()->isOn());
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 0);
}

void TestSettings::wrongPasswordKeepsTheAlertAndTheLock()
{
    w->logIn();
    // The lock starts on with this pattern, so the flip below asks to turn it off.
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    ZORSettingViewController *screen = open();
    QVERIFY(screen->mySwitch2()->isOn());
    AlertView *alert = flipSwitch(screen);
    QVERIFY(alert);
    ShellWorld::type(screen->passWord(), QStringLiteral("lanhe999"));
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    // While the check is pending, a progress overlay covers the alert.
    QVERIFY(!ProgressOverlay::overlaysOn(alert).isEmpty());
    QCOMPARE(ProgressOverlay::overlaysOn(alert).first()->text(), QStringLiteral("正在登录..."));
    // Told for the screen, above the alert that stays open (a toast under it would go
    // unread: every toast looked at is checked for that); not on the alert itself.
    QTRY_VERIFY(Toast::shownOn(screen->view()).contains(QStringLiteral("密码错误")));
    QVERIFY(Toast::shownOn(alert).isEmpty());
    saveScreenshot(Application::shared().window(), QStringLiteral("settings-recheck-refused"));
    w->settle(0);
    QCOMPARE(screen->alert(), alert);
    QVERIFY(alert->isVisible());
    QVERIFY(GesturePasswordStore::isLockOn());
    QVERIFY(GesturePasswordStore::verify(QStringLiteral("01258")));
    // Nothing of the check reaches the session or the stored login.
    QCOMPARE(w->session()->passwordWithMd5(), NSStringEx::md5(ShellWorld::Password));

    // A transport failure also keeps the alert open.
    w->server().failWithStatus(QStringLiteral("user_login"), 500);
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    QTRY_VERIFY(Toast::shownOn(screen->view()).contains(ServiceCall::serverErrorText()));
    w->settle(0);
    QVERIFY(alert->isVisible());
}

void TestSettings::recheckRefusalsAreToldOnTheScreen_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("toast");
    // A refusal with a code other than "2" shows the server's message as given, or the generic
    // server-error text when that message is empty. Code "2" shows a fixed wrong-password text
    // whatever message comes with it.
    QTest::newRow("other code") << "7"
                                << "账号已冻结"
                                << "账号已冻结";
    QTest::newRow("other code without a message") << "7"
                                                  << "" << ServiceCall::serverErrorText();
    QTest::newRow("wrong password") << "2"
                                    << "x"
                                    << "密码错误";
}

void TestSettings::recheckRefusalsAreToldOnTheScreen()
{
    QFETCH(QString, code);
    QFETCH(QString, msg);
    QFETCH(QString, toast);
    w->logIn();
    w->server().refuse(QStringLiteral("user_login"), code, msg);
    ZORSettingViewController *screen = open();
    AlertView *alert = flipSwitch(screen);
    QVERIFY(alert);
    ShellWorld::type(screen->passWord(), ShellWorld::Password);
    // Built before the tap, so it captures only the lines this check produces; exactly one refusal
    // line is expected.
    const LogCapture log;
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    QTRY_VERIFY(Toast::shownOn(screen->view()).contains(toast));
    w->settle(0);
    QCOMPARE(screen->alert(), alert);
    QVERIFY(alert->isVisible());
    // The screen told the user: the log does not say that nobody was.
    QVERIFY(log.lines().filter(QStringLiteral("its message not shown")).isEmpty());
    QCOMPARE(log.lines().filter(QStringLiteral("password re-check refused")).size(), 1);
}

void TestSettings::turningOnAsksForANewPattern()
{
    w->logIn();
    ZORSettingViewController *screen = open();
    AlertView *alert = flipSwitch(screen);
    QVERIFY(alert);
    ShellWorld::type(screen->passWord(), ShellWorld::Password);
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    QTRY_VERIFY(!screen->alert());
    w->settle();

    // The re-check sends the session's mobile and the md5 of the password.
    const CallRequest check = w->server().lastRequest(QStringLiteral("user_login"));
    QVERIFY(check.authOk);
    QCOMPARE(check.info.value(QStringLiteral("mobile")).toString(), ShellWorld::Mobile);
    QCOMPARE(check.info.value(QStringLiteral("password")).toString(),
             NSStringEx::md5(ShellWorld::Password));

    // A passed check when turning on presents a navigation controller whose top screen is in
    // pattern-creation mode. The lock-enabled default stays false until a pattern is saved, while
    // the switch keeps showing on.
    auto *nav = qobject_cast<NavigationController *>(presented());
    QVERIFY(nav);
    auto *enable = qobject_cast<EnableUserGesturePasswordController *>(nav->topViewController());
    QVERIFY(enable);
    QVERIFY(enable->isCreationMode());
    QVERIFY(!w->env->defaults().boolValue(GesturePasswordStore::LockEnabledKey));
    QVERIFY(screen->mySwitch2()->isOn());
    saveScreenshot(Application::shared().window(), QStringLiteral("settings-enable-pattern"));

    // Drawn twice, once to enter the pattern and once to confirm it; settle(0) between runs what
    // the first drawing set off.
    drawPattern(enable->gesturePasswordView(), QStringLiteral("0147"));
    w->settle(0);
    drawPattern(enable->gesturePasswordView(), QStringLiteral("0147"));
    w->settle();
    QVERIFY(!presented());
    QVERIFY(GesturePasswordStore::isLockOn());
    // Saving leaves a check pending, as enableWithPattern does at 715.
    QVERIFY(GesturePasswordStore::isCheckPending());
    QVERIFY(GesturePasswordStore::verify(QStringLiteral("0147")));
    QVERIFY(screen->mySwitch2()->isOn());
    // On, the switch's track shows the on colour (0.98, 0.231, 0.201) beside its knob.
    w->settle();
    // The pixel at (5, 15) is on the track beside the knob; each channel may differ by up to 2
    // from the on colour, allowing for rounding between float and 8-bit values.
    const QColor track = screen->mySwitch2()->grab().toImage().pixelColor(5, 15);
    const QColor on = QColor::fromRgbF(0.98f, 0.231f, 0.201f);
    QVERIFY2(qAbs(track.red() - on.red()) <= 2 && qAbs(track.green() - on.green()) <= 2
                 && qAbs(track.blue() - on.blue()) <= 2,
             qPrintable(track.name()));
    saveScreenshot(Application::shared().window(), QStringLiteral("settings-lock-on"));
}

void TestSettings::enablingScreenHoldsUntilAPatternIsSaved()
{
    // A pattern stored earlier: the enabling screen still asks for a new one, and offers no
    // way back; the lock stays off until the new pattern is saved.
    w->logIn();
    // Enable, disable, then save: a pattern is stored while the lock is off.
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("2468")));
    GesturePasswordStore::disableLock();
    QVERIFY(GesturePasswordStore::save(QStringLiteral("2468")));
    ZORSettingViewController *screen = open();
    QVERIFY(!screen->mySwitch2()->isOn());
    AlertView *alert = flipSwitch(screen);
    ShellWorld::type(screen->passWord(), ShellWorld::Password);
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    QTRY_VERIFY(presented());
    w->settle();
    auto *nav = qobject_cast<NavigationController *>(presented());
    auto *enable = qobject_cast<EnableUserGesturePasswordController *>(nav->topViewController());
    QVERIFY(enable);
    QVERIFY(enable->isCreationMode());
    // Once the creation screen is up, the earlier pattern is gone.
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!nav->navigationBar()->backButton()->isVisible());
    QVERIFY(!enable->navigationItem()->leftBarButtonItem()->customView());
    // Five seconds later the creation screen is still presented and the lock still off: nothing
    // dismisses it on a timer.
    w->settle(5000);
    QCOMPARE(presented(), static_cast<ViewController *>(nav));
    QVERIFY(!GesturePasswordStore::isLockOn());
}

void TestSettings::turningOffErasesThePattern()
{
    w->logIn();
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("3456")));
    QVERIFY(GesturePasswordStore::isCheckPending());
    ZORSettingViewController *screen = open();
    AlertView *alert = flipSwitch(screen);
    // The switch already shows off while the alert asks for the password.
    QVERIFY(!screen->mySwitch2()->isOn());
    ShellWorld::type(screen->passWord(), ShellWorld::Password);
    ShellWorld::tap(alertButton(alert, QStringLiteral("确定")));
    QTRY_VERIFY(!screen->alert());
    w->settle();
    QVERIFY(!presented());
    // Turning off removes the pattern and clears the enabled flag, but leaves the pending-check
    // flag set.
    QVERIFY(!GesturePasswordStore::hasPattern());
    QVERIFY(!w->env->defaults().boolValue(GesturePasswordStore::LockEnabledKey));
    // The pending check is not the switch's business.
    QVERIFY(w->env->defaults().boolValue(GesturePasswordStore::CheckPendingKey));
    QVERIFY(!screen->mySwitch2()->isOn());
}

void TestSettings::doubleConfirmSendsOneCheck()
{
    w->logIn();
    // Code "2" keeps the alert open after the reply, so a second confirm could reach the server if
    // it were not held back.
    w->server().refuse(QStringLiteral("user_login"), QStringLiteral("2"), QStringLiteral("x"));
    ZORSettingViewController *screen = open();
    AlertView *alert = flipSwitch(screen);
    ShellWorld::type(screen->passWord(), ShellWorld::Password);
    // Two confirms back to back, with no clock advance between; the count at 742 shows only one
    // check goes out.
    alert->clickButton(1);
    alert->clickButton(1);
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("密码错误")));
    w->settle(100);
    QCOMPARE(w->env->sentCount(QStringLiteral("user_login")), 1);
}

void TestSettings::clearingConfirmationCancelRemovesNothing()
{
    const QString image = ImageLoader::shared().cacheFolder() + QStringLiteral("/a");
    writeFile(image, 2048);
    ZORSettingViewController *screen = open();
    screen->tableview()->tapRow({0, 2});
    // The wait lets the confirmation alert accept taps, like the wait in flipSwitch.
    w->settle(QApplication::doubleClickInterval());
    AlertView *confirm = screen->clearAlert();
    QVERIFY(confirm);
    QCOMPARE(confirm->message(), QStringLiteral("缓存有助于提高使用体验,确定清楚缓存？"));
    QCOMPARE(confirm->buttonTitles(), QStringList({"取消", "确定"}));
    // Button 0 is the first title listed at 755, the cancel button.
    ShellWorld::tap(confirm->button(0));
    w->settle();
    QVERIFY(QFile::exists(image));
    QVERIFY(!w->analytics->events().contains(QStringLiteral("clean")));
    // The 2048 bytes still read as 2.00K: the size is unchanged because nothing was removed.
    QCOMPARE(screen->TempBits()->text(), QStringLiteral("2.00K"));
}

void TestSettings::clearingRemovesOnlyOwnCaches()
{
    const Paths paths = Environment::current().paths();
    const QString caches = paths.caches();
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    writeFile(outside.filePath(QStringLiteral("keep/precious.txt")), 10);
    writeFile(outside.filePath(QStringLiteral("single.txt")), 10);

    writeFile(ImageLoader::shared().cacheFolder() + QStringLiteral("/a"), 4096);
    writeFile(caches + QStringLiteral("/responses/deep/b"), 100);
    writeFile(caches + QStringLiteral("/.hidden"), 1);
    // Symbolic links inside the caches point at folders and files outside them; clearing must
    // remove the links while leaving their targets in place.
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("keep")),
                        caches + QStringLiteral("/linked-folder")));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("single.txt")),
                        caches + QStringLiteral("/responses/linked-file")));
    QVERIFY(QFile::link(outside.filePath(QStringLiteral("keep")),
                        ImageLoader::shared().cacheFolder() + QStringLiteral("/linked")));

    const QString uploads = paths.documentsFolder(NSHelper::uploadFolderName());
    writeFile(uploads + QStringLiteral("/1700000000000.png"), 50);
    writeFile(uploads + QStringLiteral("/123.png"), 50);
    // The pending-upload list names files by file name alone.
    w->session()->uploadFileList() << QStringLiteral("1700000000000.png");

    ZORSettingViewController *screen = open();
    // 4.00K is the 4096 bytes of the image cache alone; the 100-byte and 1-byte files under caches
    // and the linked files are not part of this figure.
    QCOMPARE(screen->TempBits()->text(), QStringLiteral("4.00K"));
    // Clearing may end after the tap returns, so the emitted signal is awaited with QTRY.
    QSignalSpy cleared(screen, &ZORSettingViewController::cacheCleared);
    screen->tableview()->tapRow({0, 2});
    w->settle(QApplication::doubleClickInterval());
    ShellWorld::tap(screen->clearAlert()->button(1));
    QTRY_COMPARE(cleared.count(), 1);

    QCOMPARE(screen->TempBits()->text(), QStringLiteral("0.00K"));
    QVERIFY(QDir(caches).exists());
    // The caches folder itself is kept but left empty, hidden entries included.
    QVERIFY(QDir(caches)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty());
    // What the links pointed at is untouched.
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("keep/precious.txt"))));
    QVERIFY(QFile::exists(outside.filePath(QStringLiteral("single.txt"))));
    // The photo waiting for its upload stays; the leftover goes.
    QVERIFY(QFile::exists(uploads + QStringLiteral("/1700000000000.png")));
    QVERIFY(!QFile::exists(uploads + QStringLiteral("/123.png")));
    QVERIFY(w->analytics->events().contains(QStringLiteral("clean")));

    // With nothing pending the upload folder goes altogether.
    w->session()->uploadFileList().clear();
    screen->tableview()->tapRow({0, 2});
    w->settle(QApplication::doubleClickInterval());
    ShellWorld::tap(screen->clearAlert()->button(1));
    QTRY_COMPARE(cleared.count(), 2);
    // With no upload pending, the second clear removes the uploadfile folder under documents
    // altogether.
    QVERIFY(!QFileInfo::exists(paths.documents() + QStringLiteral("/uploadfile")));
}

void TestSettings::refusedFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty") << QString();
    QTest::newRow("root") << QStringLiteral("/");
    // Resolves to the root, so a check on the spelling alone would not catch it.
    QTest::newRow("root spelled oddly") << QStringLiteral("/tmp/..");
    QTest::newRow("relative") << QStringLiteral("Caches");
    QTest::newRow("home") << QDir::homePath();
    QTest::newRow("missing") << QStringLiteral("/nonexistent-zor-caches");
    // A placeholder replaced in the test by a link made at run time, because the temporary folder
    // does not exist when the data is built.
    QTest::newRow("link") << QStringLiteral("LINK");
}

void TestSettings::refusedFolders()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("target/file")), 1);
    if (folder == QLatin1String("LINK")) {
        folder = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), folder));
    }
    QVERIFY(!CacheCleaning::isClearableFolder(folder));
    // A refused folder makes clearFolder return -1, and the file behind the link survives.
    QCOMPARE(CacheCleaning::clearFolder(folder), -1);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("target/file"))));
}

void TestSettings::neverAsksForThePatternOnReturn()
{
    w->logIn();
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("0123")));
    ZORSettingViewController *screen = open();
    // Going to the background and coming back makes a check due, yet no pattern screen is
    // presented and the settings screen stays in front.
    Application::shared().enterBackground();
    w->settle(0);
    Application::shared().enterForeground();
    w->settle();
    QVERIFY(GesturePasswordStore::isCheckDue());
    QVERIFY(!presented());
    QCOMPARE(w->front(), screen);
}

ZOR_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
