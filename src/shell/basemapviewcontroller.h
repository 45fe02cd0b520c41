#pragma once

#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapview.h"
#include "platform/ui/viewcontroller.h"

// A screen with a map view that fills it, a map search object, a "返回" item that pops it
// and a hook that runs once, when the screen is first shown.
class BaseMapViewController :
    public ViewController,
    public MapViewDelegate,
    public MapSearchDelegate
{
    Q_OBJECT
public:
    explicit BaseMapViewController(QObject *parent = nullptr);

    MapView *mapView();
    MapSearch *search();
    bool isFirstAppear() const { return m_isFirstAppear; }

    // Pops the screen and lets go of the map's user location and delegates.
    void returnAction();

    static QString getApplicationName();
    static QString getApplicationScheme();

    void searchRequestDidFail(MapSearch *search,
                              const MapSearchRequest &request,
                              const QString &error) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The place for a derived screen's first-appearance work.
    virtual void hookAction() {}

    void initBaseNavigationBar();
    void initMapView();
    void initSearch();
    void clearMapView();
    void clearSearch();

private:
    QPointer<MapView> m_mapView;
    MapSearch *m_search = nullptr;
    bool m_isFirstAppear = false;
};
