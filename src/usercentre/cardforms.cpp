/*
 * Holds the documents screens' rules as free functions over the account's certification status and
 * the document's type. They decide which line, row button and delete refusal to show, what may be
 * added, how a licence form is checked, and how an ID card's sex and lock are read. The status
 * tests compare with fixed codes through isCertified and isBeingCertified, so every function that
 * uses them agrees on what each code means.
 */
#include "cardforms.h"

#include "cardsmodel.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"
#include "platform/system/application.h"
#include "widgets/vehicleforms.h"

namespace CardForms {

namespace {
bool isCertified(const QString &authStatus)
{
    return authStatus == QLatin1String("1");
}
bool isBeingCertified(const QString &authStatus)
{
    return authStatus == QLatin1String("5");
}
} // namespace

QString idCardType()
{
    return QStringLiteral("身份证");
}

QString licenceType()
{
    return QStringLiteral("驾驶证");
}

QString certificationLine(const QString &authStatus, const QString &idNum)
{
    // The being-certified code is tested before the failed and the certified codes; any other
    // status, empty included, gives 暂无信息.
    if (isBeingCertified(authStatus))
        return QStringLiteral(" 身份证号: (申请认证中)");
    if (authStatus == QLatin1String("2"))
        return QStringLiteral("实名认证失败");
    if (isCertified(authStatus))
        return QStringLiteral(" 身份证号:%1").arg(idNum);
    return QStringLiteral("暂无信息");
}

RowButton rowButton(const QString &cardType, const QString &authStatus)
{
    // Every non-ID type, licences and an empty type alike, gets an inactive 查询; only an ID card
    // with none of the known statuses gets the active request.
    if (cardType != idCardType())
        return {QStringLiteral("查询"), false};
    if (isBeingCertified(authStatus))
        return {QStringLiteral("申请认证中"), false};
    if (authStatus == QLatin1String("2"))
        return {QStringLiteral("实名认证失败"), false};
    if (isCertified(authStatus))
        return {QStringLiteral("已实名认证"), false};
    return {QStringLiteral("申请实名认证"), true};
}

QString rowText(const cardsModel &card)
{
    return QStringLiteral(" %1: %2").arg(card.cardType, card.cardNum);
}

QString deleteRefusal(const QString &cardType, const QString &authStatus)
{
    if (cardType != idCardType())
        return {};
    if (isBeingCertified(authStatus))
        return QStringLiteral("正在认证中,不能删除.");
    if (isCertified(authStatus))
        return QStringLiteral("已认证成功,不能删除.");
    return {};
}

QStringList addChoices(const QString &idNum)
{
    // An account with no ID number may add both types; one with a number may add only a licence.
    if (NSStringEx::isNullOrEmpty(idNum))
        return {idCardType(), licenceType()};
    return {licenceType()};
}

QString
licenceError(bool networking, bool online, const QString &licenceNumber, const QString &fileNumber)
{
    // The network is checked before the login, and only then are the numbers checked by
    // VehicleForms.
    if (!networking)
        return ServiceCall::noNetworkText();
    if (!online)
        return QStringLiteral("请先注册登录。");
    return VehicleForms::licenceQueryError(networking, licenceNumber, fileNumber);
}

QString typedIdNumber(const QString &text)
{
    return VehicleForms::typedText(text, VehicleForms::LicenceNumberLength);
}

bool opensAsMale(const QString &idNumber)
{
    int index = -1;
    // Any other length leaves index at -1 and falls to digit 0, so the card opens with 女士.
    if (idNumber.size() == 18)
        index = 16;
    else if (idNumber.size() == 15)
        index = 14;
    // A character that is no digit reads as 0, which is even.
    const int digit = index < 0 ? 0 : qMax(0, idNumber.at(index).digitValue());
    return digit % 2 == 1;
}

bool isCertificationLocked(const QString &authStatus)
{
    return isBeingCertified(authStatus) || isCertified(authStatus);
}

QSizeF avatarLimit()
{
    return QSizeF(Application::ScreenWidth - 40, Application::ScreenHeight);
}

} // namespace CardForms
