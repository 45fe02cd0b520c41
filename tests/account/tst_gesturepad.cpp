/*
 * Exercises GesturePasswordView alone in a 320 by 568 window, with Recorder standing in for the
 * three delegates the pad calls. drawPattern takes a string of dot digits from 0 to 8 and drags
 * across them; Recorder keeps each pattern or reset it is handed and replies with `answer`, which
 * decides how the pad colours the drawing. The pad and window are rebuilt in every init(), while
 * Recorder is a member that outlives each test, so init() clears it by hand. The tests cover
 * layout, the order of visited dots, which delegate the style picks, the colouring, ignored
 * touches and the forget button.
 */
#include "gesturetesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "account/gesturepasswordview.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Records what the pad hands over and answers as told.
class Recorder : public QObject,
                 public VerificationDelegate,
                 public ResetDelegate,
                 public GesturePasswordDelegate
{
public:
    // Records the pattern given for checking and returns `answer` as the verdict.
    bool verification(const QString &pattern) override
    {
        patterns << pattern;
        return answer;
    }
    // Records the pattern given for a reset; the same `answer` is the verdict.
    bool resetPassword(const QString &pattern) override
    {
        resets << pattern;
        return answer;
    }
    // Counts presses of the forget button.
    void forget() override { ++forgets; }

    QStringList patterns;
    QStringList resets;
    // Shared by both verdicts, so one flag makes the pad show success or failure.
    bool answer = true;
    int forgets = 0;
};
} // namespace

class TestGesturePad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layoutFollowsTheScreenWidth();
    void dragsGiveTheVisitedDotsInOrder_data();
    void dragsGiveTheVisitedDotsInOrder();
    void theStyleChoosesTheDelegate();
    void answerColoursThePatternUntilTheNextTouch();
    void touchesOutsideTheGridStartNothing();
    void lockedLayerIgnoresTouches();
    void forgetActsOnTouchDown();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
    // Created with m_window as its Qt parent, so it is deleted with the window and never on its
    // own.
    GesturePasswordView *m_pad = nullptr;
    // Lives as long as the test object, so init() must reset its lists and counts.
    Recorder m_recorder;
};

void TestGesturePad::init()
{
    // The pad sends nothing, so no server is started.
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 568);
    m_window->setStyleSheet(QStringLiteral("background: white;"));
    m_pad = new GesturePasswordView(QRect(0, 0, 320, 568), m_window.get());
    // Verification style is set in every test so drawn patterns reach verification() unless a test
    // changes it.
    m_pad->tentacleView()->setStyle(TentacleView::VerificationStyle);
    m_pad->tentacleView()->setRerificationDelegate(&m_recorder);
    m_pad->tentacleView()->setResetDelegate(&m_recorder);
    m_pad->setGesturePasswordDelegate(&m_recorder);
    m_window->show();
    m_recorder.patterns.clear();
    m_recorder.resets.clear();
    m_recorder.answer = true;
    m_recorder.forgets = 0;
}

void TestGesturePad::cleanup()
{
    // The window and pad go before the environment they were made in.
    m_window.reset();
    m_env.reset();
}

void TestGesturePad::layoutFollowsTheScreenWidth()
{
    // The 280-pixel grid is centred across the 320-wide screen (160 - 140 = 20) and its top lies
    // 200 above the middle of the 568 height (284 - 200 = 84).
    QCOMPARE(m_pad->gridView()->geometry(), QRect(160 - 140, 284 - 200, 280, 280));
    QCOMPARE(m_pad->tentacleView()->geometry(), m_pad->gridView()->geometry());
    // Dot i sits in column i % 3 and row i / 3, 93 pixels apart; dot 5, for example, is at (201,
    // 108).
    const int offsets[] = {15, 108, 201};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(m_pad->buttons().at(i)->geometry(),
                 QRect(offsets[i % 3], offsets[i / 3], 62, 62));
    }
    QCOMPARE(m_pad->state()->geometry(), QRect(20, 30, 280, 30));
    // The forget button is centred (160 - 60 = 100) and sits 40 below the grid's bottom, at 84 +
    // 280 + 40 = 404.
    QCOMPARE(m_pad->forgetButton()->geometry(), QRect(100, 84 + 280 + 40, 120, 30));
    QCOMPARE(m_pad->forgetButton()->text(), QStringLiteral("忘记手势密码?"));
    saveScreenshot(m_window.get(), QStringLiteral("gesturepad-idle"));
}

void TestGesturePad::dragsGiveTheVisitedDotsInOrder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pattern");
    // A tap with no path still reports once, as the empty pattern.
    QTest::newRow("tap") << QString() << QString();
    QTest::newRow("four") << "0124" << "0124";
    QTest::newRow("all nine") << "036785214" << "036785214";
    // Going back over a dot adds nothing.
    QTest::newRow("back over") << "01210" << "012";
    // No dot lies on a knight's move, so none is added between the ends.
    QTest::newRow("knight moves") << "0527" << "0527";
    // A straight line through a dot visits it.
    QTest::newRow("through the middle") << "86" << "876";
}

