/*
 * Free validation and display helpers for the vehicle and licence forms. Each error function
 * checks in a fixed order and returns the first message that applies, or an empty string when the
 * input passes. The other functions map stored codes and texts to what the screens show.
 */
#include "vehicleforms.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/textlimit.h"

#include <QDate>
#include <QTime>

namespace VehicleForms {

QString incompleteText()
{
    return QStringLiteral("填写信息不完整。");
}

QString wrongPlateText()
{
    return QStringLiteral("请输入正确的车牌号码");
}

QString plateFormError(bool networking,
                       const QString &identifier,
                       const QString &plateNumber,
                       const QString &prefix,
                       bool plateTypeChosen)
{
    // Network state is checked first, so without a network no field error is reported.
    if (!networking)
        return ServiceCall::noNetworkText();
    if (NSStringEx::isNullOrEmpty(identifier) || NSStringEx::isNullOrEmpty(plateNumber)
        || NSStringEx::isNullOrEmpty(prefix))
        return incompleteText();
    // Without a plate type (an empty code table) the call would name no type.
    if (!plateTypeChosen)
        return incompleteText();
    // The plate format is checked only once every field is present.
    if (!NSStringEx::isValidateCarNo(plateNumber))
        return wrongPlateText();
    return {};
}

QString licenceQueryError(bool networking, const QString &licenceNumber, const QString &fileNumber)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (!NSStringEx::isValidPersonID(licenceNumber))
        return QStringLiteral("请输入有效的身份证号码");
    if (NSStringEx::isNullOrEmpty(fileNumber))
        return QStringLiteral("请输入档案编号");
    return {};
}

QString licenceAddError(bool networking,
                        bool online,
                        const QString &licenceNumber,
                        const QString &fileNumber)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    // Adds the login requirement ahead of the query's own checks.
    if (!online)
        return QStringLiteral("请先登录。");
    return licenceQueryError(networking, licenceNumber, fileNumber);
}

QString typedText(const QString &text, int maxLength)
{
    const QString upper = text.toUpper();
    // Upper-cases first, then cuts to maxLength through TextLimit.
    return TextLimit::left(upper, maxLength);
}

std::optional<PlateParts> splitPlate(const QString &vehicleNum)
{
    // The first two characters form the first part and the rest the second, so a seven-character
    // text splits into two and five. Anything shorter than two gives none.
    if (vehicleNum.size() < 2)
        return std::nullopt;
    return PlateParts{vehicleNum.left(2), vehicleNum.mid(2)};
}

QString subscriptionTitle(const QString &feedId)
{
    // An empty feed id means no subscription, so the title offers to subscribe, otherwise to
    // cancel.
    return NSStringEx::isNullOrEmpty(feedId) ? QStringLiteral("订阅违法信息")
                                             : QStringLiteral("取消订阅");
}

QString subscriptionState(const QString &feedId)
{
    return NSStringEx::isNullOrEmpty(feedId) ? QStringLiteral("还未订阅")
                                             : QStringLiteral("已经订阅");
}

QString violationNumberText(const QString &wfbh)
{
    // An empty number is replaced by an explanatory text.
    return wfbh.isEmpty() ? QStringLiteral("因此单未处理或未缴款,暂无违法编号") : wfbh;
}

QString sexText(const QString &xb)
{
    // Only "1" and "2" are mapped, and any other code, including an empty one, gives an empty
    // string.
    if (xb == QLatin1String("1"))
        return QStringLiteral("男");
    if (xb == QLatin1String("2"))
        return QStringLiteral("女");
    return {};
}

QString dateFormat(const QString &text)
{
    // Read as a date and a time of day, so no time-zone rule can make a valid text invalid.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    // The size is tested first, so at(10) is never out of range. Only an exact 19-character
    // "yyyy-MM-dd HH:mm:ss" text with a space at index 10 is converted, and anything else comes
    // back unchanged.
    if (text.size() != 19 || text.at(10) != QLatin1Char(' ') || !date.isValid() || !time.isValid())
        return text;
    // The time part is dropped and only the first ten characters' date is returned.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace VehicleForms
