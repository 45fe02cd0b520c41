/*
 * Turns single reply items into the query area's records. Each fromAttributes reads its keys
 * through stringForKey, and handles in place the few fields that need more than a text. HZModel's
 * type accepts either a text, read by leadingInteger, or a number, which is floored. AddressModel
 * splits one comma-joined position into its two coordinates.
 */
#include "queryrecords.h"

#include "core/stringhelpers.h"

#include <cmath>

using NSDictionaryExtend::stringForKey;

YuYueModel YuYueModel::fromAttributes(const QJsonObject &item)
{
    YuYueModel model;
    model.billId = stringForKey(item, QStringLiteral("billId"));
    model.billTime = stringForKey(item, QStringLiteral("billTime"));
    model.ID = stringForKey(item, QStringLiteral("id"));
    // Only an explicit null gets the placeholder; a missing key gives an undefined value, which is
    // not null, so it falls to stringForKey and yields an empty text.
    model.msg = item.value(QStringLiteral("msg")).isNull()
                    ? QStringLiteral("暂无信息")
                    : stringForKey(item, QStringLiteral("msg"));
    model.userId = stringForKey(item, QStringLiteral("userId"));
    model.appInfo = item.value(QStringLiteral("appInfo")).toObject();
    return model;
}

uint QueryRecords::leadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    // One leading plus is skipped; a minus ends the loop at once, so "-3" gives 0.
    if (i < t.size() && t.at(i) == QLatin1Char('+'))
        ++i;
    quint64 value = 0;
    // Only ASCII digits count, since isDigit alone also accepts other scripts' digits, whose code
    // minus '0' is not their value; "12abc" builds 1, then 12, and stops at 'a'.
    for (; i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128; ++i) {
        value = value * 10 + uint(t.at(i).unicode() - '0');
        // Far beyond any item type: keep it from wrapping.
        if (value > 0xffffffffu)
            return 0;
    }
    return uint(value);
}

HZModel HZModel::fromAttributes(const QJsonObject &item)
{
    HZModel model;
    model.depName = stringForKey(item, QStringLiteral("department"));
    model.guid = stringForKey(item, QStringLiteral("GUID"));
    model.caseName = stringForKey(item, QStringLiteral("name"));
    const QJsonValue type = item.value(QStringLiteral("type"));
    if (type.isString()) {
        model.type = QueryRecords::leadingInteger(type.toString());
    } else if (type.isDouble()) {
        const double d = type.toDouble();
        // Negatives and values past the uint range give 0; 3.9 floors to 3.
        model.type = d >= 0 && d <= 0xffffffffu ? uint(std::floor(d)) : 0;
    }
    model.number = stringForKey(item, QStringLiteral("number"));
    return model;
}

YwModel YwModel::fromAttributes(const QJsonObject &item)
{
    YwModel model;
    model.bussId = stringForKey(item, QStringLiteral("bussId"));
    model.ID = stringForKey(item, QStringLiteral("id"));
    model.type = stringForKey(item, QStringLiteral("type"));
    model.userId = stringForKey(item, QStringLiteral("userId"));
    model.time = stringForKey(item, QStringLiteral("time"));
    return model;
}

AddressModel AddressModel::fromAttributes(const QJsonObject &item)
{
    AddressModel model;
    model.address = stringForKey(item, QStringLiteral("address"));
    model.phone = stringForKey(item, QStringLiteral("phone"));
    model.addtime = stringForKey(item, QStringLiteral("addtime"));
    model.ID = stringForKey(item, QStringLiteral("id"));
    model.defAddress = stringForKey(item, QStringLiteral("defAddress"));
    // One text carries the position: "latitude,longitude".
    const QString position = stringForKey(item, QStringLiteral("latitude"));
    if (!position.isEmpty()) {
        // With no comma, first and last are the same part, so both coordinates get that one
        // number; "30.5,120.1" gives 30.5 and 120.1, and a part that is not a number gives 0.
        const QStringList parts = position.split(QLatin1Char(','));
        model.latitude = parts.first().trimmed().toDouble();
        model.longitude = parts.last().trimmed().toDouble();
    }
    model.customer_id = stringForKey(item, QStringLiteral("customer_id"));
    model.name = stringForKey(item, QStringLiteral("name"));
    model.def = stringForKey(item, QStringLiteral("def"));
    return model;
}
