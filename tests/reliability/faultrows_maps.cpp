#include "../maps/mapstesting.h"
#include "faultmatrix.h"

#include "maps/mapviewcontroller.h"
#include "maps/popoutmenu.h"
#include "platform/kits/map/mapannotationview.h"
#include "platform/kits/map/mapview.h"

// The traffic map: the road cameras switched on from its menu, and a camera's snapshot.

using namespace FaultMatrix;

namespace {

MapViewController *openMap(Stage &s)
{
    MapsWorld &w = s.make<MapsWorld>();
    auto *map = w.open<MapViewController>(QStringLiteral("MapViewController"));
    // Under a held call the reply does not come: the row checks what the screen does then.
    if (map)
        static_cast<void>(w.replies());
    return map;
}

// The menu opened and its camera switch tapped.
void switchCameras(Stage &s, MapViewController *map)
{
    tap(map->menu()->centerView());
    s.settle(0);
    tap(map->menu()->getPopoutViewWithIndentifier(QStringLiteral("TWO")));
    s.settle(0);
}

} // namespace

QList<Row> FaultMatrix::mapRows()
{
    return {
        {QStringLiteral("bmfw_queryBmfwByList"),
         QStringLiteral("traffic map's cameras"),
         [](Stage &s) -> Trigger {
             MapViewController *map = openMap(s);
             if (!map)
                 return {};
             return [&s, map] {
                 switchCameras(s, map);
             };
         }},
        {QStringLiteral("bmfw_querySxtjtUrl"),
         QStringLiteral("camera snapshot"),
         [](Stage &s) -> Trigger {
             MapViewController *map = openMap(s);
             if (!map)
                 return {};
             switchCameras(s, map);
             s.settleReplies();
             s.settle(3000);
             if (map->tmpArr().isEmpty())
                 return {};
             return [map] {
                 MapView *view = map->mapView();
                 MapAnnotationView *pin = view->viewForAnnotation(map->tmpArr().first());
                 QVERIFY(pin);
                 QTest::mouseClick(
                     view, Qt::LeftButton, {}, pin->mapTo(view, pin->rect().center()));
             };
         }},
    };
}