void TestGesturePad::dragsGiveTheVisitedDotsInOrder()
{
    QFETCH(QString, path);
    QFETCH(QString, pattern);
    drawPattern(m_pad, path);
    // Each drag gives exactly one call, with the whole pattern.
    QCOMPARE(m_recorder.patterns, QStringList{pattern});
    // A button is selected exactly when its digit is in the pattern.
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(m_pad->buttons().at(i)->isSelected(),
                 pattern.contains(QChar(u'0' + i)));
    }
}

void TestGesturePad::theStyleChoosesTheDelegate()
{
    // Creation style sends the pattern to resetPassword() and never to verification().
    m_pad->tentacleView()->setStyle(TentacleView::CreationStyle);
    drawPattern(m_pad, QStringLiteral("3456"));
    QCOMPARE(m_recorder.resets, QStringList{QStringLiteral("3456")});
    QVERIFY(m_recorder.patterns.isEmpty());
}

void TestGesturePad::answerColoursThePatternUntilTheNextTouch()
{
    m_pad->setStateText(QStringLiteral("输入手势密码"), Qt::white);
    // A refusal leaves the drawing selected but marked unsuccessful.
    m_recorder.answer = false;
    drawPattern(m_pad, QStringLiteral("0148"));
    QVERIFY(!m_pad->tentacleView()->success());
    for (int i : {0, 1, 4, 8}) {
        QVERIFY(m_pad->buttons().at(i)->isSelected());
        QVERIFY(!m_pad->buttons().at(i)->success());
    }
    saveScreenshot(m_window.get(), QStringLiteral("gesturepad-refused"));

    // The next touch clears the drawing and the state line.
    TentacleView *layer = m_pad->tentacleView();
    // (140, 140) is near the centre of the grid; pressing there clears the state text and every
    // button before the new drag starts.
    QTest::mousePress(layer, Qt::LeftButton, {}, QPoint(140, 140));
    QVERIFY(m_pad->state()->text().isEmpty());
    for (GesturePasswordButton *b : m_pad->buttons())
        QVERIFY(!b->isSelected() && b->success());
    // The move gives the tracking line something to draw for the screenshot.
    QTest::mouseMove(layer, QPoint(141, 141));
    saveScreenshot(m_window.get(), QStringLiteral("gesturepad-tracking"));
    QTest::mouseRelease(layer, Qt::LeftButton, {}, QPoint(141, 141));

    m_recorder.answer = true;
    drawPattern(m_pad, QStringLiteral("2468"));
    QVERIFY(m_pad->tentacleView()->success());
    QVERIFY(m_pad->buttons().at(2)->success());
    saveScreenshot(m_window.get(), QStringLiteral("gesturepad-accepted"));
    // enterArgin clears both the selection and the stored pattern.
    m_pad->tentacleView()->enterArgin();
    for (GesturePasswordButton *b : m_pad->buttons())
        QVERIFY(!b->isSelected());
    QVERIFY(m_pad->tentacleView()->pattern().isEmpty());
}

void TestGesturePad::touchesOutsideTheGridStartNothing()
{
    // (5, 500) on the pad is below the grid, which ends at y 364, so the drag that follows reaches
    // no delegate.
    QTest::mousePress(m_pad, Qt::LeftButton, {}, QPoint(5, 500));
    QTest::mouseMove(m_pad, QPoint(60, 120));
    QTest::mouseRelease(m_pad, Qt::LeftButton, {}, QPoint(60, 120));
    QVERIFY(m_recorder.patterns.isEmpty());
}

void TestGesturePad::lockedLayerIgnoresTouches()
{
    // While interaction is off, a drawn pattern selects nothing and reaches no delegate.
    m_pad->tentacleView()->setUserInteractionEnabled(false);
    drawPattern(m_pad, QStringLiteral("0124"));
    QVERIFY(m_recorder.patterns.isEmpty());
    QVERIFY(!m_pad->buttons().at(0)->isSelected());
    m_pad->tentacleView()->setUserInteractionEnabled(true);
    // A plain click with no move reports the empty pattern, as the tap row above does.
    QTest::mouseClick(m_pad->tentacleView(), Qt::LeftButton, {}, QPoint(140, 140));
    QCOMPARE(m_recorder.patterns, QStringList{QString()});
}

void TestGesturePad::forgetActsOnTouchDown()
{
    // The delegate is told on the press; the release adds nothing.
    QTest::mousePress(m_pad->forgetButton(), Qt::LeftButton);
    QCOMPARE(m_recorder.forgets, 1);
    QTest::mouseRelease(m_pad->forgetButton(), Qt::LeftButton);
    QCOMPARE(m_recorder.forgets, 1);
}

ZOR_TEST_MAIN(TestGesturePad)
#include "tst_gesturepad.moc"
