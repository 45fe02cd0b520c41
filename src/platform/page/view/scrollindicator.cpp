/*
 * Draws a thin rounded bar along the parent's right edge, its place and length taken from a scroll
 * bar that is never shown. flash() shows it at full strength and starts a hold on the scheduler;
 * when the hold ends, fade() brings m_alpha from 1 to 0 and then clear() hides it. cancelFade()
 * stops both the hold and the fade, so each flash starts the cycle over. bar() works out the
 * rectangle that paintEvent() draws.
 */
#include "platform/page/view/scrollindicator.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QtMath>

ScrollIndicator::ScrollIndicator(QScrollBar *bar, QWidget *parent)
    : QWidget(parent)
    , m_bar(bar)
{
    // Touches go to the page beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

ScrollIndicator::~ScrollIndicator()
{
    cancelFade();
}

void ScrollIndicator::place()
{
    if (QWidget *page = parentWidget()) {
        const int width = qCeil(Thickness + Inset);
        setGeometry(page->width() - width, 0, width, page->height());
    }
}

QRectF ScrollIndicator::bar() const
{
    // A bar whose range is empty has nothing to scroll, so it gives a null rectangle and nothing
    // is painted.
    if (!m_bar || m_bar->maximum() <= m_bar->minimum() || m_alpha <= 0 || isHidden())
        return {};
    const qreal range = m_bar->maximum() - m_bar->minimum();
    const qreal whole = range + m_bar->pageStep();
    const qreal track = height() - 2 * Inset;
    // The length is the shown part's share of the track: with a track of 600, a page step of 800
    // and a range of 7200, it is 600*800/8000 = 60, and never less than 36.
    const qreal length = qBound(qMin(MinLength, track), track * m_bar->pageStep() / whole, track);
    const qreal at = Inset + (track - length) * (m_bar->value() - m_bar->minimum()) / range;
    return QRectF(x() + width() - Inset - Thickness, at, Thickness, length);
}

void ScrollIndicator::flash()
{
    if (!m_bar || m_bar->maximum() <= m_bar->minimum())
        return;
    cancelFade();
    m_alpha = 1;
    place();
    show();
    raise();
    update();
    m_hold = Environment::current().scheduler().after(HoldMs, this, [this] {
        m_hold = 0;
        fade();
    });
}

void ScrollIndicator::fade()
{
    // The end callback can run after the widget is gone, so it checks the pointer first.
    QPointer<ScrollIndicator> self(this);
    m_fade = Animator::animate(
        this,
        {.durationMs = FadeMs, .curve = AnimationCurve::Linear},
        [this](qreal t) {
            m_alpha = 1 - t;
            update();
        },
        [self](bool finished) {
            if (!self)
                return;
            self->m_fade = 0;
            if (finished)
                self->clear();
        });
}

void ScrollIndicator::cancelFade()
{
    if (m_hold) {
        Environment::current().scheduler().cancel(m_hold);
        m_hold = 0;
    }
    if (m_fade) {
        // The id is cleared before the cancel, so a callback run during the cancel sees no fade.
        const Animator::Id id = m_fade;
        m_fade = 0;
        Animator::cancel(id);
    }
}

void ScrollIndicator::clear()
{
    cancelFade();
    m_alpha = 0;
    hide();
}

void ScrollIndicator::paintEvent(QPaintEvent *)
{
    // bar() gives parent coordinates, so it is moved into this widget's own coordinates before
    // drawing.
    const QRectF shown = bar().translated(-x(), 0);
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Dark and half see-through, as on the phone's light pages.
    painter.setBrush(QColor(0, 0, 0, qRound(90 * m_alpha)));
    painter.drawRoundedRect(shown, Thickness / 2, Thickness / 2);
}
