#include "yuyuesearch.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"

namespace YuYueSearch {

QString notFoundText()
{
    return QStringLiteral("查询失败");
}

QString inputError(bool networking, const QString &billId)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (NSStringEx::isNullOrEmpty(billId))
        return QStringLiteral("请输入预约编号");
    return {};
}

bool isInvalidTyping(const QString &text)
{
    return NSStringEx::isSpecialCharacters(text);
}

Outcome fromSuccess(const QJsonObject &reply)
{
    const QString msg = NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg"));
    const QJsonValue data = reply.value(QStringLiteral("resultData"));
    if (msg == QStringLiteral("成功")) {
        const YuYueModel record = YuYueModel::fromAttributes(data.toObject());
        // A success that names no appointment opens nothing.
        if (data.isObject() && !NSStringEx::isNullOrEmpty(record.billId))
            return {record, {}};
        return {std::nullopt, notFoundText()};
    }
    return {std::nullopt, NSStringEx::isNullOrEmpty(msg) ? notFoundText() : msg};
}

} // namespace YuYueSearch
