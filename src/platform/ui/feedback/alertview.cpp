#include "platform/ui/feedback/alertview.h"

#include "platform/ui/feedback/modalhost.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/feedback/toast.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The alert's box: opaque and edged, whatever its content view leaves unpainted and whatever
// the alert is named.
class AlertPanel final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(199, 199, 204), 1.0));
        p.setBrush(QColor(247, 247, 247));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};
} // namespace

AlertView::AlertView(const QString &title,
                     const QString &message,
                     const QString &cancelTitle,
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
    withdraw();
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

int AlertView::addButton(const QString &title,
                         ButtonType type,
                         std::function<void()> action,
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
    auto *outer = new QVBoxLayout(this);
    auto *box = new AlertPanel(this);
    box->setObjectName(QStringLiteral("alertBox"));
    // A content view keeps its own width (a form laid out for a wider box brings its own
    // insets); the box grows to hold it, and is never narrower than a plain alert's.
    box->setFixedWidth(m_contentView ? qMax(BoxWidth, m_contentView->width()) : BoxWidth);
    auto *content = new QVBoxLayout(box);
    content->setContentsMargins(0, 18, 0, 0);
    content->setSpacing(6);
    const auto addText = [box, content](const QString &text, const QString &style) {
        QLabel *label = ModalHost::plainLabel(text, box, style);
        label->setContentsMargins(TextInset, 0, TextInset, 0);
        content->addWidget(label);
    };
    if (!m_title.isEmpty())
        addText(m_title,
                QStringLiteral("QLabel { font-size: 17px; font-weight: bold; color: black; }"));
    if (m_contentView) {
        m_contentView->setParent(box);
        content->addWidget(m_contentView, 0, Qt::AlignHCenter);
        m_contentView->show();
    } else if (!m_message.isEmpty()) {
        addText(m_message, QStringLiteral("QLabel { font-size: 14px; color: black; }"));
    }
    content->addSpacing(12);
    // Two buttons sit side by side, more stand in a column.
    QBoxLayout *buttons
        = m_buttons.size() == 2 ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(TextInset, 0, TextInset, 0);
    for (int i = 0; i < m_buttons.size(); ++i) {
        Button &b = m_buttons[i];
        auto *button = new QPushButton(b.title, box);
        button->setFlat(true);
        // As on the phone, a tap on a button leaves the focus where it was: in the alert's
        // own field, or in the field beneath that takes the keys again once it is answered.
        button->setFocusPolicy(Qt::NoFocus);
        const QString colour = b.type == ButtonType::Destructive ? QStringLiteral("#ff3b30")
                                                                 : QStringLiteral("#007aff");
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-top: 1px solid "
                                             "#dbdbdf; color: %1; font-size: 17px; %2 "
                                             "min-height: 44px; } QPushButton:pressed { "
                                             "background: #e5e5e5; }")
                                  .arg(colour,
                                       b.type == ButtonType::Cancel
                                           ? QStringLiteral("font-weight: bold;")
                                           : QString()));
        connect(button, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        b.widget = button;
        buttons->addWidget(button);
    }
    content->addLayout(buttons);
    outer->addWidget(box, 0, Qt::AlignCenter);
}

void AlertView::paintEvent(QPaintEvent *)
{
    // The dimmed window behind the box.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 100));
}

void AlertView::show(QWidget *host, Completion completion)
{
    if (completion)
        m_completion = std::move(completion);
    QWidget *window = ModalHost::window(host);
    setParent(window);
    if (window)
        setGeometry(window->rect());
    build();
    const QList<AlertView *> open = ModalStack::openOf<AlertView>(this->window());
    // On top from now on; it remembers where the focus was (in the alert it covers, too).
    ModalStack::enter(this, ModalStack::Layer::Alert);
    // One alert shows at a time: the one open before waits under this one, as it stands,
    // until this one is answered.
    if (!open.isEmpty() && open.constLast() != this)
        open.constLast()->QWidget::hide();
    reveal();
}

void AlertView::reveal()
{
    // Where the stack put it: above the screens, beneath a sheet shown after it.
    QWidget::show();
    // Laid out now: the toasts stand clear of the box where it is.
    if (layout())
        layout()->activate();
    // A toast of a view it covers stays readable.
    Toast::liftAbove(this);
}

void AlertView::withdraw()
{
    const QList<AlertView *> open = ModalStack::openOf<AlertView>(window());
    // The alert this one covered comes back as it was left, shown before the focus goes back
    // to its field.
    AlertView *covered
        = open.size() > 1 && open.constLast() == this ? open.at(open.size() - 2) : nullptr;
    if (covered)
        covered->QWidget::show();
    // The focus goes back to that alert's field, or to where it was as this one showed.
    ModalStack::leave(this);
    if (covered) {
        // It comes in again: the click that answered this one does not answer it too.
        ModalStack::showsAgain(covered);
        covered->reveal();
    }
}

AlertView *AlertView::show(const QString &title,
                           const QString &message,
                           const QString &cancelTitle,
                           const QStringList &otherTitles,
                           Completion completion,
                           QWidget *host)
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
    withdraw();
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
    withdraw();
    QWidget::hide();
    deleteLater();
}

bool AlertView::isOpen() const
{
    return ModalStack::openOf<AlertView>(window()).contains(this);
}

QList<AlertView *> AlertView::visibleAlerts()
{
    return ModalStack::openOf<AlertView>();
}

int AlertView::returnButtonIndex() const
{
    if (m_buttons.size() == 1)
        return 0;
    // A form inside the alert is sent by the one button that checks it and keeps the alert
    // open; with none, or several, Return does nothing.
    int checks = -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i).dismisses)
            continue;
        if (checks >= 0)
            return -1;
        checks = i;
    }
    return checks;
}

void AlertView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    int index = -1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        index = returnButtonIndex();
    else if (key == Qt::Key_Escape)
        index = ModalHost::escapeButtonIndex(buttonTitles(), cancelButtonIndex());
    if (index < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key held down answers this alert only, not the ones it reveals.
    if (!event->isAutoRepeat())
        clickButton(index);
}
