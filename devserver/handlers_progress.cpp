// The progress calls: online business items, ID cards and exit-entry documents looked up
// by number (fixtures/progress_online.json, progress_idcards.json, progress_exitentry.json),
// and each user's saved business records, kept for the life of the service from
// fixtures/progress_business.json.
#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using Handlers::field;
using Handlers::incomplete;
using Handlers::isCaller;
using Handlers::same;

// The saved business records, living as long as the server they belong to.
class BusinessStore final : public QObject
{
public:
    // Builds the store from the progress_business fixture: every user id key holds an array of
    // records, and each entry is passed through add so that fixture records get ids from the same
    // counter as records saved later.
    explicit BusinessStore(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("businessStore"));
        const QJsonObject saved = Fixtures::load(QStringLiteral("progress_business")).toObject();
        for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
            for (const QJsonValue &v : it.value().toArray()) {
                const QJsonObject item = v.toObject();
                add(it.key(),
                    item.value(QStringLiteral("type")).toString(),
                    item.value(QStringLiteral("bussId")).toString(),
                    item.value(QStringLiteral("time")).toString());
            }
        }
    }

    // Appends to the user's list, so records stay oldest first. The id is a running counter turned
    // into text: the first record ever added gets "1" and the next gets "2", whoever the user is.
    void add(const QString &userId, const QString &type, const QString &number, const QString &time)
    {
        records[userId].append(QJsonObject{{QStringLiteral("id"), QString::number(nextId++)},
                                           {QStringLiteral("bussId"), number},
                                           {QStringLiteral("type"), type},
                                           {QStringLiteral("userId"), userId},
                                           {QStringLiteral("time"), time}});
    }

    QHash<QString, QList<QJsonObject>> records; // user id → records, oldest first
    int nextId = 1;
};

// Created lazily on first use as a direct child of the server, so the server owns and deletes it.
// Later calls find it again by its object name, which the constructor sets.
BusinessStore &businessStore(DevServer &server)
{
    auto *found = server.findChild<BusinessStore *>(QStringLiteral("businessStore"),
                                                    Qt::FindDirectChildrenOnly);
    return found ? *found : *new BusinessStore(&server);
}

// Every key a call needs is there as a non-blank text.
bool hasFields(const CallRequest &request, const QStringList &keys)
{
    // For example, a value of "  " fails after trimming, and the number 5 fails because it is not
    // a string.
    for (const QString &key : keys) {
        const QJsonValue value = request.info.value(key);
        if (!value.isString() || value.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

// The fixture's records whose value under one of `keys` is `number`.
QJsonObject lookUp(const QString &fixture, const QStringList &keys, const QString &number)
{
    // The fixture is loaded again on each call. The break below adds a record at most once even
    // when several keys match. No match still gives a success reply, carrying an empty array.
    const QJsonArray all = Fixtures::load(fixture).toArray();
    QJsonArray found;
    for (const QJsonValue &value : all) {
        const QJsonObject record = value.toObject();
        for (const QString &key : keys) {
            if (same(record.value(key).toString(), number)) {
                found.append(record);
                break;
            }
        }
    }
    return DevServer::success(found);
}

QJsonObject selectOnlineItem(const CallRequest &request, DevServer &)
{
    if (!hasFields(request, {QStringLiteral("projectBillID")}))
        return incomplete();
    return lookUp(QStringLiteral("progress_online"),
                  {QStringLiteral("projectBillID")},
                  field(request, QStringLiteral("projectBillID")));
}

QJsonObject selectIdCard(const CallRequest &request, DevServer &)
{
    if (!hasFields(request, {QStringLiteral("sfzh")}))
        return incomplete();
    return lookUp(QStringLiteral("progress_idcards"),
                  {QStringLiteral("sfzh")},
                  field(request, QStringLiteral("sfzh")));
}

// By acceptance number or by the applicant's ID number.
QJsonObject selectExitEntry(const CallRequest &request, DevServer &)
{
    // pageNo must be present, but it plays no part in the lookup. The one projectBillID value is
    // matched against both the acceptance number and the ID number columns.
    if (!hasFields(request, {QStringLiteral("projectBillID"), QStringLiteral("pageNo")}))
        return incomplete();
    return lookUp(QStringLiteral("progress_exitentry"),
                  {QStringLiteral("SLBH"), QStringLiteral("IDCARD")},
                  field(request, QStringLiteral("projectBillID")));
}

QJsonObject saveBusiness(const CallRequest &request, DevServer &server)
{
    const QString userId = field(request, QStringLiteral("userId"));
    // The caller check comes before the field checks, so a caller who is not logged in gets
    // refusal "6" even when fields are missing.
    if (!isCaller(request, server, userId))
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("请先登录"));
    if (!hasFields(request, {QStringLiteral("projectBillID"), QStringLiteral("type")}))
        return incomplete();
    const QString type = field(request, QStringLiteral("type"));
    // Only the texts "1", "2" and "3" are accepted. Anything else, such as "01" or " 1", gets
    // refusal "9".
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("3"))
        return DevServer::refusal(QStringLiteral("9"), QStringLiteral("业务类型不正确"));
    const QString number = field(request, QStringLiteral("projectBillID"));
    BusinessStore &s = businessStore(server);
    // A duplicate is the same type and a number that matches under same. The same number saved
    // under another type is stored as a separate record. Note that operator[] leaves an empty list
    // behind for a user who has none.
    for (const QJsonObject &record : std::as_const(s.records[userId])) {
        if (record.value(QStringLiteral("type")).toString() == type
            && same(record.value(QStringLiteral("bussId")).toString(), number))
            return DevServer::refusal(QStringLiteral("3"),
                                      QStringLiteral("该业务已保存过，请到我的业务中查看"));
    }
    // The save time is local time, formatted as yyyy-MM-dd HH:mm:ss.
    s.add(userId,
          type,
          number,
          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QJsonObject reply = DevServer::success();
    reply.insert(QStringLiteral("msg"), QStringLiteral("保存成功"));
    return reply;
}

QJsonObject selectBusinessList(const CallRequest &request, DevServer &server)
{
    const QString userId = field(request, QStringLiteral("userId"));
    if (!isCaller(request, server, userId))
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("请先登录"));
    QJsonArray list;
    // A user with no records gets a success reply with an empty array.
    for (const QJsonObject &record : std::as_const(businessStore(server).records[userId]))
        list.append(record);
    return DevServer::success(list);
}

} // namespace

void registerProgressHandlers(DevServer &server)
{
    server.addHandler(QStringLiteral("projectAndIdCardQuery_selectBanJianInfo"), selectOnlineItem);
    server.addHandler(QStringLiteral("projectAndIdCardQuery_selectSFZBLStatus"), selectIdCard);
    server.addHandler(QStringLiteral("projectAndIdCardQuery_selectExitEntryInfo"), selectExitEntry);
    server.addHandler(QStringLiteral("user_saveBussToUser"), saveBusiness);
    server.addHandler(QStringLiteral("user_selectBussList"), selectBusinessList);
}
