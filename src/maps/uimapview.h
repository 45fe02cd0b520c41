#pragma once

#include "platform/kits/mapview.h"

#include <QList>

class GestureRecognizer;
class TapGestureRecognizer;

// A traffic-map view with a tap recogniser of its own that leaves buttons placed on the map
// alone, and whose recogniser list cannot be replaced.
class UIMapView : public MapView
{
    Q_OBJECT
public:
    explicit UIMapView(QWidget *parent = nullptr);

    TapGestureRecognizer *tapRecognizer() const { return m_tap; }
    // Whether the extra recogniser takes a touch on `target`: not on a button.
    static bool shouldReceiveTouch(const QWidget *target);
    // Only logged: the recognisers stay as they are.
    void setGestureRecognizers(const QList<GestureRecognizer *> &recognizers);
    void scrollViewDidScroll();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TapGestureRecognizer *m_tap;
};
