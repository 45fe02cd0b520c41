/*
 * Unit tests for view animations, easing curves, and image, colour and geometry helpers. Each test
 * gets a fresh TestEnvironment without a server, whose advance() moves the clock the animations
 * run on. Widget geometry and ViewProps values are read back after each advance. In instant mode,
 * end states are applied at once, but completions still wait until the clock is advanced. init()
 * and cleanup() both switch instant mode off, so a test that turns it on cannot leak into the next
 * one.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/ui/animation.h"
#include "platform/ui/viewhelpers.h"

#include <QTest>
#include <QWidget>

class TestAnimation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void framesFollowTheManualClock();
    void instantModeQueuesCompletionsInOrder();
    void cancelAndDestroyedViews();
    void curvesStartAndEndInPlace_data();
    void curvesStartAndEndInPlace();
    void imageCompressExamples_data();
    void imageCompressExamples();
    void fitsizeKeepsTheRatio();
    void fixOrientation_data();
    void fixOrientation();
    void imageWithColorIs30Square();
    void warningColorEndsGrey();
    void hexColours_data();
    void hexColours();
    void randomColourRanges();
    void geometryHelpers();

private:
    // Rebuilt in init() and destroyed in cleanup(), so no clock time or state carries between
    // tests.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestAnimation::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    Animator::setInstant(false);
}

void TestAnimation::cleanup()
{
    Animator::setInstant(false);
    m_env.reset();
}

void TestAnimation::framesFollowTheManualClock()
{
    QWidget w;
    w.setGeometry(0, 0, 100, 100);
    bool done = false;
    // Options are duration 200 and delay 100 on a linear curve, moving the view from x 0 to x 200
    // and fading it to 0.5.
    ViewAnimation(AnimationOptions{200, 100, AnimationCurve::Linear})
        .frame(&w, QRect(200, 0, 100, 100))
        .alpha(&w, 0.5)
        .start([&](bool finished) { done = finished; });
    m_env->advance(100); // the delay
    QCOMPARE(w.x(), 0);
    m_env->advance(96);
    // At 96 ms into a linear 200 ms run, x should be near 0.48 × 200 = 96; the bounds 80 to 120
    // leave room for frame timing.
    QVERIFY(w.x() > 80 && w.x() < 120);
    m_env->advance(120);
    // 100 + 96 + 120 = 316 ms is past the 300 ms end, so the completion has run with true and the
    // end frame and alpha are exact.
    QVERIFY(done);
    QCOMPARE(w.geometry(), QRect(200, 0, 100, 100));
    QCOMPARE(ViewProps::alpha(&w), 0.5);
}

void TestAnimation::instantModeQueuesCompletionsInOrder()
{
    Animator::setInstant(true);
    QWidget w;
    QStringList log;
    ViewAnimation(AnimationOptions{300}).frame(&w, QRect(10, 10, 50, 50)).start([&](bool f) {
        log << QStringLiteral("first %1").arg(f);
        ViewAnimation(AnimationOptions{300}).alpha(&w, 0).start([&](bool) {
            log << QStringLiteral("nested");
        });
    });
    ViewAnimation(AnimationOptions{1000, 500}).transform(&w, QTransform().scale(2, 2)).start(
        [&](bool) { log << QStringLiteral("second"); });
    // The end state is there at once, the completions are not.
    QCOMPARE(w.geometry(), QRect(10, 10, 50, 50));
    // The transform lands at once even though its options ask for a 500 delay.
    QCOMPARE(ViewProps::transform(&w).m11(), 2.0);
    QVERIFY(log.isEmpty());
    // A zero advance only lets queued work run, and that is what delivers the completions.
    m_env->advance(0);
    // A completion started from a completion comes after those already queued.
    QCOMPARE(log, (QStringList{"first 1", "second", "nested"}));
    // The nested animation, started inside the first completion, was instant too, so alpha is
    // already 0.
    QCOMPARE(ViewProps::alpha(&w), 0.0);
}

void TestAnimation::cancelAndDestroyedViews()
{
    auto *w = new QWidget;
    QList<bool> results;
    const auto id = ViewAnimation(AnimationOptions{300}).frame(w, QRect(100, 0, 10, 10)).start(
        [&](bool f) { results << f; });
    m_env->advance(100);
    Animator::cancel(id);
    // A third of the way in, cancelling runs the completion once, before any further advance, with
    // false.
    QCOMPARE(results, QList<bool>{false});
    // The view keeps its part-way position instead of jumping to the target.
    QVERIFY(w->x() < 100);
    // Started without a completion; with the view deleted, the only expectation is that advancing
    // afterwards does not fail.
    ViewAnimation(AnimationOptions{300}).frame(w, QRect(0, 0, 10, 10)).start();
    delete w;
    m_env->advance(500); // frames of a destroyed view do nothing
}

void TestAnimation::curvesStartAndEndInPlace_data()
{
    QTest::addColumn<AnimationCurve>("curve");
    QTest::newRow("linear") << AnimationCurve::Linear;
    QTest::newRow("ease in out") << AnimationCurve::EaseInOut;
    QTest::newRow("ease in") << AnimationCurve::EaseIn;
    QTest::newRow("ease out") << AnimationCurve::EaseOut;
    QTest::newRow("spring") << AnimationCurve::Spring;
}

void TestAnimation::curvesStartAndEndInPlace()
{
    QFETCH(AnimationCurve, curve);
    // Every curve maps progress 0 to 0 and 1 to 1, the overshooting spring included.
    QCOMPARE(Animator::curveValue(curve, 0.0), 0.0);
    QCOMPARE(Animator::curveValue(curve, 1.0), 1.0);
    if (curve == AnimationCurve::Spring) {
        qreal peak = 0;
        // 101 samples from 0 to 1 in steps of 0.01, with 0.3 in the same third position the
        // damping loop below uses.
        for (int i = 0; i <= 100; ++i)
            peak = qMax(peak, Animator::curveValue(curve, i / 100.0, 0.3));
        QVERIFY(peak > 1.0); // a loose spring overshoots
        // Given a starting speed, a spring is further along early on and still lands on 1.
        for (const qreal damping : {0.7, 1.0}) {
            QVERIFY(Animator::curveValue(curve, 0.05, damping, 0.16)
                    > Animator::curveValue(curve, 0.05, damping));
            QCOMPARE(Animator::curveValue(curve, 1.0, damping, 0.16), 1.0);
        }
        // With a 400 duration, the options' 0.4 must give the same value as 0.16 passed straight
        // to curveValue, that is 0.4 × 400 / 1000.
        QCOMPARE(Animator::progress({400, 0, curve, 0.7, 0.4}, 0.05),
                 Animator::curveValue(curve, 0.05, 0.7, 0.16));
    }
}

void TestAnimation::imageCompressExamples_data()
{
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("same");
    // Width is the tighter limit: the scale is 280 / 2448 ≈ 0.1144, so the height is 3264 × 0.1144
    // ≈ 373.3, giving 373.
    QTest::newRow("camera photo") << QSize(2448, 3264) << QSize(280, 373) << false;
    // A photo that already fits comes back as the very same image.
    QTest::newRow("small") << QSize(200, 300) << QSize(200, 300) << true;
    // At exactly 280 wide, the size is kept but a new image is expected, unlike the 200-wide case.
    QTest::newRow("width at the limit") << QSize(280, 300) << QSize(280, 300) << false;
}

void TestAnimation::imageCompressExamples()
{
    QFETCH(QSize, photo);
    QFETCH(QSize, expected);
    QFETCH(bool, same);
    QImage image(photo, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QImage out = ImageUtil::imageCompress(image, QSizeF(280, 568));
    QCOMPARE(out.size(), expected);
    // Equal cache keys tell a returned original from a new image.
    QCOMPARE(out.cacheKey() == image.cacheKey(), same);
    // A null image in gives a null image out.
    QVERIFY(ImageUtil::imageCompress(QImage(), QSizeF(280, 568)).isNull());
}

void TestAnimation::fitsizeKeepsTheRatio()
{
    const QSizeF s = ImageUtil::fitsize(QSizeF(2448, 3264), QSizeF(280, 568));
    QCOMPARE(s.width(), 280.0);
    // 3264 × 280 / 2448 = 373.333…, kept unrounded here, unlike imageCompress's 373.
    QVERIFY(qAbs(s.height() - 373.333) < 0.001);
    // A zero source size gives a zero size back.
    QCOMPARE(ImageUtil::fitsize(QSizeF(0, 0), QSizeF(280, 568)), QSizeF(0, 0));
}

void TestAnimation::fixOrientation_data()
{
    // A 4 × 2 bitmap as the camera stored it, with red at (0, 0) and green at (1, 0): where
    // the two land once the picture is upright, and the upright size.
    QTest::addColumn<ImageOrientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("red");
    QTest::addColumn<QPoint>("green");
    using O = ImageOrientation;
    QTest::newRow("up") << O::Up << QSize(4, 2) << QPoint(0, 0) << QPoint(1, 0);
    QTest::newRow("down") << O::Down << QSize(4, 2) << QPoint(3, 1) << QPoint(2, 1);
    // Left turns the picture a quarter counter-clockwise, (x, y) to (y, 3 − x): red (0, 0) lands
    // at (0, 3) and green (1, 0) at (0, 2). Right turns it clockwise, (x, y) to (1 − y, x).
    QTest::newRow("left") << O::Left << QSize(2, 4) << QPoint(0, 3) << QPoint(0, 2);
    QTest::newRow("right") << O::Right << QSize(2, 4) << QPoint(1, 0) << QPoint(1, 1);
    // Mirroring also flips each row: up mirrored maps (x, y) to (3 − x, y), so red goes to (3, 0).
    QTest::newRow("up mirrored") << O::UpMirrored << QSize(4, 2) << QPoint(3, 0) << QPoint(2, 0);
    QTest::newRow("down mirrored")
        << O::DownMirrored << QSize(4, 2) << QPoint(0, 1) << QPoint(1, 1);
    QTest::newRow("left mirrored")
        << O::LeftMirrored << QSize(2, 4) << QPoint(0, 0) << QPoint(0, 1);
    QTest::newRow("right mirrored")
        << O::RightMirrored << QSize(2, 4) << QPoint(1, 3) << QPoint(1, 2);
}

void TestAnimation::fixOrientation()
{
    QFETCH(ImageOrientation, orientation);
    QFETCH(QSize, size);
    QFETCH(QPoint, red);
    QFETCH(QPoint, green);
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::green);
    const QImage upright = ImageUtil::fixOrientation(image, orientation);
    QCOMPARE(upright.size(), size);
    QCOMPARE(upright.pixelColor(red), QColor(Qt::red));
    QCOMPARE(upright.pixelColor(green), QColor(Qt::green));
    int white = 0;
    for (int y = 0; y < upright.height(); ++y) {
        for (int x = 0; x < upright.width(); ++x)
            white += upright.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
    }
    // The 8 pixels minus red and green leave 6 white, so no pixel was lost or doubled by the turn.
    QCOMPARE(white, 6);
    // An upright picture is handed back as it is.
    if (orientation == ImageOrientation::Up)
        QCOMPARE(upright.cacheKey(), image.cacheKey());
}

void TestAnimation::imageWithColorIs30Square()
{
    // Fully transparent and a 0.6 grey check that alpha and fractional channels survive; the
    // centre pixel must match the colour's rgba exactly.
    for (const QColor &c : {QColor(Qt::red), QColor(Qt::transparent),
                            QColor::fromRgbF(0.6, 0.6, 0.6)}) {
        const QImage img = ImageUtil::imageWithColor(c);
        QCOMPARE(img.size(), QSize(30, 30));
        QCOMPARE(img.pixelColor(15, 15).rgba(), c.rgba());
    }
}

void TestAnimation::warningColorEndsGrey()
{
    QWidget w;
    w.resize(200, 40);
    ViewGeometry::warningColor(&w);
    // Part way through, the border is red with a width strictly between 1 and 2; after the second
    // 3100 ms it has settled at width 1 in a grey of 0.702 per channel.
    m_env->advance(3100);
    QCOMPARE(ViewProps::border(&w).color, QColor(Qt::red));
    QVERIFY(ViewProps::border(&w).width > 1.0 && ViewProps::border(&w).width < 2.0);
    m_env->advance(3100);
    QCOMPARE(ViewProps::border(&w).width, 1.0);
    QCOMPARE(ViewProps::border(&w).color, QColor::fromRgbF(0.702, 0.702, 0.702));
}

void TestAnimation::hexColours_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("hash") << "#1E6FD9" << QColor(0x1e, 0x6f, 0xd9);
    // Accepted forms are "#", "0x" with spaces around it, and six bare digits; three-digit "#fff"
    // and non-hex digits both give transparent.
    QTest::newRow("0x lower") << " 0x1e6fd9 " << QColor(0x1e, 0x6f, 0xd9);
    QTest::newRow("bare") << "ff0000" << QColor(Qt::red);
    QTest::newRow("short") << "#fff" << QColor(Qt::transparent);
    QTest::newRow("not hex") << "#gg0000" << QColor(Qt::transparent);
}

void TestAnimation::hexColours()
{
    QFETCH(QString, hex);
    QFETCH(QColor, colour);
    QCOMPARE(ColorUtil::colorWithHex(hex).rgba(), colour.rgba());
    // Only opaque colours are round-tripped, since QColor::name() gives "#rrggbb" in lower case
    // with no alpha.
    if (colour.alpha() == 255) {
        QCOMPARE(ColorUtil::hexStringFromColor(colour), colour.name());
        QCOMPARE(ColorUtil::rgbDictionaryFromColor(colour).value("A").toDouble(), 1.0);
    }
}

void TestAnimation::randomColourRanges()
{
    // 200 samples, each opaque, with HSV saturation from 0.5 to 0.5 + 127/256 ≈ 0.996 and value at
    // least 0.5, each bound with 0.01 of slack.
    for (int i = 0; i < 200; ++i) {
        const QColor c = ColorUtil::randomColor();
        QCOMPARE(c.alphaF(), 1.0f);
        QVERIFY(c.hsvSaturationF() >= 0.49f && c.hsvSaturationF() <= 0.5f + 127 / 256.0f + 0.01f);
        QVERIFY(c.valueF() >= 0.49f);
    }
}

void TestAnimation::geometryHelpers()
{
    QWidget parent;
    parent.resize(320, 568);
    auto *a = new QWidget(&parent);
    a->setGeometry(10, 20, 100, 50);
    auto *b = new QWidget(&parent);
    b->resize(40, 10);
    QCOMPARE(ViewGeometry::origin(a), QPoint(10, 20));
    // The right edge goes to 320, so x = 320 − 100 = 220.
    ViewGeometry::setRight(a, 320);
    QCOMPARE(a->geometry(), QRect(220, 20, 100, 50));
    // b is centred under a: x = 220 + 50 − 40/2 = 250, and y = 20 + 50 + 5 = 75, 5 below a's
    // bottom.
    QVERIFY(ViewGeometry::centerHorizontallyBelow(b, a, 5));
    QCOMPARE(b->pos(), QPoint(250, 75));
    QWidget other;
    // A reference view outside b's parent is refused with false.
    QVERIFY(!ViewGeometry::centerHorizontallyBelow(b, &other));
    ViewGeometry::centerInSuperView(b);
    // Centred in the 320 × 568 parent: x = (320 − 40)/2 = 140 and y = (568 − 10)/2 = 279.
    QCOMPARE(b->pos(), QPoint(140, 279));
    ViewGeometry::removeAllSubviews(&parent);
    // findChildren searches recursively by default, so no widget at any depth is left under
    // parent.
    QVERIFY(parent.findChildren<QWidget *>().isEmpty());
}

ZOR_TEST_MAIN(TestAnimation)
#include "tst_animation.moc"
