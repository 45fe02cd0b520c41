/*
 * Implements a radial menu: tapping the centre view expands or retracts a ring of pop-out views,
 * and tapping a pop-out reports its identifier to the delegate and retracts the ring. The pop-outs
 * are children of the host, which is the menu's parent widget, not of the menu. Each is positioned
 * by a stored transform whose translation is its offset from the menu's centre, and place,
 * placeAll and adoptPopouts keep them there when the menu moves, resizes or is reparented. Slot
 * offsets come from startAngle, distanceBetweenPopouts and distanceFromCenter, which the
 * development panel's sliders and drags can change at run time.
 */
#include "popoutmenu.h"

#include "mapslog.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/gesturerecognizer.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QtMath>

namespace {
const QString kSpinKey = QStringLiteral("animateTransform");
constexpr float kFullTurn = float(2 * M_PI);

QTransform lerp(const QTransform &from, const QTransform &to, qreal t)
{
    // Interpolates only the translation and drops any rotation or scale; from (0, 0) to (0, -80)
    // at t = 0.5 gives (0, -40).
    return QTransform::fromTranslate(from.dx() + (to.dx() - from.dx()) * t,
                                     from.dy() + (to.dy() - from.dy()) * t);
}
} // namespace

DefaultPopout::DefaultPopout(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DefaultPopout::paintEvent(QPaintEvent *)
{
    // A blue circle over a soft shadow 3 points down; the widget's one graphics effect is
    // its opacity, so the shadow is painted.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ViewProps::applyRotation(painter, this);
    painter.setPen(Qt::NoPen);
    // The inset is 2 at each side and 4 at the bottom, which leaves room below for the shadow
    // shifted 3 down.
    const QRectF circle = QRectF(rect()).adjusted(2, 0, -2, -4);
    // Three rings are drawn largest first, each half a point wider per step and fainter: alpha 0.6
    // * 255 / (i + 1) gives 38, 51 and 77 for i = 3, 2 and 1.
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, qRound(0.6 * 255 / (i + 1))));
        painter.drawEllipse(circle.translated(0, 3).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5));
    }
    painter.setBrush(Qt::blue);
    painter.drawEllipse(circle);
}

PopOutMenu::PopOutMenu(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // Geometry is set first because makeDefaultCenterView reads width() for the corner radius;
    // setCenterView neither parents nor sizes the view, so both are done here.
    setGeometry(frame);
    setCenterView(makeDefaultCenterView());
    m_centerView->setParent(this);
    m_centerView->setGeometry(rect());
    m_centerView->show();
}

PopOutMenu::~PopOutMenu()
{
    // The pop-outs live in the parent: they go with the menu.
    for (const Popout &popout : std::as_const(m_popouts))
        delete popout.view.data();
}

QWidget *PopOutMenu::makeDefaultCenterView()
{
    // An image view, so that a picture given to it turns with the spin.
    auto *view = new ImageView;
    view->setAttribute(Qt::WA_StyledBackground);
    // A radius of half the width makes the square round: a menu 40 wide gets 20px.
    view->setStyleSheet(
        QStringLiteral("background: transparent; border-radius: %1px;").arg(width() / 2.0));
    return view;
}

QWidget *PopOutMenu::makeDefaultPopupView()
{
    auto *view = new DefaultPopout;
    view->resize(qRound(width() / 1.5), qRound(height() / 1.5));
    return view;
}

void PopOutMenu::setCenterView(QWidget *view)
{
    if (!view)
        view = makeDefaultCenterView();
    m_centerView = view;
    // Only one centre tap recognizer exists at a time; the old one is deleted before the new one
    // is attached.
    delete m_centerTap;
    m_centerTap = new TapGestureRecognizer(this);
    m_centerTap->addAction([this](GestureRecognizer *tap) {
        if (tap->state() == GestureRecognizer::Ended)
            didTapCenterView();
    });
    m_centerTap->attach(view);
}

void PopOutMenu::setFrame(const QRect &frame)
{
    setGeometry(frame);
    if (m_centerView)
        m_centerView->setGeometry(rect());
}

