#include "picturetesting.h"
#include "testmain.h"
#include "widgettesting.h"

#include "home/widgets/adscrollview.h"
#include "home/widgets/repeatingtimer.h"
#include "home/widgets/upage.h"

#include "platform/kits/imageloader.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/viewhelpers.h"

#include <QPointer>

namespace {
// The home screen's side of the carousel: what it was told.
class Taps final : public QObject, public AdScrollViewDelegate
{
public:
    QList<QPair<QString, int>> selected;
    QList<int> clicks;
    void adScrollViewObject(const AdModel &object, int index) override
    {
        selected.append({NewsRecords::text(object.title), index});
    }
    void adClick(int page) override { clicks.append(page); }
};

bool showsPlaceholder(const ImageView *view)
{
    return view->image().toImage()
           == ImageUtil::pixmapNamed(QStringLiteral("default_home_pic")).toImage();
}

QList<QWidget *> attachedViews(AdScrollView &carousel)
{
    QList<QWidget *> shown;
    const auto children = carousel.scrollView()->contentView()->findChildren<QWidget *>(
        QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isVisible())
            shown.append(child);
    }
    return shown;
}
} // namespace

// The home screen's picture carousel, shown in a window of its own with pictures from the
// local service.
class TestAdScrollView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fivePicturesCycleEndlesslyWithTheTimer();
    void dragsMoveBothWaysAndPauseTheTimer();
    void twoPicturesAreShownOverFourViews();
    void onePictureStandsStill();
    void emptyListShowsThePlaceholderAgain();
    void newContentStartsAgainAtTheFirst();
    void theSamePicturesAgainGoOnWhereTheyAre();
    void startWaitsAndStopPauses();
    void badPicturesKeepThePlaceholder();
    void destroyedWhileItsTimerIsDue();
    void tapsReachOnlyALiveDelegate();
    void alternativeCarouselScrollsThroughItsPictures();
    void picturesAreDecodedAtTheSizeThatFillsIt();

private:
    AdScrollView *show(double duration = 3.0);
    void step(int n = 1);

    std::unique_ptr<WidgetWorld> m_world;
    Taps *m_taps = nullptr;
    AdScrollView *m_carousel = nullptr;
};

void TestAdScrollView::init()
{
    m_world = std::make_unique<WidgetWorld>();
    m_taps = new Taps;
}

void TestAdScrollView::cleanup()
{
    m_carousel = nullptr;
    m_world.reset();
    delete m_taps;
}

AdScrollView *TestAdScrollView::show(double duration)
{
    // As on the home screen: across the top, 0.4 times the screen's height.
    m_carousel = new AdScrollView(m_taps, duration, m_world->window.get());
    m_carousel->setGeometry(0, 0, 320, qRound(568 * 0.4));
    m_carousel->show();
    m_world->env->advance(0);
    return m_carousel;
}

void TestAdScrollView::step(int n)
{
    for (int i = 0; i < n; ++i)
        m_world->env->advance(3000);
}

