/*
 * Implements widgets that behave like a phone's controls: a flat button, a toolbar that lays out
 * bar items, a line edit and a text view with no edit menu, a drawn switch, a segmented control, a
 * picker made of list wheels, a date picker built on that picker, and an image view with content
 * modes. TextField slides an input panel up from the bottom of its window. The panel holds an
 * accessory (by default a Toolbar whose done item calls resignFirstResponder) above the field's
 * input view. DatePicker rebuilds its PickerView's wheels from its date and reads the wheels back
 * after each selection. PickerView sets m_silent during its own changes so that they emit no
 * didSelectRow.
 */
#include "platform/ui/controls/controls.h"

#include "platform/kits/imageloader.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Matches the platform's standard copy, cut, paste and select-all shortcuts; TextField and
// TextView swallow these so the keyboard cannot do what their disabled context menus would.
bool isEditMenuKey(QKeyEvent *event)
{
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
           || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::SelectAll);
}
} // namespace

// ---- KvBtn ----

KvBtn::KvBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
}

KvBtn::KvBtn(const QString &title, QWidget *parent)
    : KvBtn(parent)
{
    setText(title);
}

// While pressed the button shows a 60% gray fill instead of the style's sunken bevel; otherwise
// its background is transparent.
QColor KvBtn::currentBackground() const
{
    return isDown() ? QColor::fromRgbF(0.6, 0.6, 0.6, 1.0) : QColor(Qt::transparent);
}

// Only the label is drawn by the style, over a background this method paints itself; the style's
// button panel is never drawn.
void KvBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background stretches over the whole button.
    p.fillRect(rect(), currentBackground());
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    // Clearing Sunken and HasFocus stops the style from offsetting the label on press or drawing a
    // focus frame.
    option.state &= ~(QStyle::State_Sunken | QStyle::State_HasFocus);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
}

// ---- Toolbar ----

Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent)
{
    resize(320, Height);
}

// Old widgets are deleted first, including custom views reparented by an earlier call; m_widgets
// is rebuilt to stay index-aligned with m_items, which widgetForItem and relayout rely on.
void Toolbar::setItems(const QList<BarButtonItem *> &items)
{
    qDeleteAll(m_widgets);
    m_widgets.clear();
    m_items = items;
    for (BarButtonItem *item : items) {
        QWidget *w = nullptr;
        if (item->isFixedSpace()) {
            // A fixed space gets a null slot: it only advances x in relayout.
            w = nullptr;
        } else if (item->customView()) {
            w = item->customView();
            w->setParent(this);
        } else {
            auto *button = new QToolButton(this);
            button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: #007aff; "
                                                 "font-size: 16px; padding: 0 8px; }"));
            if (!item->image().isNull())
                button->setIcon(item->image());
            else
                button->setText(item->title());
            connect(button, &QToolButton::clicked, item, &BarButtonItem::trigger);
            w = button;
        }
        // Items with no parent are adopted so they are freed with the toolbar.
        if (item->parent() == nullptr)
            item->setParent(this);
        if (w)
            w->show();
        m_widgets.append(w);
    }
    relayout();
}

QWidget *Toolbar::widgetForItem(BarButtonItem *item) const
{
    const int i = m_items.indexOf(item);
    return i >= 0 ? m_widgets.at(i) : nullptr;
}

// Two passes: the first sums 16 px padding on each side plus fixed spaces and widget hints, then
// splits what is left of the width evenly among flexible spaces, never below 0. With width 320,
// one flexible space and one button with a hint 60 wide: fixed = 92, flex = 228, and the button is
// placed at x 244, ending 16 px from the right edge.
void Toolbar::relayout()
{
    qreal fixed = 16;
    int flexible = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isFlexibleSpace())
            ++flexible;
        else if (m_items[i]->isFixedSpace())
            fixed += m_items[i]->width();
        else if (m_widgets[i])
            fixed += m_widgets[i]->sizeHint().width();
    }
    fixed += 16;
    const qreal flex = flexible ? qMax<qreal>(0, (width() - fixed) / flexible) : 0;
    qreal x = 16;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isFlexibleSpace()) {
            x += flex;
        } else if (m_items[i]->isFixedSpace()) {
            x += m_items[i]->width();
        } else if (QWidget *w = m_widgets[i]) {
            const QSize s = w->sizeHint();
            // Each widget is centred vertically, its height clamped to the toolbar's.
            w->setGeometry(qRound(x), (height() - qMin(s.height(), height())) / 2, s.width(),
                           qMin(s.height(), height()));
            x += s.width();
        }
    }
}

