/*
 * Serves the move-my-car calls: a request that names the other car's plate, optionally the user's
 * own plate, and carries one PNG photo; and the list of the signed user's past requests. Requests
 * live in a MoveVehicleStore, a direct child of the server that is found by object name, created
 * on first use and seeded from the carmove_history fixture with a drawn sample photo. Each photo
 * is handed to the server as a file under carmove/, and only that file name is stored. The history
 * call turns the file name into a URL under the server's current base address, so stored rows
 * never hold an address.
 */
#include "devserver.h"
#include "handlers.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

// ---- Move-my-car: the request with its photos, and the history of a user's requests ----

namespace {

// Where a stored request keeps its photo's file; its address is made when it is listed, once
// the server knows its port.
const QString kPhotoKey = QStringLiteral("photoFile");

// The move-my-car requests the service has taken, living as long as its server.
class MoveVehicleStore final : public QObject
{
public:
    // Each fixture row names its photo under picName. That key is removed and replaced by
    // photoFile, and every seeded row serves its own copy of the same drawn picture under its
    // fixture name.
    explicit MoveVehicleStore(DevServer &server)
        : QObject(&server)
    {
        setObjectName(QStringLiteral("moveVehicleStore"));
        const QJsonObject all = Fixtures::load(QStringLiteral("carmove_history")).toObject();
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            for (const QJsonValue &v : it.value().toArray()) {
                QJsonObject item = v.toObject();
                const QString name = item.take(QStringLiteral("picName")).toString();
                item.insert(kPhotoKey, keepPhoto(server, name, samplePhoto()));
                history[it.key()].append(item);
            }
        }
    }

    // Serves the photo under the service's files and answers its file name there.
    static QString keepPhoto(DevServer &server, const QString &name, const QByteArray &data)
    {
        // The returned path is relative. moveVehicleHistory appends it after "/zor/files/" to
        // build picUrl.
        const QString file = QStringLiteral("carmove/") + name;
        server.addFile(file, data, "image/jpeg");
        return file;
    }

    // A parked car, drawn for the requests of the fixtures.
    static QByteArray samplePhoto()
    {
        // A fixed 120×120 drawing encoded as JPEG in memory, drawn again for each fixture row.
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(QColor(200, 214, 226));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 96, 104));
        p.drawRect(0, 82, 120, 38);
        p.setBrush(QColor(196, 60, 52));
        p.drawRoundedRect(18, 52, 84, 30, 8, 8);
        p.drawRoundedRect(34, 36, 50, 24, 8, 8);
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(26, 72, 18, 18);
        p.drawEllipse(76, 72, 18, 18);
        p.end();
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // If saving as JPG fails, data stays empty and the served file has no bytes.
        image.save(&buffer, "JPG");
        return data;
    }

    // Requests are prepended, so each list is newest first. Seeded rows keep the fixture's order.
    QHash<QString, QList<QJsonObject>> history; // user id → requests, newest first
    // A counter shared by all users that goes into each uploaded photo's file name, so two uploads
    // with the same file name get different names.
    int next = 1;
};

MoveVehicleStore &moveStore(DevServer &server)
{
    // Only direct children named moveVehicleStore are found. If none exists, a new store is built
    // and seeded from the fixture.
    auto *found = server.findChild<MoveVehicleStore *>(QStringLiteral("moveVehicleStore"),
                                                       Qt::FindDirectChildrenOnly);
    return found ? *found : *new MoveVehicleStore(server);
}

const QStringList &moveRequestKeys()
{
    // moveVehicle requires every key as a JSON string, even the optional own-plate fields, which
    // may be empty strings. The same list decides which fields a stored request keeps.
    static const QStringList keys{QStringLiteral("address"),
                                  QStringLiteral("mobile"),
                                  QStringLiteral("vehicleType"),
                                  QStringLiteral("vehicleType1"),
                                  QStringLiteral("vehicleNum"),
                                  QStringLiteral("vehicleNum1"),
                                  QStringLiteral("city"),
                                  QStringLiteral("fzjg"),
                                  QStringLiteral("fzjg1"),
                                  QStringLiteral("userId")};
    return keys;
}

QJsonObject moveRefusal(const QString &msg)
{
    return DevServer::refusal(QStringLiteral("1"), msg);
}

// The plate as the form sends it: the prefix's letter followed by the plate number, which
// `numberPattern` describes.
bool plateMatches(const QString &prefix, const QString &plate, const QString &numberPattern)
{
    // The prefix must be one Han character followed by one uppercase letter. The plate must start
    // with that letter, and everything after its first character must match numberPattern as a
    // whole. For example, prefix "禾A" with plate "A12345" passes, because "12345" matches
    // [A-Z0-9]{5}.
    static const QRegularExpression prefixPattern(QStringLiteral("^\\p{Han}[A-Z]$"));
    if (!prefixPattern.match(prefix).hasMatch() || !plate.startsWith(prefix.mid(1)))
        return false;
    const QRegularExpression number(QStringLiteral("^") + numberPattern + QStringLiteral("$"));
    return number.match(plate.mid(1)).hasMatch();
}

