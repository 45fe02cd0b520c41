#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<AlertView *> &alerts()
{
    static QList<AlertView *> list;
    return list;
}

QList<ActionSheet *> &sheets()
{
    static QList<ActionSheet *> list;
    return list;
}

QWidget *hostWindow(QWidget *host)
{
    if (host)
        return host->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible() && !qobject_cast<AlertView *>(w) && !qobject_cast<ActionSheet *>(w))
            return w;
    }
    return nullptr;
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}
} // namespace

// ---- Toast ----

QLabel *Toast::show(QWidget *view, const QString &text)
{
    auto *label = new QLabel(view);
    label->setObjectName(QStringLiteral("toast"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(230, 50);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgb(47,47,47); color: white; "
                                        "border-radius: 10px; font-size: 14px; }"));
    // The view's centre in its parent's coordinates, placed inside the view. A window has no
    // parent: its own middle then (its geometry is in desktop coordinates).
    const QPointF centre = view->isWindow() ? QRectF(view->rect()).center()
                                            : QRectF(view->geometry()).center();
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

// ---- ProgressOverlay ----

ProgressOverlay::ProgressOverlay(QWidget *view, const QString &text)
    : QWidget(view)
{
    setObjectName(QStringLiteral("progressOverlay"));
    setGeometry(view->rect());
    view->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(text);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_label->setMinimumSize(110, 90);
    m_label->setStyleSheet(QStringLiteral("QLabel { background: rgba(0,0,0,180); color: white; "
                                          "border-radius: 8px; padding: 12px 14px; "
                                          "font-size: 14px; }"));
    layout->addWidget(m_label, 0, Qt::AlignCenter);
    // A spinner turning in steps on the scheduler (stops with the overlay).
    QPointer<ProgressOverlay> self(this);
    Environment::current().scheduler().every(100, this, [self] {
        if (self) {
            self->m_spin = (self->m_spin + 1) % 12;
            self->update();
        }
    });
}

ProgressOverlay *ProgressOverlay::show(QWidget *view, const QString &text)
{
    auto *overlay = new ProgressOverlay(view, text);
    overlay->raise();
    overlay->QWidget::show();
    return overlay;
}

QList<ProgressOverlay *> ProgressOverlay::overlaysOn(const QWidget *view)
{
    QList<ProgressOverlay *> list;
    const auto children = view->findChildren<ProgressOverlay *>(Qt::FindDirectChildrenOnly);
    for (ProgressOverlay *o : children) {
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
    // Drawn above the label's text, inside its box.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(m_label->geometry().center().x(), m_label->geometry().top() + 30);
    for (int i = 0; i < 12; ++i) {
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
            if (self) {
                self->QWidget::hide();
                self->deleteLater();
            }
        });
}

// ---- AlertView ----

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelTitle,
                     const QStringList &otherTitles)
    : m_title(title)
    , m_message(message)
    , m_cancelTitle(cancelTitle)
{
    setObjectName(QStringLiteral("alertView"));
    if (!cancelTitle.isEmpty())
        m_buttons.append({cancelTitle, ButtonType::Cancel, {}, true, {}});
    for (const QString &t : otherTitles)
        m_buttons.append({t, ButtonType::Default, {}, true, {}});
}

AlertView::~AlertView()
{
    alerts().removeAll(this);
}

QStringList AlertView::buttonTitles() const
{
    QStringList titles;
    for (const Button &b : m_buttons)
        titles << b.title;
    return titles;
}

void AlertView::setContentView(QWidget *view)
{
    if (m_contentView && m_contentView != view)
        delete m_contentView;
    m_contentView = view;
    if (view)
        view->setParent(this);
}

int AlertView::addButton(const QString &title, ButtonType type, std::function<void()> action,
                         bool dismisses)
{
    if (type == ButtonType::Cancel && m_cancelTitle.isEmpty()) {
        m_cancelTitle = title;
        m_buttons.prepend({title, type, std::move(action), dismisses, {}});
        return 0;
    }
    m_buttons.append({title, type, std::move(action), dismisses, {}});
    return int(m_buttons.size()) - 1;
}

QPushButton *AlertView::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index).widget.data() : nullptr;
}

