/*
 * Exercises PageLabel, the vertically rolling headline strip, as a 320×30 band in WidgetWorld's
 * window driven by its test clock. With three or more texts the strip keeps three content views:
 * the previous, current and next text, with the current one shown at offset 30. Each timer step
 * rotates the texts through these views. Two texts are doubled into four views, while one text, no
 * text or a non-positive duration leaves no timer. Taps go to the PageLabelDelegate, or to the tap
 * block when there is no delegate, and the tests step the clock in exact milliseconds to see when
 * each page changes.
 */
#include "testmain.h"
#include "widgettesting.h"

#include "home/widgets/pagelabel.h"
#include "home/widgets/repeatingtimer.h"
#include "home/widgets/upage.h"

#include "platform/system/scheduler.h"
#include "platform/ui/controls/truncatinglabel.h"

#include <QPointer>

namespace {
const QStringList kHeadlines = {QStringLiteral("【通知】澜禾市春运期间部分路段交通管制"),
                                QStringLiteral("【提示】出入境证件可在网上预约办理"),
                                QStringLiteral("【警情】谨防冒充公安机关的电话诈骗")};

// Records each delegate tap's object and index in the order they arrive.
class Notices final : public QObject, public PageLabelDelegate
{
public:
    QList<int> taps;
    QList<QObject *> objects;
    void touchImageEvents(QObject *object, int index) override
    {
        objects.append(object);
        taps.append(index);
    }
};

// Reads the text of each view, every one of which is expected to be a QLabel.
QStringList textsOf(const QList<QWidget *> &views)
{
    QStringList texts;
    for (QWidget *view : views)
        texts.append(qobject_cast<QLabel *>(view)->text());
    return texts;
}
} // namespace

// The strip of rolling headlines, shown in a window of its own.
class TestPageLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void threeTextsRollUpEndlessly();
    void dragsMoveItAndPauseTheTimer();
    void twoTextsReportTheTextWhicheverViewShowsIt();
    void oneTextOrNoneStandsStill();
    void longHeadlineEndsInAnEllipsis();
    void replacedStripStopsScrolling();
    void cycleCanBeShortened();

private:
    // Builds a strip with the given texts and step duration in seconds, three by default.
    PageLabel *strip(const QStringList &texts, double duration = 3.0);

    std::unique_ptr<WidgetWorld> m_world;
    Notices *m_notices = nullptr;
};

void TestPageLabel::init()
{
    m_world = std::make_unique<WidgetWorld>();
    // The world is reset before the delegate is deleted in cleanup, so no strip outlives the
    // Notices it reports to.
    m_notices = new Notices;
}

void TestPageLabel::cleanup()
{
    m_world.reset();
    delete m_notices;
}

PageLabel *TestPageLabel::strip(const QStringList &texts, double duration)
{
    // As on the home screen: across the top of the carousel.
    auto *label
        = new PageLabel(QRect(0, 0, 320, 30), m_notices, duration, texts, m_world->window.get());
    label->show();
    // Advancing by zero lets anything scheduled for the current moment run before the test
    // inspects the strip.
    m_world->env->advance(0);
    return label;
}

void TestPageLabel::threeTextsRollUpEndlessly()
{
    PageLabel *label = strip(kHeadlines);
    // Three texts give the order last, first, second: the third view sits at y 60, the content is
    // 3×30 = 90 high, and offset 30 shows the middle one.
    QCOMPARE(textsOf(label->contentViews()),
             QStringList({kHeadlines[2], kHeadlines[0], kHeadlines[1]}));
    QCOMPARE(label->contentViews().at(2)->geometry(), QRect(0, 60, 320, 30));
    QCOMPARE(label->scrollView()->contentSize(), QSizeF(320, 90));
    QCOMPARE(label->scrollView()->contentOffset(), QPointF(0, 30));
    saveScreenshot(m_world->window.get(), QStringLiteral("pagelabel"));

    // The first step falls at exactly 3000 ms: at 2999 the page is still 0, and one more
    // millisecond brings text 1 into the middle.
    m_world->env->advance(2999);
    QCOMPARE(label->currentPageIndex(), 0);
    m_world->env->advance(1);
    QCOMPARE(textsOf(label->contentViews()).at(1), kHeadlines[1]);
    m_world->env->advance(3000);
    QCOMPARE(textsOf(label->contentViews()).at(1), kHeadlines[2]);
    m_world->env->advance(3000);
    // After three steps the texts wrap back to the first one, and the offset is 30 again, because
    // the views are refilled rather than scrolled further.
    QCOMPARE(textsOf(label->contentViews()).at(1), kHeadlines[0]);
    QCOMPARE(label->scrollView()->contentOffset(), QPointF(0, 30));
    // The indicator never shows.
    QVERIFY(!label->pageControl()->isVisible());
    // Though hidden, the page control keeps the bottom 10 px of the strip.
    QCOMPARE(label->pageControl()->geometry(), QRect(0, 20, 320, 10));

    QTest::mouseClick(label->contentViews().at(1), Qt::LeftButton);
    // A tap on the middle view after a full cycle reports index 0 with a null object.
    QCOMPARE(m_notices->taps, QList<int>{0});
    QCOMPARE(m_notices->objects, QList<QObject *>{nullptr});
}

