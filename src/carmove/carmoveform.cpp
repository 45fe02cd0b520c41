/*
 * The checks and conversions behind the move-my-car form, holding no state. Addresses are judged
 * against the picker's placeholder. submitProblem returns the first test that fails, in a fixed
 * order. info turns a Request into the text fields the service takes.
 */
#include "carmoveform.h"

#include "core/stringhelpers.h"
#include "platform/kits/map/mapsearchresults.h"

namespace CarMoveForm {

QString placeholderAddress()
{
    return QStringLiteral("地址");
}

bool isRealAddress(const QString &address)
{
    return !NSStringEx::isNullOrEmpty(address) && address.trimmed() != placeholderAddress();
}

QString locatedAddress(const MapReGeocode &result)
{
    // The nearest point of interest counts only when both its name and its address are not blank;
    // otherwise the formatted address is tried.
    if (!result.pois.isEmpty()) {
        const MapPOI &poi = result.pois.constFirst();
        if (!poi.name.trimmed().isEmpty() && !poi.address.trimmed().isEmpty())
            return poi.name + QLatin1Char(',') + poi.address;
    }
    return isRealAddress(result.formattedAddress) ? result.formattedAddress : QString();
}

Problem submitProblem(const Fields &f)
{
    using Kind = Problem::Kind;
    // The tests run in this order and the first failure ends them: network, place, required
    // fields, the other plate, the own plate, photos.
    if (!f.networking)
        return {Kind::Toast, QStringLiteral("网络不可用，请检查网络连接。")};
    if (!isRealAddress(f.address))
        return {Kind::Alert, QStringLiteral("暂无法定位，请检查网络。")};
    // Only the other vehicle is required; the own plate is optional.
    if (f.plateType.isEmpty() || f.prefix.isEmpty() || f.number.isEmpty())
        return {Kind::Alert, QStringLiteral("请完善必填信息")};
    if (!NSStringEx::isValidateCarNo(f.number))
        return {Kind::Toast, QStringLiteral("请查看对方车牌号码是否输入正确？")};
    if (!f.ownNumber.isEmpty() && !NSStringEx::isValidateCarNo(f.ownNumber))
        return {Kind::Toast, QStringLiteral("请正确输入自己的车牌号码")};
    if (f.photoCount < 1)
        return {Kind::Alert, QStringLiteral("请至少上传一张图片")};
    return {};
}

QString plateNumber(const QString &prefix, const QString &number)
{
    // mid(1) drops the first character, so an empty or one-character prefix adds nothing. For
    // example, prefix 岚A with number b12cd gives AB12CD.
    return (prefix.mid(1) + number).toUpper();
}

QJsonObject info(const Request &r)
{
    return {{QStringLiteral("address"), r.address},
            {QStringLiteral("mobile"), r.mobile},
            {QStringLiteral("vehicleType"), r.plateType},
            {QStringLiteral("vehicleType1"), r.ownPlateType},
            {QStringLiteral("vehicleNum"), plateNumber(r.prefix, r.number)},
            {QStringLiteral("vehicleNum1"), plateNumber(r.ownPrefix, r.ownNumber)},
            {QStringLiteral("city"), r.city},
            {QStringLiteral("fzjg"), r.prefix},
            {QStringLiteral("fzjg1"), r.ownPrefix},
            {QStringLiteral("userId"), r.userId}};
}

} // namespace CarMoveForm