void AlertView::build()
{
    if (m_built)
        return;
    m_built = true;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#alertView { background: rgba(0,0,0,100); }"));
    auto *outer = new QVBoxLayout(this);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("alertBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#alertBox { background: #f7f7f7; border-radius: 8px; }"));
    box->setFixedWidth(270);
    auto *content = new QVBoxLayout(box);
    content->setContentsMargins(16, 18, 16, 0);
    content->setSpacing(6);
    if (!m_title.isEmpty())
        content->addWidget(plainLabel(m_title, box,
                                      QStringLiteral("QLabel { font-size: 17px; "
                                                     "font-weight: bold; color: black; }")));
    if (m_contentView) {
        m_contentView->setParent(box);
        content->addWidget(m_contentView);
        m_contentView->show();
    } else if (!m_message.isEmpty()) {
        content->addWidget(plainLabel(m_message, box,
                                      QStringLiteral("QLabel { font-size: 14px; "
                                                     "color: black; }")));
    }
    content->addSpacing(12);
    // Two buttons sit side by side, more stand in a column.
    QBoxLayout *buttons = m_buttons.size() == 2 ? static_cast<QBoxLayout *>(new QHBoxLayout)
                                                : new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(-16, 0, -16, 0);
    for (int i = 0; i < m_buttons.size(); ++i) {
        Button &b = m_buttons[i];
        auto *button = new QPushButton(b.title, box);
        button->setFlat(true);
        const QString colour = b.type == ButtonType::Destructive ? QStringLiteral("#ff3b30")
                                                                 : QStringLiteral("#007aff");
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-top: 1px solid "
                                             "#dbdbdf; color: %1; font-size: 17px; %2 "
                                             "min-height: 44px; } QPushButton:pressed { "
                                             "background: #e5e5e5; }")
                                  .arg(colour, b.type == ButtonType::Cancel
                                                   ? QStringLiteral("font-weight: bold;")
                                                   : QString()));
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        b.widget = button;
        buttons->addWidget(button);
    }
    content->addLayout(buttons);
    outer->addWidget(box, 0, Qt::AlignCenter);
}

void AlertView::show(QWidget *host, Completion completion)
{
    if (completion)
        m_completion = std::move(completion);
    QWidget *window = hostWindow(host);
    setParent(window);
    if (window)
        setGeometry(window->rect());
    build();
    if (!alerts().contains(this))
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
    if (m_done || index < 0 || index >= m_buttons.size())
        return;
    const Button b = m_buttons.at(index);
    if (!b.dismisses) {
        if (b.action)
            b.action();
        return;
    }
    m_done = true;
    alerts().removeAll(this);
    QWidget::hide();
    QPointer<AlertView> self(this);
    if (b.action)
        b.action();
    if (self)
        Q_EMIT buttonClicked(index);
    if (self && m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(this, index);
    if (self && m_completion)
        m_completion(index);
    if (self)
        deleteLater();
}

void AlertView::dismiss()
{
    if (m_done)
        return;
    m_done = true;
    alerts().removeAll(this);
    QWidget::hide();
    deleteLater();
}

QList<AlertView *> AlertView::visibleAlerts()
{
    return alerts();
}

// ---- ActionSheet ----

ActionSheet::ActionSheet(const QString &title, const QString &cancelTitle,
                         const QString &destructiveTitle, const QStringList &otherTitles)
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
    sheets().removeAll(this);
}

void ActionSheet::show(QWidget *host, Completion completion)
{
    if (completion)
        m_completion = std::move(completion);
    QWidget *window = hostWindow(host);
    setParent(window);
    if (window)
        setGeometry(window->rect());
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#actionSheet { background: rgba(0,0,0,100); }"));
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
            layout->addWidget(plainLabel(m_title, m_panel,
                                         QStringLiteral("QLabel { background: #f9f9f9; "
                                                        "color: #8f8f8f; font-size: 13px; "
                                                        "padding: 10px; }")));
        }
        for (int i = 0; i < m_titles.size(); ++i) {
            auto *b = new QPushButton(m_titles.at(i), m_panel);
            const bool destructive = i == destructiveButtonIndex();
            const bool cancel = i == cancelButtonIndex();
            b->setStyleSheet(base.arg(destructive ? QStringLiteral("#ff3b30")
                                                  : QStringLiteral("#007aff"),
                                      cancel ? QStringLiteral("font-weight: bold;") : QString()));
            if (cancel)
                layout->addSpacing(7);
            connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
            layout->addWidget(b);
        }
    }
    const int h = m_panel->sizeHint().height();
    const QRect target(0, height() - h, width(), h);
    m_panel->setGeometry(target.translated(0, h));
    if (!sheets().contains(this))
        sheets().append(this);
    raise();
    QWidget::show();
    ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseOut}).frame(m_panel, target).start();
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap outside the sheet counts as cancel.
    if (m_panel && !m_panel->geometry().contains(event->position().toPoint())
        && m_hasCancel)
        clickButton(cancelButtonIndex());
}

void ActionSheet::clickButton(int index)
{
    if (m_done || index < 0 || index >= m_titles.size())
        return;
    m_done = true;
    sheets().removeAll(this);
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
                self->deleteLater();
            }
        });
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    return sheets();
}
