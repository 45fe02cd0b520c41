/*
 * Lays out the container's three slot views and the shadow of the front view. layoutForLocation
 * turns one number, the front view's x, into rects for the front, rear and right slots, and
 * applyLayout sets them and moves the shadow to match. layoutSubviews takes x from the
 * controller's position; a pan goes through dragFrontViewToXLocation, which first damps x beyond
 * the reveal width. The side slots are made on demand by the prepare methods, which also restack
 * them so the side being revealed lies on top. Widths, displacements and shadow settings are read
 * from the controller through m_c on each call.
 */
#include "platform/menuslide/menuslideview.h"

#include "platform/menuslide/menuslidecontroller.h"
#include "platform/ui/navigationbar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

// The front view's shadow: a soft edge drawn along its left side, above the menu.
class ShadowStrip final : public QWidget
{
public:
    explicit ShadowStrip(QWidget *parent)
        : QWidget(parent)
    {
        // Touches fall through the strip to the views below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor color = Qt::black;
    qreal opacity = 1.0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor solid = color;
        // The opacity is clamped to 0..1, then halved at the darkest end: opacity 0.8 gives alpha
        // 0.4.
        solid.setAlphaF(qBound(0.0, opacity, 1.0) * 0.5);
        QColor clear = color;
        clear.setAlphaF(0);
        // Transparent at the strip's left edge and darkest at its right edge, which meets the
        // front view's left side.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, clear);
        g.setColorAt(1, solid);
        p.fillRect(rect(), g);
    }
};

} // namespace

MenuSlideView::MenuSlideView(const QRect &frame, MenuSlideController *controller)
    : m_c(controller)
{
    setObjectName(QStringLiteral("menuSlideView"));
    setGeometry(frame);
    // Created before the front view, so the front view stacks above the shadow; side slots are
    // later put beneath it.
    m_shadow = new ShadowStrip(this);
    m_frontView = new QWidget(this);
    m_frontView->setObjectName(QStringLiteral("menuSlideFrontView"));
    m_frontView->setGeometry(rect());
    // Filtered so that the screen views inside the slot follow its size.
    m_frontView->installEventFilter(this);
    // No layout has run yet, so the shadow path is empty and the strip stays hidden until
    // layoutSubviews sets a path.
    reloadShadow();
}

void MenuSlideView::paintEvent(QPaintEvent *)
{
    // Black behind the sliding views. Painted here rather than by a style sheet, which every
    // screen inside would inherit and be slower to set up for.
    QPainter(this).fillRect(rect(), Qt::black);
}

// A new side slot starts at full size, takes the current interaction setting, and goes below the
// shadow and therefore below the front view.
QWidget *MenuSlideView::newSideView()
{
    auto *view = new QWidget(this);
    view->setGeometry(rect());
    view->installEventFilter(this);
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !m_userInteraction);
    view->show();
    view->stackUnder(m_shadow);
    return view;
}

bool MenuSlideView::eventFilter(QObject *watched, QEvent *event)
{
    // The screens' views fill their slot, whatever its size.
    if (event->type() == QEvent::Resize
        && (watched == m_frontView || watched == m_rearView || watched == m_rightView)) {
        auto *slot = static_cast<QWidget *>(watched);
        for (QObject *child : slot->children()) {
            // Top-level windows among the children are left alone; only embedded widgets are
            // resized.
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
                w->setGeometry(slot->rect());
        }
    }
    // The resize event is not consumed, so the slot still gets it.
    return QWidget::eventFilter(watched, event);
}

void MenuSlideView::reloadShadow()
{
    auto *shadow = static_cast<ShadowStrip *>(m_shadow);
    if (!m_c)
        return;
    shadow->color = m_c->frontViewShadowColor();
    shadow->opacity = m_c->frontViewShadowOpacity();
    updateShadowPath();
    shadow->update();
}

void MenuSlideView::updateShadowPath()
{
    const qreal radius = m_c ? m_c->frontViewShadowRadius() : 0;
    const QSizeF offset = m_c ? m_c->frontViewShadowOffset() : QSizeF();
    // Hidden when the front view casts no shadow (empty path) or the radius is 0 or less.
    if (m_shadowPath.isEmpty() || radius <= 0) {
        m_shadow->hide();
        return;
    }
    // The strip is twice the radius wide, rounded up: radius 2.5 gives 5 points. It sits just left
    // of the front view, shifted by the shadow offset.
    const int spread = int(std::ceil(radius * 2));
    const QRect f = m_frontView->geometry();
    m_shadow->setGeometry(
        f.x() - spread + int(offset.width()), f.y() + int(offset.height()), spread, f.height());
    m_shadow->show();
}

