/*
 * Implements the same-name query's checks and texts with no UI or network state, so the screen
 * only passes values in and shows what comes back.
 */
#include "samenamequery.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"

#include <QRegularExpression>

namespace SameNameQuery {

// The checks run in this order, so with no network the toast is the network text even when the
// name is empty too.
QString queryError(bool networking, const QString &name, const std::optional<GAModel> &region)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (NSStringEx::isNullOrEmpty(name))
        return QStringLiteral("请输入要查询的姓名");
    if (!region || NSStringEx::isNullOrEmpty(region->ORGID))
        return QStringLiteral("请选择要查询的范围");
    return {};
}

std::optional<QString> namesakes(const QJsonValue &count)
{
    if (count.isString()) {
        const QString text = count.toString();
        // The empty text is passed on unchanged: it is the "unique" answer.
        if (text.isEmpty())
            return text;
        // Surrounding blanks are dropped before the 1 to 15 digit match; " 42 " gives "42", while
        // "   " and "-3" give none.
        const QString digits = text.trimmed();
        if (QRegularExpression(QStringLiteral("^[0-9]{1,15}$")).match(digits).hasMatch())
            return digits;
    } else if (count.isDouble()) {
        const double d = count.toDouble();
        // 3.0 gives "3"; 2.5, -1 and 1e15 give none. The bound keeps the qint64 cast exact.
        if (d >= 0 && d < 1e15 && d == qint64(d))
            return QString::number(qint64(d));
    }
    return std::nullopt;
}

QString resultMessage(const QString &regionName, const QString &namesakes)
{
    if (namesakes.isEmpty())
        return QStringLiteral("你的名字在%1的人口库中是独一无二的").arg(regionName);
    return QStringLiteral("你的名字在%1的人口库中有%2个同名，包括你哦！")
        .arg(regionName, namesakes);
}

} // namespace SameNameQuery
