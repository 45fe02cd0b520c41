/*
 * Draws and drives the pattern pad. GesturePasswordView lays out nine GesturePasswordButton dots
 * in a 3 × 3 grid, covers the grid with a TentacleView of the same geometry, and adds the state
 * label and the forget button. TentacleView receives the touches, records visited dot indices in
 * m_visited and draws the connecting lines. On lift it sends the digit string to the verification
 * or reset delegate according to its style, and the boolean answer turns the dots blue or red.
 * Delegates that are QObjects are tracked with QPointer, so a destroyed one is skipped.
 */
#include "gesturepasswordview.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace GestureColors {
QColor blue()
{
    return QColor(2, 174, 240);
}
QColor red()
{
    return QColor(208, 36, 36);
}
QColor alarm()
{
    return QColor(255, 0, 0);
}
QColor amber()
{
    return QColor(255, 190, 0);
}
QColor prompt()
{
    return QColor(77, 77, 77);
}
QColor link()
{
    return QColor(0, 40, 120);
}
} // namespace GestureColors

GesturePasswordButton::GesturePasswordButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The layer above takes the touches.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GesturePasswordButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    QColor stroke = GestureColors::amber();
    if (m_selected) {
        stroke = m_success ? GestureColors::blue() : GestureColors::red();
        p.setPen(Qt::NoPen);
        p.setBrush(stroke);
        // The inner dot is a quarter of the button in each dimension, centred but shifted 1 pixel
        // right. For a 62-pixel button it is 15.5 wide and starts at x = 24.25.
        p.drawEllipse(QRectF(w / 2 - w / 8 + 1, h / 2 - h / 8, w / 4, h / 4));
    }
    const QRectF ring(2, 2, w - 3, h - 3);
    if (m_selected) {
        QColor fill = m_success ? QColor(30, 175, 235) : GestureColors::red();
        fill.setAlphaF(0.3f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(ring);
    }
    p.setPen(QPen(stroke, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
}

TentacleView::TentacleView(QWidget *parent)
    : TouchView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TentacleView::setRerificationDelegate(VerificationDelegate *delegate)
{
    m_verification.set(delegate);
}

void TentacleView::setResetDelegate(ResetDelegate *delegate)
{
    m_reset.set(delegate);
}

void TentacleView::setTouchBeginDelegate(TouchBeginDelegate *delegate)
{
    m_touchBegin.set(delegate);
}

void TentacleView::setUserInteractionEnabled(bool enabled)
{
    m_interaction = enabled;
    // Turning interaction off also lets mouse events pass through the layer to the widgets
    // underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QString TentacleView::pattern() const
{
    QString text;
    // Each visited index from 0 to 8 becomes one digit, so top-left, centre, bottom-right gives
    // "048".
    for (int index : m_visited)
        text += QString::number(index);
    return text;
}

void TentacleView::enterArgin()
{
    m_visited.clear();
    for (GesturePasswordButton *button : std::as_const(m_buttons)) {
        button->setSelected(false);
        button->setSuccess(true);
        button->update();
    }
    update();
}

void TentacleView::touchesBegan(QPointF pos)
{
    if (!m_interaction)
        return;
    // m_tracking gates touchesMoved and touchesEnded, so a gesture that began while interaction
    // was off is ignored until it ends.
    m_tracking = true;
    m_visited.clear();
    if (TouchBeginDelegate *d = m_touchBegin.get())
        d->gestureTouchBegin();
    m_success = true;
    // The dot under the finger is visited by the first movement that stays inside it.
    for (GesturePasswordButton *button : std::as_const(m_buttons)) {
        button->setSuccess(true);
        button->setSelected(false);
        button->update();
    }
    m_lineEnd = pos;
    update();
}

void TentacleView::touchesMoved(QPointF pos)
{
    if (!m_tracking)
        return;
    // Stops at the first dot that contains the point. A dot already in m_visited is not added
    // again, so each index appears at most once.
    for (int i = 0; i < m_buttons.size(); ++i) {
        GesturePasswordButton *button = m_buttons.at(i);
        if (!QRectF(button->geometry()).contains(pos))
            continue;
        if (!m_visited.contains(i)) {
            m_visited.append(i);
            button->setSelected(true);
            button->update();
        }
        break;
    }
    m_lineEnd = pos;
    update();
}

void TentacleView::touchesEnded(QPointF)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    // The pattern is read before the delegate runs, because the delegate may call enterArgin() and
    // clear m_visited.
    const QString text = pattern();
    // The delegate may clear the pad, change the screen or close it before it answers.
    QPointer<TentacleView> self(this);
    bool answer = false;
    // Only style 1 goes to the verification delegate; every other style, including the default 0,
    // goes to the reset delegate.
    if (m_style == VerificationStyle) {
        if (VerificationDelegate *d = m_verification.get())
            answer = d->verification(text);
    } else if (ResetDelegate *d = m_reset.get()) {
        answer = d->resetPassword(text);
    }
    // If the delegate destroyed this view, it stops before touching any members.
    if (!self)
        return;
    m_success = answer;
    // Colours only the dots still in m_visited. After an enterArgin() call from the delegate the
    // list is empty, so nothing is recoloured.
    for (int index : std::as_const(m_visited)) {
        GesturePasswordButton *button = m_buttons.value(index);
        if (button) {
            button->setSuccess(answer);
            button->update();
        }
    }
    update();
}

void TentacleView::paintEvent(QPaintEvent *)
{
    if (m_visited.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor color = m_success ? GestureColors::blue() : GestureColors::red();
    color.setAlphaF(0.7f);
    p.setPen(QPen(color, 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    auto centre = [this](int index) {
        GesturePasswordButton *button = m_buttons.value(index);
        return button ? QRectF(button->geometry()).center() : QPointF();
    };
    for (int i = 0; i < m_visited.size(); ++i) {
        const QPointF from = centre(m_visited.at(i));
        // Lines join consecutive dot centres. The trailing line to the finger is drawn only while
        // the gesture counts as successful, so a refused pattern shows no loose end.
        if (i + 1 < m_visited.size())
            p.drawLine(from, centre(m_visited.at(i + 1)));
        else if (m_success)
            p.drawLine(from, m_lineEnd);
    }
}

GesturePasswordView::GesturePasswordView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    const int w = frame.width();
    const int h = frame.height();
    // The grid side comes from the fixed ScreenWidth, not from the frame. It is 280, so cells are
    // 93 pixels, dots are int(93 / 1.5) = 62 and the margin is 15.
    const int side = ScreenWidth - 40;

    m_grid = new QWidget(this);
    // Centred horizontally; its top is 200 pixels above the frame's vertical centre.
    m_grid->setGeometry(w / 2 - side / 2, h / 2 - 200, side, side);
    const int cell = side / 3;
    const int dot = int(cell / 1.5);
    const int margin = dot / 4;
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3;
        const int column = i % 3;
        auto *button = new GesturePasswordButton(m_grid);
        button->setGeometry(column * cell + margin, row * cell + margin, dot, dot);
        button->setObjectName(QStringLiteral("dot%1").arg(i));
        m_buttons.append(button);
    }

    m_tentacleView = new TentacleView(this);
    // The touch layer gets the grid's geometry in the same parent. Dot geometries, which are in
    // grid coordinates, can then be compared directly with positions in the layer.
    m_tentacleView->setGeometry(m_grid->geometry());
    m_tentacleView->setButtonArray(m_buttons);
    m_tentacleView->setTouchBeginDelegate(this);

    m_state = new QLabel(this);
    m_state->setGeometry(w / 2 - 140, 30, 280, 30);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setTextFormat(Qt::PlainText);
    QFont font = m_state->font();
    font.setPixelSize(14);
    m_state->setFont(font);
    setStateText(QString(), GestureColors::prompt());

    m_forgetButton = new QPushButton(QStringLiteral("忘记手势密码?"), this);
    // QRect::bottom() is one less than top + height, hence the + 1; the button sits 40 pixels
    // below the grid.
    m_forgetButton->setGeometry((w - 120) / 2, m_grid->geometry().bottom() + 1 + 40, 120, 30);
    m_forgetButton->setFlat(true);
    m_forgetButton->setFont(font);
    m_forgetButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
            .arg(GestureColors::link().name()));
    // It acts when the finger goes down.
    connect(m_forgetButton, &QPushButton::pressed, this, &GesturePasswordView::forget);
}

void GesturePasswordView::setGesturePasswordDelegate(GesturePasswordDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
    m_delegateGuarded = m_delegateGuard != nullptr;
}

void GesturePasswordView::setStateText(const QString &text, const QColor &color)
{
    QPalette pal = m_state->palette();
    pal.setColor(QPalette::WindowText, color);
    m_state->setPalette(pal);
    m_state->setText(text);
}

void GesturePasswordView::gestureTouchBegin()
{
    m_state->setText(QString());
}

void GesturePasswordView::forget()
{
    // Skips a delegate that was a QObject and has since been destroyed.
    if (!m_delegate || (m_delegateGuarded && !m_delegateGuard))
        return;
    m_delegate->forget();
}
