#pragma once

#include "platform/kits/map/locationservice.h"
#include "platform/kits/map/mapannotation.h"
#include "platform/kits/map/mapoverlay.h"
#include "platform/kits/map/mapoverlayrenderer.h"

#include <QString>

class MapAnnotationView;
class MapView;

enum class UserTrackingMode {
    None = 0,              // the user's dot only
    Follow = 1,            // the map follows the user's position
    FollowWithHeading = 2, // and shows the heading
};

// What a map view tells and asks its delegate, on the main thread (all optional).
class MapViewDelegate
{
public:
    virtual ~MapViewDelegate() = default;

    // The visible region is about to change, and has changed (after a drag, a zoom, a
    // centring: once per change, animated or not, the first centring included).
    virtual void mapViewRegionWillChange(MapView *mapView, bool animated)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(animated)
    }
    virtual void mapViewRegionDidChange(MapView *mapView, bool animated)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(animated)
    }

    // The view for an annotation coming into sight: a new one, or one from
    // dequeueReusableAnnotationView (the map binds it to the annotation). Null: a red pin.
    virtual MapAnnotationView *mapViewViewForAnnotation(MapView *mapView,
                                                        const MapAnnotationPtr &annotation)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(annotation)
        return nullptr;
    }
    virtual void mapViewDidSelectAnnotationView(MapView *mapView, MapAnnotationView *view)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(view)
    }
    virtual void mapViewDidDeselectAnnotationView(MapView *mapView, MapAnnotationView *view)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(view)
    }
    // The callout bubble of a selected annotation view was tapped.
    virtual void mapViewAnnotationViewCalloutTapped(MapView *mapView, MapAnnotationView *view)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(view)
    }

    // The renderer of an overlay being added. Null: polylines get a plain line, tile
    // overlays their tiles, other overlays are not drawn.
    virtual MapOverlayRendererPtr mapViewRendererForOverlay(MapView *mapView,
                                                            const MapOverlayPtr &overlay)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(overlay)
        return nullptr;
    }

    // The map's own location display (showsUserLocation while it locates the user itself).
    virtual void mapViewWillStartLocatingUser(MapView *mapView) { Q_UNUSED(mapView) }
    virtual void mapViewDidStopLocatingUser(MapView *mapView) { Q_UNUSED(mapView) }
    // A new position (`updatingLocation` true) or a new heading only (false).
    virtual void mapViewDidUpdateUserLocation(MapView *mapView,
                                              const MapUserLocation &location,
                                              bool updatingLocation)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(location)
        Q_UNUSED(updatingLocation)
    }
    // No position can be had (see LocationService::authorizationStatus for why).
    virtual void mapViewDidFailToLocateUser(MapView *mapView, const QString &error)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(error)
    }
    virtual void
    mapViewDidChangeUserTrackingMode(MapView *mapView, UserTrackingMode mode, bool animated)
    {
        Q_UNUSED(mapView)
        Q_UNUSED(mode)
        Q_UNUSED(animated)
    }
};