void Toolbar::resizeEvent(QResizeEvent *)
{
    relayout();
}

void Toolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A light fill with a gray hairline along the top edge.
    p.fillRect(rect(), QColor(247, 247, 247));
    p.setPen(QColor(178, 178, 178));
    p.drawLine(0, 0, width(), 0);
}

// ---- TextField ----

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    // Drag is disabled too, so text cannot be moved out of the field without a selection menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
}

TextField::~TextField()
{
    // The input panel is created as a child of the window, not of the field, so the field deletes
    // it itself.
    delete m_panel;
}

void TextField::contextMenuEvent(QContextMenuEvent *event)
{
    // No field offers cut, copy, paste or select.
    event->accept();
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    // Edit shortcuts are consumed before QLineEdit would act on them.
    if (isEditMenuKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click would select a word: the phone's field offers no selection.
    event->accept();
}

// The field takes the view by reparenting it; a replaced view is deleted, setting the same view
// again keeps it, and nullptr removes the view and its margin.
void TextField::setLeftView(QWidget *view)
{
    if (m_left && m_left != view)
        delete m_left;
    m_left = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayoutSideViews();
}

void TextField::setRightView(QWidget *view)
{
    if (m_right && m_right != view)
        delete m_right;
    m_right = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    relayoutSideViews();
}

// A side view keeps its current size if it has one, else its hint, with its height clamped to the
// field's and centred. The text margins equal the views' widths so the text never runs under them.
// A 24×24 right view in a 320×30 field goes to (296, 3) with a right margin of 24.
void TextField::relayoutSideViews()
{
    int left = 0;
    int right = 0;
    if (m_left) {
        QSize s = m_left->size().isEmpty() ? m_left->sizeHint() : m_left->size();
        s.setHeight(qMin(s.height(), height()));
        m_left->setGeometry(0, (height() - s.height()) / 2, s.width(), s.height());
        left = s.width();
    }
    if (m_right) {
        QSize s = m_right->size().isEmpty() ? m_right->sizeHint() : m_right->size();
        s.setHeight(qMin(s.height(), height()));
        m_right->setGeometry(width() - s.width(), (height() - s.height()) / 2, s.width(),
                             s.height());
        right = s.width();
    }
    setTextMargins(left, 0, right, 0);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // Runs after the base resize because it reads the new width and height.
    relayoutSideViews();
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

// A validator limits the characters that can be entered to those of the chosen phone keypad;
// Default removes it and returns before any pattern is built.
void TextField::setKeyboardType(Keyboard keyboard)
{
    m_keyboard = keyboard;
    QString pattern;
    switch (keyboard) {
    case Keyboard::Default:
        setValidator(nullptr);
        return;
    case Keyboard::NumberPad:
        pattern = QStringLiteral("[0-9]*");
        break;
    case Keyboard::DecimalPad:
        pattern = QStringLiteral("[0-9.]*");
        break;
    case Keyboard::PhonePad:
        pattern = QStringLiteral("[0-9+*#]*");
        break;
    case Keyboard::NumbersAndPunctuation:
        // \p{P} is Unicode punctuation, \p{S} symbols, plus the space.
        pattern = QStringLiteral("[0-9\\p{P}\\p{S} ]*");
        break;
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

// A parentless view is kept hidden under the field until showPanel places it; a view that already
// has a parent keeps it.
void TextField::setInputView(QWidget *view)
{
    m_inputView = view;
    if (view && !view->parent())
        view->setParent(this), view->hide();
}

void TextField::setInputAccessoryView(QWidget *view)
{
    m_accessory = view;
    if (view && !view->parent())
        view->setParent(this), view->hide();
}

QWidget *TextField::inputAccessoryView() const
{
    return m_accessory;
}

bool TextField::isInputPanelVisible() const
{
    return m_panel && m_panel->isVisible();
}

// If focus is granted, focusInEvent shows the panel and emits editingDidBegin; otherwise the same
// is done here, so callers see it begin either way.
void TextField::becomeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
    if (!hasFocus()) {
        // Offscreen or inactive windows give no focus: still act as the phone would.
        showPanel();
        Q_EMIT editingDidBegin();
    }
}

// `had` is read before hidePanel runs. With focus, clearFocus leads to focusOutEvent, which emits
// editingDidEnd; without focus it is emitted here only if the panel was showing, and not at all
// when nothing was being edited.
void TextField::resignFirstResponder()
{
    const bool had = hasFocus() || isInputPanelVisible();
    hidePanel();
    if (hasFocus())
        clearFocus();
    else if (had)
        Q_EMIT editingDidEnd();
}

void TextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showPanel();
    Q_EMIT editingDidBegin();
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The picker taking a click does not end editing.
    QWidget *focus = QApplication::focusWidget();
    // Focus moving into the panel (such as a picker's list) keeps the panel up and editing going.
    if (m_panel && focus && m_panel->isAncestorOf(focus))
        return;
    hidePanel();
    Q_EMIT editingDidEnd();
}

// Only fields with an input view get a panel. It is built lazily on the first show, inside the
// window, with a toolbar holding a done item when no accessory was set.
void TextField::showPanel()
{
    if (!m_inputView)
        return;
    QWidget *host = window();
    if (!m_panel) {
        m_panel = new QWidget(host);
        m_panel->setObjectName(QStringLiteral("inputPanel"));
        m_panel->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (!m_accessory) {
            auto *bar = new Toolbar;
            auto *done = new BarButtonItem(QStringLiteral("完成"), [this] { resignFirstResponder(); },
                                           bar);
            bar->setItems({BarButtonItem::flexibleSpace(bar), done});
            bar->setFixedHeight(Toolbar::Height);
            m_accessory = bar;
        }
        layout->addWidget(m_accessory);
        layout->addWidget(m_inputView);
        m_accessory->show();
        m_inputView->show();
    }
    // The panel is as high as the accessory's and input view's hints together. It starts one panel
    // height below the window's bottom and slides up over 250 ms. In a 600-high window with a
    // 40-high accessory and a 216-high view, it moves from y 600 to y 344.
    const int h = m_accessory->sizeHint().height() + m_inputView->sizeHint().height();
    const QRect target(0, host->height() - h, host->width(), h);
    m_panel->setGeometry(target.translated(0, h));
    m_panel->show();
    // Raised so sibling widgets added later do not cover it.
    m_panel->raise();
    ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseOut}).frame(m_panel, target).start();
}

