/*
 * Reads one history entry. Each of its thirteen fields comes from the key of the same name through
 * NSDictionaryExtend::stringForKey, so that helper decides what missing keys, nulls and numbers
 * become.
 */
#include "carmovedmodel.h"

#include "core/stringhelpers.h"

CarMovedModel CarMovedModel::initWithAttributes(const QJsonObject &item)
{
    const auto text = [&item](const char *key) {
        return NSDictionaryExtend::stringForKey(item, QLatin1String(key));
    };
    CarMovedModel m;
    m.address = text("address");
    m.city = text("city");
    m.time = text("time");
    m.fzjg = text("fzjg");
    m.fzjg1 = text("fzjg1");
    m.mobile = text("mobile");
    m.picUrl = text("picUrl");
    m.state = text("state");
    m.userId = text("userId");
    m.vehicleNum = text("vehicleNum");
    m.vehicleNum1 = text("vehicleNum1");
    m.vehicleType = text("vehicleType");
    m.vehicleType1 = text("vehicleType1");
    return m;
}
