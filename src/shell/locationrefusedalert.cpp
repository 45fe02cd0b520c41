#include "locationrefusedalert.h"

#include "core/nshelper.h"
#include "platform/kits/map/locationservice.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"

#include <QPointer>
#include <QUrl>

namespace LocationRefusedAlert {

QString message()
{
    return QStringLiteral("请开启定位功能，才能更好的为您服务");
}

QString settingsHint()
{
    return QStringLiteral("请在系统设置中允许众安行使用定位");
}

AlertView *showIfRefused(QWidget *host, int tag)
{
    const LocationAuthorization status = LocationService::authorizationStatus();
    if (status != LocationAuthorization::Restricted && status != LocationAuthorization::Denied)
        return nullptr;
    // Every failed attempt to locate would ask again: one question is enough.
    for (AlertView *shown : AlertView::visibleAlerts()) {
        if (shown->message() == message())
            return shown;
    }
    auto *alert
        = new AlertView(QString(), message(), QStringLiteral("取消"), {QStringLiteral("设置")});
    alert->setTag(tag);
    QPointer<QWidget> guard(host);
    alert->show(host, [guard](int index) {
        if (index != 1)
            return;
        // The desktop has no such page to open: the user is told where to look instead.
        if (!Application::shared().openUrl(QUrl(QStringLiteral("app-settings:"))) && guard)
            NSHelper::showAlertTitle(settingsHint(), guard);
    });
    return alert;
}

} // namespace LocationRefusedAlert
