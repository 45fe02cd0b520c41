/*
 * Builds the request fields for the four appointment calls and sends each one through
 * ServiceCall::send, using that call's entry in this file's table. Before the caller's callback
 * runs, a successful reply is turned into records or a search outcome. call() indexes the table by
 * the Call enum's value, so the table's order must match the enum. Each sender returns whatever
 * ServiceCall::send returns and passes the failure callback on unchanged.
 */
#include "appointmentsapi.h"

#include "core/stringhelpers.h"

#include <QJsonArray>

namespace AppointmentsApi {

namespace {

// The records of a reply's list; entries that are not objects describe none.
template<class Record>
QList<Record> recordsIn(const QJsonObject &reply)
{
    // The records sit under "resultData", and NSDictionaryExtend::objectsIn decides what counts as
    // a list there. Each entry goes through Record::fromAttributes, and an entry that is not an
    // object reaches it as an empty object, because that is what toObject() returns.
    QList<Record> records;
    const QJsonArray list = NSDictionaryExtend::objectsIn(reply.value(QStringLiteral("resultData")));
    for (const QJsonValue &entry : list)
        records.append(Record::fromAttributes(entry.toObject()));
    return records;
}

} // namespace

const QList<ApiCall> &calls()
{
    // A function-local static is built once, on first use, and then shared by every call.
    // Reordering these entries without reordering Call would make call() pick the wrong path.
    static const QList<ApiCall> table{
        {QStringLiteral("app/user_selectBiLLList"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在刷新..."), .oneAtATime = true}},
        {QStringLiteral("app/yuyue_selectBillById"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在查询..."),
          .ownTexts = {{YuYueSearch::NotFoundCode, YuYueSearch::notFoundText()}},
          .refusalToast = false,
          .oneAtATime = true}},
        {QStringLiteral("app/yuyue_getYYItmesByGuid"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在加载中..."), .oneAtATime = true}},
        {QStringLiteral("app/yuyue_addBill"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在提交中..."), .oneAtATime = true}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    // at() asserts on an index past the end of the table, so every Call value needs an entry here.
    return calls().at(int(which));
}

QJsonObject appointmentsInfo(const QString &userId)
{
    QJsonObject info;
    // A null id leaves the field out. An empty but non-null id is still sent, as an empty string.
    if (!userId.isNull())
        info.insert(QStringLiteral("userId"), userId);
    return info;
}

bool appointments(QObject *context,
                  const QString &userId,
                  Appointments onListed,
                  Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::Appointments),
        {appointmentsInfo(userId)},
        [onListed = std::move(onListed)](const QJsonObject &reply) {
            // A null callback is allowed: the reply is then dropped without being parsed.
            if (onListed)
                onListed(recordsIn<YuYueModel>(reply));
        },
        std::move(onFailure));
}

bool findAppointment(QObject *context, const QString &billId, Found onFound, Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::FindAppointment),
        {{{QStringLiteral("billId"), billId}}},
        [onFound = std::move(onFound)](const QJsonObject &reply) {
            if (onFound)
                onFound(YuYueSearch::fromSuccess(reply));
        },
        std::move(onFailure));
}

QJsonObject itemsInfo(const std::optional<QString> &pcs)
{
    QJsonObject info;
    if (pcs)
        info.insert(QStringLiteral("pcs"), *pcs);
    return info;
}

bool items(QObject *context, const std::optional<QString> &pcs, Items onListed, Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::Items),
        {itemsInfo(pcs)},
        [onListed = std::move(onListed)](const QJsonObject &reply) {
            if (onListed)
                onListed(recordsIn<HZModel>(reply));
        },
        std::move(onFailure));
}

bool book(QObject *context,
          const YuYueForm::Booking &booking,
          std::function<void()> onBooked,
          Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::Book),
        {YuYueForm::bookingInfo(booking)},
        [onBooked = std::move(onBooked)](const QJsonObject &) {
            if (onBooked)
                onBooked();
        },
        std::move(onFailure));
}

} // namespace AppointmentsApi
