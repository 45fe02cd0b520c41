#include "realtourist.h"

#include "home/homeviewcontroller.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"
#include "toasttesting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace {
// How long the application must rest before a step counts as settled, and how long a step
// may keep it busy (the sanitizer builds run several times slower).
constexpr int QuietMs = 25;
constexpr int SettleTimeoutMs = 20000;

int liveToasts()
{
    return int(everywhere<QLabel>(QStringLiteral("toast")).size());
}

int repliesOnTheirWay()
{
    int count = 0;
    const auto replies = Environment::current().network().findChildren<QNetworkReply *>();
    for (const QNetworkReply *reply : replies)
        count += reply->isFinished() ? 0 : 1;
    return count;
}

// The layer over the screens that `widget` belongs to (a toast, an input panel, an alert or
// sheet, a progress overlay); none for the screens' own controls.
QWidget *layerOf(QWidget *widget)
{
    for (QWidget *up = widget; up; up = up->parentWidget()) {
        const QString name = up->objectName();
        if (name == QLatin1String("toast") || name == QLatin1String("inputPanel")
            || qobject_cast<AlertView *>(up) || qobject_cast<ActionSheet *>(up)
            || qobject_cast<ProgressOverlay *>(up))
            return up;
    }
    return nullptr;
}

bool overlayShown()
{
    const auto overlays = everywhere<ProgressOverlay>();
    return std::any_of(overlays.cbegin(), overlays.cend(), [](const ProgressOverlay *overlay) {
        return overlay->isVisible();
    });
}
} // namespace

RealTourist::RealTourist(const QString &scratchFolder)
    : m_scratch(scratchFolder)
{}

QString RealTourist::describe(const QWidget *widget)
{
    const QString text = TourGuide::textOf(const_cast<QWidget *>(widget)).left(12);
    return QLatin1String(widget->metaObject()->className())
           + (widget->objectName().isEmpty() ? QString() : QLatin1Char(' ') + widget->objectName())
           + (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text));
}

bool RealTourist::isIdle()
{
    // A toast fades for its whole life: its animation is no work in progress.
    return Animator::runningCount() <= liveToasts() && repliesOnTheirWay() == 0 && !overlayShown();
}

void RealTourist::settle(qint64)
{
    QElapsedTimer quiet;
    const bool rested = waitFor(
        [&quiet] {
            if (!isIdle()) {
                quiet.invalidate();
                return false;
            }
            if (!quiet.isValid())
                quiet.start();
            // Resting for a moment: what the last step queued has had its turn.
            return quiet.elapsed() >= QuietMs;
        },
        SettleTimeoutMs);
    if (!rested) {
        m_faults << QStringLiteral("still busy after %1 s: %2 animations, %3 requests, %4")
                        .arg(SettleTimeoutMs / 1000)
                        .arg(Animator::runningCount() - liveToasts())
                        .arg(repliesOnTheirWay())
                        .arg(overlayShown() ? QStringLiteral("a progress overlay")
                                            : QStringLiteral("no progress overlay"));
    }
    inspectToasts();
}