void TextField::hidePanel()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    // The QPointer lets the finish callback skip hiding if the panel was deleted (as the field's
    // destructor does) while it slid down.
    QPointer<QWidget> panel = m_panel;
    ViewAnimation(AnimationOptions{250, 0, AnimationCurve::EaseIn})
        .frame(panel, panel->geometry().translated(0, panel->height()))
        .start([panel](bool) {
            if (panel)
                panel->hide();
        });
}

// ---- TextView ----

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    if (isEditMenuKey(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
    // The limit is applied after each key: a text longer than m_maxLength keeps only its first
    // m_maxLength characters and the cursor goes to the end, even if the key was typed mid-text. A
    // limit of 0 or less means none.
    if (m_maxLength > 0 && toPlainText().size() > m_maxLength) {
        const QString cut = toPlainText().left(m_maxLength);
        setPlainText(cut);
        moveCursor(QTextCursor::End);
    }
}

// ---- Switch ----

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    resize(sizeHint());
}

// With an on image the switch takes that image's size, otherwise 51×31.
QSize Switch::sizeHint() const
{
    if (!m_onImage.isNull())
        return m_onImage.deviceIndependentSize().toSize();
    return QSize(51, 31);
}

// The checked state changes at once; m_knob, from 0 (off) to 1 (on), is only the drawn position.
// An animated change interpolates from the current knob, so a reversal mid-animation continues
// from where the knob is.
void Switch::setOn(bool on, bool animated)
{
    const bool changed = on != isChecked();
    setChecked(on);
    if (!animated) {
        m_knob = on ? 1 : 0;
        update();
    } else {
        const qreal from = m_knob;
        QPointer<Switch> self(this);
        Animator::animate(this, AnimationOptions{200, 0, AnimationCurve::EaseInOut},
                          [this, from, on](qreal t) {
                              m_knob = from + ((on ? 1.0 : 0.0) - from) * t;
                              update();
                          });
    }
    Q_UNUSED(changed)
}

