/*
 * Builds the home screen and connects it to the helpers it owns: the feed source refills the
 * carousel and the headline strip through its signals, HomeCity keeps the city list, locating and
 * the switch suggestion, and HomeDbUpdate offers a newer reference database. The constructor
 * starts worker-thread reads of the first pictures and the grid's rounded pictures, and
 * viewDidLoad collects the latter while building the bar, background, grid and bottom bar before
 * sending requests in a fixed order. layoutViews places every view from the window size and runs
 * again on each resize of the root view. Grid taps pass through HomeGrid::gateFor, and grid and
 * bar targets are opened by class name through ScreenRegistry.
 */
#include "homeviewcontroller.h"

#include "homeautologin.h"
#include "homecity.h"
#include "homedbupdate.h"
#include "homefeedsource.h"
#include "homerules.h"
#include "kvfdbtn.h"
#include "newsdetailsviewcontroller.h"
#include "newslog.h"
#include "rollingnewsviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/sharemodel.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/artwork.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/picturebutton.h"
#include "platform/ui/gesturerecognizer.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"
#include "shell/gates.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QThreadPool>

namespace {

QColor amber()
{
    // The bar buttons and the grid's background share this colour; the background shows through
    // the one-point gaps between feature buttons as lines.
    return QColor(255, 190, 0);
}

// A button of the bottom bar: amber, grey while pressed, a white title.
class HomeBarButton : public KvBtn
{
public:
    HomeBarButton(const QString &title, QWidget *parent)
        : KvBtn(title, parent)
    {
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, Qt::white);
        setPalette(p);
        QFont f = font();
        f.setPixelSize(16);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter is scoped so it ends before KvBtn paints the title over the fill, since
            // Qt allows only one active painter on a widget at a time.
            QPainter p(this);
            p.fillRect(rect(), isDown() ? currentBackground() : amber());
        }
        KvBtn::paintEvent(event);
    }
};

// The city item of the bar: the city's name against its arrow, 90 × 30.
class CityItem : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {90, 30}; }
};

// The carousel and the background behind it: the top 40 % of the window, full width.
int homePictureHeight()
{
    // Example: a screen height of 640 gives qRound(256.0) = 256, used both for the background
    // image and for the carousel.
    return qRound(Application::ScreenHeight * 0.4);
}

} // namespace

// m_feeds exists from construction, so the signal connections below are in place before
// viewDidLoad reads the cache or sends requests.
HomeViewController::HomeViewController(QObject *parent)
    : Base2ViewController(parent)
    , m_feeds(std::make_unique<HomeFeedSource>())
{
    // Each change of pictures resets the carousel's content, and each change of headlines replaces
    // the strip as a whole.
    connect(m_feeds.get(), &HomeFeedSource::picturesChanged, this, [this] { initSlideShow(); });
    connect(m_feeds.get(), &HomeFeedSource::headlinesChanged, this, [this] { loadPageLabel(); });
    setAnalyticsPageName(QStringLiteral("firstView"));
    // The pictures the screen shows first are read on a worker thread while it is being built,
    // in the order it asks for them: the base screen's menu button (which the user picture
    // replaces), the bar's, the background.
    const qreal scale = ImageUtil::screenScale();
    Artwork::readAhead({QStringLiteral("show_more"),
                        QStringLiteral("user0"),
                        QStringLiteral("home_img_down"),
                        QStringLiteral("default_home_pic")},
                       scale);
    // The grid's pictures are read and rounded on another.
    auto grid = std::make_shared<std::packaged_task<QList<QImage>()>>([scale] {
        // Runs on a pool thread and yields one image per feature in features() order, so entry k
        // matches button k in initBtn.
        QList<QImage> rounded;
        for (const HomeGrid::Feature &feature : HomeGrid::features()) {
            rounded << KvFDBtn::roundedPicture(Artwork::readPrerenderedNow(
                Artwork::prerenderedPath(feature.picture, scale), scale));
        }
        return rounded;
    });
    // The future is taken before the task is started, so initBtn can wait on it; the shared_ptr
    // keeps the task alive inside the pool's job after this constructor returns.
    m_gridPictures = grid->get_future();
    QThreadPool::globalInstance()->start([grid] { (*grid)(); });
}

