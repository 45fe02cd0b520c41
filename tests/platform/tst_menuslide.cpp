/*
 * Exercises a MenuSlideController that slides a front screen over a rear menu. Most tests call
 * build() to put the controller into a shown window, then drive it through direct calls, synthetic
 * mouse events and the test environment's clock, and check positions, view geometry, appearance
 * states and the order of calls a SlideRecorder logs. Animations are not instant, so an animated
 * change finishes only as m_env->advance() moves the clock; toggles get 310 or 400 ms, past the
 * 0.3 s toggle duration. Positions are sometimes compared as integers: the logged values show 3
 * for FrontViewPositionLeft (closed), 4 for FrontViewPositionRight (open) and 5 for
 * FrontViewPositionRightOverdraw.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/menuslide/menuslidecontroller.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/navigationcontroller.h"

#include <QTest>

namespace {

// Turns each delegate callback into a short string, so a test can compare the whole sequence of
// will/did calls against one QStringList. Positions and operations are written as their integer
// values: a move to FrontViewPositionRight logs "will4" then "did4".
class SlideRecorder : public MenuSlideControllerDelegate
{
public:
    QStringList log;
    void revealControllerWillMoveToPosition(MenuSlideController *, FrontViewPosition p) override
    {
        log << QStringLiteral("will%1").arg(int(p));
    }
    void revealControllerDidMoveToPosition(MenuSlideController *, FrontViewPosition p) override
    {
        log << QStringLiteral("did%1").arg(int(p));
    }
    // The flag and the controller are ignored and only the operation is logged, so an animated
    // push shows up as "willAdd2" and "didAdd2".
    void revealControllerWillAddViewController(MenuSlideController *,
                                               ViewController *,
                                               MenuSlideOperation op,
                                               bool) override
    {
        log << QStringLiteral("willAdd%1").arg(int(op));
    }
    void revealControllerDidAddViewController(MenuSlideController *,
                                              ViewController *,
                                              MenuSlideOperation op,
                                              bool) override
    {
        log << QStringLiteral("didAdd%1").arg(int(op));
    }
};

} // namespace

class TestMenuSlide : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void positionsLayTheViewsOut_data();
    void positionsLayTheViewsOut();
    void dragIsDampedBeyondTheRevealWidth_data();
    void dragIsDampedBeyondTheRevealWidth();
    void firstLayoutPlacesTheFrontScreen();
    void queueRunsChangesOneAfterTheOther();
    void animatedPushGoesThroughTheOverdraw();
    void pushBeforeTheViewLoadsReplacesAtOnce();
    void menuButtonOpensAndBackViewTapCloses();
    void panReleaseRules_data();
    void panReleaseRules();
    void springStartsAtTheFlicksSpeedAndLastsTheToggleDuration();
    void verticalMovementNeverBecomesAMenuPan();
    void dragInATextViewSelectsItsText_data();
    void dragInATextViewSelectsItsText();
    void lookupWalksUpTheParents();
    void restorationRoundTrip();

private:
    void build();
    QWidget *under(QPoint windowPoint);
    void click(QPoint windowPoint);
    void drag(QPoint from, int dx, int stepPx, int stepMs, int dy = 0);
    // Holds the window and clock for one test; reset in cleanup() so the next test starts with a
    // fresh application.
    std::unique_ptr<TestEnvironment> m_env;
    // A member rather than a local, because the controller keeps a pointer to it as its delegate
    // for as long as the controller lives.
    SlideRecorder m_recorder;
    // Set by build(); cleared in cleanup() before the environment that holds its window is reset.
    MenuSlideController *m_c = nullptr;
    ViewController *m_rear = nullptr;
    NavigationController *m_front = nullptr;
};

void TestMenuSlide::init()
{
    // The environment is created without its server.
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    // Animations advance with the environment's clock, so a test sees them finish only after
    // m_env->advance(). The log is emptied because the recorder outlives each test.
    Animator::setInstant(false);
    m_recorder.log.clear();
}

void TestMenuSlide::cleanup()
{
    m_c = nullptr;
    m_env.reset();
    // Objects scheduled with deleteLater during the test are deleted here, so none of them
    // survives into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMenuSlide::build()
{
    m_rear = new ViewController;
    m_front = new NavigationController(new ViewController);
    m_c = new MenuSlideController(m_rear, m_front);
    m_c->setDelegate(&m_recorder);
    auto *root = new NavigationController(m_c);
    root->setNavigationBarHidden(true);
    Application::shared().setRootViewController(root);
    Application::shared().showWindow();
    // Advancing by zero runs the first layout and appearance. Clearing the log afterwards means
    // only what a test itself triggers gets recorded.
    m_env->advance(0);
    m_recorder.log.clear();
    // The base screens read the recognizers, which attaches them to the front view.
    m_c->panGestureRecognizer();
    m_c->tapGestureRecognizer();
}

void TestMenuSlide::positionsLayTheViewsOut_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<qreal>("revealWidth");
    QTest::addColumn<int>("frontX");
    QTest::addColumn<int>("rearX");
    // With a 320-point screen and a reveal width of 260, open puts the front at 260 and overdraw
    // at 320, 60 further. Closed leaves the rear at -40. A width of -60 gives the same 260 as 320
    // - 60, so it counts from the right edge.
    QTest::newRow("closed") << 3 << 260.0 << 0 << -40;
    QTest::newRow("open") << 4 << 260.0 << 260 << 0;
    QTest::newRow("overdraw") << 5 << 260.0 << 320 << 0;
    QTest::newRow("negative width") << 4 << -60.0 << 260 << 0;
}

void TestMenuSlide::positionsLayTheViewsOut()
{
    QFETCH(int, position);
    QFETCH(qreal, revealWidth);
    QFETCH(int, frontX);
    QFETCH(int, rearX);
    build();
    // Set after build(); the layout computed below reads the width as it is now.
    m_c->rearViewRevealWidth = revealWidth;
    MenuSlideView *content = m_c->contentView();
    const auto layout = content->layoutForLocation(
        content->frontLocationForPosition(FrontViewPosition(position)));
    QCOMPARE(layout.front.x(), frontX);
    QCOMPARE(layout.rear.x(), rearX);
    QCOMPARE(layout.rear.width(), 320);
}

void TestMenuSlide::dragIsDampedBeyondTheRevealWidth_data()
{
    QTest::addColumn<qreal>("finger");
    QTest::addColumn<int>("front");
    QTest::newRow("follows") << 200.0 << 200;
    QTest::newRow("half speed") << 300.0 << 280;
    QTest::newRow("stops") << 500.0 << 320;
}

void TestMenuSlide::dragIsDampedBeyondTheRevealWidth()
{
    QFETCH(qreal, finger);
    QFETCH(int, front);
    build();
    // Beyond the reveal width of 260 the front follows at half the finger's speed, up to 320. A
    // finger at 300 is 40 beyond, so the front lands at 260 + 20 = 280. At 500 it would reach 380,
    // so it stops at 320.
    m_c->contentView()->dragFrontViewToXLocation(finger);
    QCOMPARE(m_c->contentView()->frontView()->x(), front);
}

void TestMenuSlide::firstLayoutPlacesTheFrontScreen()
{
    build();
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);
    QCOMPARE(m_front->view()->parentWidget(), m_c->contentView()->frontView());
    QVERIFY(m_front->view()->isVisible());
    // The menu's view is placed only when it first opens.
    QVERIFY(!m_rear->isViewLoaded() || !m_rear->view()->isVisible());
    QCOMPARE(m_front->appearState(), ViewController::AppearState::Appeared);
}

void TestMenuSlide::queueRunsChangesOneAfterTheOther()
{
    build();
    m_c->setFrontViewPosition(FrontViewPositionRight, true);
    m_c->setFrontViewPosition(FrontViewPositionLeft, true);
    // The second waits for the first.
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionRight);
    // Both animated changes are queued. The first has already started, which is why the position
    // already reads Right, and no pan may begin while the queue is not empty.
    QCOMPARE(m_c->pendingAnimations(), 2);
    QVERIFY(!m_c->gestureShouldBegin(m_c->panGestureRecognizer()));
    // 310 ms passes the 0.3 s toggle: the first change ends and the queued one starts.
    m_env->advance(310);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);
    QCOMPARE(m_c->pendingAnimations(), 1);
    m_env->advance(310);
    QCOMPARE(m_c->pendingAnimations(), 0);
    // Each move reports will then did, in the order the queue ran them.
    QCOMPARE(m_recorder.log, QStringList({"will4", "did4", "will3", "did3"}));
    // The menu appeared and went again.
    QCOMPARE(m_rear->appearState(), ViewController::AppearState::Disappeared);
    QVERIFY(!m_c->openSide());
    QVERIFY(!m_c->hasBackView());
}

void TestMenuSlide::animatedPushGoesThroughTheOverdraw()
{
    build();
    m_c->setFrontViewPosition(FrontViewPositionRight, true);
    m_env->advance(400);
    QVERIFY(m_c->openSide());
    m_recorder.log.clear();
    QPointer<NavigationController> old = m_front;
    auto *next = new NavigationController(new ViewController);
    // From the open position, an animated push first slides the front out to the overdraw. The old
    // controller stays in place until that first leg ends.
    m_c->pushFrontViewController(next, true);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionRightOverdraw);
    QCOMPARE(m_c->frontViewController(), old.data());
    m_env->advance(310);
    // Swapped at the overdraw, then sliding closed.
    QCOMPARE(m_c->frontViewController(), next);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);
    m_env->advance(310);
    // The replaced controller is released with a deferred delete, so posted deletes must run
    // before the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_recorder.log,
             QStringList({"will5", "did5", "willAdd2", "didAdd2", "will3", "did3"}));
    QVERIFY(!old);
    QVERIFY(!m_c->openSide());
    QVERIFY(!m_c->hasBackView());
    QCOMPARE(next->view()->parentWidget(), m_c->contentView()->frontView());
    QCOMPARE(m_c->contentView()->frontView()->x(), 0);
    QCOMPARE(m_c->pendingAnimations(), 0);

    // Not animated: swapped at once, the position stays.
    auto *third = new NavigationController(new ViewController);
    m_c->pushFrontViewController(third, false);
    QCOMPARE(m_c->frontViewController(), third);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);
}

void TestMenuSlide::pushBeforeTheViewLoadsReplacesAtOnce()
{
    // Built outside any window, so its view is not loaded when the push and the position change
    // below arrive.
    auto *c = new MenuSlideController(new ViewController, new ViewController);
    auto *other = new ViewController;
    c->pushFrontViewController(other, true);
    QCOMPARE(c->frontViewController(), other);
    QCOMPARE(other->parentViewController(), c);
    c->setFrontViewPosition(FrontViewPositionRight, true);
    // Stored only; applied without animation when the view loads.
    c->view();
    QCOMPARE(c->frontViewPosition(), FrontViewPositionRight);
    QCOMPARE(c->contentView()->frontView()->x(), 260);
    // c has no parent controller and is not in the window, so the test has to release it.
    ViewController::release(c);
}

void TestMenuSlide::menuButtonOpensAndBackViewTapCloses()
{
    build();
    QWidget *win = Application::shared().window();
    // A tap on the closed front screen is refused.
    click(QPoint(200, 300));
    m_env->advance(400);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);

    m_c->revealToggle();
    QVERIFY(m_c->openSide());
    QVERIFY(m_c->hasBackView());
    // Opening adds a back view over the front view; that back view receives the closing tap below.
    QCOMPARE(m_c->backView()->parentWidget(), m_c->contentView()->frontView());
    // No gesture while the change runs.
    QVERIFY(!m_c->gestureShouldBegin(m_c->tapGestureRecognizer()));
    m_env->advance(400);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionRight);
    QCOMPARE(m_rear->appearState(), ViewController::AppearState::Appeared);
    saveScreenshot(win, QStringLiteral("menuslide-open"));

    // The front view now starts at x 260, so x 290 lands on it (on its back view) rather than on
    // the menu.
    click(QPoint(290, 300));
    m_env->advance(400);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);
    QVERIFY(!m_c->openSide());
    QVERIFY(!m_c->hasBackView());
    // After closing, the pan recognizer is back on the front view, ready for the next drag.
    QCOMPARE(m_c->panGestureRecognizer()->view(), m_c->contentView()->frontView());
}

// Mouse events go to the widget under the point, as the window system would send them.
QWidget *TestMenuSlide::under(QPoint windowPoint)
{
    QWidget *win = Application::shared().window();
    QWidget *target = win->childAt(windowPoint);
    return target ? target : win;
}

void TestMenuSlide::click(QPoint windowPoint)
{
    QWidget *target = under(windowPoint);
    QTest::mouseClick(
        target, Qt::LeftButton, {}, target->mapFrom(Application::shared().window(), windowPoint));
}

// Presses at from. If dy is set, it first moves dy down and 2 points in dx's direction, so the
// gesture sees a vertical start before any horizontal travel. It then moves in steps of at most
// stepPx, advancing stepMs of clock before each step so the gesture sees a speed, and releases
// where it ended. For example, dx -60 with stepPx 20 makes three moves of -20. All events go to
// the widget under the start point.
void TestMenuSlide::drag(QPoint from, int dx, int stepPx, int stepMs, int dy)
{
    QWidget *win = Application::shared().window();
    QWidget *target = under(from);
    auto local = [&](QPoint p) {
        return target->mapFrom(win, p);
    };
    QTest::mousePress(target, Qt::LeftButton, {}, local(from));
    const int sign = dx < 0 ? -1 : 1;
    QPoint at = from;
    if (dy) {
        at.ry() += dy;
        at.rx() += sign * 2;
        m_env->advance(stepMs);
        QTest::mouseMove(target, local(at));
    }
    for (int moved = 0; moved < std::abs(dx);) {
        const int step = qMin(stepPx, std::abs(dx) - moved);
        moved += step;
        at.rx() += sign * step;
        m_env->advance(stepMs);
        QTest::mouseMove(target, local(at));
    }
    QTest::mouseRelease(target, Qt::LeftButton, {}, local(at));
}

void TestMenuSlide::panReleaseRules_data()
{
    QTest::addColumn<bool>("startOpen");
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("flick");
    QTest::addColumn<int>("expected");
    // Slow rows use 200 ms per 20-point step, flicks use 16 ms. Half of the 260 reveal is 130, so
    // 200 opens and 100 closes; the 300 row reaches the overdraw and is expected closed again.
    // expected is the position's integer value.
    QTest::newRow("slow past half opens") << false << 200 << false << 4;
    QTest::newRow("slow short closes") << false << 100 << false << 3;
    QTest::newRow("slow into overdraw bounces back") << false << 300 << false << 3;
    QTest::newRow("flick right opens") << false << 60 << true << 4;
    QTest::newRow("flick left closes") << true << -60 << true << 3;
    QTest::newRow("slow small left stays open") << true << -60 << false << 4;
}

void TestMenuSlide::panReleaseRules()
{
    QFETCH(bool, startOpen);
    QFETCH(int, dx);
    QFETCH(bool, flick);
    QFETCH(int, expected);
    build();
    if (startOpen) {
        m_c->setFrontViewPosition(FrontViewPositionRight, true);
        m_env->advance(400);
    }
    // Open, x 290 is 30 points into the shifted front view; closed, x 20 is near the front's left
    // edge.
    const QPoint from(startOpen ? 290 : 20, 300);
    if (flick)
        drag(from, dx, 20, 16);
    else
        drag(from, dx, 20, 200);
    // One second is enough for any release animation to finish. Afterwards the controller must
    // have re-enabled interaction and layout.
    m_env->advance(1000);
    QCOMPARE(int(m_c->frontViewPosition()), expected);
    QCOMPARE(m_c->pendingAnimations(), 0);
    QCOMPARE(m_c->contentView()->frontView()->x(), expected == 4 ? 260 : 0);
    QVERIFY(m_c->contentView()->isUserInteractionEnabled());
    QVERIFY(!m_c->contentView()->disableLayout());
}

void TestMenuSlide::springStartsAtTheFlicksSpeedAndLastsTheToggleDuration()
{
    build();
    QWidget *front = m_c->contentView()->frontView();
    // How far the menu has opened one frame after a flick of 60 points lets go, as a share
    // of the way left; and whether the spring is still running just before its duration.
    const auto flick = [&](int stepMs) {
        // 60 points in three steps of 20, so stepMs alone sets the speed: 10 ms steps make a
        // faster flick than 60 ms ones.
        drag(QPoint(20, 300), 60, 20, stepMs);
        const qreal from = front->x();
        m_env->advance(Animator::FrameMs);
        // The share of the remaining way to 260 covered in the first frame. For example, starting
        // from 60, a front at 110 after one frame gives 50 / 200 = 0.25.
        const qreal share = (front->x() - from) / (260 - from);
        // At 280 ms, just under the 0.3 s duration, the spring must still be the one pending
        // animation; 30 ms later it must be done.
        m_env->advance(280 - Animator::FrameMs);
        const bool runningBeforeTheEnd = m_c->pendingAnimations() == 1;
        m_env->advance(30);
        // QCOMPARE returns from the enclosing function when it fails, and this lambda must return
        // a pair, so the checks sit in an inner void lambda.
        [&] {
            QCOMPARE(m_c->frontViewPosition(), FrontViewPositionRight);
            QCOMPARE(m_c->pendingAnimations(), 0);
            QCOMPARE(front->x(), 260);
        }();
        // Closes without animation, so the second flick starts from the same closed state.
        m_c->setFrontViewPosition(FrontViewPositionLeft, false);
        m_env->advance(0);
        return std::make_pair(share, runningBeforeTheEnd);
    };
    const auto [fastShare, fastRunning] = flick(10);
    const auto [slowShare, slowRunning] = flick(60);
    // Both last toggleAnimationDuration (0.3 s); the quicker flick starts faster.
    QVERIFY(fastRunning);
    QVERIFY(slowRunning);
    QVERIFY2(fastShare > slowShare * 1.15,
             qPrintable(QStringLiteral("%1 %2").arg(fastShare).arg(slowShare)));
}

void TestMenuSlide::verticalMovementNeverBecomesAMenuPan()
{
    build();
    // First 6 down and 2 across: the pan fails, whatever follows.
    drag(QPoint(20, 300), 180, 20, 100, 6);
    m_env->advance(1000);
    QCOMPARE(m_c->frontViewPosition(), FrontViewPositionLeft);
    QCOMPARE(m_c->contentView()->frontView()->x(), 0);
    // A leftward drag of the closed menu is refused (no right screen).
    drag(QPoint(200, 300), -100, 20, 100);
    m_env->advance(1000);
    QCOMPARE(m_c->contentView()->frontView()->x(), 0);
    // Neither drag may reach the delegate: not even a will-move is logged.
    QCOMPARE(m_recorder.log, QStringList());
}

void TestMenuSlide::dragInATextViewSelectsItsText_data()
{
    // A drag from `from` (in the text view, 280 × 90) by dx, dy.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("selects");
    QTest::newRow("left to right") << QPoint(20, 20) << 200 << 0 << true;
    QTest::newRow("right to left") << QPoint(260, 20) << -200 << 0 << true;
    QTest::newRow("downwards") << QPoint(20, 20) << 0 << 50 << true;
    // Below it the menu opens.
    QTest::newRow("left to right below it") << QPoint(20, 150) << 200 << 0 << false;
}

// A drag that starts in a text view selects its text, whichever way it goes: the menu's
// gesture never sees it.
void TestMenuSlide::dragInATextViewSelectsItsText()
{
    QFETCH(QPoint, from);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, selects);
    build();
    // The text view sits in the front screen's top view at (20, 100), 280 by 90, so each row's
    // from point is in its coordinates.
    auto *text = new TextView(m_front->topViewController()->view());
    text->setGeometry(20, 100, 280, 90);
    text->setText(QStringLiteral("车辆违章处理意见反馈").repeated(12));
    text->show();
    m_env->advance(0);
    const QPoint at = text->mapTo(Application::shared().window(), from);
    // The start point must land inside the text view exactly for the rows that expect a selection.
    // The last row's y of 150 is below its height of 90.
    QCOMPARE(text->isAncestorOf(under(at)), selects);

    drag(at, dx, 20, 200, dy);
    m_env->advance(1000);
    QCOMPARE(text->textCursor().hasSelection(), selects);
    // A drag inside the text view selects text and leaves the menu closed; the drag below it opens
    // the menu to 260.
    QCOMPARE(m_c->frontViewPosition(), selects ? FrontViewPositionLeft : FrontViewPositionRight);
    QCOMPARE(m_c->contentView()->frontView()->x(), selects ? 0 : 260);
}

void TestMenuSlide::lookupWalksUpTheParents()
{
    build();
    ViewController *inner = m_front->topViewController();
    // The lookup goes up from a controller through its parents: the front screen's inner
    // controller and the rear menu both reach m_c. m_c itself gives null, so a controller does not
    // count as its own.
    QCOMPARE(menuSlideController(inner), m_c);
    QCOMPARE(menuSlideController(m_rear), m_c);
    QCOMPARE(menuSlideController(m_c), nullptr);
}

void TestMenuSlide::restorationRoundTrip()
{
    build();
    m_c->rearViewRevealWidth = 200;
    m_c->toggleAnimationType = MenuSlideToggleAnimationTypeEaseOut;
    QVariantMap coder;
    // The coder stores the reveal width and the position under underscore-prefixed keys; 3 is
    // FrontViewPositionLeft, the closed position build() leaves.
    m_c->encodeRestorableState(coder);
    QCOMPARE(coder.value("_rearViewRevealWidth").toDouble(), 200.0);
    QCOMPARE(coder.value("_frontViewPosition").toInt(), 3);

    MenuSlideStoryboard board;
    board.name = QStringLiteral("Main");
    // Scenes are keyed by segue identifier. Only rear and front are given, so no right controller
    // is created below.
    board.scenes.insert(MenuSlideSegueRearIdentifier, [] { return new ViewController; });
    board.scenes.insert(MenuSlideSegueFrontIdentifier, [] { return new ViewController; });
    MenuSlideStoryboard::registerStoryboard(board);
    // The coder names the registered storyboard, which is how restoration finds its scenes.
    coder.insert(QStringLiteral("storyboard"), QStringLiteral("Main"));
    MenuSlideController *restored
        = MenuSlideController::viewControllerWithRestorationIdentifierPath(
            {QStringLiteral("root"), QStringLiteral("menu")}, coder);
    QVERIFY(restored);
    QCOMPARE(restored->restorationIdentifier(), QStringLiteral("menu"));
    restored->view();
    // The storyboard's segues installed the screens when the view loaded.
    QVERIFY(restored->rearViewController());
    QVERIFY(restored->frontViewController());
    QVERIFY(!restored->rightViewController());
    ViewController::release(restored);
}

ZOR_TEST_MAIN(TestMenuSlide)
#include "tst_menuslide.moc"
