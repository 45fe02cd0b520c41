/*
 * Paints a checkable button as a ring, a dot while checked, and its title, placed by the content
 * alignment. RadioButtonGroup puts the buttons in an exclusive QButtonGroup and reports each newly
 * checked button through onSelectionChanged and selectionChanged. setSelectedButton blocks the
 * group's own signals while it works, so only checks made from outside it are reported.
 */
#include "platform/ui/radiobutton.h"

#include <QButtonGroup>
#include <QPainter>

namespace {
constexpr int RingSize = 16;
constexpr int Spacing = 6;
} // namespace

RadioButton::RadioButton(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    // Sibling widgets do not exclude each other; only a RadioButtonGroup makes buttons exclusive.
    setAutoExclusive(false);
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
}

void RadioButton::setIconColor(const QColor &color)
{
    m_iconColor = color;
    update();
}

void RadioButton::setIndicatorColor(const QColor &color)
{
    m_indicatorColor = color;
    update();
}

void RadioButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void RadioButton::setContentAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize RadioButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // Ring, gap and text, plus 4 pixels of width and 8 of height as padding.
    return QSize(RingSize + Spacing + fm.horizontalAdvance(text()) + 4,
                 qMax(RingSize, fm.height()) + 8);
}

void RadioButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const int contentWidth = RingSize + Spacing + fm.horizontalAdvance(text());
    int x = 0;
    // Centring wins over right alignment: width 100 and content 60 centred give x = 20. The clamp
    // keeps over-wide content starting at the left edge.
    if (m_alignment & Qt::AlignHCenter)
        x = (width() - contentWidth) / 2;
    else if (m_alignment & Qt::AlignRight)
        x = width() - contentWidth;
    x = qMax(0, x);
    // The ring is inset 1 pixel inside its 16-pixel box (14 pixels across) so the 1.5-pixel pen
    // stays inside; the dot is inset 4 more, 6 pixels across.
    const QRectF ring(x + 1, (height() - RingSize) / 2.0 + 1, RingSize - 2, RingSize - 2);
    p.setPen(QPen(m_iconColor, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_indicatorColor);
        p.drawEllipse(ring.adjusted(4, 4, -4, -4));
    }
    // The title is lighter while the button is pressed.
    p.setPen(isDown() ? m_titleColor.lighter(150) : m_titleColor);
    p.setFont(font());
    p.drawText(QRect(x + RingSize + Spacing, 0, width(), height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               text());
}

RadioButtonGroup::RadioButtonGroup(QObject *parent)
    : QObject(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    // The checked button settles on toggle, which comes before the button's clicked().
    connect(m_group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *b, bool on) {
        // Moving the selection toggles the old button off and the new one on; only the new
        // button's toggle is reported. Toggles during setSelectedButton find the group's signals
        // blocked and are ignored.
        if (!on || signalsBlocked())
            return;
        // Only addButton fills m_group, and it takes RadioButton, so the cast holds.
        auto *button = static_cast<RadioButton *>(b);
        if (onSelectionChanged)
            onSelectionChanged(button);
        Q_EMIT selectionChanged(button);
    });
}

void RadioButtonGroup::addButton(RadioButton *button)
{
    // Null and repeated buttons are ignored, so m_buttons holds each button once.
    if (!button || m_group->buttons().contains(button))
        return;
    m_group->addButton(button);
    m_buttons.append(button);
}

QList<RadioButton *> RadioButtonGroup::buttons() const
{
    QList<RadioButton *> list;
    // Destroyed buttons read as null and are left out, so indexes count only live buttons in the
    // order they were added.
    for (const auto &b : m_buttons) {
        if (b)
            list.append(b);
    }
    return list;
}

RadioButton *RadioButtonGroup::selectedButton() const
{
    return static_cast<RadioButton *>(m_group->checkedButton());
}

int RadioButtonGroup::selectedIndex() const
{
    // Gives -1 when nothing is selected, as indexOf finds no null entry.
    return buttons().indexOf(selectedButton());
}

void RadioButtonGroup::setSelectedButton(RadioButton *button)
{
    const QSignalBlocker blocker(this);
    if (!button) {
        // An exclusive group keeps one checked; lift that for a moment to clear it.
        m_group->setExclusive(false);
        for (RadioButton *b : buttons())
            b->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    // A button that is not in this group is ignored.
    if (m_group->buttons().contains(button))
        button->setChecked(true);
}

void RadioButtonGroup::setSelectedIndex(int index)
{
    const QList<RadioButton *> list = buttons();
    // An index out of range, -1 included, clears the selection.
    setSelectedButton(index >= 0 && index < list.size() ? list.at(index) : nullptr);
}