QWidget *PopOutMenu::host() const
{
    // The pop-outs live in the parent widget, or in the menu itself when it has no parent.
    return parentWidget() ? parentWidget() : const_cast<PopOutMenu *>(this);
}

QPointF PopOutMenu::centerInHost() const
{
    const QPointF middle(width() / 2.0, height() / 2.0);
    // The point is in host coordinates: a 40 × 40 menu at (270, 10) has its centre at (290, 30).
    return host() == this ? middle : middle + QPointF(pos());
}

void PopOutMenu::place(QWidget *popout, const QTransform &transform)
{
    // The transform is stored on the view so placeAll can read it again. With centre (290, 30),
    // offset (80, 0) and a 40 × 40 pop-out, the view moves to (350, 10).
    ViewProps::setTransform(popout, transform);
    const QPointF center = centerInHost() + QPointF(transform.dx(), transform.dy());
    popout->move(qRound(center.x() - popout->width() / 2.0),
                 qRound(center.y() - popout->height() / 2.0));
}

void PopOutMenu::placeAll()
{
    for (const Popout &popout : std::as_const(m_popouts)) {
        if (popout.view)
            place(popout.view, ViewProps::transform(popout.view));
    }
}

void PopOutMenu::adoptPopouts()
{
    QWidget *target = host();
    for (const Popout &popout : std::as_const(m_popouts)) {
        if (!popout.view)
            continue;
        if (popout.view->parentWidget() != target) {
            // setParent hides a widget, so its visibility is read before the move and restored
            // after it.
            const bool visible = !popout.view->isHidden();
            popout.view->setParent(target);
            popout.view->setVisible(visible);
        }
        // Pop-outs go under the menu when it has a parent host, or under the centre view when the
        // menu is its own host, so the centre stays on top.
        if (target != this)
            popout.view->stackUnder(this);
        else if (m_centerView)
            popout.view->stackUnder(m_centerView);
    }
    placeAll();
}

bool PopOutMenu::event(QEvent *event)
{
    // Reparenting the menu moves its pop-outs into the new host.
    if (event->type() == QEvent::ParentChange)
        adoptPopouts();
    return QWidget::event(event);
}

void PopOutMenu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Pop-outs sit in host coordinates, so a resize or move shifts the menu's centre and every
    // pop-out is placed again.
    placeAll();
}

void PopOutMenu::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeAll();
}

void PopOutMenu::addPopoutView(QWidget *view, const QString &identifier)
{
    if (!view)
        view = makeDefaultPopupView();
    auto *tap = new TapGestureRecognizer(view);
    // The guard keeps a tap on a deleted view from reaching didTapPopoutView.
    QPointer<QWidget> guard(view);
    tap->addAction([this, guard](GestureRecognizer *recognizer) {
        if (guard && recognizer->state() == GestureRecognizer::Ended)
            didTapPopoutView(guard);
    });
    tap->attach(view);
    m_popouts.append({view, tap});
    m_poputIDs.insert(identifier, view);
    // The pop-out starts transparent; expand fades it in and moves it to its slot.
    ViewProps::setAlpha(view, 0);
    view->setParent(host());
    // Hidden while folded, so it takes no touch meant for the map under it.
    view->hide();
    adoptPopouts();
    place(view, ViewProps::transform(view));
}

QWidget *PopOutMenu::getPopoutViewWithIndentifier(const QString &identifier) const
{
    return m_poputIDs.value(identifier);
}

QList<QWidget *> PopOutMenu::popoutViews() const
{
    QList<QWidget *> views;
    for (const Popout &popout : m_popouts)
        views.append(popout.view);
    return views;
}

int PopOutMenu::indexOf(const QWidget *view) const
{
    for (int i = 0; i < m_popouts.size(); ++i) {
        if (m_popouts.at(i).view == view)
            return i;
    }
    // The result is -1 when the view is not a pop-out of this menu, and didPanPopout then does
    // nothing.
    return -1;
}

QTransform PopOutMenu::getTransformForPopupViewAtIndex(int index) const
{
    // Angles are degrees clockwise from straight up, with sin giving x and -cos giving y. With
    // startAngle 0, 45 between pop-outs and distance 80, index 0 sits at (0, -80) and index 2 at
    // (80, 0).
    const double angle = startAngle + distanceBetweenPopouts * index;
    const double radians = angle / 180.0 * M_PI;
    return QTransform::fromTranslate(distanceFromCenter * std::sin(radians),
                                     -distanceFromCenter * std::cos(radians));
}