HomeViewController::~HomeViewController() = default;

void HomeViewController::viewDidLoad()
{
    Base2ViewController::viewDidLoad();
    // The kept pictures are read, and the first decoded at the carousel's size, on a worker
    // thread while the rest of the screen is built.
    m_feeds->readCacheAhead(
        (QSizeF(view()->width(), homePictureHeight()) * view()->devicePixelRatioF()).toSize());
    Application::markStartup("home-base");
    m_city = std::make_unique<HomeCity>(view());
    m_dbUpdate = std::make_unique<HomeDbUpdate>(view());
    // The city list reads the new file from now on.
    connect(m_dbUpdate.get(), &HomeDbUpdate::installed, this, [this] { m_city->loadCities(); });
    QWidget *root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    setTitle(QStringLiteral("首页"));
    // buttonsClickEvent reads the target at index tag − 101, so this list must stay in features()
    // order.
    m_classNames = HomeGrid::classNames();

    // The list is read for the pop-over, which the first frame does not show (the bar's label
    // comes from the session).
    Application::shared().afterFirstFrame(this, [this] { m_city->loadCities(); });
    initNavigationItems();
    Application::markStartup("home-baritems");

    // Created before the carousel, so the carousel, laid out over the same top rectangle, stacks
    // above it.
    m_backimage = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("default_home_pic")), root);
    m_backimage->setContentMode(ImageView::ContentMode::AspectFill);
    Application::markStartup("home-background");
    initBtn();
    // Resizes of the root view reach eventFilter, which relays them to layoutViews.
    root->installEventFilter(this);
    Application::markStartup("home-grid");

    ShareModel *session = ShareModel::shareInstance();
    m_feeds->requestHeadlines(session->city());
    connect(session, &ShareModel::cityChanged, this, &HomeViewController::cityChanged);
    HomeAutoLogin::shared().start();
    Application::markStartup("home-requests");
    m_feeds->readCache();
    Application::markStartup("home-cache");
    m_feeds->request(session->city());
    m_dbUpdate->scheduleCheck();
    // The first layout is done by hand because the filter only sees later resizes; layoutViews
    // skips the carousel and strip while they do not exist yet.
    layoutViews();
    Application::markStartup("home-loaded");
}

void HomeViewController::initNavigationItems()
{
    // The user picture opens the menu, in place of the base screen's menu button.
    auto *user = new PictureButton;
    user->setFixedSize(25, 25);
    user->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("user0"))));
    user->setIconSize(QSize(25, 25));
    user->setAccessibleName(QStringLiteral("菜单"));
    // The guard lets the button and tap callbacks do nothing once this screen has been destroyed.
    QPointer<HomeViewController> guard(this);
    connect(user, &QPushButton::clicked, this, [guard] {
        if (!guard)
            return;
        // The menu's screen may still be waiting for the first frame.
        Application::shared().finishStartupWork();
        if (MenuSlideController *container = menuSlideController(guard))
            container->revealToggle();
    });
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(user, navigationItem()));

    // The city, right-aligned against its arrow; a tap opens the city list.
    m_cityItem = new CityItem;
    m_cityItem->setFixedSize(m_cityItem->sizeHint());
    auto *arrow
        = new ImageView(ImageUtil::pixmapNamed(QStringLiteral("home_img_down")), m_cityItem);
    arrow->setContentMode(ImageView::ContentMode::Center);
    // The arrow sits at the right end: x = 90 − 15 = 75 and y = (30 − 15) / 2 = 7 with integer
    // division.
    arrow->setGeometry(90 - 15, (30 - 15) / 2, 15, 15);
    m_switchAdressBtn = new QLabel(m_cityItem);
    m_switchAdressBtn->setTextFormat(Qt::PlainText);
    m_switchAdressBtn->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label ends 3 points before the arrow (width 90 − 15 − 3 = 72) and is right-aligned, so
    // the city's name sits against the arrow.
    m_switchAdressBtn->setGeometry(0, 0, 90 - 15 - 3, 30);
    QPalette palette = m_switchAdressBtn->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_switchAdressBtn->setPalette(palette);
    QFont font = m_switchAdressBtn->font();
    font.setPixelSize(18);
    font.setBold(true);
    m_switchAdressBtn->setFont(font);
    m_switchAdressBtn->setText(ShareModel::shareInstance()->city());
    auto *tap = new TapGestureRecognizer(this);
    tap->attach(m_cityItem);
    tap->addAction([guard](GestureRecognizer *recognizer) {
        // Only a completed tap (Ended) toggles the list, and only while the screen is alive.
        if (guard && recognizer->state() == GestureRecognizer::Ended)
            guard->handleTapGesture();
    });
    navigationItem()->setRightBarButtonItem(new BarButtonItem(m_cityItem, navigationItem()));
}

