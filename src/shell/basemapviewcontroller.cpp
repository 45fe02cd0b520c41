/*
 * Builds a screen around a map view and a map search, each made on first use. viewDidLoad resets
 * the first-appearance flag, puts a "返回" item on the bar, parents the map to the screen's view so
 * it fills it, and makes the screen the delegate of both map and search. viewDidAppear runs
 * hookAction on the first appearance after each load. returnAction pops the screen and then
 * detaches the map's and the search's delegates, so neither calls back into a screen that has left
 * the stack.
 */
#include "basemapviewcontroller.h"

#include "shelllog.h"

#include "platform/ui/navigationcontroller.h"

#include <QGuiApplication>

BaseMapViewController::BaseMapViewController(QObject *parent)
    : ViewController(parent)
{}

MapView *BaseMapViewController::mapView()
{
    // Made on first call with no parent; initMapView later gives it the screen's view as parent.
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
    // The flag is cleared before hookAction runs, so hookAction runs at most once per viewDidLoad.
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
    // A map that was never made has nothing to detach; calling mapView() here would create one
    // only to clear it.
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