void TestAdScrollView::fivePicturesCycleEndlesslyWithTheTimer()
{
    AdScrollView *carousel = show();
    QVERIFY(carousel->placeholder()->isVisible());
    carousel->setAdContent(m_world->records(5));
    // Every picture is asked for at once; each shows the placeholder until it comes.
    QCOMPARE(m_world->pictureRequests(), 5);
    QCOMPARE(carousel->Views().size(), 5);
    QVERIFY(showsPlaceholder(carousel->Views().at(1)));
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(0);
    // Decoded at most at the window's size, laid out at their own.
    for (ImageView *view : carousel->Views())
        QCOMPARE(view->image().deviceIndependentSize().toSize(), QSize(640, 454));

    QVERIFY(!carousel->placeholder()->isVisible());
    QCOMPARE(WidgetWorld::picturesOf(carousel->contentViews()), QList<int>({4, 0, 1}));
    QCOMPARE(attachedViews(*carousel).size(), 3);
    QCOMPARE(carousel->contentViews().at(1)->geometry(), QRect(320, 0, 320, 227));
    QCOMPARE(carousel->scrollView()->contentOffset(), QPointF(320, 0));
    QCOMPARE(carousel->pageControl()->numberOfPages(), 5);
    QCOMPARE(carousel->pageControl()->currentPage(), 0);
    QCOMPARE(carousel->pageControl()->geometry(), QRect(0, 197, 320, 30));
    QCOMPARE(carousel->title()->geometry(), QRect(10, 0, 210, 30));
    QCOMPARE(carousel->title()->text(), QString());

    m_world->env->advance(2999);
    QCOMPARE(carousel->currentPageIndex(), 0);
    m_world->env->advance(1);
    QCOMPARE(WidgetWorld::picturesOf(carousel->contentViews()), QList<int>({0, 1, 2}));
    QCOMPARE(carousel->pageControl()->currentPage(), 1);
    QCOMPARE(carousel->title()->text(), QStringLiteral("澜禾新闻 1"));
    QCOMPARE(carousel->scrollView()->contentOffset(), QPointF(320, 0));
    saveScreenshot(m_world->window.get(), QStringLiteral("adscrollview"));

    // From the last picture the next step shows the first again.
    step(3);
    QCOMPARE(carousel->currentPageIndex(), 4);
    step();
    QCOMPARE(WidgetWorld::picturesOf(carousel->contentViews()), QList<int>({4, 0, 1}));
    QCOMPARE(carousel->pageControl()->currentPage(), 0);
    QCOMPARE(attachedViews(*carousel).size(), 3);

    QTest::mouseClick(carousel->contentViews().at(1), Qt::LeftButton, {}, QPoint(160, 100));
    QCOMPARE(m_taps->selected, (QList<QPair<QString, int>>{{QStringLiteral("澜禾新闻 0"), 0}}));
}

void TestAdScrollView::dragsMoveBothWaysAndPauseTheTimer()
{
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(5));
    ScrollView *scroll = carousel->scrollView();

    // A drag to the right from the first picture shows the last.
    m_world->env->advance(1000);
    m_world->drag(scroll, QPoint(40, 100), QPoint(280, 100));
    QCOMPARE(WidgetWorld::picturesOf(carousel->contentViews()), QList<int>({3, 4, 0}));
    QCOMPARE(carousel->pageControl()->currentPage(), 4);
    QCOMPARE(carousel->title()->text(), QStringLiteral("澜禾新闻 4"));
    QCOMPARE(scroll->contentOffset(), QPointF(320, 0));

    // The drag paused the timer; it steps 3 s after the finger lifted, then every 3 s.
    m_world->env->advance(2990);
    QCOMPARE(carousel->currentPageIndex(), 4);
    m_world->env->advance(10);
    QCOMPARE(carousel->currentPageIndex(), 0);
    step();
    QCOMPARE(carousel->currentPageIndex(), 1);

    // To the left: the next picture, and one drag moves one page only.
    m_world->drag(scroll, QPoint(280, 100), QPoint(40, 100));
    QCOMPARE(carousel->currentPageIndex(), 2);
    QCOMPARE(carousel->title()->text(), QStringLiteral("澜禾新闻 2"));
    // A slow drag of 1.4 pictures (the first 64 points start the drag) goes on smoothly past
    // the re-centring and settles on the nearer page: one on.
    m_world->drag(scroll, QPoint(310, 100), QPoint(-200, 100), 300);
    QCOMPARE(carousel->currentPageIndex(), 3);
    QCOMPARE(scroll->contentOffset(), QPointF(320, 0));
    // A short drag settles back on the same picture.
    m_world->drag(scroll, QPoint(150, 100), QPoint(120, 100));
    m_world->env->advance(1000);
    QCOMPARE(carousel->currentPageIndex(), 3);
    QCOMPARE(scroll->contentOffset(), QPointF(320, 0));
}

