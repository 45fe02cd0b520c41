/*
 * Wraps the application's current style in a proxy that takes keyboard focus from every button as
 * it is polished and skips drawing their focus frames; install swaps it in only when the current
 * style is not one already.
 */
#include "platform/ui/screenstyle.h"

#include <QAbstractButton>
#include <QApplication>

ScreenStyle::ScreenStyle()
    : QProxyStyle(QApplication::style()->name())
{}

void ScreenStyle::install()
{
    if (!qobject_cast<ScreenStyle *>(QApplication::style()))
        QApplication::setStyle(new ScreenStyle);
}

void ScreenStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton *>(widget))
        widget->setFocusPolicy(Qt::NoFocus);
}

void ScreenStyle::drawPrimitive(PrimitiveElement element,
                                const QStyleOption *option,
                                QPainter *painter,
                                const QWidget *widget) const
{
    if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton *>(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
