#include "platform/ui/feedback/toast.h"

#include "platform/ui/animation.h"

#include <QLabel>
#include <QPointer>

namespace {
const QString kToastName = QStringLiteral("toast");

Toast::Inspector &inspectorSlot()
{
    static Toast::Inspector inspector;
    return inspector;
}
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
    // A toast only tells: taps go through to the control beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgb(47,47,47); color: white; "
                                        "border-radius: 10px; font-size: 14px; }"));
    // The middle of the view itself, not of its frame in its parent: a screen that is still
    // sliding in (or a page below a tab strip) carries its toast to the middle of where it
    // shows.
    const QPointF centre = QRectF(view->rect()).center();
    label->move(qRound(centre.x() - label->width() / 2.0),
                qRound(centre.y() - label->height() / 2.0));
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

void Toast::setInspector(Inspector inspector)
{
    inspectorSlot() = std::move(inspector);
}

QStringList Toast::shownOn(const QWidget *view)
{
    QStringList texts;
    if (!view)
        return texts;
    for (const QLabel *label : view->findChildren<QLabel *>(kToastName)) {
        if (!label->isVisibleTo(view))
            continue;
        if (inspectorSlot())
            inspectorSlot()(label);
        texts << label->text();
    }
    return texts;
}
