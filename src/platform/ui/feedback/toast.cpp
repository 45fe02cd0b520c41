#include "platform/ui/feedback/toast.h"

#include "platform/ui/animation.h"
#include "platform/ui/feedback/feedbacklayer.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/navigationbar.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
const QString kToastName = QStringLiteral("toast");

Toast::Inspector &inspectorSlot()
{
    static Toast::Inspector inspector;
    return inspector;
}

// The space kept between a toast and what it stands clear of.
constexpr int ClearanceGap = 8;

QRect rectInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The box of the alert on top of `window`, in its coordinates; empty when what lies on top is
// no alert, or nothing does.
QRect shownAlertBox(const QWidget *window)
{
    const QWidget *top = ModalStack::top(window);
    if (!top || !top->isVisibleTo(window))
        return {};
    const auto *box = top->findChild<QWidget *>(QStringLiteral("alertBox"));
    return box && box->isVisibleTo(window) ? rectInWindow(box) : QRect();
}

// The top of the place nearest to `want` (moved up or down only) that lies inside `bounds` and
// clear of every rectangle of `taken`; none when there is no such place.
std::optional<int> clearTop(const QRect &want, const QRect &bounds, const QList<QRect> &taken)
{
    const auto clear = [&taken](const QRect &r) {
        return std::none_of(
            taken.cbegin(), taken.cend(), [&r](const QRect &t) { return t.intersects(r); });
    };
    QList<int> tops{want.top()};
    for (const QRect &t : taken)
        tops << t.bottom() + 1 + ClearanceGap << t.top() - ClearanceGap - want.height();
    std::optional<int> best;
    for (const int top : std::as_const(tops)) {
        const QRect r(QPoint(want.left(), top), want.size());
        if (!bounds.contains(r) || !clear(r))
            continue;
        if (!best || std::abs(top - want.top()) < std::abs(*best - want.top()))
            best = top;
    }
    return best;
}

class ToastLabel;
// The toasts of `window`, oldest first.
QList<ToastLabel *> toastsOf(const QWidget *window);

// A toast keeps the view it was shown on (its host): it lies in that view, or above an alert
// that covers the view, and keeps to the middle of the host as the host changes size.
class ToastLabel final : public QLabel
{
public:
    ToastLabel(QWidget *host, QWidget *parent)
        : QLabel(parent)
        , m_host(host)
        , m_order(++s_shown)
    {
        host->installEventFilter(this);
    }

    QWidget *host() const { return m_host; }
    quint64 order() const { return m_order; }

    // Centred on the middle of the host's screen, unless that would cover the box of the
    // alert that shows or a toast shown before it which still shows: then as near the middle
    // as it stands clear of them, above or below.
    void place()
    {
        if (!m_host || !parentWidget())
            return;
        const QPoint centre = m_host->mapTo(parentWidget(), Toast::middleOf(m_host).toPoint());
        const QPoint wanted(centre.x() - width() / 2, centre.y() - height() / 2);
        QWidget *window = this->window();
        const QPoint offset = parentWidget()->mapTo(window, QPoint(0, 0));
        const QRect want(wanted + offset, size());
        // It stays inside what it lies in and what shows of its host's screen.
        const QRect bounds = rectInWindow(parentWidget())
                                 .intersected(window->rect())
                                 .intersected(Toast::visibleArea(m_host).translated(
                                     m_host->mapTo(window, QPoint(0, 0))));
        const QRect box = shownAlertBox(window);
        // The older toasts that show, oldest first.
        QList<ToastLabel *> older;
        for (ToastLabel *other : toastsOf(window)) {
            if (other->order() < m_order && other->isVisibleTo(window))
                older << other;
        }
        std::optional<int> top;
        for (;;) {
            QList<QRect> taken;
            if (!box.isEmpty())
                taken << box;
            for (const ToastLabel *other : std::as_const(older))
                taken << rectInWindow(other);
            top = clearTop(want, bounds, taken);
            // Where so many show that no place is left, the oldest goes at once: what is
            // shown now is read, and nothing lies over it.
            if (top || older.isEmpty())
                break;
            ToastLabel *oldest = older.takeFirst();
            oldest->m_gone = true;
            oldest->hide();
            oldest->deleteLater();
        }
        move(wanted.x(), top.value_or(want.top()) - offset.y());
    }

    // Fades in (from where its alpha stands), stays, then fades out and goes: from the start
    // again when it is already under way.
    void run()
    {
        // A run started again leaves the earlier one's completions without effect.
        const quint64 run = ++m_run;
        Animator::cancel(m_animation);
        QPointer<ToastLabel> self(this);
        const auto current = [self, run] { return self && self->m_run == run; };
        m_animation
            = ViewAnimation(AnimationOptions{Toast::FadeInMs, 0, AnimationCurve::EaseInOut})
                  .alpha(this, 1.0)
                  .start([self, current](bool) {
                      if (!current())
                          return;
                      self->m_animation
                          = ViewAnimation(
                                AnimationOptions{Toast::FadeOutMs, 0, AnimationCurve::EaseInOut})
                                .alpha(self, 0.0)
                                .start([self, current](bool) {
                                    if (!current())
                                        return;
                                    self->m_gone = true;
                                    self->deleteLater();
                                });
                  });
    }