// QAbstractButton calls this on a click in place of its own toggle; here the change is animated
// and valueChanged is emitted on every click.
void Switch::nextCheckState()
{
    setOn(!isChecked(), true);
    Q_EMIT valueChanged(isChecked());
}

void Switch::setOnImage(const QPixmap &image)
{
    m_onImage = image;
    update();
}

void Switch::setOffImage(const QPixmap &image)
{
    m_offImage = image;
    update();
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Images replace the drawn track entirely and are chosen by the checked state, not by the
    // knob's position.
    const QPixmap &image = isChecked() ? m_onImage : m_offImage;
    if (!image.isNull()) {
        p.drawPixmap(rect(), image);
        return;
    }
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = r.height() / 2;
    // The track blends from 0.9 gray to the tint as the knob moves; at knob 0.5 a tint red of 0.2
    // gives 0.55.
    QColor track = QColor::fromRgbF(0.9 + (m_onTint.redF() - 0.9) * m_knob,
                                    0.9 + (m_onTint.greenF() - 0.9) * m_knob,
                                    0.9 + (m_onTint.blueF() - 0.9) * m_knob);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    const qreal d = r.height() - 2;
    // The knob's diameter is the track height minus 2 and it slides inside the track with a 1 px
    // inset. For 51×31 the track is 49×29, the knob is 27 across, and its left edge runs from x 2
    // to x 22.
    p.drawEllipse(QRectF(r.left() + 1 + (r.width() - d - 2) * m_knob, r.top() + 1, d, d));
}

// ---- SegmentedControl ----

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setTitles(titles);
}

void SegmentedControl::setTitles(const QStringList &titles)
{
    // Deleted buttons leave the layout on their own; the selection survives only if its index is
    // still below the new count.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new QPushButton(titles.at(i), this);
        b->setCheckable(true);
        b->setFlat(true);
        // Only a click that changes the index emits valueChanged; setSelectedSegmentIndex emits
        // nothing.
        connect(b, &QPushButton::clicked, this, [this, i] {
            const bool changed = i != m_selected;
            setSelectedSegmentIndex(i);
            if (changed)
                Q_EMIT valueChanged(i);
        });
        layout()->addWidget(b);
        m_buttons.append(b);
    }
    if (m_selected >= titles.size())
        m_selected = -1;
    restyle();
}

int SegmentedControl::numberOfSegments() const
{
    return int(m_buttons.size());
}

QAbstractButton *SegmentedControl::segment(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    m_selected = index >= 0 && index < m_buttons.size() ? index : -1;
    restyle();
}

void SegmentedControl::setTintColor(const QColor &color)
{
    m_tint = color;
    restyle();
}

// Setting each button's checked state here undoes the toggle a checkable button makes on its own
// click. The selected segment is filled with the tint and white text, the others are transparent
// with tinted text and border.
void SegmentedControl::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = i == m_selected;
        m_buttons[i]->setChecked(on);
        m_buttons[i]->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3; "
                           "font-size: 13px; min-height: 28px; }")
                .arg(m_tint.name(), on ? m_tint.name() : QStringLiteral("transparent"),
                     on ? QStringLiteral("white") : m_tint.name()));
    }
}

