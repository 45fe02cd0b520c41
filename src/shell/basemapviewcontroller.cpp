#include "basemapviewcontroller.h"

#include "shelllog.h"

#include "core/nshelper.h"
#include "platform/kits/map/locationservice.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"

#include <QGuiApplication>
#include <QUrl>

BaseMapViewController::BaseMapViewController(QObject *parent)
    : ViewController(parent)
{}

BaseMapViewController::~BaseMapViewController()
{
    // The question goes with the screen that asked it.
    if (m_locationAlert)
        m_locationAlert->dismiss();
}

MapView *BaseMapViewController::mapView()
{
    if (!m_mapView)
        m_mapView = new MapView;
    return m_mapView;
}

MapSearch *BaseMapViewController::search()
{
    if (!m_search)
        m_search = new MapSearch(this);
    return m_search;
}

void BaseMapViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_isFirstAppear = true;
    initBaseNavigationBar();
    initMapView();
    initSearch();
}

void BaseMapViewController::initBaseNavigationBar()
{
    navigationItem()->setLeftBarButtonItem(
        new BarButtonItem(QStringLiteral("返回"), [this] { returnAction(); }));
}

void BaseMapViewController::initMapView()
{
    MapView *map = mapView();
    map->setParent(view());
    map->setGeometry(view()->rect());
    map->setDelegate(this);
    map->show();
}

void BaseMapViewController::initSearch()
{
    search()->setDelegate(this);
}

void BaseMapViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_isFirstAppear) {
        m_isFirstAppear = false;
        hookAction();
    }
}

void BaseMapViewController::returnAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
    clearMapView();
    clearSearch();
}

void BaseMapViewController::clearMapView()
{
    if (!m_mapView)
        return;
    m_mapView->setShowsUserLocation(false);
    m_mapView->setDelegate(nullptr);
}

void BaseMapViewController::clearSearch()
{
    if (m_search)
        m_search->setDelegate(nullptr);
}

void BaseMapViewController::searchRequestDidFail(MapSearch *,
                                                 const MapSearchRequest &request,
                                                 const QString &error)
{
    qCInfo(lcShell,
           "%s: searchRequest = %s, errInfo= %s",
           Q_FUNC_INFO,
           qPrintable(request.kindName()),
           qPrintable(error));
}

AlertView *BaseMapViewController::answerLocatingFailure(int tag)
{
    const LocationAuthorization status = LocationService::authorizationStatus();
    if (status != LocationAuthorization::Restricted && status != LocationAuthorization::Denied)
        return nullptr;
    if (m_locationAlert)
        return m_locationAlert;
    auto *alert = new AlertView(
        QString(), locationRefusedText(), QStringLiteral("取消"), {QStringLiteral("设置")});
    alert->setTag(tag);
    m_locationAlert = alert;
    QPointer<BaseMapViewController> self(this);
    alert->show(view(), [self](int index) {
        if (self && index == 1)
            self->openLocationSettings();
    });
    return alert;
}

void BaseMapViewController::openLocationSettings()
{
    // The desktop has no such page to open: the user is told where to look instead.
    if (!Application::shared().openUrl(QUrl(QStringLiteral("app-settings:"))))
        NSHelper::showAlertTitle(locationSettingsHint(), view());
}

QString BaseMapViewController::getApplicationName()
{
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

QString BaseMapViewController::getApplicationScheme()
{
    // The desktop build registers no address scheme of its own.
    return QString();
}