void HomeViewController::initBtn()
{
    m_grid = new QWidget(view());
    m_grid->setAutoFillBackground(true);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Window, amber());
    m_grid->setPalette(palette);
    const QList<HomeGrid::Feature> &features = HomeGrid::features();
    // get() blocks until the pool task finishes and may be called only once, because the future is
    // no longer valid afterwards; with an invalid future the list is empty and every button reads
    // its own picture.
    const QList<QImage> rounded = m_gridPictures.valid() ? m_gridPictures.get() : QList<QImage>();
    for (qsizetype k = 0; k < features.size(); ++k) {
        const HomeGrid::Feature &feature = features.at(k);
        auto *button = new KvFDBtn(m_grid);
        // The tag property mirrors feature.tag, but the click handler uses the captured tag, not
        // the property.
        button->setProperty("tag", feature.tag);
        button->setTitle(feature.title);
        // A picture that is not among those drawn in advance is read and rounded here.
        if (k < rounded.size() && !rounded.at(k).isNull())
            button->setRoundedImage(rounded.at(k));
        else
            button->setImage(ImageUtil::pixmapNamed(feature.picture));
        const int tag = feature.tag;
        connect(button, &KvFDBtn::clicked, this, [this, tag] { buttonsClickEvent(tag); });
        m_featureButtons << button;
    }
    initBottomBar(view());
}

void HomeViewController::initBottomBar(QWidget *container)
{
    const QList<QPair<int, QString>> items{{MapTag, QStringLiteral("路况地图")},
                                           {GuideTag, QStringLiteral("业务指南")},
                                           {AlertsTag, QStringLiteral("警情中心")}};
    for (const auto &[tag, title] : items) {
        auto *button = new HomeBarButton(title, container);
        button->setProperty("tag", tag);
        const int t = tag;
        connect(button, &KvBtn::clicked, this, [this, t] { btnsClaick(t); });
        m_barButtons << button;
    }
    // Two separators for three buttons, one at each inner edge; they ignore the mouse, so taps
    // reach the buttons beneath them.
    for (int i = 0; i < 2; ++i) {
        auto *line = new QWidget(container);
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, Qt::white);
        line->setPalette(palette);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_separators << line;
    }
}

bool HomeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the loaded root view trigger a new layout; every event still goes on to the
    // base filter.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    return Base2ViewController::eventFilter(watched, event);
}

void HomeViewController::layoutViews()
{
    QWidget *root = view();
    const int w = root->width();
    const int h = root->height();
    const int pictureHeight = homePictureHeight();
    m_backimage->setGeometry(0, 0, w, pictureHeight);
    // The carousel and the strip are created lazily, so either may still be null here.
    if (m_bbView)
        m_bbView->setGeometry(0, 0, w, pictureHeight);
    if (m_page)
        m_page->setGeometry(0, 0, w, 30);

    // Two columns, three rows, one-point amber lines between and around them.
    const int gridHeight = qMax(0, h - BarHeight - pictureHeight);
    // The grid fills the space between the picture area and the bottom bar, and its height is
    // clamped at 0 when the window is too short.
    m_grid->setGeometry(0, pictureHeight, w, gridHeight);
    // Example: w = 375 gives a left column of 187 and a right column of 375 − 187 − 1 = 187 at x =
    // 188, with the one-point gap showing amber.
    const int leftWidth = (w - 1) / 2;
    // Four one-point lines (above, between and below the rows) take 4 points: gridHeight 400 gives
    // rows of (400 − 4) / 3 = 132 at y = 1, 134 and 267.
    const int rowHeight = qMax(0, (gridHeight - 4) / 3);
    for (int i = 0; i < m_featureButtons.size(); ++i) {
        const int row = i / 2;
        const int x = i % 2 == 0 ? 0 : leftWidth + 1;
        const int width = i % 2 == 0 ? leftWidth : w - leftWidth - 1;
        m_featureButtons.at(i)->setGeometry(x, 1 + row * (rowHeight + 1), width, rowHeight);
    }

    const int barTop = h - BarHeight;
    const int count = int(m_barButtons.size());
    for (int i = 0; i < count; ++i) {
        // Each edge is computed from w directly, so rounding never accumulates: w = 375 with three
        // buttons gives edges at 0, 125, 250 and 375.
        const int left = w * i / count;
        const int right = w * (i + 1) / count;
        m_barButtons.at(i)->setGeometry(left, barTop, right - left, BarHeight);
        // From the second button on, a separator sits at the button's left edge, inset 15 points
        // at top and bottom, so it is 50 − 30 = 20 high.
        if (i > 0)
            m_separators.at(i - 1)->setGeometry(left, barTop + 15, 1, BarHeight - 30);
    }
    // Raised last so the separators stay above the bar buttons and the strip stays above the
    // carousel.
    for (QWidget *line : std::as_const(m_separators))
        line->raise();
    if (m_page)
        m_page->raise();
}

