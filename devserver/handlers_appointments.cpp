// The household-registration appointments: the items a police station or city bureau offers,
// booking one, and the user's appointments, listed or found by number.
#include "handlers_appointments.h"

#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QDateTime>
#include <QHash>

namespace {

using Handlers::field;
using Handlers::incomplete;
using Handlers::notLoggedIn;

// The parent id that makes an organisation a city bureau in itemsOf; it is compared as text with
// the row's PARENTGUID.
const QString ProvinceOrgId = QStringLiteral("990000000000");

// The appointments booked on this service, living as long as the server it belongs to.
class AppointmentStore final : public QObject
{
public:
    // Seeds the store from the "appointments" fixture, an object of user id → array of
    // appointments. next ends one past the number of seeded appointments across all users, so with
    // 3 seeded ones the first booking gets number 4.
    explicit AppointmentStore(QObject *parent)
        : QObject(parent)
    {
        // appointmentStore finds the store again by this object name. If the two names differ,
        // each call builds a new store that holds only the fixtures.
        setObjectName(QStringLiteral("appointmentStore"));
        const QJsonObject bills = Fixtures::load(QStringLiteral("appointments")).toObject();
        for (auto it = bills.constBegin(); it != bills.constEnd(); ++it) {
            for (const QJsonValue &v : it.value().toArray()) {
                this->bills[it.key()].append(v.toObject());
                ++next;
            }
        }
    }

    QHash<QString, QJsonArray> bills; // user id → appointments, oldest first
    // The number the next booking takes. addBill uses it for both the billId suffix and the "id"
    // field, and it is shared by all users.
    int next = 1;
};

// Returns the server's store and creates it on first use. Because the server is its parent, the
// store is deleted with the server, and a new server starts again from the fixtures. Only direct
// children are searched.
AppointmentStore &appointmentStore(DevServer &server)
{
    auto *found = server.findChild<AppointmentStore *>(QStringLiteral("appointmentStore"),
                                                       Qt::FindDirectChildrenOnly);
    return found ? *found : *new AppointmentStore(&server);
}

// The user who signed the call, when that is a known account.
QString signedUserId(const CallRequest &request, DevServer &server)
{
    // The uid counts only when it is not empty and the fixtures know an account with that id.
    // Otherwise the result is an empty string, which every caller treats as not logged in.
    const QString uid = request.auth.value(QStringLiteral("uid")).toString();
    return !uid.isEmpty() && server.fixtures().accountById(uid) ? uid : QString();
}

QJsonObject organisation(const QString &orgId)
{
    // The rows are loaded once, on the first call. Only a stationed row (ISSTATIONED 1) with the
    // exact ORGID matches. An empty object means an unknown organisation to both callers.
    static const QJsonArray rows = Fixtures::load(QStringLiteral("guide_departments")).toArray();
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        if (row.value(QStringLiteral("ORGID")).toString() == orgId
            && row.value(QStringLiteral("ISSTATIONED")).toInt() == 1)
            return row;
    }
    return {};
}

QString typeText(const QJsonValue &type)
{
    // The fixture may give the type as a JSON number or as a string. A number becomes its decimal
    // text, so 5 and "5" both give "5" and compare equal with the request's apptype.
    return type.isDouble() ? QString::number(type.toInt()) : type.toString();
}

// An item's id: the organisation's id followed by the item type in two digits.
QString itemGuid(const QString &orgId, const QString &type)
{
    // A type is padded on the left, so "5" gives the org id followed by "05", while "15" stays
    // "15". bookedItem reads the organisation back from the first 12 characters, so the id
    // round-trips only for 12-character org ids.
    return orgId + type.rightJustified(2, QLatin1Char('0'));
}

