/*
 * Records rides for logged-in users. A single call, record_updateRecord, either starts or stops a
 * ride depending on recordStatus, and record_addRecordMap appends route points to a ride that has
 * started but not stopped. Rides are kept in a RideStore that is created lazily as a child of the
 * server and found again by its object name. Each ride is tied to the user who started it, and
 * stop and point calls must come from that same user. The RideRecords functions give read-only
 * copies of the rides, and both calls are answered as HTML.
 */
#include "handlers_ride.h"

#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

// ---- Ride registration: start and stop of a ride, and its route points ----

namespace {

using Handlers::incomplete;
using Handlers::notLoggedIn;
using Handlers::refused;

// The rides, living as long as their server.
class RideStore final : public QObject
{
public:
    explicit RideStore(DevServer &server)
        : QObject(&server)
    {
        setObjectName(QStringLiteral("rideStore"));
    }

    // Returns a pointer into the list. It stays valid only until the list changes, so callers use
    // it before anything is appended.
    RideRecords::Ride *find(const QString &guid)
    {
        for (RideRecords::Ride &r : rides) {
            if (r.guid == guid)
                return &r;
        }
        return nullptr;
    }

    QList<RideRecords::Ride> rides;
};

RideStore *existingStore(const DevServer &server)
{
    // Only looks for the store and never creates one, so the const readers below do not bring a
    // store into being.
    return server.findChild<RideStore *>(QStringLiteral("rideStore"), Qt::FindDirectChildrenOnly);
}

RideStore &rideStore(DevServer &server)
{
    RideStore *found = existingStore(server);
    return found ? *found : *new RideStore(server);
}

// Every one of these 15 keys must be present as a string in an update call, though any of them may
// be empty.
const QStringList &recordKeys()
{
    static const QStringList keys{QStringLiteral("recordDeparture"),
                                  QStringLiteral("recordDestination"),
                                  QStringLiteral("recordEndTime"),
                                  QStringLiteral("recordGuid"),
                                  QStringLiteral("recordIdCard"),
                                  QStringLiteral("recordMemo"),
                                  QStringLiteral("recordName"),
                                  QStringLiteral("recordStartTime"),
                                  QStringLiteral("recordStatus"),
                                  QStringLiteral("recordTrafficMap"),
                                  QStringLiteral("recordUserId"),
                                  QStringLiteral("recordVehicleBrand"),
                                  QStringLiteral("recordVehicleColor"),
                                  QStringLiteral("recordVehicleModel"),
                                  QStringLiteral("recordVehicleNum")};
    return keys;
}

bool isMillis(const QString &text)
{
    // One to sixteen digits and nothing else. An empty string, a sign, a decimal point or a 17th
    // digit all fail.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,16}$"));
    return digits.match(text).hasMatch();
}

// A start comes as an upload with the car photo, when there is one, named by its start time.
QJsonObject startRide(const CallRequest &request, DevServer &server, const QString &userId)
{
    const auto field = [&request](const QString &key) {
        return request.info.value(key).toString();
    };
    // A start has to come as a POST because it can carry the photo upload.
    if (request.method != "POST")
        return refused(QStringLiteral("请求方式不正确"));
    const QString startTime = field(QStringLiteral("recordStartTime"));
    // A start carries a start time but no end time and no guid yet, because the guid is assigned
    // here.
    if (!isMillis(startTime) || !field(QStringLiteral("recordEndTime")).isEmpty()
        || !field(QStringLiteral("recordGuid")).isEmpty())
        return refused(QStringLiteral("备案时间不正确"));
    if (request.files.size() > 1)
        return refused(QStringLiteral("只能上传一张车辆照片"));
    RideRecords::Ride ride;
    if (!request.files.isEmpty()) {
        const UploadedFile &file = request.files.constFirst();
        // The photo must come under the field vehicleFile as a PNG, its name must be the start
        // time plus .png, and it must decode as an image. For example, with recordStartTime "1234"
        // the file must be named "1234.png".
        if (file.field != QLatin1String("vehicleFile") || file.contentType != "image/png"
            || file.fileName != startTime + QStringLiteral(".png")
            || QImage::fromData(file.data).isNull())
            return refused(QStringLiteral("图片无法识别"));
        ride.photoName = file.fileName;
        ride.photo = file.data;
    }
    // The client uses the returned guid to stop the ride and to send its points.
    ride.guid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ride.userId = userId;
    // The whole request info is kept as the start record, with all 15 keys in it.
    ride.startInfo = request.info;
    rideStore(server).rides.append(ride);
    QJsonObject reply = DevServer::success();
    reply.insert(QStringLiteral("recordGuid"), ride.guid);
    return reply;
}

QJsonObject stopRide(const CallRequest &request, DevServer &server, const QString &userId)
{
    RideRecords::Ride *ride
        = rideStore(server).find(request.info.value(QStringLiteral("recordGuid")).toString());
    // A ride that exists but belongs to another user gets the same refusal as one that is missing.
    if (!ride || ride->userId != userId)
        return refused(QStringLiteral("备案记录不存在"));
    if (!isMillis(request.info.value(QStringLiteral("recordEndTime")).toString()))
        return refused(QStringLiteral("备案时间不正确"));
    // A stop sent again (its first reply was lost) ends nothing new.
    if (!ride->ended) {
        ride->ended = true;
        ride->stopInfo = request.info;
    }
    return DevServer::success();
}

QJsonObject updateRecord(const CallRequest &request, DevServer &server)
{
    for (const QString &key : recordKeys()) {
        if (!request.info.value(key).isString())
            return incomplete();
    }
    const QString userId = request.info.value(QStringLiteral("recordUserId")).toString();
    // The record's user must match the uid in the login info and must exist among the fixture
    // accounts. Any failure is answered as not logged in.
    if (userId.isEmpty() || request.auth.value(QStringLiteral("uid")).toString() != userId
        || !server.fixtures().accountById(userId))
        return notLoggedIn();
    const QString status = request.info.value(QStringLiteral("recordStatus")).toString();
    // Status "1" starts a ride and status "2" stops one. The check of the request method happens
    // only for a stop, because startRide checks for POST itself.
    if (status == QLatin1String("1"))
        return startRide(request, server, userId);
    if (status == QLatin1String("2")) {
        if (request.method != "GET")
            return refused(QStringLiteral("请求方式不正确"));
        return stopRide(request, server, userId);
    }
    return refused(QStringLiteral("备案状态不正确"));
}

// One point of a running ride, under the login of the ride's user.
QJsonObject addRecordMap(const CallRequest &request, DevServer &server)
{
    const QJsonValue guid = request.info.value(QStringLiteral("recordGuid"));
    const QJsonArray map = request.info.value(QStringLiteral("recordMap")).toArray();
    // Exactly one point is taken per call.
    if (!guid.isString() || map.size() != 1 || !map.first().isObject())
        return incomplete();
    const QJsonObject point = map.first().toObject();
    bool latOk = false;
    bool lonOk = false;
    // Latitude and longitude must be sent as text. A JSON number turns into an empty string here
    // and fails to parse. For example, latitude "91" fails the range check.
    const double lat = point.value(QStringLiteral("latitude")).toString().toDouble(&latOk);
    const double lon = point.value(QStringLiteral("longitude")).toString().toDouble(&lonOk);
    if (!latOk || !lonOk || qAbs(lat) > 90 || qAbs(lon) > 180
        || !isMillis(point.value(QStringLiteral("time")).toString()))
        return incomplete();
    const QString uid = request.auth.value(QStringLiteral("uid")).toString();
    RideRecords::Ride *ride = rideStore(server).find(guid.toString());
    // Points are tied to the login, not to recordUserId: the uid must belong to the user who
    // started the ride.
    if (uid.isEmpty() || !ride || ride->userId != uid)
        return refused(QStringLiteral("备案记录不存在"));
    // Once a ride has stopped it takes no more points, but the points it already has are kept.
    if (ride->ended)
        return refused(QStringLiteral("备案已结束"));
    ride->points.append(point);
    return DevServer::success();
}

} // namespace

namespace RideRecords {

// Returns a copy. Before any ride has started there is no store, and the result is an empty list.
QList<Ride> rides(const DevServer &server)
{
    const RideStore *found = existingStore(server);
    return found ? found->rides : QList<Ride>();
}

std::optional<Ride> ride(const DevServer &server, const QString &guid)
{
    // Scans a copy of the list, so the Ride it returns is a copy too, and changing it does not
    // change the store.
    for (const Ride &r : rides(server)) {
        if (r.guid == guid)
            return r;
    }
    return std::nullopt;
}

} // namespace RideRecords

// ---- end of ride registration ----

void registerRideHandlers(DevServer &server)
{
    server.addHandler(QStringLiteral("record_updateRecord"), updateRecord);
    server.addHandler(QStringLiteral("record_addRecordMap"), addRecordMap);
    // The department answers the ride's calls as HTML pages, the stop and the points too.
    server.answerAsHtml(QStringLiteral("record_updateRecord"));
    server.answerAsHtml(QStringLiteral("record_addRecordMap"));
}