void RealTourist::inspectToasts()
{
    QWidget *window = Application::shared().window();
    for (QLabel *toast : everywhere<QLabel>(QStringLiteral("toast"))) {
        if (!toast->isVisible() || m_seenToasts.contains(toast))
            continue;
        m_seenToasts << toast;
        const QRect box(toast->mapTo(toast->window(), QPoint(0, 0)), toast->size());
        m_toasts << QStringLiteral("\"%1\" at %2,%3").arg(toast->text()).arg(box.x()).arg(box.y());
        if (toast->window() != window || !window->rect().contains(box)) {
            m_faults << QStringLiteral("the toast \"%1\" lies outside the window at %2,%3")
                            .arg(toast->text())
                            .arg(box.x())
                            .arg(box.y());
        }
        // Readable: under no open alert, under nothing of its own view, in the middle of its
        // screen (also when it was asked for while the screen slid in).
        const QString problem = toastPlacementProblem(toast);
        if (!problem.isEmpty())
            m_faults << QStringLiteral("the toast \"%1\" %2").arg(toast->text(), problem);
        // (One lifted onto the window above an alert keeps the place it had on its screen.)
        // It stands higher or lower only where the middle is taken: by a toast that shows
        // there, or by the box of the alert that shows.
        const QPoint middle = Toast::middleOf(toast->parentWidget()).toPoint();
        QRect atMiddle(QPoint(0, 0), toast->size());
        atMiddle.moveCenter(toast->parentWidget()->mapTo(window, middle));
        bool middleTaken = false;
        for (const QLabel *other : everywhere<QLabel>(QStringLiteral("toast"))) {
            middleTaken = middleTaken
                          || (other != toast && other->isVisible()
                              && QRect(other->mapTo(window, QPoint(0, 0)), other->size())
                                     .intersects(atMiddle));
        }
        for (const AlertView *alert : AlertView::visibleAlerts()) {
            const auto *box = alert->findChild<QWidget *>(QStringLiteral("alertBox"));
            middleTaken
                = middleTaken
                  || (box && alert->isVisible()
                      && QRect(box->mapTo(window, QPoint(0, 0)), box->size()).intersects(atMiddle));
        }
        const QPoint off = toast->geometry().center() - middle;
        if (toast->parentWidget() != window
            && (std::abs(off.x()) > 2 || (!middleTaken && std::abs(off.y()) > 2))) {
            m_faults << QStringLiteral("the toast \"%1\" stands at %2,%3, not in the middle of "
                                       "its screen (%4,%5)")
                            .arg(toast->text())
                            .arg(toast->geometry().center().x())
                            .arg(toast->geometry().center().y())
                            .arg(middle.x())
                            .arg(middle.y());
        }
        QWidget *hit = QApplication::widgetAt(toast->mapToGlobal(toast->rect().center()));
        if (hit && (hit == toast || toast->isAncestorOf(hit))) {
            m_faults << QStringLiteral("the toast \"%1\" takes the taps meant for what lies "
                                       "beneath it")
                            .arg(toast->text());
        }
    }
    m_seenToasts.removeAll(nullptr);
}

QStringList RealTourist::takeFaults()
{
    return std::exchange(m_faults, {});
}

QStringList RealTourist::takeToasts()
{
    return std::exchange(m_toasts, {});
}

bool RealTourist::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(
        [this, &done] {
            watchModals();
            return done();
        },
        timeoutMs);
}

void RealTourist::watchModals()
{
    QList<QPointer<QWidget>> open;
    for (AlertView *alert : AlertView::visibleAlerts())
        open << alert;
    for (ActionSheet *sheet : ActionSheet::visibleSheets())
        open << sheet;
    for (const QPointer<QWidget> &was : std::as_const(m_openModals)) {
        if (!open.contains(was)) {
            m_modalGone.start();
            break;
        }
    }
    m_openModals = open;
}

void RealTourist::answerUpdateOffer()
{
    // The user takes the newer guide database the first home screen offers; no later home
    // screen offers it again.
    if (m_databaseTaken) {
        settle();
        return;
    }
    const auto offer = [this]() -> AlertView * {
        HomeViewController *screen = home();
        AlertView *alert = screen ? screen->updateOffer() : nullptr;
        return alert && alert->isVisible() ? alert : nullptr;
    };
    waitFor([&] { return offer() != nullptr; }, HomeViewController::UpdateDelayMs + 5000);
    AlertView *alert = offer();
    if (!alert) {
        settle();
        return;
    }
    alert->clickButton(1);
    settle();
    // The download done, the home screen says so.
    const auto told = []() -> AlertView * {
        for (AlertView *shown : AlertView::visibleAlerts()) {
            if (shown->title() == QStringLiteral("提示"))
                return shown;
        }
        return nullptr;
    };
    waitFor([&] { return told() != nullptr; });
    if (AlertView *done = told()) {
        m_databaseTaken = done->message() == HomeViewController::updateDoneText();
        done->clickButton(0);
    }
    settle();
}