// The items an organisation offers: police stations the household-registration items, city
// bureaus those that need no station, other units none.
QJsonArray itemsOf(const QJsonObject &org)
{
    static const QJsonObject templates
        = Fixtures::load(QStringLiteral("appointments_items")).toObject();
    const QString orgId = org.value(QStringLiteral("ORGID")).toString();
    QString kind;
    // A name ending in 派出所 is tested before the parent. An organisation matching neither leaves
    // kind empty, templates.value("") is undefined, and the loop then yields an empty array.
    if (org.value(QStringLiteral("ORGNAME")).toString().endsWith(QStringLiteral("派出所")))
        kind = QStringLiteral("station");
    else if (org.value(QStringLiteral("PARENTGUID")).toString() == ProvinceOrgId)
        kind = QStringLiteral("bureau");
    QJsonArray items;
    for (const QJsonValue &value : templates.value(kind).toArray()) {
        QJsonObject item = value.toObject();
        // Each template copy gets this organisation's id and full name, so one template gives a
        // different GUID for each organisation.
        item.insert(QStringLiteral("GUID"),
                    itemGuid(orgId, typeText(item.value(QStringLiteral("type")))));
        item.insert(QStringLiteral("department"), org.value(QStringLiteral("ORGFULLNAME")));
        items.append(item);
    }
    return items;
}

QJsonObject getItems(const CallRequest &request, DevServer &)
{
    // A missing pcs gives refusal 1, and an unknown or unstationed organisation gives refusal 2.
    // Otherwise the call succeeds, with an empty array for units that offer nothing.
    const QString pcs = field(request, QStringLiteral("pcs"));
    if (pcs.isEmpty())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("请选择办理机关"));
    const QJsonObject org = organisation(pcs);
    if (org.isEmpty())
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("办理机关不存在"));
    return DevServer::success(itemsOf(org));
}

// The fields each appointment type must carry besides the common ones.
QStringList formKeys(const QString &apptype)
{
    // Any apptype other than "1" and "5", an empty one included, needs only xm1 and sfzh1.
    if (apptype == QLatin1String("1")) {
        return {QStringLiteral("xm1"),
                QStringLiteral("xm2"),
                QStringLiteral("xm3"),
                QStringLiteral("csrq"),
                QStringLiteral("sfzh1"),
                QStringLiteral("sfzh2")};
    }
    if (apptype == QLatin1String("5")) {
        return {QStringLiteral("xm1"),
                QStringLiteral("xm2"),
                QStringLiteral("sfzh1"),
                QStringLiteral("sfzh2")};
    }
    return {QStringLiteral("xm1"), QStringLiteral("sfzh1")};
}

// The item a booking names: its id must be one the organisation offers, of the type sent.
QJsonObject bookedItem(const CallRequest &request)
{
    const QString guid = field(request, QStringLiteral("guid"));
    // Items are not stored; they are rebuilt from the templates of the organisation named by the
    // id's first 12 characters. Both the GUID and the apptype must match the same item, so a
    // correct id sent with another type gives an empty object.
    const QJsonObject org = organisation(guid.left(12));
    if (org.isEmpty())
        return {};
    for (const QJsonValue &value : itemsOf(org)) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("GUID")).toString() == guid
            && typeText(item.value(QStringLiteral("type")))
                   == field(request, QStringLiteral("apptype")))
            return item;
    }
    return {};
}

// The first working day after `day`.
QDate nextWorkingDay(QDate day)
{
    // dayOfWeek 6 and 7 are skipped. Friday and Saturday both lead to Monday, and Monday leads to
    // Tuesday.
    do {
        day = day.addDays(1);
    } while (day.dayOfWeek() > 5);
    return day;
}

