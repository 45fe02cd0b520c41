/*
 * Answers the vehicle calls of the local service: violation lookups against a fixed vehicle
 * register, the user's own vehicles and their violation subscriptions, licence lookups, and adding
 * a licence to the user's documents. All data lives in a VehicleStore kept as a named child of the
 * DevServer, made on first use from three fixtures. Handlers reach it through vehicleStore() and
 * read and change its lists in place through pointers. The licence numbers kept per user are also
 * read and removed by the user-centre calls through the VehicleService functions.
 */
#include "handlers_vehicles.h"

#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QHash>
#include <QRegularExpression>

namespace {

using Handlers::done;
using Handlers::field;
using Handlers::hasTextFields;
using Handlers::incomplete;
using Handlers::isCaller;
using Handlers::same;
using Handlers::notLoggedIn;

// The service's vehicle data, living as long as the server it belongs to.
class VehicleStore final : public QObject
{
public:
    // Reads the "vehicles" fixture (user id to vehicle items), the "vehicles_register" array, and
    // from "vehicles_licences" both the "licences" array and the "documents" object of licence
    // numbers per user.
    explicit VehicleStore(QObject *parent)
        : QObject(parent)
    {
        // vehicleStore() finds the store by this name.
        setObjectName(QStringLiteral("vehicleStore"));
        const QJsonObject owned = Fixtures::load(QStringLiteral("vehicles")).toObject();
        for (auto it = owned.constBegin(); it != owned.constEnd(); ++it) {
            for (const QJsonValue &v : it.value().toArray())
                vehicles[it.key()].append(v.toObject());
        }
        for (const QJsonValue &v : Fixtures::load(QStringLiteral("vehicles_register")).toArray())
            registered.append(v.toObject());
        const QJsonObject licenceData
            = Fixtures::load(QStringLiteral("vehicles_licences")).toObject();
        for (const QJsonValue &v : licenceData.value(QStringLiteral("licences")).toArray())
            licences.append(v.toObject());
        const QJsonObject docs = licenceData.value(QStringLiteral("documents")).toObject();
        for (auto it = docs.constBegin(); it != docs.constEnd(); ++it) {
            for (const QJsonValue &v : it.value().toArray())
                documents[it.key()].append(v.toString());
        }
    }

