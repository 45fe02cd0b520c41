/*
 * Tests PopOutMenu, a centre view that on a tap fans its pop-out views out along an arc around
 * itself. A Listener delegate logs the menu's events and can veto expanding or retracting. Each
 * test gets a new MapsWorld and a shown 320x400 host widget, which parents the menus built by
 * menuWith. Tests that need real timing call Animator::setInstant(false) and restore true before
 * returning; the others read end states after settle(0). Slot positions are checked directly as
 * translations from getTransformForPopupViewAtIndex.
 */
#include "mapstesting.h"
#include "testmain.h"

#include "maps/popoutmenu.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/gesturerecognizer.h"

#include <QPainter>
#include <QSlider>

namespace {
// Records what the menu tells its delegate, and may refuse to open or close.
class Listener : public PopOutMenuDelegate
{
public:
    // An ordered log of callbacks: "select <id>" for a tapped pop-out, and one "expanded" or
    // "retracted" per pop-out as its animation ends.
    QStringList events;
    // Returned from the should-expand and should-retract questions; false vetoes the change.
    bool mayExpand = true;
    bool mayRetract = true;
    void radialMenuDidSelectPopoutWithIndentifier(PopOutMenu *, const QString &id) override
    {
        events << "select " + id;
    }
    bool radialMenuShouldExpand(PopOutMenu *) override { return mayExpand; }
    bool radialMenuShouldRetract(PopOutMenu *) override { return mayRetract; }
    void radialMenuDidExpand(PopOutMenu *) override { events << "expanded"; }
    void radialMenuDidRetract(PopOutMenu *) override { events << "retracted"; }
};

// A slot position is a pure translation from the menu centre, so only dx and dy are compared.
QPointF offsetOf(const QTransform &t)
{
    return {t.dx(), t.dy()};
}
} // namespace

// The pop-out menu: slot geometry, the end state of its animations, its delegate and its
// development mode.
class TestPopOutMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void slots_data();
    void slots();
    void expandAndRetract();
    void delegateMayRefuse();
    void staggerDelaysEachPopout();
    void spinIsDrawnAndTheSpringStartsMoving();
    void noPopoutsStillExpands();
    void defaultViews();
    void developmentModeDragsTheArc();

private:
    PopOutMenu *menuWith(int popouts);

    std::unique_ptr<MapsWorld> m_world;
    std::unique_ptr<QWidget> m_host;
    Listener m_listener;
};

void TestPopOutMenu::init()
{
    m_world = std::make_unique<MapsWorld>();
    m_host = std::make_unique<QWidget>();
    m_host->resize(320, 400);
    m_host->show();
    // Reassigned so vetoes and events from a previous test don't carry over. The member's address
    // stays fixed, which keeps the menu's delegate pointer valid.
    m_listener = Listener();
}

void TestPopOutMenu::cleanup()
{
    // The host goes first, taking the menus and pop-outs parented to it down before the world is
    // torn down.
    m_host.reset();
    m_world.reset();
}

PopOutMenu *TestPopOutMenu::menuWith(int popouts)
{
    // The frame's centre is (160,120). QRect::center rounds down on even sizes to (159,119), which
    // is why the tests add QPoint(1,1).
    auto *menu = new PopOutMenu(QRect(140, 100, 40, 40));
    menu->setDelegate(&m_listener);
    for (int i = 0; i < popouts; ++i) {
        auto *view = new QWidget;
        // The index as text is both object name and identifier, so tapping the third pop-out logs
        // "select 2".
        view->setObjectName(QString::number(i));
        view->resize(40, 40);
        menu->addPopoutView(view, QString::number(i));
    }
    // Parented after the pop-outs are added. expandAndRetract expects the pop-outs to end up in
    // this host as well.
    menu->setParent(m_host.get());
    menu->show();
    return menu;
}

void TestPopOutMenu::slots_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("between");
    QTest::addColumn<double>("radius");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPointF>("offset");
    // With these rows, slot i sits at angle a = start + i·between degrees, at offset (r·sin a,
    // −r·cos a), with 0° pointing up. Slot 1 gives a = −135°, so 90·sin(−135°) = −63.64 and
    // −90·cos(−135°) = 63.64. Slot 8 gives 180°, a full turn past slot 0.
    QTest::newRow("slot 0 below") << -180.0 << 45.0 << 90.0 << 0 << QPointF(0, 90);
    QTest::newRow("slot 1 lower left") << -180.0 << 45.0 << 90.0 << 1 << QPointF(-63.64, 63.64);
    QTest::newRow("slot 2 left") << -180.0 << 45.0 << 90.0 << 2 << QPointF(-90, 0);
    QTest::newRow("slot 4 above") << -180.0 << 45.0 << 90.0 << 4 << QPointF(0, -90);
    QTest::newRow("beyond a turn") << -180.0 << 45.0 << 90.0 << 8 << QPointF(0, 90);
    QTest::newRow("right, radius 50") << 90.0 << 30.0 << 50.0 << 0 << QPointF(50, 0);
}

