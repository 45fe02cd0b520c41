#pragma once

class AlertView;
class QWidget;

// The alert that asks for the location to be switched on, shown when a location failure
// comes from locating being denied or not possible here: "取消" and "设置" (this desktop has
// no settings page of the application to open, so "设置" is only noted in the log).
namespace LocationAlert {

// Shows the alert with `tag` when the location may not be used; null when it may.
AlertView *showIfDenied(QWidget *host, int tag);

} // namespace LocationAlert
