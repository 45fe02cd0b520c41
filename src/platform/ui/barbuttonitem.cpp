/*
 * Describes one item of a bar (title, style, image, custom view, or fixed or flexible space) and
 * tells listeners through `changed` when its title or enabled state changes. `trigger` does
 * nothing for a disabled item or a space, clicks a custom button, and otherwise emits `triggered`
 * and then runs the action. An item built around a custom view deletes that view when the item
 * itself is destroyed, but only while a NavigationBar still holds the view.
 */
#include "platform/ui/barbuttonitem.h"

#include "platform/ui/navigationbar.h"

#include <QAbstractButton>

BarButtonItem::BarButtonItem(QObject *parent)
    : QObject(parent)
{}

BarButtonItem::BarButtonItem(const QString &title, Action action, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_action(std::move(action))
{}

BarButtonItem::BarButtonItem(const QString &title, Style style, Action action, QObject *parent)
    : BarButtonItem(title, std::move(action), parent)
{
    m_style = style;
}

BarButtonItem::BarButtonItem(const QIcon &image, Action action, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_action(std::move(action))
{}

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent)
    : QObject(parent)
    , m_customView(customView)
{
    // A navigation bar keeps the custom view of an item it has shown, hidden, for when that
    // screen comes back; once the item is gone nothing can show it again.
    QPointer<QWidget> view(customView);
    // The QPointer covers a view deleted before the item; a view parented anywhere other than a
    // NavigationBar is left to its owner.
    connect(this, &QObject::destroyed, [view] {
        if (view && qobject_cast<NavigationBar *>(view->parentWidget()))
            view->deleteLater();
    });
}

BarButtonItem *BarButtonItem::fixedSpace(qreal width, QObject *parent)
{
    auto *item = new BarButtonItem(parent);
    item->m_fixedSpace = true;
    item->m_width = width;
    return item;
}

BarButtonItem *BarButtonItem::flexibleSpace(QObject *parent)
{
    auto *item = fixedSpace(0, parent);
    // A flexible space is also a fixed space (of width 0), so `trigger` ignores it as well.
    item->m_flexible = true;
    return item;
}

QFont BarButtonItem::titleFont(QFont font) const
{
    // Set either way, so a Plain item is not bold even when the font passed in is.
    font.setBold(m_style == Style::Done);
    return font;
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT changed();
}

void BarButtonItem::trigger()
{
    if (!m_enabled || m_fixedSpace)
        return;
    // Clicking runs the button's own handlers; `triggered` and the action are then left out.
    if (auto *button = qobject_cast<QAbstractButton *>(m_customView.data())) {
        button->click();
        return;
    }
    // A slot on `triggered` may delete the item; the guard keeps the action from running on a
    // destroyed object.
    QPointer<BarButtonItem> self(this);
    Q_EMIT triggered();
    if (self && m_action)
        m_action();
}
