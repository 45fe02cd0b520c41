/*
 * A map view with an extra tap recogniser that lets touches through and skips buttons; recogniser
 * changes and scrolls are only logged.
 */
#include "uimapview.h"

#include "mapslog.h"

#include "platform/ui/gesturerecognizer.h"

#include <QAbstractButton>
#include <QMouseEvent>

UIMapView::UIMapView(QWidget *parent)
    : MapView(parent)
    , m_tap(new TapGestureRecognizer(this))
{
    // The touch is not cancelled, so the press and drag still reach the map and pan it.
    m_tap->setCancelsTouchesInView(false);
    m_tap->shouldReceiveTouch = [](QWidget *target, QPointF) {
        return shouldReceiveTouch(target);
    };
    m_tap->attach(this);
}

bool UIMapView::shouldReceiveTouch(const QWidget *target)
{
    return !qobject_cast<const QAbstractButton *>(target);
}

void UIMapView::setGestureRecognizers(const QList<GestureRecognizer *> &recognizers)
{
    // The argument is never stored, so the view's recognisers stay as they are.
    for (const GestureRecognizer *recognizer : recognizers)
        qCDebug(lcMaps) << recognizer;
}

void UIMapView::scrollViewDidScroll()
{
    qCDebug(lcMaps) << "map scrolled";
}

void UIMapView::mousePressEvent(QMouseEvent *event)
{
    qCDebug(lcMaps) << event;
    // Here a press is what pans the map, so it goes on to it.
    MapView::mousePressEvent(event);
}