void TestPageLabel::dragsMoveItAndPauseTheTimer()
{
    PageLabel *label = strip(kHeadlines);
    m_world->env->advance(1000);
    // Down from the first text: the last one.
    m_world->drag(label->scrollView(), QPoint(160, 2), QPoint(160, 58), 300);
    QCOMPARE(label->currentPageIndex(), 2);
    QCOMPARE(textsOf(label->contentViews()).at(1), kHeadlines[2]);
    QCOMPARE(label->scrollView()->contentOffset(), QPointF(0, 30));
    // Paused by the drag, stepping again 3 s after the finger lifted.
    m_world->env->advance(2990);
    QCOMPARE(label->currentPageIndex(), 2);
    m_world->env->advance(10);
    QCOMPARE(label->currentPageIndex(), 0);

    // A short push up snaps to the next text; a tiny one back to the same.
    m_world->drag(label->scrollView(), QPoint(160, 28), QPoint(160, -2), 300);
    QCOMPARE(label->currentPageIndex(), 1);
    // The 30 px push up is one full page; the 13 px push down does not change the page.
    m_world->drag(label->scrollView(), QPoint(160, 5), QPoint(160, 18), 300);
    QCOMPARE(label->currentPageIndex(), 1);
    QCOMPARE(label->scrollView()->contentOffset(), QPointF(0, 30));
}

void TestPageLabel::twoTextsReportTheTextWhicheverViewShowsIt()
{
    PageLabel *label = strip(kHeadlines.mid(0, 2));
    // With two texts TO() is true and the views hold both texts twice, yet the page control still
    // counts two pages.
    QVERIFY(label->TO());
    QCOMPARE(textsOf({label->Views().cbegin(), label->Views().cend()}),
             QStringList({kHeadlines[0], kHeadlines[1], kHeadlines[0], kHeadlines[1]}));
    QCOMPARE(label->pageControl()->numberOfPages(), 2);
    m_world->env->advance(3000);
    QTest::mouseClick(label->contentViews().at(1), Qt::LeftButton);
    m_world->env->advance(6000);
    // 3000 + 6000 ms is three steps, reaching view 3, the second copy of text 1; both taps report
    // 1, since 3 mod 2 = 1.
    QCOMPARE(label->currentPageIndex(), 3);
    QTest::mouseClick(label->contentViews().at(1), Qt::LeftButton);
    QCOMPARE(m_notices->taps, QList<int>({1, 1}));

    // Without a delegate the call-back gets the view's own index.
    QList<int> blockTaps;
    label->setDelegate(nullptr);
    label->setTapActionBlock([&](int index) { blockTaps.append(index); });
    QTest::mouseClick(label->contentViews().at(1), Qt::LeftButton);
    // The block gets the view's own index 3, not the text's index 1.
    QCOMPARE(blockTaps, QList<int>{3});
    // With neither, a tap does nothing.
    label->setTapActionBlock({});
    QTest::mouseClick(label->contentViews().at(1), Qt::LeftButton);
    // The count stays at two, so neither the removed delegate nor the empty block saw the last
    // tap.
    QCOMPARE(m_notices->taps.size(), 2);
}

