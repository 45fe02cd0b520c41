/*
 * Shows three kinds of feedback over a widget: a toast label that removes itself after 2.5
 * seconds, a progress overlay that lasts until hide(), and an alert that covers the host window
 * until one button is pressed. An alert builds its widgets only in show(), where it also joins a
 * shared list that visibleAlerts() copies. clickButton() is the single way out for both real and
 * simulated presses: it leaves the list, hides, reports the index and deletes the alert later.
 */
#include "alertview.h"
#include "progressoverlay.h"
#include "toast.h"

#include "environment.h"
#include "scheduler.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Created on first use; alerts sit in the order they were shown and leave it when pressed.
QList<AlertView *> &alerts()
{
    static QList<AlertView *> list;
    return list;
}

// Picks the host's window, then the active window, then the first visible top-level widget; null
// when there is none.
QWidget *hostWindow(QWidget *host)
{
    if (host)
        return host->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        // Skipped so that a top-level alert is never chosen as the host of another.
        if (w->isVisible() && !qobject_cast<AlertView *>(w))
            return w;
    }
    return nullptr;
}
} // namespace

QLabel *Toast::show(QWidget *view, const QString &text)
{
    auto *label = new QLabel(view);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(230, 50);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgb(47,47,47); color: white; "
                                        "border-radius: 10px; font-size: 14px; }"));
    // The view's centre in its parent's coordinates, placed inside the view.
    const QPoint centre = view->geometry().center();
    // 115 and 25 are half of the fixed 230×50 size, so the label's middle falls on that point.
    label->move(centre.x() - 115, centre.y() - 25);
    label->raise();
    label->show();
    // The guard makes the delayed deletion do nothing if the label was destroyed first, for
    // instance with its view.
    QPointer<QLabel> guard(label);
    Environment::current().scheduler().after(2500, label, [guard] {
        if (guard)
            guard->deleteLater();
    });
    return label;
}

ProgressOverlay::ProgressOverlay(QWidget *view, const QString &text)
    : QWidget(view)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ProgressOverlay { background: transparent; }"));
    // Covers the view's area as it is now, with the label centred by the layout.
    setGeometry(view->rect());
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(text);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("QLabel { background: rgba(0,0,0,180); color: white; "
                                          "border-radius: 8px; padding: 14px; }"));
    layout->addWidget(m_label, 0, Qt::AlignCenter);
}

ProgressOverlay *ProgressOverlay::show(QWidget *view, const QString &text)
{
    auto *overlay = new ProgressOverlay(view, text);
    overlay->raise();
    // Qualified because the static show() of this class hides QWidget::show().
    overlay->QWidget::show();
    return overlay;
}

QString ProgressOverlay::text() const
{
    return m_label->text();
}

void ProgressOverlay::hide(bool animated)
{
    // The overlay is deleted on the next event loop turn, so the caller must not use its pointer
    // afterwards.
    Q_UNUSED(animated)
    QWidget::hide();
    deleteLater();
}

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelTitle,
                     const QStringList &otherTitles)
    : m_title(title)
    , m_message(message)
    , m_cancelTitle(cancelTitle)
{
    // Without a cancel title the other titles start at index 0, which matches cancelButtonIndex()
    // returning -1.
    if (!cancelTitle.isEmpty())
        m_buttonTitles << cancelTitle;
    m_buttonTitles << otherTitles;
}

void AlertView::show(QWidget *host, Completion completion)
{
    m_completion = std::move(completion);
    QWidget *window = hostWindow(host);
    setParent(window);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("AlertView { background: rgba(0,0,0,100); }"));
    // With no window the alert stays top-level and keeps its default geometry.
    if (window)
        setGeometry(window->rect());
    auto *outer = new QVBoxLayout(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#alertBox { background: white; border-radius: 8px; }"));
    box->setFixedWidth(270);
    auto *content = new QVBoxLayout(box);
    // An empty title or message gets no label.
    for (const QString &text : {m_title, m_message}) {
        if (text.isEmpty())
            continue;
        auto *label = new QLabel(box);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        content->addWidget(label);
    }
    auto *buttons = new QHBoxLayout;
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *button = new QPushButton(m_buttonTitles.at(i), box);
        // Each button keeps its own position in m_buttonTitles as the index it reports.
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        buttons->addWidget(button);
    }
    content->addLayout(buttons);
    outer->addWidget(box, 0, Qt::AlignCenter);
    alerts().append(this);
    raise();
    QWidget::show();
}

AlertView *AlertView::show(const QString &title, const QString &message, const QString &cancelTitle,
                           const QStringList &otherTitles, Completion completion, QWidget *host)
{
    auto *alert = new AlertView(title, message, cancelTitle, otherTitles);
    alert->show(host, std::move(completion));
    return alert;
}

void AlertView::clickButton(int index)
{
    // Only the first in-range press counts; later presses and bad indexes do nothing.
    if (m_done || index < 0 || index >= m_buttonTitles.size())
        return;
    m_done = true;
    // The alert leaves the list and hides before the signal and the completion run, so they never
    // see it as visible; deleteLater() keeps it alive through both.
    alerts().removeAll(this);
    QWidget::hide();
    Q_EMIT buttonClicked(index);
    if (m_completion)
        m_completion(index);
    deleteLater();
}

QList<AlertView *> AlertView::visibleAlerts()
{
    return alerts();
}