void HomeViewController::viewDidAppear(bool animated)
{
    Base2ViewController::viewDidAppear(animated);
    // Locating starts once the first frame is up, if the screen is still on show.
    Application::shared().afterFirstFrame(this, [this] {
        // Checked again when the deferred work runs, because the screen may have gone by then;
        // locating is also skipped while the session's warning flag is set.
        if (appearState() == AppearState::Appeared && !ShareModel::shareInstance()->warning())
            m_city->startLocating(mapView());
    });
    // Going through bbView() creates the carousel on the first appearance if the pictures have not
    // already created it.
    bbView()->startAnimation();
}

void HomeViewController::viewDidDisappear(bool animated)
{
    // Only an existing carousel is stopped; calling bbView() here would create one.
    if (m_bbView)
        m_bbView->stopAnimation();
    Base2ViewController::viewDidDisappear(animated);
}

void HomeViewController::enterBackground()
{
    if (m_bbView)
        m_bbView->stopAnimation();
}

void HomeViewController::enterForeground()
{
    // Going through bbView() creates a carousel here if none exists yet.
    bbView()->startAnimation();
}

// -- carousel and strip

AdScrollView *HomeViewController::bbView()
{
    if (!m_bbView) {
        // The carousel is created with this screen as its delegate and laid out at once, because
        // layoutViews has skipped it so far.
        m_bbView = new AdScrollView(this, 3.0, view());
        m_bbView->setDelegate(this);
        m_bbView->show();
        layoutViews();
    }
    return m_bbView;
}

void HomeViewController::initSlideShow()
{
    // An empty list shows the placeholder rather than another city's pictures.
    bbView()->setAdContent(HomeFeeds::carouselRecords(m_feeds->pictures()));
}

void HomeViewController::loadPageLabel()
{
    const QStringList texts = HomeFeeds::headlineTexts(m_feeds->headlines());
    // The strip is rebuilt rather than updated: the old one is deleted (deleting null does
    // nothing) and the new one gets the current width and texts.
    delete m_page;
    m_page = new PageLabel(QRect(0, 0, view()->width(), 30), this, 3.0, texts, view());
    m_page->show();
    // Raised so the strip lies over the carousel, which shares its top edge.
    m_page->raise();
}

void HomeViewController::adScrollViewObject(const AdModel &object, int index)
{
    Q_UNUSED(index)
    AnalyticsService::event(QStringLiteral("teletext_news"));
    auto *details = new NewsDetailsViewController;
    details->setModel(object);
    // With no navigation controller, the details screen is passed to ViewController::release
    // instead of being pushed.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(details, true);
    else
        ViewController::release(details);
}

void HomeViewController::adClick(int page)
{
    qCDebug(lcNews) << "carousel page" << page;
}

void HomeViewController::touchImageEvents(QObject *object, int index)
{
    Q_UNUSED(object)
    Q_UNUSED(index)
    // The whole list opens at its top, whichever headline was tapped.
    auto *notices = new RollingNewsViewController;
    notices->setNews(NewsRecords::newsList(m_feeds->headlines()));
    // The list is presented in its own navigation controller with a white-tinted bar, not pushed
    // onto the home stack.
    auto *nav = new NavigationController(notices);
    nav->navigationBar()->setTintColor(Qt::white);
    present(nav, true);
}