void TestPopOutMenu::slots()
{
    QFETCH(double, start);
    QFETCH(double, between);
    QFETCH(double, radius);
    QFETCH(int, slot);
    QFETCH(QPointF, offset);
    PopOutMenu menu;
    // The defaults: start angle −180°, radius 90 and 45° between slots.
    QCOMPARE(menu.startAngle, -180.0);
    QCOMPARE(menu.distanceFromCenter, 90.0);
    QCOMPARE(menu.distanceBetweenPopouts, 45.0);
    menu.startAngle = start;
    menu.distanceBetweenPopouts = between;
    menu.distanceFromCenter = radius;
    const QPointF got = offsetOf(menu.getTransformForPopupViewAtIndex(slot));
    // Within 0.01, since sines of these angles are not exact. On failure the message prints the
    // actual offset.
    QVERIFY2(qAbs(got.x() - offset.x()) < 0.01 && qAbs(got.y() - offset.y()) < 0.01,
             qPrintable(QStringLiteral("(%1, %2)").arg(got.x()).arg(got.y())));
}

void TestPopOutMenu::expandAndRetract()
{
    PopOutMenu *menu = menuWith(3);
    const QPoint middle = menu->geometry().center() + QPoint(1, 1);
    // Folded: hidden at the middle, behind the menu, in the menu's parent.
    for (QWidget *popout : menu->popoutViews()) {
        QCOMPARE(popout->parentWidget(), m_host.get());
        QCOMPARE(popout->geometry().center() + QPoint(1, 1), middle);
        QCOMPARE(ViewProps::alpha(popout), 0.0);
        QVERIFY(!popout->isVisible());
    }
    QTest::mouseClick(menu->centerView(), Qt::LeftButton);
    QVERIFY(menu->menuIsExpanded());
    QVERIFY(menu->spinOf(menu->centerView()));
    // The spin's target is stored in single precision, so the expected full turn goes through
    // float before the comparison.
    QCOMPARE(menu->spinOf(menu->centerView())->toValue, double(float(2 * M_PI)));
    m_world->settle(0);
    QCOMPARE(m_listener.events, QStringList({"expanded", "expanded", "expanded"}));
    for (int i = 0; i < 3; ++i) {
        QWidget *popout = menu->popoutViews().at(i);
        QCOMPARE(offsetOf(PopOutMenu::transformOf(popout)),
                 offsetOf(menu->getTransformForPopupViewAtIndex(i)));
        // The centre of the pop-out's integer rectangle, shifted half a pixel, must lie within one
        // pixel of the menu centre plus the slot offset.
        const QPointF centre = QRectF(popout->geometry()).center() + QPointF(0.5, 0.5);
        const QPointF wanted = QPointF(middle) + offsetOf(menu->getTransformForPopupViewAtIndex(i));
        QVERIFY(qAbs(centre.x() - wanted.x()) <= 1 && qAbs(centre.y() - wanted.y()) <= 1);
        QCOMPARE(ViewProps::alpha(popout), 1.0);
        QVERIFY(popout->isVisible());
        // pointInside takes menu-local points, and an expanded pop-out counts as inside even
        // beyond the menu's own 40x40 bounds.
        QVERIFY(menu->pointInside(popout->geometry().center() - menu->pos()));
    }
    QVERIFY(!menu->pointInside(QPoint(-100, -100)));
    // The spins run 0.4 s and are gone.
    m_world->settle(400);
    QVERIFY(!menu->spinOf(menu->centerView()));

    // A pop-out outside the menu's bounds takes the tap: the delegate hears, the menu folds.
    m_listener.events.clear();
    QWidget *third = menu->popoutViews().at(2);
    // Slot 2 lies 90 to the left, well outside the menu, so the click lands on the pop-out widget
    // itself.
    QVERIFY(!menu->geometry().contains(third->geometry().center()));
    QTest::mouseClick(third, Qt::LeftButton);
    QVERIFY(!menu->menuIsExpanded());
    m_world->settle(0);
    // The selection is reported first, then one retraction per pop-out.
    QCOMPARE(m_listener.events, QStringList({"select 2", "retracted", "retracted", "retracted"}));
    for (QWidget *popout : menu->popoutViews()) {
        QCOMPARE(PopOutMenu::transformOf(popout), QTransform());
        QCOMPARE(ViewProps::alpha(popout), 0.0);
        QVERIFY(!popout->isVisible());
    }
    // Moving the menu carries the pop-outs along.
    menu->setFrame(QRect(40, 40, 40, 40));
    QCOMPARE(menu->centerView()->geometry(), QRect(0, 0, 40, 40));
    QCOMPARE(menu->popoutViews().first()->geometry().center(), menu->geometry().center());
}

