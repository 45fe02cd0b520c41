#include "toasttesting.h"

#include "platform/ui/feedback/alertview.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

QRect rectInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName();
    const QString type = QString::fromLatin1(widget->metaObject()->className());
    return name.isEmpty() ? type : QStringLiteral("%1 \"%2\"").arg(type, name);
}

// The child of `ancestor` that holds `widget` (or is it).
const QWidget *branchOf(const QWidget *ancestor, const QWidget *widget)
{
    while (widget && widget->parentWidget() != ancestor)
        widget = widget->parentWidget();
    return widget;
}

// Whether `top` is drawn over `other`: siblings stack in the order of their parent's children.
bool stacksAbove(const QWidget *top, const QWidget *other)
{
    for (const QWidget *ancestor = other->parentWidget(); ancestor;
         ancestor = ancestor->parentWidget()) {
        if (!ancestor->isAncestorOf(top))
            continue;
        const QObjectList &children = ancestor->children();
        return children.indexOf(branchOf(ancestor, top))
               > children.indexOf(branchOf(ancestor, other));
    }
    return false;
}

} // namespace

QString toastPlacementProblem(const QLabel *toast)
{
    // A toast on a screen that is not shown cannot be seen, nor be in the way.
    if (!toast->isVisible())
        return {};
    const QWidget *window = toast->window();
    // A toast goes with its screen: one whose screen lies wholly outside the window (it
    // slides away) is as gone as the screen.
    const QWidget *view = toast->parentWidget();
    if (view != window && !rectInWindow(view).intersects(window->rect()))
        return {};
    const QRect toastRect = rectInWindow(toast);
    if (!window->rect().contains(toastRect)) {
        return QStringLiteral("lies outside the window (%1,%2 %3×%4)")
            .arg(toastRect.x())
            .arg(toastRect.y())
            .arg(toastRect.width())
            .arg(toastRect.height());
    }
    for (const QWidget *view = toast->parentWidget(); view && view != window;
         view = view->parentWidget()) {
        if (!rectInWindow(view).contains(toastRect))
            return QStringLiteral("is cut off by %1").arg(describe(view));
    }
    if (!toast->testAttribute(Qt::WA_TransparentForMouseEvents))
        return QStringLiteral("takes the taps meant for the controls beneath it");
    const auto alerts = AlertView::visibleAlerts();
    for (const AlertView *alert : alerts) {
        // One waiting beneath the alert that shows covers nothing.
        if (alert->window() != window || alert->isHidden())
            continue;
        // Nor does a toast hide the box of the alert that shows, its buttons above all.
        const auto *box = alert->findChild<QWidget *>(QStringLiteral("alertBox"));
        if (box && rectInWindow(box).intersects(toastRect))
            return QStringLiteral("lies over the box of the alert that shows");
        if (alert->isAncestorOf(toast))
            continue;
        if (rectInWindow(alert).intersects(toastRect) && stacksAbove(alert, toast))
            return QStringLiteral("lies under the open alert, where it cannot be read");
    }
    // Two toasts that show at once are both read: neither lies over the other.
    const auto toasts = window->findChildren<QLabel *>(QStringLiteral("toast"));
    for (const QLabel *other : toasts) {
        if (other != toast && other->isVisible() && rectInWindow(other).intersects(toastRect))
            return QStringLiteral("lies over the toast \"%1\"").arg(other->text());
    }
    // Nothing of the view it lies in is drawn over it.
    const QObjectList &siblings = toast->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(toast) + 1; i < siblings.size(); ++i) {
        const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
        if (sibling && sibling->objectName() != QLatin1String("toast")
            && sibling->isVisibleTo(toast->parentWidget())
            && sibling->geometry().intersects(toast->geometry()))
            return QStringLiteral("is covered by %1").arg(describe(sibling));
    }
    return {};
}

namespace {
void failIfMisplaced(const QLabel *toast)
{
    const QString problem = toastPlacementProblem(toast);
    if (problem.isEmpty())
        return;
    const QString message = QStringLiteral("the toast \"%1\" %2").arg(toast->text(), problem);
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}
} // namespace

void checkToastPlacement()
{
    Toast::setInspector(failIfMisplaced);
}

void checkToastPlacementSoon(const QLabel *toast)
{
    QPointer<const QLabel> guard(toast);
    QTimer::singleShot(0, toast, [guard] {
        if (guard)
            failIfMisplaced(guard);
    });
}
