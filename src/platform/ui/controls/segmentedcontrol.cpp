/*
 * Builds a row of flat, checkable buttons, one per title, and keeps one of them or none selected.
 * A click selects through setSelectedSegmentIndex and emits valueChanged only when the index
 * moved. Any change of selection, titles or tint restyles every button.
 */
#include "platform/ui/controls/segmentedcontrol.h"

#include <QHBoxLayout>

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout must exist before setTitles, which adds buttons to it.
    setTitles(titles);
}

void SegmentedControl::setTitles(const QStringList &titles)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new QPushButton(titles.at(i), this);
        b->setCheckable(true);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // This is compared before selecting, because selecting sets m_selected. Clicking the
            // selected segment again emits nothing, and restyle checks it again after the button's
            // own toggle.
            const bool changed = i != m_selected;
            setSelectedSegmentIndex(i);
            if (changed)
                Q_EMIT valueChanged(i);
        });
        layout()->addWidget(b);
        m_buttons.append(b);
    }
    // A selection past the new count is dropped: index 3 with two titles becomes -1. A lower index
    // stays, now on a new title.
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

void SegmentedControl::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool on = i == m_selected;
        m_buttons[i]->setChecked(on);
        m_buttons[i]->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; background: %2; color: %3; "
                           "font-size: 13px; min-height: 28px; }")
                .arg(m_tint.name(),
                     on ? m_tint.name() : QStringLiteral("transparent"),
                     on ? QStringLiteral("white") : m_tint.name()));
    }
}
