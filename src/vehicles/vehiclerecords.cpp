/*
 * Builds the vehicle, violation and licence records from reply objects, reading each field as text
 * under its own key through one helper. isSubscribed decides whether a vehicle is subscribed from
 * its feed id alone.
 */
#include "vehiclerecords.h"

#include "core/stringhelpers.h"

namespace {
// One reader serves all three record types, so every field follows the same conversion.
QString text(const QJsonObject &item, const char *key)
{
    return NSDictionaryExtend::stringForKey(item, QLatin1String(key));
}
} // namespace

VehicleModel VehicleModel::initWithAttributes(const QJsonObject &item)
{
    VehicleModel v;
    v.vehicleNum = text(item, "vehicleNum");
    v.feedId = text(item, "feedId");
    v.vehicleId = text(item, "vehicleId");
    v.vehicleEngineNum = text(item, "vehicleEngineNum");
    v.vehicleType = text(item, "vehicleType");
    v.vehicleIdentifier = text(item, "vehicleIdentifier");
    return v;
}

bool VehicleModel::isSubscribed() const
{
    // A feed id that is null or empty counts as not subscribed. Clearing feedId, as the list
    // screen does after a cancel, makes a record read as not subscribed.
    return !NSStringEx::isNullOrEmpty(feedId);
}

wzModel wzModel::initWithAttributes(const QJsonObject &item)
{
    wzModel w;
    w.clbj = text(item, "clbj");
    w.fkje = text(item, "fkje");
    w.hphm = text(item, "hphm");
    w.hpzl = text(item, "hpzl");
    w.pageNo = text(item, "pageNo");
    w.wfbh = text(item, "wfbh");
    w.wfdz = text(item, "wfdz");
    w.wfjfs = text(item, "wfjfs");
    w.wfsj = text(item, "wfsj");
    w.wfxw = text(item, "wfxw");
    return w;
}

JZModel JZModel::initWithAttributes(const QJsonObject &resultData)
{
    // Fields are read straight from the resultData object; licenceOf passes it here only after
    // checking that it is an object.
    JZModel m;
    m.dabh = text(resultData, "dabh");
    m.fzjg = text(resultData, "fzjg");
    m.ljjf = text(resultData, "ljjf");
    m.qfrq = text(resultData, "qfrq");
    m.sfzmhm = text(resultData, "sfzmhm");
    m.syrq = text(resultData, "syrq");
    m.xb = text(resultData, "xb");
    m.xm = text(resultData, "xm");
    m.yxqs = text(resultData, "yxqs");
    m.yxqz = text(resultData, "yxqz");
    m.zjcx = text(resultData, "zjcx");
    m.zt = text(resultData, "zt");
    return m;
}
