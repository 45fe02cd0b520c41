#pragma once

#include "platform/ui/tabpagecontroller.h"

class QLabel;

// What the tabbed screens of the guide, progress and business hubs answer their container
// alike: black tab titles centred on a clear background, tabs a fraction of the screen wide
// on top, the first tab first, and a red indicator at 0.64.
namespace TabPages {

// A clear label with `title` centred in the system font of `pointSize`, sized to its text.
QLabel *tabLabel(const QString &title, int pointSize);
// Tab width: the screen's width over `tabsAcross`; the strip on top; the first tab shown
// first; the current tab not centred. Other options keep `value`.
qreal optionValue(TabPageDelegate::Option option, qreal value, int tabsAcross);
// The indicator red at 0.64; other components keep `color`.
QColor componentColor(TabPageDelegate::Component component, const QColor &color);

} // namespace TabPages
