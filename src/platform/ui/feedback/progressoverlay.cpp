/*
 * Lays a dark rounded box over a whole view, with a turning spinner above a line of text. show()
 * builds it, keeps it on top at the feedback layer's overlay level and shows it. An event filter
 * on the view keeps the overlay the view's size. hide() marks it as hiding at once, so
 * overlaysOn() stops listing it, then hides and deletes it, after a FadeMs fade when animated. A
 * scheduler tick every 100 ms advances the spinner, which paintEvent draws over the box behind the
 * label.
 */
#include "platform/ui/feedback/progressoverlay.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/feedbacklayer.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ProgressOverlay::ProgressOverlay(QWidget *view, const QString &text)
    : QWidget(view)
{
    setObjectName(QStringLiteral("progressOverlay"));
    // It covers the view from the start; eventFilter() keeps that true on each resize of the view.
    setGeometry(view->rect());
    view->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(text);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // This leaves room above the text for the spinner, which paintEvent centres 30 px below the
    // label's top.
    m_label->setMinimumSize(110, 90);
    // The box is painted by the overlay, under the spinner; the label only holds the text.
    m_label->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: white; "
                                          "padding: 12px 14px; font-size: 14px; }"));
    layout->addWidget(m_label, 0, Qt::AlignCenter);
    // A spinner turning in steps on the scheduler (stops with the overlay).
    QPointer<ProgressOverlay> self(this);
    // The QPointer makes a tick that comes after the overlay is deleted do nothing.
    Environment::current().scheduler().every(100, this, [self] {
        if (self) {
            // There are twelve steps, one per spoke; at 100 ms a tick, a full turn takes 1.2 s.
            self->m_spin = (self->m_spin + 1) % 12;
            self->update();
        }
    });
}

ProgressOverlay *ProgressOverlay::show(QWidget *view, const QString &text)
{
    auto *overlay = new ProgressOverlay(view, text);
    FeedbackLayer::keepOnTop(overlay, FeedbackLayer::Level::Overlay);
    overlay->QWidget::show();
    return overlay;
}

QList<ProgressOverlay *> ProgressOverlay::overlaysOn(const QWidget *view)
{
    QList<ProgressOverlay *> list;
    const auto children = view->findChildren<ProgressOverlay *>(Qt::FindDirectChildrenOnly);
    for (ProgressOverlay *o : children) {
        // An overlay that is already fading out no longer counts as shown.
        if (!o->m_hiding)
            list.append(o);
    }
    return list;
}

QString ProgressOverlay::text() const
{
    return m_label->text();
}

void ProgressOverlay::setText(const QString &text)
{
    m_label->setText(text);
}

bool ProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ProgressOverlay::paintEvent(QPaintEvent *)
{
    // The box, then the spinner in it above the label's text.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 204));
    p.drawRoundedRect(QRectF(m_label->geometry()), 8, 8);
    const QPointF c(m_label->geometry().center().x(), m_label->geometry().top() + 30);
    for (int i = 0; i < 12; ++i) {
        // Age counts steps behind the current spoke, giving a fading tail: with m_spin 3, spoke 3
        // has age 0 (alpha 255) and spoke 4 has age 11 (alpha 57).
        const int age = (m_spin - i + 12) % 12;
        p.setPen(QPen(QColor(255, 255, 255, 255 - age * 18), 2.5, Qt::SolidLine, Qt::RoundCap));
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 30);
        p.setTransform(t);
        p.drawLine(QPointF(0, -7), QPointF(0, -12));
    }
}

void ProgressOverlay::hide(bool animated)
{
    // A second call returns here, so the fade and the deletion start only once.
    if (m_hiding)
        return;
    m_hiding = true;
    if (!animated) {
        QWidget::hide();
        deleteLater();
        return;
    }
    QPointer<ProgressOverlay> self(this);
    ViewAnimation(AnimationOptions{FadeMs, 0, AnimationCurve::EaseOut})
        .alpha(this, 0.0)
        .start([self](bool) {
            // The guard skips the completion when the overlay was deleted during the fade.
            if (self) {
                self->QWidget::hide();
                self->deleteLater();
            }
        });
}