QJsonObject addBill(const CallRequest &request, DevServer &server)
{
    const QString userId = signedUserId(request, server);
    // The body's userId must equal the signed uid, so a user cannot book under another account.
    if (userId.isEmpty() || field(request, QStringLiteral("userId")) != userId)
        return notLoggedIn();
    const QJsonObject item = bookedItem(request);
    if (item.isEmpty())
        return DevServer::refusal(QStringLiteral("3"), QStringLiteral("预约事项不存在"));
    // The common keys come first, then the type's keys, and a field of only spaces counts as
    // missing. These checks run after the item lookup, so an unknown item is reported before any
    // missing field.
    QStringList keys{QStringLiteral("mobile"), QStringLiteral("pcs1")};
    keys += formKeys(field(request, QStringLiteral("apptype")));
    for (const QString &key : std::as_const(keys)) {
        if (field(request, key).trimmed().isEmpty())
            return incomplete();
    }

    AppointmentStore &s = appointmentStore(server);
    const QDateTime now = QDateTime::currentDateTime();
    // The number is taken only after every check has passed, so refused bookings use no number.
    const int number = s.next++;
    // appInfo keeps every field the client sent except userId, which the bill carries at its top
    // level.
    QJsonObject appInfo = request.info;
    appInfo.remove(QStringLiteral("userId"));
    // billId is "YY", then the day as yyyyMMdd, then the number padded to four digits, so number 7
    // ends in "0007". Numbers above 9999 just grow longer, because the padding never truncates.
    const QJsonObject bill{
        {QStringLiteral("billId"),
         QStringLiteral("YY%1%2")
             .arg(now.toString(QStringLiteral("yyyyMMdd")))
             .arg(number, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("billTime"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {QStringLiteral("msg"),
         QStringLiteral("预约成功，请于%1办理")
             .arg(nextWorkingDay(now.date()).toString(QStringLiteral("yyyy-MM-dd")))},
        {QStringLiteral("id"), QString::number(number)},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("appInfo"), appInfo}};
    // Appending keeps each user's bills oldest first, the order selectBillList and billsOf return.
    s.bills[userId].append(bill);
    QJsonObject reply = DevServer::success(bill);
    // This replaces the reply's msg with the short success text. The bill inside the reply keeps
    // its own msg naming the day.
    reply.insert(QStringLiteral("msg"), QStringLiteral("预约成功"));
    return reply;
}

QJsonObject selectBillList(const CallRequest &request, DevServer &server)
{
    const QString userId = signedUserId(request, server);
    if (userId.isEmpty() || field(request, QStringLiteral("userId")) != userId)
        return notLoggedIn();
    // A signed-in user with no bills gets an empty array, not a refusal.
    return DevServer::success(appointmentStore(server).bills.value(userId));
}

// A user finds only their own appointments by number.
QJsonObject selectBillById(const CallRequest &request, DevServer &server)
{
    // A billId that is not a JSON string, such as a number, is refused as incomplete before the
    // login check. Unlike the list call, no body userId is needed, but only the signed user's
    // bills are searched, so another user's number gives refusal 2.
    if (!request.info.value(QStringLiteral("billId")).isString())
        return incomplete();
    const QString userId = signedUserId(request, server);
    if (userId.isEmpty())
        return notLoggedIn();
    const QString billId = field(request, QStringLiteral("billId"));
    for (const QJsonValue &value : appointmentStore(server).bills.value(userId)) {
        if (value.toObject().value(QStringLiteral("billId")).toString() == billId)
            return DevServer::success(value);
    }
    return DevServer::refusal(QStringLiteral("2"), QStringLiteral("未查询到该预约信息"));
}

} // namespace

// Creates the store if the server has none yet, so tests can call this before any appointment
// call.
QJsonArray AppointmentService::billsOf(DevServer &server, const QString &userId)
{
    return appointmentStore(server).bills.value(userId);
}

void registerAppointmentHandlers(DevServer &server)
{
    // Creating the store here loads the fixtures at registration, so the first call and billsOf
    // see the same seeded data.
    appointmentStore(server);
    server.addHandler(QStringLiteral("yuyue_getYYItmesByGuid"), getItems);
    server.addHandler(QStringLiteral("yuyue_addBill"), addBill);
    server.addHandler(QStringLiteral("user_selectBiLLList"), selectBillList);
    server.addHandler(QStringLiteral("yuyue_selectBillById"), selectBillById);
}
