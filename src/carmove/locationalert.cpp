/*
 * Reads the location authorization and, only when it is denied or restricted, shows a two-button
 * alert on the host whose choice is only logged.
 */
#include "locationalert.h"

#include "carmovinglog.h"

#include "platform/kits/map/locationservice.h"
#include "platform/ui/feedback/alertview.h"

namespace LocationAlert {

AlertView *showIfDenied(QWidget *host, int tag)
{
    const LocationAuthorization status = LocationService::authorizationStatus();
    // Not-yet-asked and allowed states give null, and the caller shows nothing.
    if (status != LocationAuthorization::Denied && status != LocationAuthorization::Restricted)
        return nullptr;
    auto *alert = new AlertView(QString(),
                                QStringLiteral("请开启定位功能，才能更好的为您服务"),
                                QStringLiteral("取消"),
                                {QStringLiteral("设置")});
    alert->setTag(tag);
    alert->show(host, [](int index) {
        // The callback logs only for index 1.
        if (index == 1)
            qCInfo(lcCarMoving) << "location settings asked for";
    });
    return alert;
}

} // namespace LocationAlert