QTransform PopOutMenu::transformOf(const QWidget *popout)
{
    return ViewProps::transform(popout);
}

SpinAnimation PopOutMenu::rotation()
{
    SpinAnimation spin;
    // A full turn from 0 to 2π in 400 ms, dropped when done; spin drives this one.
    spin.keyPath = QStringLiteral("transform.rotation.z");
    spin.fromValue = 0;
    spin.toValue = kFullTurn;
    spin.durationMs = 400;
    spin.removedOnCompletion = true;
    return spin;
}

SpinAnimation
PopOutMenu::rotation(double durationSeconds, double radians, double direction, double repeatCount)
{
    SpinAnimation spin;
    // Turns by radians with direction as the z axis component, repeats repeatCount times and holds
    // its end value.
    spin.keyPath = QStringLiteral("transform");
    spin.toValue = radians;
    spin.axisZ = direction;
    spin.durationMs = qRound(durationSeconds * 1000);
    spin.repeatCount = repeatCount;
    spin.removedOnCompletion = false;
    spin.fillsForwards = true;
    return spin;
}

std::optional<SpinAnimation> PopOutMenu::spinOf(const QWidget *view) const
{
    // Returns the spin recorded for a view; spin's completion removes it, so nullopt means none is
    // running.
    const auto it = m_spins.constFind(view);
    if (it == m_spins.constEnd())
        return std::nullopt;
    return *it;
}

AnimationOptions PopOutMenu::popoutAnimation(int index) const
{
    AnimationOptions options;
    options.durationMs = qRound(animationDuration * 1000);
    // Each later pop-out starts later: with stagger 0.1 s, index 2 waits 200 ms. Seconds are
    // turned into milliseconds.
    options.delayMs = qRound(stagger * index * 1000);
    options.curve = AnimationCurve::Spring;
    options.damping = 0.7;
    options.initialVelocity = 0.4;
    return options;
}

void PopOutMenu::spin(QWidget *view)
{
    // A new spin under the key replaces the one before; it is gone when it has run. Views that
    // paint themselves draw the turn.
    if (const Animator::Id previous = m_spinAnimations.value(view))
        Animator::cancel(previous);
    const SpinAnimation animation = rotation();
    m_spins.insert(view, animation);
    const QPointer<QWidget> guard(view);
    AnimationOptions options;
    options.durationMs = animation.durationMs;
    options.curve = AnimationCurve::Linear;
    // Rotation runs linearly from 0 to 2π; on completion the view is set back to 0 and both
    // records are dropped, so spinOf returns nullopt again.
    const Animator::Id id = Animator::animate(
        view,
        options,
        [view, animation](qreal t) {
            ViewProps::setRotation(
                view, animation.fromValue + (animation.toValue - animation.fromValue) * t);
        },
        [self = QPointer<PopOutMenu>(this), guard, view](bool) {
            if (guard)
                ViewProps::setRotation(guard, 0);
            if (self) {
                self->m_spins.remove(view);
                self->m_spinAnimations.remove(view);
            }
        });
    m_spinAnimations.insert(view, id);
}

void PopOutMenu::expand()
{
    // The delegate can veto; with no delegate the menu always expands.
    if (m_delegate && !m_delegate->radialMenuShouldExpand(this))
        return;
    for (int i = 0; i < m_popouts.size(); ++i) {
        QWidget *view = m_popouts.at(i).view;
        if (!view)
            continue;
        // Each pop-out is shown at alpha 0, then faded in and moved from its current offset to its
        // slot after its own staggered delay.
        ViewProps::setAlpha(view, 0);
        view->show();
        const QTransform from = ViewProps::transform(view);
        const QTransform to = getTransformForPopupViewAtIndex(i);
        QPointer<PopOutMenu> self(this);
        ViewAnimation(popoutAnimation(i))
            .alpha(view, 1)
            .value(view, 0, 1, [this, view, from, to](qreal t) { place(view, lerp(from, to, t)); })
            .start([self](bool) {
                // This runs once per animated pop-out, so the delegate hears radialMenuDidExpand
                // once for each of them.
                if (self && self->m_delegate)
                    self->m_delegate->radialMenuDidExpand(self);
            });
        spin(view);
        // The centre spin is started inside the loop, so each pop-out restarts it; since spin
        // cancels the earlier one, only the last one started keeps running.
        if (m_centerView)
            spin(m_centerView);
    }
    // Set at once, before the animations end, so a tap during the opening already retracts.
    m_expanded = true;
}