qreal MenuSlideView::scaledValue(qreal v, qreal min2, qreal max2, qreal min, qreal max)
{
    // Maps v linearly from min..max onto min2..max2, then clamps: v 130 over 0..260 onto -60..0
    // gives -30.
    const qreal result = min2 + (v - min) * ((max2 - min2) / (max - min));
    return qBound(min2, result, max2);
}

qreal MenuSlideView::statusBarAdjustment(const QWidget *view)
{
    if (!view)
        return 0;
    const QWidget *window = view->window();
    const QRect inWindow(view->mapTo(window, QPoint(0, 0)), view->size());
    const QRect statusBar(0, 0, window->width(), NavigationBar::StatusHeight);
    // Returns the smaller side of the status-bar strip when the view, in window coordinates,
    // overlaps it; otherwise 0.
    if (inWindow.intersects(statusBar))
        return qMin(statusBar.width(), statusBar.height());
    return 0;
}

qreal MenuSlideView::frontLocationForPosition(FrontViewPosition position) const
{
    // Positions below 3 belong to the right screen, so the distance comes out negative.
    const int symmetry = position < FrontViewPositionLeft ? -1 : 1;
    qreal width = 0;
    qreal overdraw = 0;
    m_c->getRevealWidth(&width, &overdraw, symmetry);
    const FrontViewPosition adjusted
        = MenuSlideController::getAdjustedFrontViewPosition(position, symmetry);
    qreal location = 0;
    // The front view stands at 0 unless the adjusted position is 4 (the reveal width) or beyond 4
    // (width plus overdraw). With width 260 and overdraw 60, position 5 gives 320.
    if (adjusted == FrontViewPositionRight)
        location = width;
    else if (adjusted > FrontViewPositionRight)
        location = width + overdraw;
    return location * symmetry;
}

MenuSlideView::Layout MenuSlideView::layoutForLocation(qreal x) const
{
    const int W = width();
    const int H = height();
    Layout layout;
    qreal rearWidth = m_c->rearViewRevealWidth;
    // A negative reveal width is measured back from the full width: width 320 and -60 give 260.
    if (rearWidth < 0)
        rearWidth = W + rearWidth;
    // At x 0 the rear sits displacement to the left; by x equal to rearWidth it reaches 0. Its
    // width includes the overdraw.
    const qreal rearX = scaledValue(x, -m_c->rearViewRevealDisplacement, 0, 0, rearWidth);
    layout.rear = QRect(
        int(std::lround(rearX)), 0, int(std::lround(rearWidth + m_c->rearViewRevealOverdraw)), H);
    qreal rightWidth = m_c->rightViewRevealWidth;
    if (rightWidth < 0)
        rightWidth = W + rightWidth;
    // At x equal to -rightWidth the right slot sits flush at W - rightFull; as x nears 0 it is
    // pushed right by up to the displacement.
    const qreal rightOffset = scaledValue(x, 0, m_c->rightViewRevealDisplacement, -rightWidth, 0);
    const qreal rightFull = rightWidth + m_c->rightViewRevealOverdraw;
    layout.right
        = QRect(int(std::lround(W - rightFull + rightOffset)), 0, int(std::lround(rightFull)), H);
    // The front keeps the container's full size and only moves to x, apart from the hierarchical
    // shift down.
    layout.front = hierarchycalFrameAdjustment(QRect(int(std::lround(x)), 0, W, H));
    return layout;
}

MenuSlideView::Layout MenuSlideView::currentLayout() const
{
    Layout layout;
    layout.front = m_frontView->geometry();
    // A side slot not yet made reports an empty rect.
    layout.rear = m_rearView ? m_rearView->geometry() : QRect();
    layout.right = m_rightView ? m_rightView->geometry() : QRect();
    return layout;
}

void MenuSlideView::applyLayout(const Layout &layout)
{
    if (m_rearView)
        m_rearView->setGeometry(layout.rear);
    if (m_rightView)
        m_rightView->setGeometry(layout.right);
    m_frontView->setGeometry(layout.front);
    // The shadow strip follows the front view's new geometry.
    updateShadowPath();
}

void MenuSlideView::prepareRearViewForPosition(FrontViewPosition position)
{
    if (!m_rearView) {
        m_rearView = newSideView();
        m_rearView->setObjectName(QStringLiteral("menuSlideRearView"));
    }
    // Laid out for the position the front view stands at now, not the new one.
    const Layout layout = layoutForLocation(frontLocationForPosition(m_c->frontViewPosition()));
    if (m_rearView)
        m_rearView->setGeometry(layout.rear);
    if (m_rightView)
        m_rightView->setGeometry(layout.right);
    prepareForNewPosition(position);
}

void MenuSlideView::prepareRightViewForPosition(FrontViewPosition position)
{
    if (!m_rightView) {
        m_rightView = newSideView();
        m_rightView->setObjectName(QStringLiteral("menuSlideRightView"));
    }
    const Layout layout = layoutForLocation(frontLocationForPosition(m_c->frontViewPosition()));
    if (m_rearView)
        m_rearView->setGeometry(layout.rear);
    m_rightView->setGeometry(layout.right);
    prepareForNewPosition(position);
}