void TestAdScrollView::twoPicturesAreShownOverFourViews()
{
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(2));
    QVERIFY(carousel->TO());
    QCOMPARE(WidgetWorld::picturesOf({carousel->Views().cbegin(), carousel->Views().cend()}),
             QList<int>({0, 1, 0, 1}));
    QCOMPARE(carousel->pageControl()->numberOfPages(), 2);
    QCOMPARE(WidgetWorld::picturesOf(carousel->contentViews()), QList<int>({1, 0, 1}));
    // The neighbours are two different views of the same picture.
    QVERIFY(carousel->contentViews().at(0) != carousel->contentViews().at(2));
    QCOMPARE(m_world->pictureRequests(), 2);

    step(3);
    QCOMPARE(carousel->currentPageIndex(), 3);
    QCOMPARE(carousel->pageControl()->currentPage(), 1);
    QTest::mouseClick(carousel->contentViews().at(1), Qt::LeftButton);
    QCOMPARE(m_taps->selected, (QList<QPair<QString, int>>{{QStringLiteral("澜禾新闻 1"), 1}}));
}

void TestAdScrollView::onePictureStandsStill()
{
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(1));
    QCOMPARE(carousel->contentViews().size(), 1);
    QCOMPARE(carousel->contentViews().first()->geometry(), QRect(0, 0, 320, 227));
    QCOMPARE(carousel->scrollView()->contentSize(), QSizeF(320, 227));
    QCOMPARE(attachedViews(*carousel).size(), 1);
    QVERIFY(carousel->animationTimer()->isPaused());
    carousel->startAnimation();
    QVERIFY(carousel->animationTimer()->isPaused());
    // A drag can neither move it nor start the timer.
    m_world->drag(carousel->scrollView(), QPoint(280, 100), QPoint(40, 100));
    m_world->env->advance(10000);
    QCOMPARE(carousel->scrollView()->contentOffset(), QPointF(0, 0));
    QVERIFY(carousel->animationTimer()->isPaused());
    // The bar keeps its background and title line but draws no dot.
    QVERIFY(carousel->pageControl()->isVisible());
    QCOMPARE(carousel->pageControl()->numberOfPages(), 1);
    QTest::mouseClick(carousel->contentViews().first(), Qt::LeftButton);
    QCOMPARE(m_taps->selected, (QList<QPair<QString, int>>{{QStringLiteral("澜禾新闻 0"), 0}}));
}

void TestAdScrollView::emptyListShowsThePlaceholderAgain()
{
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(5));
    step(2);
    carousel->setAdContent({});
    QVERIFY(carousel->placeholder()->isVisible());
    QCOMPARE(carousel->placeholder()->image().deviceIndependentSize(), QSizeF(320, 228));
    QCOMPARE(carousel->placeholder()->geometry(), QRect(0, 0, 320, 227));
    QVERIFY(carousel->contentViews().isEmpty());
    QCOMPARE(attachedViews(*carousel), QList<QWidget *>{carousel->placeholder()});
    QCOMPARE(carousel->scrollView()->contentOffset(), QPointF(0, 0));
    QCOMPARE(carousel->pageControl()->numberOfPages(), 0);
    QCOMPARE(carousel->title()->text(), QString());
    QVERIFY(carousel->animationTimer()->isPaused());
    carousel->startAnimation();
    QVERIFY(carousel->animationTimer()->isPaused());
    QTest::mouseClick(carousel->placeholder(), Qt::LeftButton);
    QVERIFY(m_taps->selected.isEmpty());
    saveScreenshot(m_world->window.get(), QStringLiteral("adscrollview-empty"));
}

void TestAdScrollView::newContentStartsAgainAtTheFirst()
{
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(5));
    step(3);
    QCOMPARE(carousel->currentPageIndex(), 3);
    QVERIFY(!carousel->title()->text().isEmpty());
    carousel->setAdContent(m_world->records(4, 10));
    QCOMPARE(carousel->currentPageIndex(), 0);
    QCOMPARE(carousel->pageControl()->currentPage(), 0);
    QCOMPARE(carousel->pageControl()->numberOfPages(), 4);
    QCOMPARE(carousel->title()->text(), QString());
    QCOMPARE(WidgetWorld::picturesOf(carousel->contentViews()), QList<int>({13, 10, 11}));
    // The old pictures' views go; at most three views stay attached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(carousel->scrollView()->contentView()->findChildren<ImageView *>().size(), 4 + 1);
    QCOMPARE(attachedViews(*carousel).size(), 3);
    // The timer starts over: the first step one interval after the new content.
    m_world->env->advance(2999);
    QCOMPARE(carousel->currentPageIndex(), 0);
    m_world->env->advance(1);
    QCOMPARE(carousel->currentPageIndex(), 1);
}

