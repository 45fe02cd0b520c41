#pragma once

#include "platform/menuslide/menuslidetypes.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class MenuSlideController;

// The container's view: a front view, and the rear and right views that slide in behind it.
class MenuSlideView final : public QWidget
{
    Q_OBJECT
public:
    MenuSlideView(const QRect &frame, MenuSlideController *controller);

    QWidget *frontView() const { return m_frontView; }
    QWidget *rearView() const { return m_rearView; }
    QWidget *rightView() const { return m_rightView; }
    bool disableLayout() const { return m_disableLayout; }
    void setDisableLayout(bool disable) { m_disableLayout = disable; }

    void reloadShadow();
    // The front view's shadow outline (empty when it casts none).
    QRectF shadowPath() const { return m_shadowPath; }

    qreal frontLocationForPosition(FrontViewPosition position) const;
    void prepareRearViewForPosition(FrontViewPosition position);
    void prepareRightViewForPosition(FrontViewPosition position);
    void dragFrontViewToXLocation(qreal location);
    void layoutSubviews();
    QRect hierarchycalFrameAdjustment(const QRect &frame) const;
    bool pointInside(const QPoint &point) const;
    bool pointInsideD(const QPoint &point) const { return pointInside(point); }

    // Where the three views lie for a front location (the front view at `location`).
    struct Layout
    {
        QRect front;
        QRect rear;
        QRect right;
    };
    Layout layoutForLocation(qreal location) const;
    void applyLayout(const Layout &layout);
    Layout currentLayout() const;

    // Touches pass through the three views while off (during a pan).
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled);

    static qreal scaledValue(qreal v, qreal min2, qreal max2, qreal min, qreal max);
    static qreal statusBarAdjustment(const QWidget *view);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal adjustedDragLocationForLocation(qreal x) const;
    void prepareForNewPosition(FrontViewPosition position);
    void updateShadowPath();
    QWidget *newSideView();

    QPointer<MenuSlideController> m_c;
    QWidget *m_frontView = nullptr;
    QWidget *m_rearView = nullptr;
    QWidget *m_rightView = nullptr;
    QWidget *m_shadow = nullptr;
    QRectF m_shadowPath;
    bool m_disableLayout = false;
    bool m_userInteraction = true;
};