// What is wrong with the photo of a request; "" when it will do. A request carries one
// photo, named the same in "picName" and in its part.
QString photoProblem(const CallRequest &request)
{
    // The checks run in order and the first problem wins: no part, more than one part, then field
    // name, content type, a name of 13 digits plus ".png", and whether the image decodes. The
    // picName field must then equal the part's file name.
    static const QRegularExpression namePattern(QStringLiteral("^\\d{13}\\.png$"));
    if (request.files.isEmpty())
        return QStringLiteral("请至少上传一张图片");
    if (request.files.size() > 1)
        return QStringLiteral("每次只能上传一张图片");
    const UploadedFile &file = request.files.constFirst();
    if (file.field != QLatin1String("picFile") || file.contentType != "image/png"
        || !namePattern.match(file.fileName).hasMatch() || QImage::fromData(file.data).isNull())
        return QStringLiteral("图片无法识别");
    if (QString::fromUtf8(request.fields.value(QStringLiteral("picName"))) != file.fileName)
        return QStringLiteral("图片名称与图片不符");
    return QString();
}

QJsonObject moveVehicle(const CallRequest &request, DevServer &server)
{
    // Missing or non-string keys give code 9 before any login check.
    for (const QString &key : moveRequestKeys()) {
        if (!request.info.value(key).isString())
            return DevServer::refusal(QStringLiteral("9"), QStringLiteral("请求参数不完整"));
    }
    const auto field = [&request](const char *key) {
        return request.info.value(QLatin1String(key)).toString();
    };
    const QString userId = field("userId");
    const Account *account = server.fixtures().accountById(userId);
    // Code 6 unless the account exists and the signed uid equals the body's userId.
    if (!account || request.auth.value(QStringLiteral("uid")).toString() != userId)
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("请先登录"));
    if (field("mobile") != account->mobile)
        return moveRefusal(QStringLiteral("手机号码与帐户不符"));
    const QString address = field("address").trimmed();
    // The address is trimmed before the checks, and the exact text 地址 is refused like an empty
    // one.
    if (address.isEmpty() || address == QStringLiteral("地址"))
        return moveRefusal(QStringLiteral("请提供挪车地点"));
    // vehicleType only has to be non-empty; its value is not checked.
    if (field("vehicleType").isEmpty()
        || !plateMatches(field("fzjg"), field("vehicleNum"), QStringLiteral("[A-Z0-9]{5}")))
        return moveRefusal(QStringLiteral("对方车牌号码格式不正确"));
    // The own plate is optional: its prefix's letter alone when no number was given, and
    // nothing at all when no prefix was chosen either.
    const bool noOwnPlate = field("fzjg1").isEmpty() && field("vehicleNum1").isEmpty();
    // With the optional pattern, fzjg1 "禾A" with vehicleNum1 "A" passes because the rest is empty.
    // fzjg1 "禾A" with vehicleNum1 "" fails, because the plate does not start with "A". vehicleNum1
    // "A12345" without a prefix fails the prefix test.
    if (!noOwnPlate
        && !plateMatches(field("fzjg1"), field("vehicleNum1"), QStringLiteral("([A-Z0-9]{5})?")))
        return moveRefusal(QStringLiteral("本人车牌号码格式不正确"));
    const QString problem = photoProblem(request);
    if (!problem.isEmpty())
        return moveRefusal(problem);

    // The store is fetched only after validation, so refused requests never advance next.
    MoveVehicleStore &store = moveStore(server);
    QJsonObject item;
    for (const QString &key : moveRequestKeys())
        item.insert(key, request.info.value(key));
    item.insert(QStringLiteral("time"),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const UploadedFile &first = request.files.constFirst();
    // The stored photo is named user id, counter and uploaded name joined by dashes, and next is
    // advanced here. Only this relative name is kept in the item.
    item.insert(kPhotoKey,
                MoveVehicleStore::keepPhoto(
                    server,
                    QStringLiteral("%1-%2-%3").arg(userId).arg(store.next++).arg(first.fileName),
                    first.data));
    item.insert(QStringLiteral("state"), QStringLiteral("0"));
    store.history[userId].prepend(item);
    QJsonObject reply = DevServer::success();
    reply.insert(QStringLiteral("msg"), QStringLiteral("挪车提醒已发送"));
    return reply;
}

QJsonObject moveVehicleHistory(const CallRequest &request, DevServer &server)
{
    const QString userId = request.info.value(QStringLiteral("userId")).toString();
    // The page check comes before the login check, so a request without a string page gets code 9
    // even when not signed in.
    if (!request.info.value(QStringLiteral("page")).isString())
        return DevServer::refusal(QStringLiteral("9"), QStringLiteral("请求参数不完整"));
    if (userId.isEmpty() || request.auth.value(QStringLiteral("uid")).toString() != userId
        || !server.fixtures().accountById(userId))
        return DevServer::refusal(QStringLiteral("6"), QStringLiteral("请先登录"));
    QJsonArray items;
    // Each item is a copy. Its photoFile is swapped for picUrl built from the current baseUrl, so
    // the stored rows keep only file names and the URLs follow the server's address.
    for (QJsonObject item : moveStore(server).history.value(userId)) {
        const QString file = item.take(kPhotoKey).toString();
        item.insert(QStringLiteral("picUrl"),
                    QString(server.baseUrl().toString() + QStringLiteral("/zor/files/") + file));
        items.append(item);
    }
    QJsonObject reply = DevServer::success(items);
    // This call's code is a number.
    reply.insert(QStringLiteral("errCode"), 0);
    // resultData is set to the list explicitly after success(), whatever success() put there.
    reply.insert(QStringLiteral("resultData"), items);
    return reply;
}

void registerMoveVehicleCalls(DevServer &server)
{
    server.addHandler(QStringLiteral("vehicle_moveVehicle"), moveVehicle);
    server.addHandler(QStringLiteral("vehicle_moveVehicleHistry"), moveVehicleHistory);
}

} // namespace

// ---- end of move-my-car ----

void registerCarMoveHandlers(DevServer &server)
{
    registerMoveVehicleCalls(server);
}