void PopOutMenu::retract()
{
    if (m_delegate && !m_delegate->radialMenuShouldRetract(this))
        return;
    for (int i = 0; i < m_popouts.size(); ++i) {
        QWidget *view = m_popouts.at(i).view;
        if (!view)
            continue;
        const QTransform from = ViewProps::transform(view);
        QPointer<PopOutMenu> self(this);
        QPointer<QWidget> guard(view);
        // Each pop-out moves back to the identity offset, the menu's centre, while fading out.
        ViewAnimation(popoutAnimation(i))
            .value(view,
                   0,
                   1,
                   [this, view, from](qreal t) { place(view, lerp(from, QTransform(), t)); })
            .alpha(view, 0)
            .start([self, guard](bool) {
                if (!self)
                    return;
                // Folded away: hidden unless the menu opened again meanwhile.
                if (guard && !self->m_expanded)
                    guard->hide();
                if (self->m_delegate)
                    self->m_delegate->radialMenuDidRetract(self);
            });
        if (m_centerView)
            spin(m_centerView);
    }
    // Cleared at once; the completion handlers above read it to decide whether to hide.
    m_expanded = false;
}

void PopOutMenu::didTapCenterView()
{
    if (m_expanded)
        retract();
    else
        expand();
}

void PopOutMenu::didTapPopoutView(QWidget *view)
{
    // Reverse lookup of the identifier; the delegate hears it before the menu retracts.
    const QString identifier = m_poputIDs.key(view);
    if (m_delegate)
        m_delegate->radialMenuDidSelectPopoutWithIndentifier(this, identifier);
    retract();
}

bool PopOutMenu::pointInside(const QPoint &point) const
{
    if (rect().contains(point))
        return true;
    // point is in the menu's coordinates; it is shifted by pos() to compare with pop-out geometry
    // in the host.
    const QPoint inHost = host() == this ? point : point + pos();
    for (const Popout &popout : m_popouts) {
        if (popout.view && popout.view->geometry().contains(inHost))
            return true;
    }
    return false;
}

void PopOutMenu::setAllToSlots()
{
    for (int i = 0; i < m_popouts.size(); ++i) {
        // Jumps every pop-out to its slot with no animation, for the development panel's live
        // edits.
        if (QWidget *view = m_popouts.at(i).view)
            place(view, getTransformForPopupViewAtIndex(i));
    }
}

