#pragma once

#include "datapackagedownload.h"
#include "homecity.h"
#include "homedbupdate.h"
#include "homefeedsource.h"

#include "home/widgets/adscrollview.h"
#include "home/widgets/pagelabel.h"
#include "home/widgets/popoverview.h"

#include "core/db/referencerecords.h"
#include "platform/ui/feedback/alertview.h"
#include "shell/base2viewcontroller.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>

class ImageView;
class KvBtn;
class KvFDBtn;
class QLabel;

// The home screen, registered as "ViewController" (the name the menu and the start-up use):
// the city's picture carousel under its rolling headlines, the six feature buttons behind the
// login and gesture gates, the bottom bar and the city in the bar. It builds and lays out the
// views and starts, in the start-up's order, the helpers it owns: the feeds, the city (its
// pop-over list and the suggestion after locating the device) and the offer of a newer
// reference database; and the automatic login with the stored login, which belongs to the run.
class HomeViewController :
    public Base2ViewController,
    public AdScrollViewDelegate,
    public PageLabelDelegate
{
    Q_OBJECT
public:
    static constexpr int BarHeight = 50;
    static constexpr int LocationAlertTag = HomeCity::LocationAlertTag;
    static constexpr int UpdateDelayMs = HomeDbUpdate::DelayMs;
    enum BarTag { MapTag = 111, GuideTag = 112, AlertsTag = 113 };

    explicit HomeViewController(QObject *parent = nullptr);
    ~HomeViewController() override;

    // What the screen shows, for tests.
    QStringList classNames() const { return m_classNames; }
    AdScrollView *bbView();
    PageLabel *page() const { return m_page; }
    QList<KvFDBtn *> featureButtons() const { return m_featureButtons; }
    QList<KvBtn *> barButtons() const { return m_barButtons; }
    QLabel *switchAdressBtn() const { return m_switchAdressBtn; }
    QWidget *cityItem() const { return m_cityItem; }
    ImageView *backimage() const { return m_backimage; }
    QJsonArray news_pic() const { return m_feeds->pictures(); }
    QJsonArray rollingNews() const { return m_feeds->headlines(); }
    QList<CurCity> cityList() const { return m_city ? m_city->cityList() : QList<CurCity>(); }
    PopoverView *Pop() const { return m_city ? m_city->popover() : nullptr; }
    // The suggestion to switch to the located city.
    AlertView *alert() const { return m_city ? m_city->suggestion() : nullptr; }
    AlertView *updateOffer() const { return m_dbUpdate ? m_dbUpdate->offer() : nullptr; }
    // Whether an accepted download of the reference database is on its way.
    bool isDownloadingDatabase() const { return DataPackageDownload::shared().isRunning(); }

    // The grid's and the bar's actions, by tag.
    void buttonsClickEvent(int tag);
    void btnsClaick(int tag);
    // The tap on the city in the bar: opens the city list, or closes it when it is open.
    void handleTapGesture();

    // Carousel and strip.
    void adScrollViewObject(const AdModel &object, int index) override;
    void adClick(int page) override;
    void touchImageEvents(QObject *object, int index) override;

    // Map kit.
    void mapViewDidUpdateUserLocation(MapView *mapView,
                                      const MapUserLocation &location,
                                      bool updatingLocation) override;
    void mapViewDidFailToLocateUser(MapView *mapView, const QString &error) override;
    void onReGeocodeSearchDone(MapSearch *search,
                               const ReGeocodeSearchRequest &request,
                               const ReGeocodeSearchResponse &response) override;

    static QString updateDoneText() { return DataPackageDownload::doneText(); }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void enterBackground() override;
    void enterForeground() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the screen.
    void initNavigationItems();
    void initBtn();
    void initBottomBar(QWidget *container);
    void layoutViews();

    // Feeds.
    void initSlideShow();
    void loadPageLabel();
    void cityChanged(const QString &oldCity, const QString &newCity);

    // Grid.
    void openFeature(const QString &className);
    void setEmptyBackItem();

    QStringList m_classNames;
    ImageView *m_backimage = nullptr;
    AdScrollView *m_bbView = nullptr;
    PageLabel *m_page = nullptr;
    QWidget *m_grid = nullptr;
    QList<KvFDBtn *> m_featureButtons;
    QList<KvBtn *> m_barButtons;
    QList<QWidget *> m_separators;
    QWidget *m_cityItem = nullptr;
    QLabel *m_switchAdressBtn = nullptr;
    std::unique_ptr<HomeFeedSource> m_feeds;
    std::unique_ptr<HomeCity> m_city;
    std::unique_ptr<HomeDbUpdate> m_dbUpdate;
    // The grid's pictures, rounded, in the grid's order (read while the screen is built).
    std::future<QList<QImage>> m_gridPictures;
};
