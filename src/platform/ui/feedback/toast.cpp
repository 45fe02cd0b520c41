#include "platform/ui/feedback/toast.h"

#include "platform/ui/animation.h"

#include <QLabel>
#include <QPointer>

namespace {
const QString kToastName = QStringLiteral("toast");
} // namespace

QLabel *Toast::show(QWidget *view, const QString &text)
{
    auto *label = new QLabel(view);
    label->setObjectName(kToastName);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(230, 50);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgb(47,47,47); color: white; "
                                        "border-radius: 10px; font-size: 14px; }"));
    // The view's centre in its parent's coordinates, placed inside the view. A window has no
    // parent: its own middle then (its geometry is in desktop coordinates).
    const QPointF centre
        = view->isWindow() ? QRectF(view->rect()).center() : QRectF(view->geometry()).center();
    label->move(qRound(centre.x() - 115), qRound(centre.y() - 25));
    label->raise();
    ViewProps::setAlpha(label, 0.0);
    label->show();
    QPointer<QLabel> guard(label);
    ViewAnimation(AnimationOptions{FadeInMs, 0, AnimationCurve::EaseInOut})
        .alpha(label, 1.0)
        .start([guard](bool) {
            if (!guard)
                return;
            ViewAnimation(AnimationOptions{FadeOutMs, 0, AnimationCurve::EaseInOut})
                .alpha(guard, 0.0)
                .start([guard](bool) {
                    if (guard)
                        guard->deleteLater();
                });
        });
    return label;
}

QStringList Toast::shownOn(const QWidget *view)
{
    QStringList texts;
    if (!view)
        return texts;
    for (const QLabel *label : view->findChildren<QLabel *>(kToastName)) {
        if (label->isVisibleTo(view))
            texts << label->text();
    }
    return texts;
}