void TestPageLabel::oneTextOrNoneStandsStill()
{
    PageLabel *one = strip(kHeadlines.mid(0, 1));
    QCOMPARE(one->contentViews().size(), 1);
    // A single text fills the strip at y 0 in 30 px of content; no timer exists and nothing waits
    // on the clock.
    QCOMPARE(one->contentViews().first()->geometry(), QRect(0, 0, 320, 30));
    QCOMPARE(one->scrollView()->contentSize(), QSizeF(320, 30));
    QCOMPARE(one->animationTimer(), nullptr);
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
    m_world->drag(one->scrollView(), QPoint(160, 25), QPoint(160, 2), 300);
    // A drag cannot move a single text, yet a tap still reports it as 0.
    QCOMPARE(one->scrollView()->contentOffset(), QPointF(0, 0));
    QTest::mouseClick(one->contentViews().first(), Qt::LeftButton);
    QCOMPARE(m_notices->taps, QList<int>{0});
    // Deleted so that the next strip is alone in the window.
    delete one;

    PageLabel *none = strip({});
    QVERIFY(none->contentViews().isEmpty());
    QCOMPARE(none->animationTimer(), nullptr);
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
    QTest::mouseClick(none, Qt::LeftButton);
    // Clicking an empty strip reports nothing: the count stays at the one earlier tap.
    QCOMPARE(m_notices->taps.size(), 1);
    // The band still shows.
    QVERIFY(qGray(none->grab().toImage().pixel(160, 15)) < 90);

    // No positive duration: the texts move by hand only.
    PageLabel *still = strip(kHeadlines, 0);
    QCOMPARE(still->animationTimer(), nullptr);
    // Ten seconds pass without a step, since a zero duration makes no timer.
    m_world->env->advance(10000);
    QCOMPARE(still->currentPageIndex(), 0);
}

void TestPageLabel::longHeadlineEndsInAnEllipsis()
{
    // Four lead characters plus 496 repeats make a 500-character headline, far wider than 320 px.
    const QString longText = QStringLiteral("【通知】") + QString(496, QChar(0x8def));
    PageLabel *label = strip({longText, kHeadlines[1], kHeadlines[2]});
    auto *line = qobject_cast<TruncatingLabel *>(label->contentViews().at(1));
    QCOMPARE(line->text(), longText);
    // The shown text keeps the start, ends in an ellipsis and fits the label's width, while text()
    // still returns the full headline.
    QVERIFY(line->shownText().endsWith(QChar(0x2026)));
    QVERIFY(line->shownText().startsWith(QStringLiteral("【通知】")));
    QVERIFY(line->fontMetrics().horizontalAdvance(line->shownText()) <= line->width());
    // The strip stays 30 px high, so the long text is cut rather than wrapped.
    QCOMPARE(label->height(), 30);
    QCOMPARE(line->geometry(), QRect(0, 30, 320, 30));
    saveScreenshot(m_world->window.get(), QStringLiteral("pagelabel-long"));
}

void TestPageLabel::replacedStripStopsScrolling()
{
    // QPointer clears itself once the strip is deleted.
    QPointer<PageLabel> old = strip(kHeadlines);
    m_world->env->advance(2999);
    // Just before its first step the strip has one pending timer event, and deleting the strip
    // removes it, so an old strip leaves no call-back behind.
    QCOMPARE(m_world->env->clock().pendingCount(), 1);
    // The home screen replaces the strip after each headline reply.
    delete old;
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
    // The new strip holds the last two headlines and schedules its own single step, reaching index
    // 1 after 3000 ms.
    PageLabel *fresh = strip(kHeadlines.mid(1));
    QCOMPARE(m_world->env->clock().pendingCount(), 1);
    m_world->env->advance(3000);
    QCOMPARE(fresh->currentPageIndex(), 1);
}

void TestPageLabel::cycleCanBeShortened()
{
    PageLabel *label = strip(kHeadlines);
    m_world->env->advance(6000);
    // After two steps the strip is at index 2; shortening the cycle to two pages restarts it at 0,
    // and it then alternates 1, 0.
    label->setTotalPagesCount([] { return 2; });
    QCOMPARE(label->totalPageCount(), 2);
    QCOMPARE(label->currentPageIndex(), 0);
    m_world->env->advance(3000);
    QCOMPARE(label->currentPageIndex(), 1);
    m_world->env->advance(3000);
    QCOMPARE(label->currentPageIndex(), 0);
    label->setTotalPagesCount([] { return 1; });
    // Cutting the count to one leaves a single content view and no further steps.
    QCOMPARE(label->contentViews().size(), 1);
    m_world->env->advance(10000);
    QCOMPARE(label->currentPageIndex(), 0);
}

ZOR_TEST_MAIN(TestPageLabel)
#include "tst_pagelabel.moc"