    // Shows and has not run its course.
    bool isShowing() const { return !m_gone && !isHidden(); }

    // Moves the toast into `parent` where it stands now, keeping it on top there.
    void moveInto(QWidget *parent)
    {
        const QPoint at = mapTo(window(), QPoint(0, 0));
        setParent(parent);
        move(parent->mapFrom(window(), at));
        FeedbackLayer::keepOnTop(this, FeedbackLayer::Level::Toast);
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_host && event->type() == QEvent::Resize)
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_host;
    const quint64 m_order;
    Animator::Id m_animation = 0;
    quint64 m_run = 0;
    bool m_gone = false;
    static inline quint64 s_shown = 0;
};

QList<ToastLabel *> toastsOf(const QWidget *window)
{
    QList<ToastLabel *> toasts;
    const auto labels = window->findChildren<QLabel *>(kToastName);
    for (QLabel *label : labels) {
        if (auto *toast = dynamic_cast<ToastLabel *>(label))
            toasts << toast;
    }
    std::sort(toasts.begin(), toasts.end(), [](const ToastLabel *a, const ToastLabel *b) {
        return a->order() < b->order();
    });
    return toasts;
}

} // namespace

QRect Toast::visibleArea(const QWidget *view)
{
    QRect area = view->rect();
    // A navigation bar across the top of the view covers that part: its screen shows below.
    const auto bars = view->findChildren<NavigationBar *>();
    for (const NavigationBar *bar : bars) {
        if (!bar->isVisibleTo(view))
            continue;
        const QRect r(bar->mapTo(view, QPoint(0, 0)), bar->size());
        if (r.top() <= area.top() && r.bottom() >= area.top() && r.left() <= area.center().x()
            && r.right() >= area.center().x())
            area.setTop(r.bottom() + 1);
    }
    return area;
}

QPointF Toast::middleOf(const QWidget *view)
{
    QRect area = view->rect();
    // The nearest navigation bar among the view's ancestors' children: the view's own.
    for (const QWidget *holder = view->parentWidget(); holder; holder = holder->parentWidget()) {
        const auto bars = holder->findChildren<NavigationBar *>(Qt::FindDirectChildrenOnly);
        if (bars.isEmpty())
            continue;
        const NavigationBar *bar = bars.first();
        const QRect shown = bar->geometry();
        const QRect below(view->mapTo(holder, QPoint(0, 0)), view->size());
        // A bar slid up out of its holder is hidden: the screen has the whole room already.
        if (bar->isVisibleTo(holder) && shown.intersects(holder->rect())
            && below.top() == shown.bottom() + 1 && below.bottom() == holder->rect().bottom())
            area.setTop(shown.top() - below.top());
        break;
    }
    return QRectF(area).center();
}

QLabel *Toast::show(QWidget *view, const QString &text)
{
    // A toast without words would be an empty dark box: there is nothing to tell.
    if (!view || text.trimmed().isEmpty())
        return nullptr;
    // Over an open alert (or a screen presented since) the toast lies on the window, above
    // it: the user reads why the alert's answer did not go through.
    QWidget *parent = ModalStack::covers(view) ? view->window() : view;
    // The same words still showing over the same view: that toast starts its time again, in
    // place of a second one below it (repeated toasts read as one), where a new one would be.
    for (ToastLabel *shown : toastsOf(view->window())) {
        if (shown->host() == view && shown->text() == text && shown->isShowing()) {
            if (shown->parentWidget() != parent && parent == view->window()) {
                shown->moveInto(parent);
                shown->place();
            }
            shown->run();
            return shown;
        }
    }
    auto *label = new ToastLabel(view, parent);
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
    label->place();
    FeedbackLayer::keepOnTop(label, FeedbackLayer::Level::Toast);
    ViewProps::setAlpha(label, 0.0);
    label->show();
    label->run();
    return label;
}

void Toast::liftAbove(QWidget *modal)
{
    QWidget *window = modal->window();
    if (!window || window == modal)
        return;
    const QList<ToastLabel *> toasts = toastsOf(window);
    for (ToastLabel *toast : toasts) {
        if (toast->parentWidget() != window && !modal->isAncestorOf(toast)
            && toast->isVisibleTo(window))
            toast->moveInto(window);
    }
    // Each stands clear of the box that now shows, and of the toasts shown before it.
    for (ToastLabel *toast : toasts)
        toast->place();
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
    const auto count = [&texts](const QLabel *label) {
        if (inspectorSlot())
            inspectorSlot()(label);
        texts << label->text();
    };
    // The toasts of `view` and of the views inside it, wherever they lie: in those views, or
    // above an alert on the window.
    const auto toasts = view->window()->findChildren<QLabel *>(kToastName);
    for (const QLabel *label : toasts) {
        if (view->isAncestorOf(label)) {
            if (label->isVisibleTo(view))
                count(label);
            continue;
        }
        const auto *toast = dynamic_cast<const ToastLabel *>(label);
        const QWidget *host = toast ? toast->host() : nullptr;
        if (host && (host == view || (view->isAncestorOf(host) && host->isVisibleTo(view)))
            && !label->isHidden())
            count(label);
    }
    return texts;
}