void TestAdScrollView::theSamePicturesAgainGoOnWhereTheyAre()
{
    // The home screen shows its cached pictures, then the reply brings the same ones.
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(5));
    step(3);
    const QList<QWidget *> views = carousel->contentViews();
    const QString title = carousel->title()->text();
    m_world->env->advance(1000);
    carousel->setAdContent(m_world->records(5));
    QCOMPARE(carousel->currentPageIndex(), 3);
    QCOMPARE(carousel->pageControl()->currentPage(), 3);
    QCOMPARE(carousel->title()->text(), title);
    QCOMPARE(carousel->contentViews(), views);
    // The timer keeps its beat: the next step comes one interval after the last one.
    m_world->env->advance(1999);
    QCOMPARE(carousel->currentPageIndex(), 3);
    m_world->env->advance(1);
    QCOMPARE(carousel->currentPageIndex(), 4);
}

void TestAdScrollView::startWaitsAndStopPauses()
{
    AdScrollView *carousel = show();
    // Nothing to start before any content.
    carousel->startAnimation();
    QVERIFY(carousel->animationTimer()->isPaused());
    carousel->setAdContent(m_world->records(3));
    carousel->stopAnimation();
    m_world->env->advance(10000);
    QCOMPARE(carousel->currentPageIndex(), 0);
    carousel->startAnimation();
    m_world->env->advance(1199);
    QCOMPARE(carousel->currentPageIndex(), 0);
    m_world->env->advance(1);
    QCOMPARE(carousel->currentPageIndex(), 1);
    m_world->env->advance(3000);
    QCOMPARE(carousel->currentPageIndex(), 2);
}

void TestAdScrollView::badPicturesKeepThePlaceholder()
{
    AdScrollView *carousel = show();
    m_world->server().addFile(QStringLiteral("broken.png"), "not a picture", "image/png");
    QList<AdModel> records = m_world->records(1);
    records << WidgetWorld::record(7, m_world->pictureUrl(QStringLiteral("missing.png")))
            << WidgetWorld::record(8, m_world->pictureUrl(QStringLiteral("broken.png")))
            << WidgetWorld::record(9, QStringLiteral("file:///etc/hostname"))
            << AdModel::initWithAttributes({{QStringLiteral("title"), QStringLiteral("无图")}});
    carousel->setAdContent(records);
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(0);
    const QList<ImageView *> views = carousel->Views();
    QCOMPARE(views.at(0)->image().deviceIndependentSize().toSize(), QSize(640, 454));
    for (int i = 1; i < views.size(); ++i)
        QVERIFY2(showsPlaceholder(views.at(i)), qPrintable(QString::number(i)));
    // Only the web addresses were asked for.
    QCOMPARE(m_world->pictureRequests(), 3);
    step(4);
    QCOMPARE(carousel->title()->text(), QStringLiteral("无图"));
}