// A vetoed expand leaves the menu shut and the delegate unaddressed. A vetoed retract still
// reports the selection but keeps the menu open with the pop-out fully shown.
void TestPopOutMenu::delegateMayRefuse()
{
    PopOutMenu *menu = menuWith(2);
    m_listener.mayExpand = false;
    QTest::mouseClick(menu->centerView(), Qt::LeftButton);
    m_world->settle(0);
    QVERIFY(!menu->menuIsExpanded());
    QVERIFY(m_listener.events.isEmpty());
    QVERIFY(!menu->popoutViews().first()->isVisible());

    m_listener.mayExpand = true;
    m_listener.mayRetract = false;
    menu->expand();
    m_world->settle(0);
    m_listener.events.clear();
    QTest::mouseClick(menu->popoutViews().at(1), Qt::LeftButton);
    m_world->settle(0);
    QCOMPARE(m_listener.events, QStringList{"select 1"});
    QVERIFY(menu->menuIsExpanded());
    QCOMPARE(ViewProps::alpha(menu->popoutViews().at(1)), 1.0);
}

// Pop-out i starts i·stagger seconds late, and each move lasts 0.4 s. At 400 ms only the first is
// done, at 600 ms the second is, and the third lands on slot 2 (−90, 0) at 800 ms.
void TestPopOutMenu::staggerDelaysEachPopout()
{
    Animator::setInstant(false);
    PopOutMenu *menu = menuWith(3);
    menu->stagger = 0.2;
    menu->expand();
    // 0.4 s each, the third starting 0.4 s after the first.
    m_world->settle(400);
    QCOMPARE(m_listener.events.size(), 1);
    m_world->settle(200);
    QCOMPARE(m_listener.events.size(), 2);
    QVERIFY(offsetOf(PopOutMenu::transformOf(menu->popoutViews().at(2))) != QPointF(-90, 0));
    m_world->settle(200);
    QCOMPARE(m_listener.events.size(), 3);
    QCOMPARE(offsetOf(PopOutMenu::transformOf(menu->popoutViews().at(2))).toPoint(),
             QPoint(-90, 0));
    Animator::setInstant(true);
}

// Both images carry a black band along the top, so any rotation shows in a grab. A full turn takes
// 0.4 s, so 100 ms in should be near a quarter turn (π/2); the window (π/4, 3π/4) allows for
// easing.
void TestPopOutMenu::spinIsDrawnAndTheSpringStartsMoving()
{
    Animator::setInstant(false);
    // Pictures that show which way up they are: a dark band along the top.
    QPixmap banded(40, 40);
    banded.fill(Qt::white);
    QPainter(&banded).fillRect(0, 0, 40, 10, Qt::black);
    PopOutMenu *menu = menuWith(0);
    auto *popout = new ImageView(banded);
    menu->addPopoutView(popout, QStringLiteral("banded"));
    auto *centre = qobject_cast<ImageView *>(menu->centerView());
    QVERIFY(centre);
    centre->setImage(banded);
    const QImage upright = centre->grab().toImage();

    // A full turn in 0.4 s, on the pop-out and on the centre, drawn as it goes.
    menu->expand();
    m_world->settle(100);
    for (QWidget *view : {static_cast<QWidget *>(popout), menu->centerView()}) {
        const qreal turn = ViewProps::rotation(view);
        QVERIFY2(turn > M_PI / 4 && turn < 3 * M_PI / 4, qPrintable(QString::number(turn)));
    }
    QVERIFY(centre->grab().toImage() != upright);
    // By 500 ms the spin is over: rotation is back to 0 and the centre draws exactly as it did
    // upright.
    m_world->settle(400);
    QCOMPARE(ViewProps::rotation(popout), 0.0);
    QCOMPARE(centre->grab().toImage(), upright);
    Animator::setInstant(true);

    // Each pop-out's spring: the duration, its stagger, damping 0.7 and starting speed 0.4.
    menu->stagger = 0.2;
    const AnimationOptions spring = menu->popoutAnimation(2);
    QCOMPARE(spring.curve, AnimationCurve::Spring);
    QCOMPARE(spring.durationMs, 400);
    // The delay is index times stagger: 2 × 0.2 s = 400 ms.
    QCOMPARE(spring.delayMs, 400);
    QCOMPARE(spring.damping, 0.7);
    QCOMPARE(spring.initialVelocity, 0.4);
}

