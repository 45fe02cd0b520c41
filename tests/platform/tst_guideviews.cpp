/*
 * Tests two guide widgets: a group of radio buttons and an overlay that dims a screen except at
 * holes. Each test builds a host widget, drives it with simulated clicks, and checks the state and
 * the callbacks that report it. init() sets up an environment with neither server nor network and
 * turns on Animator's instant mode. cleanup() turns that mode off again and flushes deferred
 * deletions, so nothing from one test outlives it.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/animation.h"
#include "platform/ui/holedoverlay.h"
#include "platform/ui/radiobutton.h"

#include <QPointer>
#include <QTest>

class TestGuideViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void radioGroupSelectsOneAndReportsBeforeClick();
    void overlayReportsHolesAndDismisses();
    void overlayPaintsHolesClear();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void TestGuideViews::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    Animator::setInstant(true);
}

void TestGuideViews::cleanup()
{
    Animator::setInstant(false);
    m_env.reset();
    // Objects given to deleteLater() during a test are destroyed here rather than leaking into the
    // next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestGuideViews::radioGroupSelectsOneAndReportsBeforeClick()
{
    QWidget host;
    host.resize(320, 45);
    // The buttons are children of host and are deleted with it; group is declared later, so it is
    // destroyed before them.
    auto *mr = new RadioButton(QStringLiteral("先生"), &host);
    auto *ms = new RadioButton(QStringLiteral("女士"), &host);
    mr->setGeometry(60, 0, 100, 45);
    ms->setGeometry(160, 0, 100, 45);
    RadioButtonGroup group;
    group.addButton(mr);
    group.addButton(ms);
    QList<RadioButton *> reported;
    group.onSelectionChanged = [&](RadioButton *b) {
        reported << b;
    };

    // The initial choice is set quietly.
    group.setSelectedButton(ms);
    QCOMPARE(group.selectedButton(), ms);
    QVERIFY(reported.isEmpty());
    group.setSelectedIndex(0);
    QCOMPARE(group.selectedIndex(), 0);
    QVERIFY(!ms->isSelected());

    // A button's own action already sees the group's new choice.
    QString seenInAction;
    QObject::connect(
        ms, &QAbstractButton::clicked, [&] { seenInAction = group.selectedButton()->text(); });
    host.show();
    QTest::mouseClick(ms, Qt::LeftButton);
    QCOMPARE(seenInAction, QStringLiteral("女士"));
    QCOMPARE(reported, QList<RadioButton *>{ms});
    QVERIFY(!mr->isSelected());

    // Tapping the chosen one again keeps it chosen and reports nothing new.
    QTest::mouseClick(ms, Qt::LeftButton);
    QCOMPARE(group.selectedButton(), ms);
    QCOMPARE(reported.size(), 1);

    // Clearing the choice with nullptr leaves no button selected, which selectedIndex() reports as
    // -1.
    group.setSelectedButton(nullptr);
    QCOMPARE(group.selectedButton(), nullptr);
    QCOMPARE(group.selectedIndex(), -1);
    saveScreenshot(&host, QStringLiteral("radiobuttons"));
}

void TestGuideViews::overlayReportsHolesAndDismisses()
{
    QWidget screen;
    screen.resize(320, 568);
    screen.show();
    // QPointer turns null once the dismissed overlay is deleted, which the end of the test checks.
    QPointer<HoledOverlay> overlay = new HoledOverlay;
    const int rect = overlay->addHoleRect(QRectF(10, 10, 100, 40));
    const int round = overlay->addHoleRoundedRect(QRectF(10, 100, 100, 40), 20);
    const int circle = overlay->addHoleCircle(QPointF(200, 300), 60);
    // Hole ids count up from 0 in the order the holes are added.
    QCOMPARE((QList<int>{rect, round, circle}), (QList<int>{0, 1, 2}));
    overlay->showOver(&screen);
    QCOMPARE(overlay->geometry(), screen.rect());
    // The overlay keeps following the screen's size after showOver(), so its height becomes 480.
    screen.resize(320, 480);
    QCOMPARE(overlay->height(), 480);

    // Rounded corners and the circle's edge are outside their holes.
    QCOMPARE(overlay->holeAt(QPointF(12, 102)), -1);
    // (60, 120) is the centre of the rounded rect, while (12, 102) sits 2 px inside its corner,
    // where the radius of 20 cuts the hole away.
    QCOMPARE(overlay->holeAt(QPointF(60, 120)), 1);
    QCOMPARE(overlay->holeAt(QPointF(200, 300)), 2);
    // This point is about 39.6 from the centre, and the test expects it outside hole 2, so 60 acts
    // as the circle's width here.
    QCOMPARE(overlay->holeAt(QPointF(172, 272)), -1);

    QList<int> taps;
    bool dismissed = false;
    overlay->onTapped = [&](int hole) {
        taps << hole;
    };
    overlay->onDismissed = [&] {
        dismissed = true;
    };
    overlay->setDismissesOnTap(false);
    // With dismissing off, each tap only reports its hole: (20, 20) lies in rect 0, and (300, 400)
    // lies in no hole, so it reports -1.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(300, 500 - 100));
    QCOMPARE(taps, (QList<int>{0, -1}));
    QVERIFY(!dismissed);

    overlay->setDismissesOnTap(true);
    // A tap in the circle is reported as hole 2 and also dismisses, because dismissing is now on.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(200, 300));
    m_env->advance(0);
    QCOMPARE(taps.last(), 2);
    QVERIFY(dismissed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!overlay);
}

void TestGuideViews::overlayPaintsHolesClear()
{
    QWidget screen;
    screen.resize(320, 568);
    screen.setStyleSheet(QStringLiteral("background: white;"));
    screen.setAutoFillBackground(true);
    auto *overlay = new HoledOverlay;
    overlay->addHoleRoundedRect(QRectF(20, 20, 120, 60), 10);
    overlay->showOver(&screen, false);
    const QImage shot = screen.grab().toImage();
    // Inside the hole the white background shows through undimmed.
    QCOMPARE(shot.pixelColor(80, 50), QColor(Qt::white));
    const QColor dimmed = shot.pixelColor(200, 300);
    // Outside every hole the overlay darkens the white to a lightness below 150.
    QVERIFY(dimmed.lightness() < 150);
    // The rounded corner stays dim.
    QVERIFY(shot.pixelColor(21, 21).lightness() < 150);
    saveScreenshot(&screen, QStringLiteral("holedoverlay"));
}

ZOR_TEST_MAIN(TestGuideViews)
#include "tst_guideviews.moc"