// ---- PickerView ----

PickerView::PickerView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Existing lists are reused and surplus ones removed from the end. Each list's captured component
// index therefore stays right, and every list's rows are then replaced.
void PickerView::setComponents(const QList<QStringList> &components)
{
    while (m_lists.size() > components.size())
        delete m_lists.takeLast();
    while (m_lists.size() < components.size()) {
        auto *list = new QListWidget(this);
        list->setFrameShape(QFrame::NoFrame);
        list->setStyleSheet(QStringLiteral("QListWidget { font-size: 18px; } "
                                           "QListWidget::item { min-height: 36px; } "
                                           "QListWidget::item:selected { background: #e5e5ea; "
                                           "color: black; }"));
        const int component = int(m_lists.size());
        connect(list, &QListWidget::currentRowChanged, this, [this, component](int row) {
            if (!m_silent && row >= 0)
                Q_EMIT didSelectRow(row, component);
        });
        layout()->addWidget(list);
        m_lists.append(list);
    }
    for (int i = 0; i < components.size(); ++i)
        setComponent(i, components.at(i));
}

void PickerView::setComponent(int component, const QStringList &rows)
{
    if (component < 0 || component >= m_lists.size())
        return;
    QListWidget *list = m_lists[component];
    // The previous row is kept, clamped to the new count, and a new list starts at row 0. If row
    // 30 was selected and 28 rows arrive, row 27 is selected. m_silent stops didSelectRow during
    // this.
    const int keep = list->currentRow();
    m_silent = true;
    list->clear();
    for (const QString &row : rows) {
        auto *item = new QListWidgetItem(row);
        item->setTextAlignment(Qt::AlignCenter);
        list->addItem(item);
    }
    list->setCurrentRow(rows.isEmpty() ? -1 : qBound(0, keep, int(rows.size()) - 1));
    m_silent = false;
}

int PickerView::numberOfRows(int component) const
{
    return component >= 0 && component < m_lists.size() ? m_lists[component]->count() : 0;
}

QString PickerView::titleForRow(int row, int component) const
{
    if (component < 0 || component >= m_lists.size())
        return {};
    QListWidgetItem *item = m_lists[component]->item(row);
    return item ? item->text() : QString();
}

int PickerView::selectedRow(int component) const
{
    return component >= 0 && component < m_lists.size() ? m_lists[component]->currentRow() : -1;
}

// A programmatic selection is silent and centres the row; `animated` has no effect.
void PickerView::selectRow(int row, int component, bool animated)
{
    Q_UNUSED(animated)
    if (component < 0 || component >= m_lists.size())
        return;
    m_silent = true;
    m_lists[component]->setCurrentRow(row);
    m_lists[component]->scrollToItem(m_lists[component]->item(row),
                                     QAbstractItemView::PositionAtCenter);
    m_silent = false;
}

// ---- DatePicker ----

DatePicker::DatePicker(Mode mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_date(Environment::current().clock().now())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picker = new PickerView(this);
    layout->addWidget(m_picker);
    connect(m_picker, &PickerView::didSelectRow, this, [this] { fromWheels(); });
    // The range must be set before rebuild, which derives the year wheel from it.
    m_min = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    m_max = QDateTime(QDate(2100, 12, 31), QTime(23, 59));
    rebuild();
}

void DatePicker::setMinimumDate(const QDateTime &date)
{
    // Changing a bound re-clamps the current date through setDate, which rebuilds the wheels.
    m_min = date;
    setDate(qMax(m_date, m_min));
}

void DatePicker::setMaximumDate(const QDateTime &date)
{
    m_max = date;
    setDate(qMin(m_date, m_max));
}

void DatePicker::setDate(const QDateTime &date, bool animated)
{
    Q_UNUSED(animated)
    m_date = qBound(m_min, date, m_max);
    rebuild();
}