void RealTourist::choosePhoto(const QImage &photo, const std::function<void()> &openPicker)
{
    // The photo lies in a folder the file dialog is given, as the user's pictures do: a PNG,
    // as a photo another program saved is.
    const QString file = m_scratch + QStringLiteral("/photo.png");
    photo.save(file);
    chooseFile(file, openPicker);
}

void RealTourist::chooseFile(const QString &file, const std::function<void()> &openPicker)
{
    const QString folder = QFileInfo(file).absolutePath();
    const QString name = QFileInfo(file).fileName();
    openPicker();
    QPointer<QFileDialog> dialog;
    waitFor([&dialog] {
        QList<QFileDialog *> shown = everywhere<QFileDialog>();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QFileDialog *>(top))
                shown << candidate;
        }
        for (QFileDialog *candidate : std::as_const(shown)) {
            if (candidate->isVisible())
                dialog = candidate;
        }
        return !dialog.isNull();
    });
    if (!dialog) {
        m_faults << QStringLiteral("no photo picker opened");
        return;
    }
    // The whole picker, its buttons too, where the user sees it: inside the phone's window.
    QWidget *window = Application::shared().window();
    const QRect box(dialog->mapTo(dialog->window(), QPoint(0, 0)), dialog->size());
    if (dialog->window() != window || !window->rect().contains(box)) {
        m_faults << QStringLiteral("the photo picker lies outside the window: %1 × %2 at %3,%4")
                        .arg(box.width())
                        .arg(box.height())
                        .arg(box.x())
                        .arg(box.y());
    }
    // For a look at it, as the offscreen tests save theirs.
    if (const QString shots = qEnvironmentVariable("ZOR_SCREENSHOTS"); !shots.isEmpty())
        window->grab().save(shots + QStringLiteral("/real-photo-picker.png"));
    // The photo is listed, whatever its type.
    dialog->setDirectory(folder);
    const auto *files = dialog->findChild<QFileSystemModel *>();
    // What the list shows: the rows of the folder.
    const auto listed = [files, &folder, &name] {
        const QModelIndex shown = files->index(folder);
        for (int row = 0; row < files->rowCount(shown); ++row) {
            const QModelIndex index = files->index(row, 0, shown);
            if (index.data().toString() == name)
                return bool(files->flags(index) & Qt::ItemIsEnabled);
        }
        return false;
    };
    if (!files || !waitFor(listed))
        m_faults << QStringLiteral("the photo picker does not list the photo %1").arg(name);
    // The user types its name: the picker's name field has the keys as it opens.
    for (const QChar c : name)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
    // "Open", as the dialog's own button does it.
    static_cast<QDialog *>(dialog.data())->accept();
    settle();
}

void RealTourist::tapAt(QWidget *widget, QPoint pos)
{
    // Through the window, so the tap lands on whatever lies on top at that point.
    QWidget *window = widget->window();
    QWindow *handle = window->windowHandle();
    if (!handle) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        return;
    }
    // What an alert or a sheet covered takes no tap while it goes: the user waits for it.
    watchModals();
    if (m_modalGone.isValid())
        waitFor([this] { return m_modalGone.elapsed() > QApplication::doubleClickInterval(); });
    QWidget *layer = layerOf(widget);
    if (qobject_cast<AlertView *>(layer) || qobject_cast<ActionSheet *>(layer)) {
        // The user reads an alert or a sheet before tapping it: it takes no tap as it comes in.
        QElapsedTimer reading;
        reading.start();
        waitFor([&reading] { return reading.elapsed() > QApplication::doubleClickInterval(); });
    }
    const QPoint at = widget->mapTo(window, pos);
    QWidget *hit = QApplication::widgetAt(widget->mapToGlobal(pos));
    QWidget *cover = hit ? layerOf(hit) : nullptr;
    if (!window->rect().contains(at) || !hit || (cover && !cover->isAncestorOf(widget))) {
        m_faults << QStringLiteral("a tap meant for %1 at %2,%3 landed on %4")
                        .arg(describe(widget))
                        .arg(at.x())
                        .arg(at.y())
                        .arg(hit ? describe(hit) : QStringLiteral("nothing"));
    }
    QTest::mouseClick(handle, Qt::LeftButton, {}, at);
}
