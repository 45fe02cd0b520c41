/*
 * Exercises PageScrollView, the sideways carousel whose first page is the live weather of
 * ShareModel's city, followed by one page per record picture. WidgetWorld supplies the records,
 * answers weather and picture requests and logs the weather requests. carousel() builds a 320×227
 * view and records a failure if the replies do not arrive. Three content views hold the previous,
 * current and next page, one record is doubled into a four-page cycle, and no records or a zero
 * interval leave no timer. Taps go to the delegate, and to the tap block only when there is no
 * delegate.
 */
#include "testmain.h"
#include "widgettesting.h"

#include "home/widgets/pagescrollview.h"
#include "home/widgets/pageweatherliveview.h"
#include "home/widgets/repeatingtimer.h"
#include "home/widgets/upage.h"

#include "core/sharemodel.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/truncatinglabel.h"

#include <QLabel>

namespace {
// Records each tap as the tapped record's title, or "天气" when the object is null, paired with the
// reported index.
class Reader final : public QObject, public PageScrollViewDelegate
{
public:
    QList<QPair<QString, int>> taps;
    void pageScrollViewNewsObject(const AdModel *object, int index) override
    {
        taps.append({object ? NewsRecords::text(object->title) : QStringLiteral("天气"), index});
    }
};

// The page a laid-out view shows: "天气" for the weather page, else the picture's number.
QString pageOf(const QWidget *view)
{
    if (view->findChild<PageWeatherLiveView *>())
        return QStringLiteral("天气");
    return QString::number(WidgetWorld::pictureOf(view));
}

QStringList pagesOf(const QList<QWidget *> &views)
{
    QStringList pages;
    for (const QWidget *view : views)
        pages.append(pageOf(view));
    return pages;
}
} // namespace

// The second carousel: the live weather first, then the records' pictures.
class TestPageScrollView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void twoRecordsCycleFromTheWeatherPage();
    void noRecordsShowOnlyTheWeather();
    void oneRecordIsATwoPageCycle();
    void dragsPauseAndIntervalZeroMovesByHandOnly();
    void withADelegateTheBlockIsNeverCalled();

private:
    PageScrollView *carousel(int records, double interval = 3.0);

    std::unique_ptr<WidgetWorld> m_world;
    Reader *m_reader = nullptr;
};

void TestPageScrollView::init()
{
    m_world = std::make_unique<WidgetWorld>();
    m_reader = new Reader;
    // The local service's weather of 枫渡市: 晴, 15°, 西风 2级, 湿度73%.
    ShareModel::shareInstance()->setCity(QStringLiteral("枫渡市"));
}

void TestPageScrollView::cleanup()
{
    // The world is reset before the reader is deleted, so no carousel outlives its delegate.
    m_world.reset();
    delete m_reader;
}

PageScrollView *TestPageScrollView::carousel(int records, double interval)
{
    auto *view = new PageScrollView(QRect(0, 0, 320, 227),
                                    m_reader,
                                    interval,
                                    m_world->records(records),
                                    m_world->window.get());
    view->show();
    m_world->env->advance(0);
    // The weather and the pictures arrive (a failure is recorded when they do not).
    QTest::qVerify(m_world->replies(), "replies()", "", __FILE__, __LINE__);
    return view;
}

void TestPageScrollView::twoRecordsCycleFromTheWeatherPage()
{
    PageScrollView *view = carousel(2);
    // The weather of the session's city, asked for once, on the first page.
    QCOMPARE(m_world->weatherRequests().size(), 1);
    QCOMPARE(m_world->weatherRequests().first().value(QStringLiteral("city")),
             QStringLiteral("枫渡市"));
    QCOMPARE(view->weatherLiveView()->wind()->text(), QStringLiteral("西风 2级  湿度73%"));
    QCOMPARE(view->Views().size(), 3);
    // Two records give pages of weather, 0 and 1; the content views show last, current and next as
    // 1, weather, 0. The page control takes the bottom 30 px (197 = 227 − 30).
    QCOMPARE(pagesOf(view->contentViews()), QStringList({"1", "天气", "0"}));
    QCOMPARE(view->pageControl()->numberOfPages(), 3);
    QCOMPARE(view->pageControl()->geometry(), QRect(0, 197, 320, 30));
    QCOMPARE(view->title()->geometry(), QRect(10, 0, 270, 30));
    QVERIFY(m_world->replies());
    saveScreenshot(m_world->window.get(), QStringLiteral("pagescrollview-weather"));

    // A tap on the weather page reports ("天气", 0); one step later record 0's picture is centred
    // with its title above it.
    QTest::mouseClick(view->contentViews().at(1), Qt::LeftButton);
    m_world->env->advance(3000);
    QCOMPARE(pagesOf(view->contentViews()).at(1), QStringLiteral("0"));
    QCOMPARE(view->title()->text(), QStringLiteral("澜禾新闻 0"));
    QCOMPARE(view->pageControl()->currentPage(), 1);
    saveScreenshot(m_world->window.get(), QStringLiteral("pagescrollview-picture"));
    QTest::mouseClick(view->contentViews().at(1), Qt::LeftButton);
    m_world->env->advance(3000);
    QCOMPARE(view->title()->text(), QStringLiteral("澜禾新闻 1"));
    m_world->env->advance(3000);
    QCOMPARE(pagesOf(view->contentViews()).at(1), QStringLiteral("天气"));
    // Back on the weather page the title is empty.
    QCOMPARE(view->title()->text(), QString());
    QCOMPARE(m_reader->taps, (QList<QPair<QString, int>>{{"天气", 0}, {"澜禾新闻 0", 1}}));
    // Asked for once only.
    QCOMPARE(m_world->weatherRequests().size(), 1);
}

