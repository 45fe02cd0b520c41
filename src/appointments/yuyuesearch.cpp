/*
 * Holds the appointment search's checks before the call and turns a successful reply into either a
 * record to open or a toast text.
 */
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
    // The network is checked before the number, so offline always wins.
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
    // Only an exact match counts. Any other message, a blank one included, leads to a toast.
    if (msg == QStringLiteral("成功")) {
        // Whatever resultData holds: without an appointment the details show empty rows.
        return {YuYueModel::fromAttributes(reply.value(QStringLiteral("resultData")).toObject()),
                {}};
    }
    return {std::nullopt, ServiceCall::messageOrServerError(msg)};
}

} // namespace YuYueSearch
