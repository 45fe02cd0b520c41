/*
 * Helpers for the user's saved business records. Tab titles map by position to a record kind, and
 * records are built from a list reply and filtered by kind. A save runs local checks before
 * ProgressApi::saveBusiness sends it. The checks and the reply text are separate functions, so
 * save and the API layer share them.
 */
#include "businessrecords.h"

#include "progressapi.h"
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
    // The kinds line up with listTitles by index: "身份证业务" is at 1, so it maps to YwModel::IdCard.
    // A title not in the list gives -1 and an empty kind.
    const QStringList types{YwModel::OnlineItem, YwModel::IdCard, YwModel::ExitEntry};
    const int index = int(titles.indexOf(title));
    return index < 0 ? QString() : types.at(index);
}

QList<YwModel> records(const QJsonValue &resultData)
{
    QList<YwModel> list;
    const QJsonArray items = resultData.toArray();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            list.append(YwModel::fromAttributes(item.toObject()));
    }
    return list;
}

QList<YwModel> recordsOfType(const QList<YwModel> &records, const QString &type)
{
    QList<YwModel> list;
    if (type.isEmpty())
        return list;
    for (const YwModel &record : records) {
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
    // Any kind other than ID card or exit-entry, including an empty one, gets the online item
    // captions.
    return {QStringLiteral("业务证号:"), QStringLiteral("保存时间:")};
}

QString saveError(bool networking, bool needsLogin, bool online)
{
    // The network is checked before login, so a user who is offline and also logged out sees the
    // no-network text.
    if (!networking)
        return ServiceCall::noNetworkText();
    if (needsLogin && !online)
        return QStringLiteral("请先登录。");
    return {};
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
    // Returns what saveBusiness returns. The success toast comes later from the callback, and a
    // refusal is only logged here.
    return ProgressApi::saveBusiness(
        view,
        number,
        type,
        session->muserid(),
        [view](const QString &text) {
            qCInfo(lcProgress) << "business saved";
            NSHelper::showAlertTitle(text, view);
        },
        [](const ServiceResult &result) {
            qCInfo(lcProgress) << "business not saved; errCode" << result.errCode;
        });
}

} // namespace BusinessRecords