// The rows selected are offsets into each wheel. With a minimum year of 1900, 2024-02-15 selects
// rows 124, 1 and 14, and the day wheel has 29 rows. The time wheels follow the date wheels, so
// they are components 3 and 4, or 0 and 1 in Time mode.
void DatePicker::rebuild()
{
    auto numbers = [](int from, int to, const QString &suffix) {
        QStringList rows;
        for (int i = from; i <= to; ++i)
            rows << QString::number(i) + suffix;
        return rows;
    };
    QList<QStringList> components;
    QList<int> selected;
    const QDate d = m_date.date();
    const QTime t = m_date.time();
    if (m_mode != Mode::Time) {
        components << numbers(m_min.date().year(), m_max.date().year(), QStringLiteral("年"))
                   << numbers(1, 12, QStringLiteral("月"))
                   << numbers(1, d.daysInMonth(), QStringLiteral("日"));
        selected << d.year() - m_min.date().year() << d.month() - 1 << d.day() - 1;
    }
    if (m_mode != Mode::Date) {
        components << numbers(0, 23, QStringLiteral("时")) << numbers(0, 59, QStringLiteral("分"));
        selected << t.hour() << t.minute();
    }
    m_picker->setComponents(components);
    for (int i = 0; i < selected.size(); ++i)
        m_picker->selectRow(selected[i], i);
}

// The day is clamped to the month's length, so day 31 with February 2024 gives the 29th. The
// result is bounded to the range and rebuilt so the day wheel fits the month; rebuild's selections
// are silent, so this does not recurse. valueChanged is emitted only when the date changed.
void DatePicker::fromWheels()
{
    QDate d = m_date.date();
    QTime t = m_date.time();
    int c = 0;
    if (m_mode != Mode::Time) {
        const int year = m_min.date().year() + m_picker->selectedRow(0);
        const int month = m_picker->selectedRow(1) + 1;
        const int day = qMin(m_picker->selectedRow(2) + 1, QDate(year, month, 1).daysInMonth());
        d = QDate(year, month, day);
        c = 3;
    }
    if (m_mode != Mode::Date)
        t = QTime(m_picker->selectedRow(c), m_picker->selectedRow(c + 1));
    const QDateTime before = m_date;
    m_date = qBound(m_min, QDateTime(d, t), m_max);
    rebuild();
    if (m_date != before)
        Q_EMIT valueChanged(m_date);
}

// ---- ImageView ----

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
}

ImageView::ImageView(const QPixmap &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    resize(sizeHint());
}

void ImageView::setImage(const QPixmap &image)
{
    // Clearing the URL makes a load still in flight for an earlier URL be ignored.
    m_image = image;
    m_url = QUrl();
    update();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    update();
}

void ImageView::setImageUrl(const QUrl &url, const QPixmap &placeholder)
{
    m_image = placeholder;
    m_url = url;
    update();
    if (!url.isValid())
        return;
    QPointer<ImageView> self(this);
    // The result is dropped if the view is gone, its URL has changed since, or the image is null;
    // an invalid URL leaves the placeholder.
    ImageLoader::shared().load(url, this, [self, url](const QImage &image) {
        if (!self || self->m_url != url || image.isNull())
            return;
        self->m_image = QPixmap::fromImage(image);
        self->update();
    });
}

QSize ImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
}

// For a 200×100 image in a 100×100 view, AspectFit gives 100×50 at y 25, and AspectFill gives
// 200×100 at x -50, which paintEvent clips. Center does not scale.
QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF img = m_image.deviceIndependentSize();
    const QRectF r = rect();
    switch (m_mode) {
    case ContentMode::ScaleToFill:
        return r;
    case ContentMode::AspectFit: {
        const QSizeF s = img.scaled(r.size(), Qt::KeepAspectRatio);
        return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::AspectFill: {
        const QSizeF s = img.scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        return QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    }
    case ContentMode::Center:
        return QRectF(r.center() - QPointF(img.width() / 2, img.height() / 2), img);
    }
    return r;
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    // The source rect uses the pixmap's device pixels, the target its device-independent size, so
    // a high-DPI pixmap is drawn whole.
    p.drawPixmap(imageRect(), m_image, QRectF(QPointF(), m_image.size()));
}