void HomeViewController::cityChanged(const QString &oldCity, const QString &newCity)
{
    // The label is updated even when the city is the same; only a real change requests the feeds
    // again.
    m_switchAdressBtn->setText(newCity);
    if (newCity == oldCity)
        return;
    m_feeds->request(newCity);
}

// -- grid and bar

void HomeViewController::buttonsClickEvent(int tag)
{
    // Tags count from FirstTag, so tag 103 gives index 2; any tag outside the features' range does
    // nothing.
    const int index = tag - HomeGrid::FirstTag;
    const QList<HomeGrid::Feature> &features = HomeGrid::features();
    if (index < 0 || index >= features.size())
        return;
    const HomeGrid::Feature &feature = features.at(index);
    const HomeGrid::Gate gate = HomeGrid::gateFor(
        feature.gated, ShareModel::shareInstance()->Online(), Gates::gestureCheckDue());
    // value() returns an empty string instead of failing when m_classNames is shorter than the
    // features list.
    const QString className = m_classNames.value(index);
    switch (gate) {
    case HomeGrid::Gate::Open:
        openFeature(className);
        break;
    case HomeGrid::Gate::VerifyGesture:
        // After a good pattern the user taps the feature again.
        Gates::presentGestureVerification(this, QString());
        break;
    case HomeGrid::Gate::Login: {
        QPointer<HomeViewController> self(this);
        // Opened after the login, whether or not a gesture pattern was then created.
        Gates::loginOnline(this, [self, className](bool) {
            if (self)
                self->openFeature(className);
        });
        break;
    }
    }
}

void HomeViewController::btnsClaick(int tag)
{
    QString className;
    // Any tag other than 111 to 113 leaves the name empty, so nothing opens, but the back item is
    // still reset.
    if (tag == MapTag)
        className = QStringLiteral("MapViewController");
    else if (tag == GuideTag)
        className = QStringLiteral("YewuViewController");
    else if (tag == AlertsTag)
        className = QStringLiteral("JingqingViewController");
    if (!className.isEmpty())
        openFeature(className);
    setEmptyBackItem();
}

void HomeViewController::openFeature(const QString &className)
{
    // An unregistered name is logged and ignored, so tapping an entry that has no screen does
    // nothing.
    if (!ScreenRegistry::contains(className)) {
        qCInfo(lcNews) << "no screen registered as" << className;
        return;
    }
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewController *screen = ScreenRegistry::create(className);
    if (!screen)
        return;
    // The back item is set on this screen before the push, so the pushed screen's back button has
    // an empty title.
    setEmptyBackItem();
    nav->pushViewController(screen, true);
}

void HomeViewController::setEmptyBackItem()
{
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
}

// -- city

void HomeViewController::handleTapGesture()
{
    // The list may still be waiting for the first frame.
    Application::shared().finishStartupWork();
    NavigationController *nav = navigationController();
    // Without a navigation controller, the screen width is used to place the list instead.
    const int barWidth = nav ? nav->navigationBar()->width() : Application::ScreenWidth;
    // 13 below the bar itself: its 44 points, without the status area above it.
    m_city->toggleList(
        QPoint(barWidth - 30, NavigationBar::Height - NavigationBar::StatusHeight + 13));
}

void HomeViewController::mapViewDidUpdateUserLocation(MapView *map,
                                                      const MapUserLocation &location,
                                                      bool updatingLocation)
{
    // Only updates that are still locating, and only from this screen's own map view, are passed
    // to HomeCity along with the search object.
    if (updatingLocation && map == mapView())
        m_city->locationUpdated(map, search(), location);
}

void HomeViewController::onReGeocodeSearchDone(MapSearch *,
                                               const ReGeocodeSearchRequest &,
                                               const ReGeocodeSearchResponse &response)
{
    // The search and the request are dropped; only the map view and the answer are passed on.
    m_city->answerArrived(mapView(), response);
}

void HomeViewController::mapViewDidFailToLocateUser(MapView *, const QString &error)
{
    m_city->locatingFailed(error);
}