void MenuSlideView::prepareForNewPosition(FrontViewPosition position)
{
    // Restacking matters only when both side slots exist.
    if (!m_rearView || !m_rightView)
        return;
    const int rearIndex = children().indexOf(m_rearView);
    const int rightIndex = children().indexOf(m_rightView);
    // children() runs from back to front. Position 3 or above shows the rear side, so the right
    // slot goes under the rear; below 3 the rear slot goes under the right.
    if (position >= FrontViewPositionLeft && rearIndex < rightIndex)
        m_rightView->stackUnder(m_rearView);
    else if (position < FrontViewPositionLeft && rightIndex < rearIndex)
        m_rearView->stackUnder(m_rightView);
}

qreal MenuSlideView::adjustedDragLocationForLocation(qreal x) const
{
    // Works on the magnitude of x and restores the sign at the end.
    const int symmetry = x < 0 ? -1 : 1;
    qreal width = 0;
    qreal overdraw = 0;
    bool bounceBack = false;
    bool stableDrag = false;
    m_c->getRevealWidth(&width, &overdraw, symmetry);
    m_c->getBounceBack(&bounceBack, &stableDrag, symmetry);
    const FrontViewPosition position = m_c->frontViewPosition();
    const bool stableTrack = !bounceBack || stableDrag || position == FrontViewPositionRightOverdraw
                             || position == FrontViewPositionLeftOverdraw;
    // Stable tracking folds the overdraw into the width, so the front follows the finger up to
    // width plus overdraw. Otherwise, past the width it moves at half speed over 2 × overdraw,
    // then stops. With width 260 and overdraw 60, x 300 gives 280 and x 400 gives 320.
    if (stableTrack) {
        width += overdraw;
        overdraw = 0;
    }
    x = x * symmetry;
    qreal result = 0;
    if (x <= width)
        result = x;
    else if (x <= width + 2 * overdraw)
        result = width + (x - width) / 2;
    else
        result = width + overdraw;
    return result * symmetry;
}

void MenuSlideView::dragFrontViewToXLocation(qreal location)
{
    location = adjustedDragLocationForLocation(location);
    applyLayout(layoutForLocation(location));
}

void MenuSlideView::layoutSubviews()
{
    // Skipped while layout is disabled, and once the controller is gone.
    if (m_disableLayout || !m_c)
        return;
    const FrontViewPosition position = m_c->frontViewPosition();
    applyLayout(layoutForLocation(frontLocationForPosition(position)));
    ViewController *front = m_c->frontViewController();
    // A shadow is cast only when the front screen's view is loaded and the position is 1 to 5.
    const bool casts = front && front->isViewLoaded() && insideOneToFive(position);
    m_shadowPath = casts ? QRectF(m_frontView->rect()) : QRectF();
    // Called again because applyLayout used the previous path.
    updateShadowPath();
}

QRect MenuSlideView::hierarchycalFrameAdjustment(const QRect &frame) const
{
    // When the front is shown hierarchically, its top edge is pushed down by the navigation bar's
    // height less the status bar. The status bar is added back when this view overlaps it.
    if (!m_c || !m_c->presentFrontViewHierarchically)
        return frame;
    // A standard navigation bar's height below the status bar.
    const int barHeight
        = NavigationBar::Height - NavigationBar::StatusHeight + int(statusBarAdjustment(this));
    return frame.adjusted(0, barHeight, 0, 0);
}

bool MenuSlideView::pointInside(const QPoint &point) const
{
    if (rect().contains(point))
        return true;
    // Outside its own rect, a point still hits when extendsPointInsideHit is on and the point lies
    // inside a slot whose screen's view is loaded.
    if (!m_c || !m_c->extendsPointInsideHit)
        return false;
    const std::pair<QWidget *, ViewController *> slots[] = {
        {m_rearView, m_c->rearViewController()},
        {m_frontView, m_c->frontViewController()},
        {m_rightView, m_c->rightViewController()},
    };
    for (const auto &[view, controller] : slots) {
        if (view && controller && controller->isViewLoaded()
            && view->rect().contains(view->mapFrom(this, point)))
            return true;
    }
    return false;
}

void MenuSlideView::setUserInteractionEnabled(bool enabled)
{
    m_userInteraction = enabled;
    // Changes only the slots that exist; a side slot made later takes m_userInteraction in
    // newSideView.
    for (QWidget *view : {m_frontView, m_rearView, m_rightView}) {
        if (view)
            view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    }
}

void MenuSlideView::resizeEvent(QResizeEvent *)
{
    // Each resize lays the slots out again for the current position.
    layoutSubviews();
}