void PopOutMenu::enableDevelopmentMode()
{
    if (m_devPanel)
        return;
    QWidget *window = Application::shared().window();
    m_devPanel = new QWidget(window);
    m_devPanel->setGeometry(0, 0, Application::ScreenWidth, 110);
    m_devPanel->show();
    m_devPanel->raise();
    auto label = [this](const QRect &frame, const QString &text) {
        auto *l = new QLabel(text, m_devPanel);
        QFont font(QStringLiteral("Avenir"));
        font.setPixelSize(16);
        l->setFont(font);
        l->setGeometry(frame);
        l->show();
        return l;
    };
    auto slider = [this](int y, double maximum, double value) {
        // Hundredths, so the stagger's 0 to 1 has steps.
        auto *s = new QSlider(Qt::Horizontal, m_devPanel);
        s->setGeometry(200, y, Application::ScreenWidth - 225, 20);
        // A slider maximum of 180 becomes a range of 0 to 18000, and a value of 0.25 becomes 25.
        s->setRange(0, qRound(maximum * 100));
        s->setValue(qRound(value * 100));
        s->show();
        return s;
    };
    m_distanceLabel = label(QRect(10, 20, 300, 20),
                            QString::asprintf("Distance From Center: %.02f", distanceFromCenter));
    m_angleLabel
        = label(QRect(10, 40, 300, 20), QString::asprintf("Start Angle: %.02f", startAngle));
    m_distanceBetweenLabel
        = label(QRect(10, 60, 200, 20),
                QString::asprintf("Distance Between: %.02f", distanceBetweenPopouts));
    QSlider *between = slider(60, 180, distanceBetweenPopouts);
    connect(
        between, &QSlider::valueChanged, this, [this, between] { distanceSliderChanged(between); });
    m_staggerLabel
        = label(QRect(10, 100, 200, 20), QString::asprintf("Stagger in Seconds: %.02f", stagger));
    QSlider *staggerSlider = slider(100, 1, stagger);
    connect(staggerSlider, &QSlider::valueChanged, this, [this, staggerSlider] {
        staggerSliderChanged(staggerSlider);
    });
    // Pop-outs are dragged from now on, not tapped.
    for (Popout &popout : m_popouts) {
        // Each tap recognizer is deleted and replaced by a pan with no minimum travel, so a tap no
        // longer selects.
        delete popout.gesture;
        auto *pan = new PanGestureRecognizer(popout.view);
        pan->minimumDistance = 0;
        pan->addAction([this](GestureRecognizer *recognizer) { didPanPopout(recognizer); });
        pan->attach(popout.view);
        popout.gesture = pan;
    }
}

void PopOutMenu::didPanPopout(GestureRecognizer *pan)
{
    QWidget *view = pan->view();
    const int index = indexOf(view);
    if (index < 0)
        return;
    const QPointF c(width() / 2.0, height() / 2.0);
    // The pop-outs live in the host: the touch is taken there, then in the menu's own terms.
    const QPointF inHost = view->mapTo(host(), pan->locationInView(view));
    const QPointF p = host() == this ? inHost : inHost - QPointF(pos());
    if (pan->state() == GestureRecognizer::Changed) {
        // atan2(dx, -dy) measures degrees clockwise from up, as the slot formula does. A touch 80
        // right of the centre gives angle 90 and distance 80, and dragging index 2 with 45 between
        // sets startAngle to 0.
        const double angle = std::atan2(p.x() - c.x(), -(p.y() - c.y())) * 180 / M_PI;
        distanceFromCenter = std::hypot(p.x() - c.x(), p.y() - c.y());
        startAngle = angle - distanceBetweenPopouts * index;
        if (m_distanceLabel)
            m_distanceLabel->setText(
                QString::asprintf("Distance From Center: %.02f", distanceFromCenter));
        if (m_angleLabel)
            m_angleLabel->setText(QString::asprintf("Start Angle: %.02f", startAngle));
        setAllToSlots();
        // The dragged one sits under the finger.
        place(view, QTransform::fromTranslate(p.x() - c.x(), p.y() - c.y()));
        ViewProps::setTransform(view, QTransform());
    } else if (pan->state() == GestureRecognizer::Ended) {
        // On release every pop-out, the dragged one included, snaps to its slot.
        setAllToSlots();
    }
}

void PopOutMenu::distanceSliderChanged(QSlider *slider)
{
    // The menu opens first so the new spacing shows.
    if (!m_expanded)
        expand();
    // The value is the angle step in degrees: 4500 gives 45.
    distanceBetweenPopouts = slider->value() / 100.0;
    if (m_distanceBetweenLabel)
        m_distanceBetweenLabel->setText(
            QString::asprintf("Distance Between: %.02f", distanceBetweenPopouts));
    setAllToSlots();
}

void PopOutMenu::staggerSliderChanged(QSlider *slider)
{
    // A slider value of 25 gives 0.25 s, used as the per-index delay the next time the menu opens
    // or closes.
    stagger = slider->value() / 100.0;
    if (m_staggerLabel)
        m_staggerLabel->setText(QString::asprintf("Stagger In Seconds: %.02f", stagger));
}

void PopOutMenu::durationSliderChanged(QSlider *slider)
{
    // Seconds that popoutAnimation turns into each pop-out's duration.
    animationDuration = slider->value() / 100.0;
    if (m_animationLabel)
        m_animationLabel->setText(
            QString::asprintf("Duration In Seconds: %.02f", animationDuration));
}
