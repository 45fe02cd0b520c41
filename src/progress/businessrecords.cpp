#include "businessrecords.h"

#include "progresslog.h"

#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"

#include <QJsonArray>

namespace BusinessRecords {

QStringList listTitles()
{
    return {QStringLiteral("网上事项"), QStringLiteral("身份证业务"), QStringLiteral("出入境业务")};
}

QString typeOfList(const QString &title)
{
    const QStringList titles = listTitles();
    const QStringList types{YwModel::OnlineItem, YwModel::IdCard, YwModel::ExitEntry};
    const int index = int(titles.indexOf(title));
    return index < 0 ? QString() : types.at(index);
}

QList<YwModel> recordsOfType(const QJsonValue &resultData, const QString &type)
{
    QList<YwModel> list;
    if (type.isEmpty())
        return list;
    const QJsonArray items = resultData.toArray();
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        YwModel record = YwModel::fromAttributes(item.toObject());
        if (record.type == type)
            list.append(record);
    }
    return list;
}

QStringList rowCaptions(const QString &type)
{
    if (type == YwModel::IdCard)
        return {QStringLiteral("身份证号:"), QStringLiteral("保存时间:")};
    if (type == YwModel::ExitEntry)
        return {QStringLiteral("业务编号:"), QStringLiteral("保存时间:")};
    return {QStringLiteral("业务证号:"), QStringLiteral("保存时间:")};
}

QString saveError(bool networking, bool needsLogin, bool online)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (needsLogin && !online)
        return QStringLiteral("请先登录。");
    return {};
}

QJsonObject saveInfo(const QString &number, const QString &type, const QString &userId)
{
    return {{QStringLiteral("projectBillID"), number},
            {QStringLiteral("type"), type},
            {QStringLiteral("userId"), userId}};
}

QString savedText(const QJsonObject &reply)
{
    const QString msg = NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg"));
    return NSStringEx::isNullOrEmpty(msg) ? QStringLiteral("保存成功") : msg;
}

bool save(QWidget *view, const QString &type, const QString &number, bool needsLogin)
{
    ShareModel *session = ShareModel::shareInstance();
    const QString error = saveError(session->NetWorking(), needsLogin, session->Online());
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view);
        return false;
    }
    ServiceCall::Options options;
    options.overlayText = QStringLiteral("正在保存...");
    options.oneAtATime = true;
    // A refusal shows its own message (or the server-error text when it has none), never the
    // words of a success.
    return ServiceCall::get(
        view,
        SavePath,
        saveInfo(number, type, session->muserid()),
        options,
        [view](const QJsonObject &reply) {
            qCInfo(lcProgress) << "business saved";
            NSHelper::showAlertTitle(savedText(reply), view);
        },
        [](const ServiceResult &result) {
            qCInfo(lcProgress) << "business not saved; errCode" << result.errCode;
        });
}

} // namespace BusinessRecords
