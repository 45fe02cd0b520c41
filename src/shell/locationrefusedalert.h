#pragma once

#include <QString>

class AlertView;
class QWidget;

// The alert shown when a screen cannot locate the device because locating is not allowed
// (restricted, or refused by the user): "取消" and "设置". "设置" opens the system's settings
// of the application; where the desktop has none to open, it says in one line where to allow
// locating instead of doing nothing.
namespace LocationRefusedAlert {

QString message();
QString settingsHint();

// Shows the alert over `host` with `tag` when locating is not allowed and returns it; null
// when locating is allowed. While one is up it is returned instead of a second.
AlertView *showIfRefused(QWidget *host, int tag = 0);

} // namespace LocationRefusedAlert
