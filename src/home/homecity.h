#pragma once

#include "home/widgets/popoverview.h"

#include "core/db/referencerecords.h"
#include "platform/kits/map/mapsearch.h"
#include "platform/kits/map/mapview.h"
#include "platform/ui/feedback/alertview.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The home screen's city: the list of the province's cities and the pop-over the user picks
// one from, and locating the device to suggest the city it is in. The chosen city becomes the
// session's (its GUID first) and, when the user chose it, is saved. The push tag follows the
// city: a pick from the list registers it every time, the other changes when the city changes.
class HomeCity : public QObject
{
    Q_OBJECT
public:
    static constexpr int LocationAlertTag = 201;

    // Alerts show over `host`.
    explicit HomeCity(QWidget *host, QObject *parent = nullptr);
    ~HomeCity() override;

    QList<CurCity> cityList() const { return m_cityList; }
    PopoverView *popover() const { return m_popover; }
    // The suggestion to switch to the located city, while it is up.
    AlertView *suggestion() const { return m_suggestion; }

    // Reads the cities from the reference database.
    void loadCities();
    // Opens the list of cities at `anchor`, or closes it when it is open.
    void toggleList(const QPoint &anchor);
    void choose(int index);

    // Locating on `map`; its updates and the address found come back through the screen.
    void startLocating(MapView *map);
    void locationUpdated(MapView *map, MapSearch *search, const MapUserLocation &location);
    void answerArrived(MapView *map, const ReGeocodeSearchResponse &response);
    void locatingFailed(const QString &error);

private:
    enum class Tag { OnChange, Always };
    // Makes `name` and `guid` the session's city together; `persist` saves both. The push tag
    // is registered as `tag` says.
    void apply(const QString &name, const QString &guid, bool persist, Tag tag = Tag::OnChange);
    void answerLocated(MapView *map, const QString &answerCity, bool hasAddress);

    QPointer<QWidget> m_host;
    QList<CurCity> m_cityList;
    QPointer<PopoverView> m_popover;
    QPointer<AlertView> m_suggestion;
    QPointer<AlertView> m_locationAlert;
};
