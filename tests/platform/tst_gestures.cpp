/*
 * Checks the pan, long-press and tap recognizers and a raw-touch view against simulated mouse
 * input, using a TestEnvironment whose clock the tests move forward by hand. Before each test,
 * init builds a fresh environment without a server and shows a 320 by 568 window, so no
 * recognizers are left over from earlier tests. Each test attaches recognizers to the window or to
 * child widgets, records what their actions see, and asserts the states, locations or counts it
 * collected. Delegate's switchable answers and Pad's touch log let the tests watch delegate vetoes
 * and touch cancellation.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/touchview.h"

#include <QPushButton>
#include <QTest>

namespace {
// Answers each delegate question from a public flag, so a test can flip a flag between drags. By
// default touches are received, gestures may begin, and simultaneous recognition is refused.
class Delegate : public GestureRecognizerDelegate
{
public:
    bool receive = true;
    bool begin = true;
    bool together = false;
    bool gestureShouldReceiveTouch(GestureRecognizer *, QWidget *, QPointF) override
    {
        return receive;
    }
    bool gestureShouldBegin(GestureRecognizer *) override { return begin; }
    bool gestureShouldRecognizeSimultaneously(GestureRecognizer *, GestureRecognizer *) override
    {
        return together;
    }
};

// Logs each touch callback as text with its x coordinate, so a test can compare the exact
// sequence, including a cancellation.
class Pad : public TouchView
{
public:
    using TouchView::TouchView;
    QStringList log;

protected:
    void touchesBegan(QPointF p) override { log << QStringLiteral("began %1").arg(p.x()); }
    void touchesMoved(QPointF p) override { log << QStringLiteral("moved %1").arg(p.x()); }
    void touchesEnded(QPointF p) override { log << QStringLiteral("ended %1").arg(p.x()); }
    void touchesCancelled() override { log << QStringLiteral("cancelled"); }
};
} // namespace

class TestGestures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void panReportsTranslationAndVelocity();
    void panTakesTheTouchFromAButton();
    void longPressWaitsItsMinimumDuration();
    void longPressFailsWhenTheFingerWanders();
    void tapRecognizesAndMovesWithReattachment();
    void delegateAnswers();
    void simultaneousRecognition();
    void rawTouches();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
};

void TestGestures::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 568);
    m_window->show();
}

void TestGestures::cleanup()
{
    // Deletes the window, and any child widgets a test parented to it, before the environment.
    m_window.reset();
    m_env.reset();
}

void TestGestures::panReportsTranslationAndVelocity()
{
    PanGestureRecognizer pan;
    pan.attach(m_window.get());
    QList<GestureRecognizer::State> states;
    QPointF lastTranslation;
    QPointF endVelocity;
    // Runs on every state change and records the state and translation each time. Velocity is read
    // only on Ended.
    pan.addAction([&](GestureRecognizer *r) {
        states << r->state();
        lastTranslation = pan.translation();
        if (r->state() == GestureRecognizer::Ended)
            endVelocity = pan.velocity();
    });
    // 200 points right and 100 down in 10 steps of 20 ms: 1000 and 500 points a second.
    m_env->drag(m_window.get(), QPoint(50, 100), QPoint(250, 200), 10, 20);
    QCOMPARE(states.first(), GestureRecognizer::Began);
    QCOMPARE(states.last(), GestureRecognizer::Ended);
    // Ten moves give at least eight Changed calls, so a few moves may produce no Changed call.
    QVERIFY(states.count(GestureRecognizer::Changed) >= 8);
    // Translation is the end minus the start: (250-50, 200-100) = (200, 100).
    QCOMPARE(lastTranslation, QPointF(200, 100));
    // Each 20 ms step moves 20 points in x and 10 in y, which is 1000 and 500 points a second.
    QCOMPARE(endVelocity, QPointF(1000, 500));

    // Moving less than the threshold never begins.
    states.clear();
    // This drag is only 4 by 3 points (5 points in all), so no action runs.
    m_env->drag(m_window.get(), QPoint(50, 100), QPoint(54, 103), 2, 20);
    QVERIFY(states.isEmpty());
}

void TestGestures::panTakesTheTouchFromAButton()
{
    auto *button = new QPushButton(QStringLiteral("提交"), m_window.get());
    // The button covers the top 300 points, so a drag starting at (100,100) presses it while the
    // window's pan watches.
    button->setGeometry(0, 0, 320, 300);
    button->show();
    int clicks = 0;
    connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
    PanGestureRecognizer pan;
    pan.attach(m_window.get());
    // Once the pan takes over it cancels the button's press, so there is no click and the button
    // is not left down.
    m_env->drag(button, QPoint(100, 100), QPoint(100, 250), 5, 16);
    QCOMPARE(clicks, 0);
    QVERIFY(!button->isDown());
    // An ordinary click with no drag still reaches the button.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // When cancellation is off, the button sees the whole press and release, so the same drag now
    // clicks it.
    pan.setCancelsTouchesInView(false);
    m_env->drag(button, QPoint(100, 100), QPoint(100, 250), 5, 16);
    QCOMPARE(clicks, 2);
}

void TestGestures::longPressWaitsItsMinimumDuration()
{
    LongPressGestureRecognizer press;
    press.minimumPressDurationMs = 800;
    press.attach(m_window.get());
    QList<GestureRecognizer::State> states;
    press.addAction([&](GestureRecognizer *r) { states << r->state(); });
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    // At 799 ms nothing has fired. One more millisecond reaches 800, and Began fires from the
    // clock alone, with no input.
    m_env->advance(799);
    QVERIFY(states.isEmpty());
    m_env->advance(1);
    QCOMPARE(states, QList<GestureRecognizer::State>{GestureRecognizer::Began});
    // Moving 30 points after Began does not end the gesture, and the location follows the finger
    // to where it lifts.
    QTest::mouseMove(m_window.get(), QPoint(130, 100));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(130, 100));
    QCOMPARE(states.last(), GestureRecognizer::Ended);
    QCOMPARE(press.locationInView(), QPointF(130, 100));

    // Let go too early: nothing.
    states.clear();
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    m_env->advance(500);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    // Releasing at 500 ms stops it for good: even 1000 ms later, no state is reported.
    m_env->advance(1000);
    QVERIFY(states.isEmpty());
}

void TestGestures::longPressFailsWhenTheFingerWanders()
{
    LongPressGestureRecognizer press;
    press.attach(m_window.get());
    int calls = 0;
    press.addAction([&](GestureRecognizer *) { ++calls; });
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    m_env->advance(100);
    // With the default duration, moving 40 points after 100 ms fails the press, so waiting and
    // then releasing gives no calls.
    QTest::mouseMove(m_window.get(), QPoint(140, 100));
    m_env->advance(1000);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(140, 100));
    QCOMPARE(calls, 0);
}

void TestGestures::tapRecognizesAndMovesWithReattachment()
{
    // a covers y 0 to 200 and b covers y 300 to 500, so they do not overlap.
    auto *a = new QWidget(m_window.get());
    a->setGeometry(0, 0, 320, 200);
    auto *b = new QWidget(m_window.get());
    b->setGeometry(0, 300, 320, 200);
    a->show();
    b->show();
    TapGestureRecognizer tap;
    tap.attach(a);
    QList<QPointF> taps;
    tap.addAction([&](GestureRecognizer *r) { taps << r->locationInView(); });
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 20));
    // Only the click on a counts, at (10,20) in a's own coordinates.
    QCOMPARE(taps, QList<QPointF>{QPointF(10, 20)});
    // Attaching again moves the recognizer: taps on a stop counting and view() becomes b.
    tap.attach(b);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(taps, (QList<QPointF>{QPointF(10, 20), QPointF(30, 40)}));
    QCOMPARE(tap.view(), b);

    TapGestureRecognizer twice;
    twice.numberOfTapsRequired = 2;
    twice.attach(a);
    int doubles = 0;
    twice.addAction([&](GestureRecognizer *) { ++doubles; });
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 20));
    m_env->advance(100);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 20));
    QCOMPARE(doubles, 1);
    // This third click starts a new sequence. The fourth click, 1000 ms later, comes too late to
    // pair with it, so the count stays at 1.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 20));
    m_env->advance(1000);
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 20));
    QCOMPARE(doubles, 1);
}

void TestGestures::delegateAnswers()
{
    Delegate d;
    PanGestureRecognizer pan;
    pan.setDelegate(&d);
    pan.attach(m_window.get());
    int calls = 0;
    pan.addAction([&](GestureRecognizer *) { ++calls; });
    // The delegate refuses the touch, so the drag runs no action.
    d.receive = false;
    m_env->drag(m_window.get(), QPoint(10, 10), QPoint(200, 10), 4, 16);
    QCOMPARE(calls, 0);
    d.receive = true;
    // The delegate vetoes beginning, so no action runs and the recognizer is back in Possible
    // afterwards.
    d.begin = false;
    m_env->drag(m_window.get(), QPoint(10, 10), QPoint(200, 10), 4, 16);
    QCOMPARE(calls, 0);
    QCOMPARE(pan.state(), GestureRecognizer::Possible);
    d.begin = true;
    m_env->drag(m_window.get(), QPoint(10, 10), QPoint(200, 10), 4, 16);
    // Four moves give at least a Began, a Changed and an Ended call.
    QVERIFY(calls >= 3);
}

void TestGestures::simultaneousRecognition()
{
    // inner fills the window, so a drag on it reaches both the inner and the outer pan.
    auto *inner = new QWidget(m_window.get());
    inner->setGeometry(0, 0, 320, 568);
    inner->show();
    Delegate d;
    PanGestureRecognizer outerPan;
    PanGestureRecognizer innerPan;
    outerPan.attach(m_window.get());
    innerPan.attach(inner);
    innerPan.setDelegate(&d);
    int outer = 0;
    int innerCalls = 0;
    outerPan.addAction([&](GestureRecognizer *) { ++outer; });
    innerPan.addAction([&](GestureRecognizer *) { ++innerCalls; });
    m_env->drag(inner, QPoint(10, 10), QPoint(10, 200), 4, 16);
    // Only one of the two takes the drag.
    QVERIFY((outer == 0) != (innerCalls == 0));
    outer = innerCalls = 0;
    // Only innerPan has the delegate, and its yes is enough for both pans to run.
    d.together = true;
    m_env->drag(inner, QPoint(10, 10), QPoint(10, 200), 4, 16);
    QVERIFY(outer > 0 && innerCalls > 0);
}

void TestGestures::rawTouches()
{
    auto *pad = new Pad(m_window.get());
    pad->setGeometry(0, 0, 320, 568);
    pad->show();
    m_env->drag(pad, QPoint(10, 10), QPoint(30, 10), 2, 16);
    // The two steps from 10 to 30 land at 20 and 30.
    QCOMPARE(pad->log, (QStringList{"began 10", "moved 20", "moved 30", "ended 30"}));
    pad->log.clear();
    PanGestureRecognizer pan;
    pan.attach(m_window.get());
    m_env->drag(pad, QPoint(10, 10), QPoint(100, 10), 3, 16);
    // Once the window's pan recognizes the 90-point drag, the pad's touches end in a cancellation
    // instead of "ended".
    QCOMPARE(pad->log.first(), QStringLiteral("began 10"));
    QCOMPARE(pad->log.last(), QStringLiteral("cancelled"));
}

ZOR_TEST_MAIN(TestGestures)
#include "tst_gestures.moc"
