#include "../core/referencedbtesting.h"
#include "launchedshell.h"
#include "testmain.h"
#include "windowinput.h"

#include "guide/guidescreens.h"
#include "guide/yewuviewcontroller.h"
#include "platform/system/application.h"
#include "platform/ui/scrollview.h"

#include <QPushButton>
#include <QTest>

#include <memory>

// The business guide's tab strip inside the launched application, driven through the window
// as the window system delivers a finger and a wheel: the strip takes a sideways drag while
// it can scroll that way, the side menu only then.
class TestGuidePager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stripScrollsBeforeTheMenuOpens();
    void wheelScrollsTheStrip();

private:
    YewuViewController *openGuide();
    // A drag across `widget`, delivered to the window at each point; then a settle.
    void drag(QWidget *widget, QPoint from, QPoint to);

    std::unique_ptr<ScreenWorld> m_world;
};

void TestGuidePager::init()
{
    m_world = std::make_unique<ScreenWorld>();
    installBundledReferenceDb();
    registerGuideScreens();
    LaunchedShell::launch(*m_world);
}

void TestGuidePager::cleanup()
{
    m_world.reset();
}

YewuViewController *TestGuidePager::openGuide()
{
    // The menu opened and closed again from the home screen: its pan then lies on the whole
    // front screen, the guide pushed over home included.
    MenuSlideController *container = AppDelegate::shared()->viewController();
    container->revealToggle();
    m_world->settle();
    container->revealToggle();
    m_world->settle();
    auto *guide = qobject_cast<YewuViewController *>(
        ScreenRegistry::create(QStringLiteral("YewuViewController")));
    if (!guide)
        return nullptr;
    LaunchedShell::frontNavigation()->pushViewController(guide, false);
    m_world->settle();
    return guide;
}

void TestGuidePager::drag(QWidget *widget, QPoint from, QPoint to)
{
    WindowInput::drag(widget, from, to, 12, [this] { m_world->env->advance(16); });
    m_world->settle();
}

void TestGuidePager::stripScrollsBeforeTheMenuOpens()
{
    YewuViewController *guide = openGuide();
    QVERIFY(guide);
    auto *strip = qobject_cast<ScrollView *>(guide->tabBar());
    QVERIFY(strip);
    MenuSlideController *container = AppDelegate::shared()->viewController();
    QCOMPARE(container->frontViewPosition(), FrontViewPositionLeft);
    QVERIFY(container->panGestureRecognizer()->view()->isAncestorOf(strip));
    const QPoint left(40, strip->height() / 2);
    const QPoint right(280, strip->height() / 2);

    // To the left: 科技, 治安 and 消防 come in.
    drag(strip, right, left);
    QCOMPARE(strip->contentOffset().x(), strip->maximumOffset().x());
    QVERIFY(strip->maximumOffset().x() > 0);
    QCOMPARE(container->frontViewPosition(), FrontViewPositionLeft);
    saveScreenshot(Application::shared().window(), QStringLiteral("guide_pager_scrolled"));

    // Back to the right: the strip scrolls back and 交管 is in reach again.
    drag(strip, left, right);
    QCOMPARE(strip->contentOffset().x(), 0.0);
    QCOMPARE(container->frontViewPosition(), FrontViewPositionLeft);
    QTest::mouseClick(guide->tabButton(1), Qt::LeftButton);
    m_world->settle(0);
    QCOMPARE(guide->selectedIndex(), 1);

    // From a strip that cannot scroll further that way, the drag is the menu's.
    drag(strip, left, right);
    QCOMPARE(strip->contentOffset().x(), 0.0);
    QCOMPARE(container->frontViewPosition(), FrontViewPositionRight);
}

void TestGuidePager::wheelScrollsTheStrip()
{
    YewuViewController *guide = openGuide();
    QVERIFY(guide);
    auto *strip = qobject_cast<ScrollView *>(guide->tabBar());
    QVERIFY(strip);

    // Turned towards the user, the wheel brings the later tabs in; away, the first ones.
    for (int turn = 0; turn < 8; ++turn)
        WindowInput::wheel(strip, -120);
    QCOMPARE(strip->contentOffset().x(), strip->maximumOffset().x());
    QCOMPARE(strip->contentOffset().y(), 0.0);
    WindowInput::wheel(strip, 120);
    QVERIFY(strip->contentOffset().x() < strip->maximumOffset().x());
    for (int turn = 0; turn < 8; ++turn)
        WindowInput::wheel(strip, 120);
    QCOMPARE(strip->contentOffset().x(), 0.0);
    QCOMPARE(AppDelegate::shared()->viewController()->frontViewPosition(), FrontViewPositionLeft);
}

ZOR_TEST_MAIN(TestGuidePager)
#include "tst_guidepager.moc"
