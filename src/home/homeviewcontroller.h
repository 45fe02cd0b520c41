#pragma once

#include "homeautologin.h"
#include "homedbupdate.h"

#include "home/widgets/adscrollview.h"
#include "home/widgets/pagelabel.h"
#include "home/widgets/popoverview.h"

#include "core/db/referencerecords.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "shell/base2viewcontroller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class ImageView;
class KvBtn;
class KvFDBtn;
class QLabel;
struct ServiceResult;

// The home screen, registered as "ViewController" (the name the menu and the start-up use):
// the city's picture carousel under its rolling headlines, the six feature buttons behind the
// login and gesture gates, the bottom bar, the city in the bar with its pop-over list, the
// city suggestion after locating the device, the automatic login with the stored login and
// the offer of a newer reference database.
class HomeViewController :
    public Base2ViewController,
    public AdScrollViewDelegate,
    public PageLabelDelegate
{
    Q_OBJECT
public:
    static constexpr int BarHeight = 50;
    static constexpr int LocationAlertTag = 201;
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
    QJsonArray news_pic() const { return m_news_pic; }
    QJsonArray rollingNews() const { return m_rollingNews; }
    QList<CurCity> cityList() const { return m_cityList; }
    PopoverView *Pop() const { return m_Pop; }
    AlertView *alert() const { return m_alert; }
    AlertView *updateOffer() const { return m_dbUpdate ? m_dbUpdate->offer() : nullptr; }
    ProgressOverlay *downloadProgress() const
    {
        return m_dbUpdate ? m_dbUpdate->progress() : nullptr;
    }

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

    static QString updateDoneText() { return HomeDbUpdate::doneText(); }
    static QString updateFailedText() { return HomeDbUpdate::failedText(); }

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
    void readCache();
    void API_HOME_PIC(const QString &city);
    void requestHeadlines(const QString &city);
    // Whether a list's reply must say errCode "0", or may leave the code out.
    enum class CodeTest { Required, Optional };
    // One of the home calls that ask for a list of a city (HomeApi::cityPictures, headlines).
    using CitySender = bool (*)(QObject *context,
                                const QString &city,
                                std::function<void(const ServiceResult &result)> onOutcome);
    // Sends `send` for the list of `city`; `onList` has the reply only while the screen lives,
    // the reply holds a list and the city is still the session's.
    void requestCityList(CitySender send,
                         const QString &city,
                         const char *failureLog,
                         std::function<void(const ServiceResult &)> onList,
                         CodeTest codeTest = CodeTest::Required);
    void cityChanged(const QString &oldCity, const QString &newCity);

    // Grid.
    void openFeature(const QString &className);
    void setEmptyBackItem();

    // City.
    void searchZNlist();
    void chooseCity(int index);
    // Makes `name` and `guid` the session's city together; `persist` saves both.
    void applyCity(const QString &name, const QString &guid, bool persist);
    void getUserLocation();
    void answerLocated(const QString &answerCity, bool hasAddress);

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
    QJsonArray m_news_pic;
    QJsonArray m_rollingNews;
    QList<CurCity> m_cityList;
    QPointer<PopoverView> m_Pop;
    QPointer<AlertView> m_alert;
    QPointer<AlertView> m_locationAlert;
    std::unique_ptr<HomeAutoLogin> m_autoLogin;
    std::unique_ptr<HomeDbUpdate> m_dbUpdate;
};