    // Each item has vehicleId, vehicleNum, vehicleType, vehicleIdentifier, vehicleEngineNum and
    // feedId. An empty feedId means the vehicle has no subscription.
    QHash<QString, QList<QJsonObject>> vehicles; // user id → vehicle items
    QList<QJsonObject> registered;               // the department's vehicle register
    QList<QJsonObject> licences;
    QHash<QString, QStringList> documents; // user id → licence ID numbers
    int nextVehicle = 1;
    int nextFeed = 1;
};

// When no direct child is found, a new store is made with the server as its parent, so it lives
// and dies with the server.
VehicleStore &vehicleStore(DevServer &server)
{
    auto *found = server.findChild<VehicleStore *>(QStringLiteral("vehicleStore"),
                                                   Qt::FindDirectChildrenOnly);
    return found ? *found : *new VehicleStore(&server);
}

// A missing key or a value that is not a string gives an empty string.
QString str(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The caller as the auth data names it; used by calls whose fields carry no userId.
QString callerId(const CallRequest &request)
{
    return request.auth.value(QStringLiteral("uid")).toString();
}

const QJsonObject *
registeredVehicle(const VehicleStore &s, const QString &plate, const QString &type)
{
    // The plate is compared with same(), the type exactly. The first match wins and is returned as
    // a pointer into the register.
    for (const QJsonObject &v : s.registered) {
        if (same(str(v, "vehicleNum"), plate) && str(v, "vehicleType") == type)
            return &v;
    }
    return nullptr;
}

QJsonObject *ownedVehicle(VehicleStore &s,
                          const QString &userId,
                          const std::function<bool(const QJsonObject &)> &match)
{
    // operator[] adds an empty list for a user with no vehicles. The pointer returned stays valid
    // only until that list changes.
    for (QJsonObject &v : s.vehicles[userId]) {
        if (match(v))
            return &v;
    }
    return nullptr;
}

const QJsonObject *licence(const VehicleStore &s, const QString &sfzmhm)
{
    for (const QJsonObject &l : s.licences) {
        if (same(str(l, "sfzmhm"), sfzmhm))
            return &l;
    }
    return nullptr;
}

QJsonObject selectViolations(const CallRequest &request, DevServer &server)
{
    // CLSBDH and HPZL must be non-empty, because the suffix test below would pass for any vehicle
    // with an empty identifier. FDJH may be empty.
    if (!hasTextFields(request,
                   {QStringLiteral("CLSBDH"),
                    QStringLiteral("FDJH"),
                    QStringLiteral("FZJG"),
                    QStringLiteral("HPHM"),
                    QStringLiteral("HPZL"),
                    QStringLiteral("pageNo")})
        || field(request, QStringLiteral("CLSBDH")).isEmpty()
        || field(request, QStringLiteral("HPZL")).isEmpty())
        return incomplete();
    // The register stores the whole plate, so the issuing-office part and the number are joined,
    // for example the two fields "X" and "A12345" give "XA12345".
    const QString plate
        = field(request, QStringLiteral("FZJG")) + field(request, QStringLiteral("HPHM"));
    const QJsonObject *vehicle
        = registeredVehicle(vehicleStore(server), plate, field(request, QStringLiteral("HPZL")));
    if (!vehicle)
        return DevServer::refusal(QStringLiteral("2"),
                                  QStringLiteral("未查询到该车辆信息，请核对后再试"));
    // The identification number may be its end only; an engine number, if given, is whole.
    const QString identifier = field(request, QStringLiteral("CLSBDH"));
    const QString engine = field(request, QStringLiteral("FDJH"));
    // An identifier ending "1234" fits a registered one of "…ABC1234", case ignored. The engine
    // number is checked only when given.
    if (!str(*vehicle, "vehicleIdentifier").endsWith(identifier, Qt::CaseInsensitive)
        || (!engine.isEmpty() && !same(engine, str(*vehicle, "vehicleEngineNum"))))
        return DevServer::refusal(QStringLiteral("2"),
                                  QStringLiteral("车辆信息不符，请核对后再试"));
    QJsonObject reply = done(QStringLiteral("查询成功"));
    // The register entry's "violations" value goes back unchanged.
    reply.insert(QStringLiteral("resultData"), vehicle->value(QStringLiteral("violations")));
    return reply;
}

QJsonObject selectVehicles(const CallRequest &request, DevServer &server)
{
    const QString userId = field(request, QStringLiteral("userId"));
    if (!hasTextFields(request, {QStringLiteral("userId")}))
        return incomplete();
    // isCaller is given the userId from the fields, so a user can list only their own vehicles.
    if (!isCaller(request, server, userId))
        return notLoggedIn();
    QJsonObject reply = done(QStringLiteral("查询成功"));
    reply.insert(QStringLiteral("vehicles"), VehicleService::vehiclesOf(server, userId));
    return reply;
}

QJsonObject addVehicle(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request,
                   {QStringLiteral("CLSBDH"),
                    QStringLiteral("FDJH"),
                    QStringLiteral("HPZL"),
                    QStringLiteral("userId"),
                    QStringLiteral("vehicleNum")}))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    if (!isCaller(request, server, userId))
        return notLoggedIn();
    const QString plate = field(request, QStringLiteral("vehicleNum"));
    const QString type = field(request, QStringLiteral("HPZL"));
    // One Han character, one uppercase letter, then five uppercase letters or digits: seven
    // characters in all. Lowercase letters fail.
    static const QRegularExpression platePattern(QStringLiteral("^\\p{Han}[A-Z][A-Z0-9]{5}$"));
    if (!platePattern.match(plate).hasMatch())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("车牌号码格式不正确"));
    VehicleStore &s = vehicleStore(server);
    // The duplicate check covers only this user's list, so two users may add the same registered
    // vehicle.
    if (ownedVehicle(s, userId, [&](const QJsonObject &v) {
            return same(str(v, "vehicleNum"), plate) && str(v, "vehicleType") == type;
        }))
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("该车辆已添加"));
    const QJsonObject *known = registeredVehicle(s, plate, type);
    if (!known)
        return DevServer::refusal(
            QStringLiteral("1"),
            QStringLiteral("未找到该车辆的登记信息，请核对号牌种类和车牌号码"));
    const QString identifier = field(request, QStringLiteral("CLSBDH"));
    const QString engine = field(request, QStringLiteral("FDJH"));
    // Unlike the violation lookup, the identifier must match in full here.
    if (!same(identifier, str(*known, "vehicleIdentifier")))
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("车辆识别码与登记信息不符"));
    if (!engine.isEmpty() && !same(engine, str(*known, "vehicleEngineNum")))
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("发动机号与登记信息不符"));
    // New items start unsubscribed; the first one added gets the id "V20001".
    s.vehicles[userId].append(
        {{QStringLiteral("vehicleId"),
          QStringLiteral("V2%1").arg(s.nextVehicle++, 4, 10, QLatin1Char('0'))},
         {QStringLiteral("vehicleNum"), plate},
         {QStringLiteral("vehicleType"), type},
         {QStringLiteral("vehicleIdentifier"), identifier},
         {QStringLiteral("vehicleEngineNum"), engine},
         {QStringLiteral("feedId"), QString()}});
    return done(QStringLiteral("添加成功"));
}

