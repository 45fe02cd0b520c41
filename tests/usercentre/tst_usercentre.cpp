#include "usercentre/myzorviewcontroller.h"

#include "account/accountscreens.h"
#include "account/changepwdviewcontroller.h"
#include "account/zorphoneviewcontroller.h"
#include "core/sharemodel.h"
#include "testenvironment.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QLabel>
#include <QTest>

// The user centre's rows open the account screens that exist, in the right form.
class TestUserCentre : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rowsOpenTheirScreens_data();
    void rowsOpenTheirScreens();
    void networkRowsNeedTheNetwork();

private:
    std::unique_ptr<TestEnvironment> m_env;
    MyZORViewController *m_centre = nullptr;
    NavigationController *m_nav = nullptr;
};

void TestUserCentre::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Animator::setInstant(true);
    registerAccountScreens();
    ShareModel::shareInstance()->setOnline(true);
    ShareModel::shareInstance()->setMobile(QStringLiteral("13900000001"));
    m_centre = new MyZORViewController;
    m_nav = new NavigationController(m_centre);
    Application::shared().setRootViewController(m_nav);
    Application::shared().showWindow();
    m_env->advance(0);
}

void TestUserCentre::cleanup()
{
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestUserCentre::rowsOpenTheirScreens_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("screen"); // empty: nothing opens yet
    QTest::addColumn<QString>("title");
    QTest::newRow("change password")
        << 5 << QByteArray("ChangePWDViewController") << QStringLiteral("修改密码");
    QTest::newRow("change mobile")
        << 7 << QByteArray("ZORPhoneViewController") << QStringLiteral("手机号码修改");
    QTest::newRow("avatar not yet") << 6 << QByteArray() << QString();
}

void TestUserCentre::rowsOpenTheirScreens()
{
    QFETCH(int, row);
    QFETCH(QByteArray, screen);
    QFETCH(QString, title);
    QCOMPARE(MyZORViewController::rowTitles().size(), 8);
    QCOMPARE(m_centre->title(), QStringLiteral("我的众安行"));
    QVERIFY(m_centre->isGestureProtected());
    m_centre->tableview()->tapRow({0, row});
    m_env->advance(1000);
    if (screen.isEmpty()) {
        QCOMPARE(m_nav->topViewController(), m_centre);
        return;
    }
    ViewController *top = m_nav->topViewController();
    QCOMPARE(QByteArray(top->metaObject()->className()), screen);
    QCOMPARE(top->title(), title);
    saveScreenshot(Application::shared().window(), QStringLiteral("usercentre-") + title);
}

void TestUserCentre::networkRowsNeedTheNetwork()
{
    ShareModel::shareInstance()->setNetWorking(false);
    m_centre->tableview()->tapRow({0, 5});
    m_env->advance(100);
    QCOMPARE(m_nav->topViewController(), m_centre);
    bool toast = false;
    for (const QLabel *label : m_centre->view()->findChildren<QLabel *>())
        toast = toast || label->text() == QStringLiteral("网络不可用，请检查网络连接。");
    QVERIFY(toast);
}

QTEST_MAIN(TestUserCentre)
#include "tst_usercentre.moc"
