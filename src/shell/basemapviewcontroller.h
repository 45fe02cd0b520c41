#pragma once

#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapview.h"
#include "platform/ui/viewcontroller.h"

class AlertView;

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
    ~BaseMapViewController() override;

    MapView *mapView();
    MapSearch *search();
    bool isFirstAppear() const { return m_isFirstAppear; }

    // Pops the screen and lets go of the map's user location and delegates.
    void returnAction();

    static QString getApplicationName();
    static QString getApplicationScheme();

    // After a failure to locate: when locating is not allowed (restricted or refused), the
    // alert with "取消" and "设置", one at a time; returns it (null for any other failure).
    // "设置" opens the system's settings of the application or, where the desktop has none to
    // open, says in one line where to allow locating.
    AlertView *answerLocatingFailure(int tag = 0);
    static QString locationRefusedText()
    {
        return QStringLiteral("请开启定位功能，才能更好的为您服务");
    }
    static QString locationSettingsHint()
    {
        return QStringLiteral("请在系统设置中允许众安行使用定位");
    }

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
    void openLocationSettings();

    QPointer<MapView> m_mapView;
    QPointer<AlertView> m_locationAlert;
    MapSearch *m_search = nullptr;
    bool m_isFirstAppear = false;
};