void TestPageScrollView::noRecordsShowOnlyTheWeather()
{
    PageScrollView *view = carousel(0);
    QCOMPARE(view->Views().size(), 1);
    QCOMPARE(pagesOf(view->contentViews()), QStringList({"天气"}));
    // With no records the weather alone fills the whole view, no timer runs, and a sideways drag
    // does not move it.
    QCOMPARE(view->contentViews().first()->geometry(), QRect(0, 0, 320, 227));
    QCOMPARE(view->weatherLiveView()->size(), QSize(320, 227));
    QCOMPARE(view->pageControl()->numberOfPages(), 1);
    QCOMPARE(view->animationTimer(), nullptr);
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
    m_world->drag(view->scrollView(), QPoint(280, 100), QPoint(40, 100), 300);
    QCOMPARE(view->scrollView()->contentOffset(), QPointF(0, 0));
    QTest::mouseClick(view->contentViews().first(), Qt::LeftButton);
    QCOMPARE(m_reader->taps, (QList<QPair<QString, int>>{{"天气", 0}}));
}

void TestPageScrollView::oneRecordIsATwoPageCycle()
{
    PageScrollView *view = carousel(1);
    QVERIFY(view->TO());
    // One record is doubled into weather, 0, weather, 0, while the page control still counts two
    // pages.
    QCOMPARE(pagesOf(view->Views()), QStringList({"天气", "0", "天气", "0"}));
    QCOMPARE(view->pageControl()->numberOfPages(), 2);
    QCOMPARE(pagesOf(view->contentViews()), QStringList({"0", "天气", "0"}));
    // Both weather views show the weather.
    for (QWidget *page : view->Views()) {
        if (auto *panel = page->findChild<PageWeatherLiveView *>())
            QCOMPARE(panel->city()->text(), QStringLiteral("枫渡市"));
    }
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        m_world->env->advance(3000);
        shown << pageOf(view->contentViews().at(1));
    }
    QCOMPARE(shown, QStringList({"0", "天气", "0", "天气"}));
    // The second weather view is the weather page too.
    QCOMPARE(view->currentPageIndex(), 0);
    m_world->env->advance(3000 * 2);
    // Four steps return to index 0 (4 mod 4), and two more reach index 2, the second weather copy;
    // a tap there reports index 0, as the first weather view would.
    QCOMPARE(view->currentPageIndex(), 2);
    QTest::mouseClick(view->contentViews().at(1), Qt::LeftButton);
    QCOMPARE(m_reader->taps, (QList<QPair<QString, int>>{{"天气", 0}}));
}

void TestPageScrollView::dragsPauseAndIntervalZeroMovesByHandOnly()
{
    PageScrollView *view = carousel(3);
    m_world->env->advance(1000);
    // A 240 px drag to the left moves one page on to record 0 and pauses the timer, which steps
    // again 3000 ms after the drag.
    m_world->drag(view->scrollView(), QPoint(280, 100), QPoint(40, 100), 300);
    QCOMPARE(view->currentPageIndex(), 1);
    QCOMPARE(view->title()->text(), QStringLiteral("澜禾新闻 0"));
    m_world->env->advance(2990);
    QCOMPARE(view->currentPageIndex(), 1);
    m_world->env->advance(10);
    QCOMPARE(view->currentPageIndex(), 2);
    // Deleted so that the next carousel is alone in the window.
    delete view;

    PageScrollView *still = carousel(3, 0);
    QCOMPARE(still->animationTimer(), nullptr);
    // A zero interval gives no timer and an ActiveDuration of 0, so ten seconds pass without a
    // step.
    QCOMPARE(still->ActiveDuration(), 0.0);
    m_world->env->advance(10000);
    QCOMPARE(still->currentPageIndex(), 0);
    m_world->drag(still->scrollView(), QPoint(40, 100), QPoint(280, 100), 300);
    // Dragging right from the weather page wraps back to the last record, 2, and shows its title.
    QCOMPARE(pageOf(still->contentViews().at(1)), QStringLiteral("2"));
    QCOMPARE(still->title()->text(), QStringLiteral("澜禾新闻 2"));
}

void TestPageScrollView::withADelegateTheBlockIsNeverCalled()
{
    PageScrollView *view = carousel(2);
    QList<int> blockTaps;
    view->setTapActionBlock([&](int index) { blockTaps << index; });
    m_world->env->advance(3000);
    QTest::mouseClick(view->contentViews().at(1), Qt::LeftButton);
    // While a delegate is set, taps never reach the block.
    QVERIFY(blockTaps.isEmpty());
    view->setDelegate(nullptr);
    QTest::mouseClick(view->contentViews().at(1), Qt::LeftButton);
    // Without the delegate the block gets index 1, and the reader's count stays at its single
    // earlier tap.
    QCOMPARE(blockTaps, QList<int>{1});
    QCOMPARE(m_reader->taps.size(), 1);
}

ZOR_TEST_MAIN(TestPageScrollView)
#include "tst_pagescrollview.moc"