QJsonObject deleteVehicle(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request, {QStringLiteral("vehicleId")}))
        return incomplete();
    // The owner comes from the auth data, so a vehicle id can only match within the caller's own
    // list.
    const QString userId = callerId(request);
    if (!isCaller(request, server, userId))
        return notLoggedIn();
    const QString vehicleId = field(request, QStringLiteral("vehicleId"));
    QList<QJsonObject> &mine = vehicleStore(server).vehicles[userId];
    // Only the caller's own vehicle goes, and its subscription with it.
    const auto removed = mine.removeIf([&](const QJsonObject &v) {
        // An empty id matches nothing, even an item without a vehicleId.
        return !vehicleId.isEmpty() && str(v, "vehicleId") == vehicleId;
    });
    if (removed == 0)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("未找到该车辆"));
    return done(QStringLiteral("删除成功"));
}

QJsonObject addSubscription(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request,
                   {QStringLiteral("CPHM"), QStringLiteral("CPZL"), QStringLiteral("userId")}))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    if (!isCaller(request, server, userId))
        return notLoggedIn();
    const QString plate = field(request, QStringLiteral("CPHM"));
    const QString type = field(request, QStringLiteral("CPZL"));
    VehicleStore &s = vehicleStore(server);
    // Only a vehicle the user has already added can be subscribed; a vehicle that is only in the
    // register is refused.
    QJsonObject *vehicle = ownedVehicle(s, userId, [&](const QJsonObject &v) {
        return same(str(v, "vehicleNum"), plate) && str(v, "vehicleType") == type;
    });
    if (!vehicle)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("请先添加该车辆"));
    if (!str(*vehicle, "feedId").isEmpty())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("该车辆已订阅违法信息"));
    // The first subscription gets "F30001". It is stored on the vehicle and returned under
    // "feederId".
    const QString feedId = QStringLiteral("F3%1").arg(s.nextFeed++, 4, 10, QLatin1Char('0'));
    // The pointer refers to the stored item, so this changes the user's list in place.
    vehicle->insert(QStringLiteral("feedId"), feedId);
    QJsonObject reply = done(QStringLiteral("订阅成功"));
    reply.insert(QStringLiteral("feederId"), feedId);
    return reply;
}

QJsonObject deleteSubscription(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request, {QStringLiteral("feedId")}))
        return incomplete();
    const QString userId = callerId(request);
    if (!isCaller(request, server, userId))
        return notLoggedIn();
    const QString feedId = field(request, QStringLiteral("feedId"));
    QJsonObject *vehicle = ownedVehicle(vehicleStore(server), userId, [&](const QJsonObject &v) {
        // The same empty-id guard as for deleting a vehicle.
        return !feedId.isEmpty() && str(v, "feedId") == feedId;
    });
    if (!vehicle)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("未找到该订阅"));
    // The key is set to empty rather than removed, so vehicle lists keep the field.
    vehicle->insert(QStringLiteral("feedId"), QString());
    return done(QStringLiteral("已取消订阅"));
}