void TestAdScrollView::picturesAreDecodedAtTheSizeThatFillsIt()
{
    AdScrollView *carousel = show();
    // A wide picture fills the 320 × 227 carousel 908 points wide, cut at both sides.
    QImage wide(1600, 400, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const QByteArray bytes = encodedImage(wide);
    QVERIFY(!bytes.isEmpty());
    m_world->server().addFile(QStringLiteral("wide.png"), bytes, "image/png");
    const QList<AdModel> records{
        WidgetWorld::record(1, m_world->pictureUrl(QStringLiteral("wide.png")))};
    const QSize filling(908, 227);
    carousel->setAdContent(records);
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(0);
    QCOMPARE(carousel->Views().at(0)->image().size(), filling);
    // Laid out at its own size.
    QCOMPARE(carousel->Views().at(0)->image().deviceIndependentSize().toSize(), QSize(1600, 400));
    // Read from the cache at the next start (on a worker, as it came): the same size.
    ImageLoader::shared().clearMemory();
    carousel->setAdContent({});
    carousel->setAdContent(records);
    QVERIFY(m_world->env->waitForReplies());
    QCOMPARE(carousel->Views().at(0)->image().size(), filling);
}

void TestAdScrollView::destroyedWhileItsTimerIsDue()
{
    AdScrollView *carousel = show();
    carousel->setAdContent(m_world->records(3));
    // The picture fetches' time-outs run on the clock too: let them end first.
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(2999);
    QCOMPARE(m_world->env->clock().pendingCount(), 1);
    delete carousel;
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
    m_world->env->advance(10000);

    // Also in the middle of a step's animation.
    Animator::setInstant(false);
    carousel = show();
    carousel->setAdContent(m_world->records(3));
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(3000 + 2 * Animator::FrameMs);
    QVERIFY(carousel->scrollView()->contentOffset().x() > 320);
    QPointer<QWidget> scroll = carousel->scrollView();
    delete carousel;
    QVERIFY(!scroll);
    m_world->env->advance(10000);
    QCOMPARE(m_world->env->clock().pendingCount(), 0);
}

void TestAdScrollView::tapsReachOnlyALiveDelegate()
{
    auto *screen = new Taps;
    m_carousel = new AdScrollView(screen, 3.0, m_world->window.get());
    m_carousel->setGeometry(0, 0, 320, 227);
    m_carousel->show();
    m_carousel->setAdContent(m_world->records(3));
    QTest::mouseClick(m_carousel->contentViews().at(1), Qt::LeftButton);
    QCOMPARE(screen->selected.size(), 1);
    delete screen;
    QCOMPARE(m_carousel->delegate(), nullptr);
    QTest::mouseClick(m_carousel->contentViews().at(1), Qt::LeftButton);
    // A drag over a picture is no tap.
    m_carousel->setDelegate(m_taps);
    m_world->drag(m_carousel->scrollView(), QPoint(280, 100), QPoint(40, 100));
    QVERIFY(m_taps->selected.isEmpty());
}

void TestAdScrollView::alternativeCarouselScrollsThroughItsPictures()
{
    AdScrollView *carousel = AdScrollView::withImageCount(2, 2, m_world->window.get());
    carousel->setDelegate(m_taps);
    carousel->setGeometry(0, 0, 320, 227);
    carousel->show();
    m_world->env->advance(0);
    QCOMPARE(carousel->page()->numberOfPages(), 2);
    QCOMPARE(carousel->page()->geometry(), QRect(80, 197, 160, 30));
    QCOMPARE(carousel->scrollView()->contentSize(), QSizeF(640, 227));
    for (const char *name : {"ad1", "ad2"})
        QVERIFY(!ImageUtil::imageNamed(QLatin1String(name)).isNull());
    saveScreenshot(m_world->window.get(), QStringLiteral("adscrollview-alternative"));

    // Every 2 s to the page (num mod 2), from the first.
    QList<qreal> offsets;
    for (int i = 0; i < 4; ++i) {
        m_world->env->advance(2000);
        offsets << carousel->scrollView()->contentOffset().x();
    }
    QCOMPARE(offsets, QList<qreal>({0, 320, 0, 320}));
    QCOMPARE(carousel->num(), 4);
    // The dots follow the picture, so a tap reports the one on show.
    QCOMPARE(carousel->page()->currentPage(), 1);
    QTest::mouseClick(carousel->scrollView(), Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(m_taps->clicks, QList<int>{1});

    carousel->setAutoScroll(true);
    QCOMPARE(carousel->num(), 5);
    QCOMPARE(carousel->page()->currentPage(), 0);
    carousel->setAutoScroll(false);
    m_world->env->advance(10000);
    QCOMPARE(carousel->num(), 5);
    QVERIFY(m_taps->selected.isEmpty());
}

ZOR_TEST_MAIN(TestAdScrollView)
#include "tst_adscrollview.moc"
