/*
 * Shows a bottom sheet of choices over its host window, darkened behind. The button order is fixed
 * at construction, and show() parents the sheet to the window, builds the panel on the first call
 * only, and slides it up from below. A tap outside the panel or Escape answers like a button.
 * clickButton() answers once: it leaves the modal stack, emits buttonClicked, calls the
 * completion, then slides the panel down and deletes the sheet.
 */
#include "platform/ui/feedback/actionsheet.h"

#include "platform/ui/animation.h"
#include "platform/ui/feedback/modalhost.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/feedback/toast.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// The titles run destructive first, then the others, then cancel last, and the answer's index
// counts in that order: with "Delete", ["Share"] and "Cancel", a tap on Share answers 1.
ActionSheet::ActionSheet(const QString &title,
                         const QString &cancelTitle,
                         const QString &destructiveTitle,
                         const QStringList &otherTitles)
    : m_title(title)
{
    setObjectName(QStringLiteral("actionSheet"));
    if (!destructiveTitle.isEmpty()) {
        m_titles << destructiveTitle;
        m_hasDestructive = true;
    }
    m_titles << otherTitles;
    if (!cancelTitle.isEmpty()) {
        m_titles << cancelTitle;
        m_hasCancel = true;
    }
}

ActionSheet::~ActionSheet()
{
    // Leaving here as well keeps the stack from holding a sheet that is gone when it is deleted
    // without an answer.
    ModalStack::leave(this);
}

void ActionSheet::show(QWidget *host, Completion completion)
{
    // A show without a completion keeps the one set before.
    if (completion)
        m_completion = std::move(completion);
    QWidget *window = ModalHost::window(host);
    setParent(window);
    if (window)
        setGeometry(window->rect());
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#actionSheet { background: rgba(0,0,0,100); }"));
    // The buttons are built once; a later show reuses them, together with the indexes their
    // lambdas captured.
    if (!m_panel) {
        m_panel = new QWidget(this);
        m_panel->setObjectName(QStringLiteral("sheetPanel"));
        auto *layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(1);
        const QString base = QStringLiteral("QPushButton { background: #f9f9f9; border: none; "
                                            "border-radius: 4px; font-size: 19px; "
                                            "min-height: 44px; color: %1; %2 }");
        if (!m_title.isEmpty()) {
            layout->addWidget(
                ModalHost::plainLabel(m_title,
                                      m_panel,
                                      QStringLiteral("QLabel { background: #f9f9f9; "
                                                     "color: #8f8f8f; font-size: 13px; "
                                                     "padding: 10px; }")));
        }
        for (int i = 0; i < m_titles.size(); ++i) {
            auto *b = new QPushButton(m_titles.at(i), m_panel);
            // A tap on a choice leaves the focus where it was, as on the phone.
            b->setFocusPolicy(Qt::NoFocus);
            const bool destructive = i == destructiveButtonIndex();
            const bool cancel = i == cancelButtonIndex();
            b->setStyleSheet(
                base.arg(destructive ? QStringLiteral("#ff3b30") : QStringLiteral("#007aff"),
                         cancel ? QStringLiteral("font-weight: bold;") : QString()));
            // The gap above cancel sets it apart from the other choices.
            if (cancel)
                layout->addSpacing(7);
            connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
            layout->addWidget(b);
        }
    }
    // The panel starts one panel height lower, just below the window, and slides to the target:
    // with a window 800 high and a panel 200 high, it goes from y 800 to y 600.
    const int h = m_panel->sizeHint().height();
    const QRect target(0, height() - h, width(), h);
    m_panel->setGeometry(target.translated(0, h));
    // Above the screens presented in its window; it remembers where the focus was.
    ModalStack::enter(this, ModalStack::Layer::Alert);
    QWidget::show();
    // A toast of a view it covers stays readable.
    Toast::liftAbove(this);
    ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseOut}).frame(m_panel, target).start();
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap outside the sheet counts as cancel.
    if (m_panel && !m_panel->geometry().contains(event->position().toPoint()) && m_hasCancel)
        clickButton(cancelButtonIndex());
}

void ActionSheet::keyPressEvent(QKeyEvent *event)
{
    // Any key other than Escape, or an Escape that maps to no button, goes on to QWidget.
    const int index = event->key() == Qt::Key_Escape
                          ? ModalHost::escapeButtonIndex(m_titles, cancelButtonIndex())
                          : -1;
    if (index >= 0) {
        event->accept();
        // A held Escape is taken, but only its first press answers.
        if (!event->isAutoRepeat())
            clickButton(index);
        return;
    }
    QWidget::keyPressEvent(event);
}

void ActionSheet::clickButton(int index)
{
    // m_done lets only one answer through; taps during the slide-away are ignored.
    if (m_done || index < 0 || index >= m_titles.size())
        return;
    m_done = true;
    // Answered: while it slides away, keys and taps go to what lies beneath it (or to what
    // its answer opens).
    ModalStack::leave(this);
    // The signal's receivers or the completion may delete the sheet; if they do, no slide-away
    // runs.
    QPointer<ActionSheet> self(this);
    Q_EMIT buttonClicked(index);
    if (self && m_completion)
        m_completion(index);
    if (!self)
        return;
    ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseIn})
        .frame(m_panel, m_panel->geometry().translated(0, m_panel->height()))
        .start([self](bool) {
            if (self) {
                self->QWidget::hide();
                // The sheet deletes itself once it is out of view, so nothing else has to.
                self->deleteLater();
            }
        });
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    return ModalStack::openOf<ActionSheet>();
}
