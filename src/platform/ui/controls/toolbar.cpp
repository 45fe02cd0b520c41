/*
 * Turns bar items into widgets and places them in a row: setItems builds one widget per item (none
 * for a fixed space) at the item's index in m_widgets, which widgetForItem and relayout read
 * beside m_items. Every resize places them again, each widget at its size hint.
 */
#include "platform/ui/controls/toolbar.h"

#include "platform/ui/barbuttonitem.h"

#include <QPainter>
#include <QToolButton>

Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent)
{
    resize(320, Height);
}

void Toolbar::setItems(const QList<BarButtonItem *> &items)
{
    // The widgets built for the previous items are deleted first.
    qDeleteAll(m_widgets);
    m_widgets.clear();
    m_items = items;
    for (BarButtonItem *item : items) {
        QWidget *w = nullptr;
        if (item->isFixedSpace()) {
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
            button->setFont(item->titleFont(button->font()));
            connect(button, &QToolButton::clicked, item, &BarButtonItem::trigger);
            w = button;
        }
        // An item without a parent becomes the toolbar's child and is deleted with it.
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

void Toolbar::relayout()
{
    // A 16-unit margin at each end; flexible spaces share the width left over equally, none below
    // 0. Example: width 320, a button 60 wide, one flexible space, a button 80 wide, in that
    // order: fixed = 172, so the space takes 148 and the buttons start at x 16 and 224.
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
            // Centred vertically, never taller than the bar.
            w->setGeometry(qRound(x),
                           (height() - qMin(s.height(), height())) / 2,
                           s.width(),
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
    p.fillRect(rect(), QColor(247, 247, 247));
    p.setPen(QColor(178, 178, 178));
    p.drawLine(0, 0, width(), 0);
}