// The licence both numbers name, or null.
const QJsonObject *namedLicence(const CallRequest &request, DevServer &server)
{
    // The ID number is compared with same(); the file number below must match exactly.
    const QJsonObject *found = licence(vehicleStore(server), field(request, QStringLiteral("SFZMHM")));
    if (!found || str(*found, "dabh") != field(request, QStringLiteral("DABH")))
        return nullptr;
    return found;
}

QJsonObject selectLicence(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request, {QStringLiteral("DABH"), QStringLiteral("SFZMHM")}))
        return incomplete();
    const QJsonObject *found = namedLicence(request, server);
    if (!found)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("查不到该驾驶证信息"));
    QJsonObject reply = done(QStringLiteral("查询成功"));
    reply.insert(QStringLiteral("resultData"), *found);
    return reply;
}

QJsonObject addLicenceToDocuments(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request,
                   {QStringLiteral("DABH"),
                    QStringLiteral("SFZMHM"),
                    QStringLiteral("cardType"),
                    QStringLiteral("userId")})
        || field(request, QStringLiteral("cardType")) != QStringLiteral("驾驶证"))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    if (!isCaller(request, server, userId))
        return notLoggedIn();
    const QJsonObject *found = namedLicence(request, server);
    if (!found)
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("查不到该驾驶证信息"));
    QStringList &kept = vehicleStore(server).documents[userId];
    // The number kept is the one in the licence record, not the text sent, so later lookups use
    // the record's spelling.
    const QString number = str(*found, "sfzmhm");
    // The duplicate check here is exact, while removeDriverLicence compares with same().
    if (kept.contains(number))
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("该驾驶证已在我的证件中"));
    kept.append(number);
    return done(QStringLiteral("添加成功"));
}

} // namespace

namespace VehicleService {

QJsonArray vehiclesOf(DevServer &server, const QString &userId)
{
    QJsonArray list;
    // value() copies the list and adds no entry for an unknown user; the items go out as copies.
    for (const QJsonObject &v : vehicleStore(server).vehicles.value(userId))
        list.append(v);
    return list;
}

QStringList driverLicencesOf(DevServer &server, const QString &userId)
{
    return vehicleStore(server).documents.value(userId);
}

// Removes every kept entry matching the number and reports whether any were removed.
bool removeDriverLicence(DevServer &server, const QString &userId, const QString &sfzmhm)
{
    return vehicleStore(server).documents[userId].removeIf([&](const QString &kept) {
        return same(kept, sfzmhm);
    }) > 0;
}

// An empty object when no licence matches, so a caller reading "dabh" gets no value.
QJsonObject driverLicence(DevServer &server, const QString &sfzmhm)
{
    const QJsonObject *found = licence(vehicleStore(server), sfzmhm);
    return found ? *found : QJsonObject();
}

} // namespace VehicleService

void registerVehicleHandlers(DevServer &server)
{
    // Makes the store now, so the fixtures are read at registration.
    vehicleStore(server);
    server.addHandler(QStringLiteral("trafficInfo_selectJDCWZXX"), selectViolations);
    server.addHandler(QStringLiteral("vehicle_selectVehicle"), selectVehicles);
    server.addHandler(QStringLiteral("vehicle_addVehicle"), addVehicle);
    server.addHandler(QStringLiteral("vehicle_delVehicle"), deleteVehicle);
    server.addHandler(QStringLiteral("feeder_addRss"), addSubscription);
    server.addHandler(QStringLiteral("feeder_delRss"), deleteSubscription);
    server.addHandler(QStringLiteral("trafficInfo_selectJSYWZXX"), selectLicence);
    server.addHandler(QStringLiteral("card_addDriverLicense"), addLicenceToDocuments);
}
