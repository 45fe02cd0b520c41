/*
 * Holds what one screen puts in the navigation bar: a title or title view, left and right item
 * lists, a back item and whether the back button hides. Every setter stores its value and then
 * emits changed(), so a listener can redraw from the getters alone.
 */
#include "platform/ui/navigationitem.h"

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    m_titleView = view;
    Q_EMIT changed();
}

QList<BarButtonItem *> NavigationItem::withSpacer(BarButtonItem *item)
{
    // Builds [fixed spacer of ItemMargin, item]; the spacer is parented to this item, and a null
    // item leaves the list as the spacer alone.
    QList<BarButtonItem *> items{BarButtonItem::fixedSpace(ItemMargin, this)};
    if (item)
        items << item;
    return items;
}

// Items that have no parent become children of this item and are deleted with it; items already
// owned elsewhere keep their owner.
void NavigationItem::adopt(const QList<BarButtonItem *> &items)
{
    for (BarButtonItem *item : items) {
        if (item && !item->parent())
            item->setParent(this);
    }
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    setLeftBarButtonItems(withSpacer(item));
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setRightBarButtonItems(withSpacer(item));
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    adopt(items);
    m_left = items;
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    adopt(items);
    m_right = items;
    Q_EMIT changed();
}

// Skips fixed spacers, so the single-item getters return the first real item, or null when a side
// holds only spacers or nothing.
static BarButtonItem *firstReal(const QList<BarButtonItem *> &items)
{
    for (BarButtonItem *item : items) {
        if (!item->isFixedSpace())
            return item;
    }
    return nullptr;
}

BarButtonItem *NavigationItem::leftBarButtonItem() const
{
    return firstReal(m_left);
}

BarButtonItem *NavigationItem::rightBarButtonItem() const
{
    return firstReal(m_right);
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    Q_EMIT changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    if (item && !item->parent())
        item->setParent(this);
    m_back = item;
    Q_EMIT changed();
}