// With no pop-outs the tap still expands, but no events are sent, because events are per pop-out.
void TestPopOutMenu::noPopoutsStillExpands()
{
    PopOutMenu *menu = menuWith(0);
    QTest::mouseClick(menu->centerView(), Qt::LeftButton);
    m_world->settle(0);
    QVERIFY(menu->menuIsExpanded());
    QVERIFY(m_listener.events.isEmpty());
}

void TestPopOutMenu::defaultViews()
{
    PopOutMenu *menu = menuWith(0);
    // A null view makes the menu build a 27x27 DefaultPopout under that identifier. The test
    // expects a blue pixel near its middle for the identifier "blue".
    menu->addPopoutView(nullptr, QStringLiteral("blue"));
    QWidget *popout = menu->getPopoutViewWithIndentifier(QStringLiteral("blue"));
    QVERIFY(popout);
    QCOMPARE(popout->size(), QSize(27, 27));
    QVERIFY(qobject_cast<DefaultPopout *>(popout));
    popout->show();
    ViewProps::setAlpha(popout, 1);
    const QImage drawn = popout->grab().toImage();
    QCOMPARE(QColor(drawn.pixel(13, 11)), QColor(Qt::blue));
    // An unknown identifier gives nullptr, and a null centre view still leaves a centre view in
    // place.
    QCOMPARE(menu->getPopoutViewWithIndentifier(QStringLiteral("none")), nullptr);
    menu->setCenterView(nullptr);
    QVERIFY(menu->centerView());
    QCOMPARE(PopOutMenu::rotation(2, M_PI, 1, 3).keyPath, QStringLiteral("transform"));
}

// In development mode, dragging a pop-out reshapes the arc and two sliders set spacing and
// stagger. The labels show values to two decimals.
void TestPopOutMenu::developmentModeDragsTheArc()
{
    PopOutMenu *menu = menuWith(3);
    menu->expand();
    m_world->settle(0);
    menu->enableDevelopmentMode();
    QVERIFY(menu->developmentPanel());
    QCOMPARE(menu->distanceLabel()->text(), QStringLiteral("Distance From Center: 90.00"));
    QCOMPARE(menu->angleLabel()->text(), QStringLiteral("Start Angle: -180.00"));

    // Slot 1 dragged to 100 points right of the centre: radius 100, start 90 - 45.
    QWidget *second = menu->popoutViews().at(1);
    const QPoint centre = menu->geometry().center() + QPoint(1, 1);
    const QPoint from = second->geometry().center();
    // Slot 1 dropped 100 to the right of centre means radius 100 and an angle of 90° (sin 1, cos
    // 0). The start angle is then 90 − 1·45 = 45.
    const QPoint to = centre + QPoint(100, 0);
    QTest::mousePress(second, Qt::LeftButton, {}, second->mapFromParent(from));
    for (int i = 1; i <= 8; ++i) {
        const QPoint at = from + (to - from) * i / 8;
        // The move is built by hand so that each step carries the held left button. The drag runs
        // in eight steps, each settled for 16 ms.
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(second->mapFromParent(at)),
                         QPointF(second->mapToGlobal(second->mapFromParent(at))),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(second, &move);
        m_world->settle(16);
    }
    // The tolerance of 1.5 allows for integer pixel positions along the drag.
    QVERIFY(qAbs(menu->distanceFromCenter - 100) < 1.5);
    QVERIFY(qAbs(menu->startAngle - 45) < 1.5);
    QCOMPARE(menu->distanceLabel()->text().left(22), QStringLiteral("Distance From Center: "));
    QTest::mouseRelease(second, Qt::LeftButton, {}, second->mapFromParent(to));
    m_world->settle(0);
    // The dragged pop-out went back to its slot; a tap no longer selects.
    QCOMPARE(offsetOf(PopOutMenu::transformOf(second)),
             offsetOf(menu->getTransformForPopupViewAtIndex(1)));
    // Releasing the drag does not count as a tap, so nothing is selected.
    QVERIFY(!m_listener.events.contains(QStringLiteral("select 1")));

    const auto sliders = menu->developmentPanel()->findChildren<QSlider *>();
    QCOMPARE(sliders.size(), 2);
    // Both sliders work in hundredths: 6000 gives a spacing of 60.0, and 25 gives a stagger of
    // 0.25 s.
    sliders.first()->setValue(6000);
    QCOMPARE(menu->distanceBetweenPopouts, 60.0);
    QCOMPARE(menu->distanceBetweenLabel()->text(), QStringLiteral("Distance Between: 60.00"));
    sliders.last()->setValue(25);
    QCOMPARE(menu->staggerLabel()->text(), QStringLiteral("Stagger In Seconds: 0.25"));
}

ZOR_TEST_MAIN(TestPopOutMenu)
#include "tst_popoutmenu.moc"
