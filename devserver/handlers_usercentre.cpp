/*
 * Answers the user-centre calls of the local service: listing, adding, editing and deleting a
 * user's documents, asking for real-name certification, and taking avatar uploads. Each handler
 * first checks its text fields, then that the call is signed by the account it names, before it
 * touches any state. ID cards live in a CardStore that is kept as a named child of the DevServer,
 * made on first use and filled from a fixture. Driving licences are kept by the vehicle handlers;
 * they only get their list ids here. An authStatus of "1" or "5" blocks both deleting and editing
 * the account's ID cards.
 */
#include "handlers_usercentre.h"

#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"
#include "handlers_vehicles.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

using Handlers::done;
using Handlers::field;
using Handlers::hasTextFields;
using Handlers::incomplete;
using Handlers::notLoggedIn;
using Handlers::refused;

// The cardType values the client sends and gets back; addCard accepts only the ID card type.
const QString IdCard = QStringLiteral("身份证");
const QString Licence = QStringLiteral("驾驶证");
// 2 MiB, that is 2097152 bytes; an avatar one byte larger is refused.
constexpr qsizetype MaxAvatarBytes = 2 * 1024 * 1024;

struct IdCardRecord
{
    QString cardId;
    QString cardNum;
    QString ckname;
    QString sex;
};

// The service's document data, living as long as the server it belongs to.
class CardStore final : public QObject
{
public:
    // Reads the fixture's "idCards" object, whose keys are user ids and whose values are arrays of
    // card objects. A missing fixture or key gives an empty object, so the store starts empty.
    explicit CardStore(QObject *parent)
        : QObject(parent)
    {
        // cardStore() finds the store by this name, so the name must stay unique among the
        // server's children.
        setObjectName(QStringLiteral("cardStore"));
        const QJsonObject owned = Fixtures::load(QStringLiteral("usercentre_cards"))
                                      .toObject()
                                      .value(QStringLiteral("idCards"))
                                      .toObject();
        // Cards keep the fixture's array order, and cardsOf lists them in that order.
        for (auto it = owned.constBegin(); it != owned.constEnd(); ++it) {
            for (const QJsonValue &v : it.value().toArray()) {
                const QJsonObject o = v.toObject();
                idCards[it.key()].append({o.value(QStringLiteral("cardId")).toString(),
                                          o.value(QStringLiteral("cardNum")).toString(),
                                          o.value(QStringLiteral("ckname")).toString(),
                                          o.value(QStringLiteral("sex")).toString()});
            }
        }
    }

    // The id a licence goes by in the list; the same each time it is listed.
    QString licenceId(const QString &number)
    {
        // Upper-casing the key gives "x" and "X" endings the same id.
        const QString key = number.toUpper();
        auto it = licenceIds.find(key);
        if (it == licenceIds.end())
            it = licenceIds.insert(
                key, QStringLiteral("J%1").arg(nextLicence++, 4, 10, QLatin1Char('0')));
        return *it;
    }

    // Filled from the fixture, then grown by addCard. Lookups with operator[] add an empty entry
    // for an unknown user.
    QHash<QString, QList<IdCardRecord>> idCards; // user id → ID cards
    QHash<QString, QString> licenceIds;          // licence number → card id
    // Counters behind the ids "S2nnnn", "Jnnnn" and the avatar file numbers. They only grow, so an
    // id is never handed out twice while the server lives.
    int nextCard = 1;
    int nextLicence = 1;
    int nextAvatar = 1;
};

// Looks only among direct children. When none is found, a new store is parented to the server, so
// Qt deletes it along with the server.
CardStore &cardStore(DevServer &server)
{
    auto *found
        = server.findChild<CardStore *>(QStringLiteral("cardStore"), Qt::FindDirectChildrenOnly);
    return found ? *found : *new CardStore(&server);
}

// Status "2" with a message that the document is missing or deleted and the list should be
// refreshed.
QJsonObject noSuchCard()
{
    return DevServer::refusal(QStringLiteral("2"),
                              QStringLiteral("该证件不存在或已被删除，请下拉刷新。"));
}

// The account a call acts for: the one that signed it, and the one it names.
Account *signedAccount(const CallRequest &request, DevServer &server, const QString &userId)
{
    // An empty uid is turned away even when userId is also empty. The fixture lookup still decides
    // whether the account exists.
    const QString uid = request.auth.value(QStringLiteral("uid")).toString();
    if (uid.isEmpty() || uid != userId)
        return nullptr;
    return server.fixtures().accountById(uid);
}

// The two certification states, "1" certified and "5" under review, in which ID card details may
// not change.
bool isLocked(const Account &account)
{
    return account.authStatus == QLatin1String("1") || account.authStatus == QLatin1String("5");
}

// What an ID card's fields must be, added or changed: "" when they are fine.
QString idCardFieldsError(const QString &name, const QString &sex, const QString &number)
{
    // A name of blanks only counts as empty. The 50 limit counts UTF-16 code units.
    if (name.trimmed().isEmpty())
        return QStringLiteral("姓名不能为空");
    if (name.size() > 50)
        return QStringLiteral("姓名过长");
    // The client's values: "男" from a form left as it opened, else the title of the sex
    // button chosen. A bare "女" is no value of the client's, and is refused.
    static const QStringList sexes{
        QStringLiteral("男"), QStringLiteral("先生"), QStringLiteral("女士")};
    // Compared exactly, with no trimming or case change.
    if (!sexes.contains(sex))
        return QStringLiteral("性别不正确");
    if (!UserCentreService::isResidentIdNumber(number))
        return QStringLiteral("身份证号码不正确");
    return {};
}

// Answers with the same list cardsOf builds, under "cards".
QJsonObject selectCards(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request, {QStringLiteral("userId")}))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    if (!signedAccount(request, server, userId))
        return notLoggedIn();
    QJsonObject reply = done(QStringLiteral("查询成功"));
    reply.insert(QStringLiteral("cards"), UserCentreService::cardsOf(server, userId));
    return reply;
}

QJsonObject addCard(const CallRequest &request, DevServer &server)
{
    // A cardType other than the ID card type is treated as an incomplete call, not as a refusal.
    if (!hasTextFields(request,
                   {QStringLiteral("cardNum"),
                    QStringLiteral("cardType"),
                    QStringLiteral("ckname"),
                    QStringLiteral("sex"),
                    QStringLiteral("userId")})
        || field(request, QStringLiteral("cardType")) != IdCard)
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    Account *account = signedAccount(request, server, userId);
    if (!account)
        return notLoggedIn();
    const QString number = field(request, QStringLiteral("cardNum"));
    const QString name = field(request, QStringLiteral("ckname"));
    const QString sex = field(request, QStringLiteral("sex"));
    const QString error = idCardFieldsError(name, sex, number);
    if (!error.isEmpty())
        return refused(error);
    CardStore &s = cardStore(server);
    // operator[] makes an empty list for a user with no cards yet, so the append below lands in
    // the store.
    QList<IdCardRecord> &mine = s.idCards[userId];
    // A duplicate is found case-insensitively, so "…x" and "…X" count as the same card.
    for (const IdCardRecord &card : std::as_const(mine)) {
        if (card.cardNum.compare(number, Qt::CaseInsensitive) == 0)
            return refused(QStringLiteral("该身份证已在我的证件中"));
    }
    // Numbers are stored upper-cased; the first card added gets the id "S20001".
    mine.append({QStringLiteral("S2%1").arg(s.nextCard++, 4, 10, QLatin1Char('0')),
                 number.toUpper(),
                 name,
                 sex});
    // The account's ID number is the first ID card its user gives.
    if (account->idNum.isEmpty())
        account->idNum = number.toUpper();
    return done(QStringLiteral("添加成功"));
}

// ID cards are searched first, then the caller's licences. Only ID cards are held back by the
// certification state.
QJsonObject deleteCard(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request, {QStringLiteral("cardId"), QStringLiteral("userId")}))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    Account *account = signedAccount(request, server, userId);
    if (!account)
        return notLoggedIn();
    const QString cardId = field(request, QStringLiteral("cardId"));
    CardStore &s = cardStore(server);
    QList<IdCardRecord> &mine = s.idCards[userId];
    for (qsizetype i = 0; i < mine.size(); ++i) {
        if (mine.at(i).cardId != cardId)
            continue;
        // The status checks come after the match, so a missing card gives noSuchCard whatever the
        // status.
        if (account->authStatus == QLatin1String("5"))
            return refused(QStringLiteral("正在认证中,不能删除."));
        if (account->authStatus == QLatin1String("1"))
            return refused(QStringLiteral("已认证成功,不能删除."));
        mine.removeAt(i);
        return done(QStringLiteral("删除成功"));
    }
    for (const QString &number : VehicleService::driverLicencesOf(server, userId)) {
        // licenceId() hands out an id to any licence it has not seen yet, so this search can move
        // nextLicence forward.
        if (!cardId.isEmpty() && s.licenceId(number) == cardId) {
            VehicleService::removeDriverLicence(server, userId, number);
            return done(QStringLiteral("删除成功"));
        }
    }
    return noSuchCard();
}

QJsonObject askForCertification(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request, {QStringLiteral("userId")}))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    Account *account = signedAccount(request, server, userId);
    if (!account)
        return notLoggedIn();
    // Already certified or under review is refused before the card check, so those messages take
    // priority.
    if (account->authStatus == QLatin1String("1"))
        return refused(QStringLiteral("您已通过实名认证"));
    if (account->authStatus == QLatin1String("5"))
        return refused(QStringLiteral("实名认证正在处理中，请耐心等待"));
    if (cardStore(server).idCards.value(userId).isEmpty())
        return refused(QStringLiteral("请先添加身份证"));
    // "5" marks the request as under review, which from now on blocks deleting and editing ID
    // cards.
    account->authStatus = QStringLiteral("5");
    return done(QStringLiteral("实名认证申请已提交"));
}

QJsonObject modifyCard(const CallRequest &request, DevServer &server)
{
    if (!hasTextFields(request,
                   {QStringLiteral("mobile"),
                    QStringLiteral("password"),
                    QStringLiteral("cardId"),
                    QStringLiteral("ckname"),
                    QStringLiteral("sex"),
                    QStringLiteral("cardNum")}))
        return incomplete();
    // The stored login must name the account that signed the call.
    Account *account = server.fixtures().accountByMobile(field(request, QStringLiteral("mobile")));
    // The password field is compared as given with the stored passwordMd5. All three failures give
    // the same status "2" answer, so a caller cannot tell which check failed.
    if (!account || account->passwordMd5 != field(request, QStringLiteral("password"))
        || !signedAccount(request, server, account->userId))
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("登录失败"));
    if (isLocked(*account))
        return refused(QStringLiteral("实名认证期间证件信息不能修改"));
    const QString number = field(request, QStringLiteral("cardNum"));
    const QString name = field(request, QStringLiteral("ckname"));
    const QString sex = field(request, QStringLiteral("sex"));
    const QString error = idCardFieldsError(name, sex, number);
    if (!error.isEmpty())
        return refused(error);
    const QString cardId = field(request, QStringLiteral("cardId"));
    QList<IdCardRecord> &mine = cardStore(server).idCards[account->userId];
    IdCardRecord *edited = nullptr;
    // One pass finds the card being edited and refuses if any other card already has the new
    // number. A card may therefore keep its own number.
    for (IdCardRecord &card : mine) {
        if (card.cardId == cardId)
            edited = &card;
        else if (card.cardNum.compare(number, Qt::CaseInsensitive) == 0)
            return refused(QStringLiteral("该身份证已在我的证件中"));
    }
    if (!edited)
        return noSuchCard();
    edited->cardNum = number.toUpper();
    edited->ckname = name;
    edited->sex = sex;
    // Answered as a login is: the stored login names the account, whose fields come back.
    QJsonObject reply = done(QStringLiteral("修改成功"));
    // addTo puts the account's fields into the reply, so the client can refresh its login data.
    account->addTo(&reply);
    return reply;
}

// The picture's type by its first bytes; empty for anything but JPEG and PNG.
QByteArray pictureType(const QByteArray &data)
{
    // Only the leading signature is checked; the rest of the data is not parsed.
    if (data.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    return {};
}

QJsonObject uploadAvatar(const CallRequest &request, DevServer &server)
{
    // Anything but a POST is answered as an incomplete call.
    if (request.method != "POST" || !hasTextFields(request, {QStringLiteral("userId")}))
        return incomplete();
    const QString userId = field(request, QStringLiteral("userId"));
    Account *account = signedAccount(request, server, userId);
    if (!account)
        return notLoggedIn();
    const UploadedFile *upload = nullptr;
    // When several files use the "upload" field, the last one is kept.
    for (const UploadedFile &file : request.files) {
        if (file.field == QLatin1String("upload"))
            upload = &file;
    }
    if (!upload || upload->data.isEmpty())
        return refused(QStringLiteral("请选择头像图片"));
    if (upload->data.size() > MaxAvatarBytes)
        return refused(QStringLiteral("头像图片过大"));
    const QByteArray type = pictureType(upload->data);
    if (type.isEmpty())
        return refused(QStringLiteral("头像文件不是图片"));
    // Each upload under a name of its own, so no cache keeps showing the last one.
    const QString name
        = QStringLiteral("avatar_%1_%2.%3")
              .arg(userId)
              .arg(cardStore(server).nextAvatar++)
              .arg(type == "image/png" ? QStringLiteral("png") : QStringLiteral("jpg"));
    // The same bytes are served under /zor/files/ with the detected type, for example
    // "avatar_u1_3.png" for a user "u1" on the third upload.
    server.addFile(name, upload->data, type);
    // The account keeps the full URL, built from the server's base URL.
    account->img = server.baseUrl().toString() + QStringLiteral("/zor/files/") + name;
    QJsonObject reply = done(QStringLiteral("上传成功"));
    reply.insert(QStringLiteral("url"), account->img);
    return reply;
}

} // namespace

namespace UserCentreService {

// Used by selectCards and available to other handlers; it makes the store if none exists yet.
QJsonArray cardsOf(DevServer &server, const QString &userId)
{
    CardStore &s = cardStore(server);
    QJsonArray list;
    // value() returns a copy and adds no entry for an unknown user.
    for (const IdCardRecord &card : s.idCards.value(userId)) {
        // ID card entries carry empty "dabh" and "feedId" fields so they have the same keys as
        // licence entries, apart from name and sex.
        list.append(QJsonObject{{QStringLiteral("cardId"), card.cardId},
                                {QStringLiteral("cardType"), IdCard},
                                {QStringLiteral("cardNum"), card.cardNum},
                                {QStringLiteral("dabh"), QString()},
                                {QStringLiteral("ckname"), card.ckname},
                                {QStringLiteral("sex"), card.sex},
                                {QStringLiteral("feedId"), QString()},
                                {QStringLiteral("userId"), userId}});
    }
    for (const QString &number : VehicleService::driverLicencesOf(server, userId)) {
        const QJsonObject licence = VehicleService::driverLicence(server, number);
        // Licence entries take "dabh" from the vehicle store's licence record and get no name or
        // sex fields.
        list.append(QJsonObject{{QStringLiteral("cardId"), s.licenceId(number)},
                                {QStringLiteral("cardType"), Licence},
                                {QStringLiteral("cardNum"), number},
                                {QStringLiteral("dabh"), licence.value(QStringLiteral("dabh"))},
                                {QStringLiteral("feedId"), QString()},
                                {QStringLiteral("userId"), userId}});
    }
    return list;
}

bool isResidentIdNumber(const QString &text)
{
    // The pattern fixes the length and the characters before any position is read, so the mid()
    // and at() calls below stay in range.
    static const QRegularExpression form(QStringLiteral("^(\\d{15}|\\d{17}[\\dXx])$"));
    if (!form.match(text).hasMatch())
        return false;
    // Fifteen digits hold a two-digit year at offset 6, read as 19yy: "800101" becomes 19800101.
    // They have no check character.
    if (text.size() == 15)
        return QDate::fromString(QStringLiteral("19") + text.mid(6, 6), QStringLiteral("yyyyMMdd"))
            .isValid();
    // Eighteen characters hold the full eight-digit birth date at offset 6.
    if (!QDate::fromString(text.mid(6, 8), QStringLiteral("yyyyMMdd")).isValid())
        return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    // Each of the first 17 digits is multiplied by its weight and added up.
    for (int i = 0; i < 17; ++i)
        sum += text.at(i).digitValue() * weights[i];
    // The remainder of the sum divided by 11 picks the expected check character from the string: 0
    // picks '1', 2 picks 'X'. A lowercase 'x' passes because it is upper-cased first.
    return text.at(17).toUpper() == QLatin1Char("10X98765432"[sum % 11]);
}

} // namespace UserCentreService

void registerUserCentreHandlers(DevServer &server)
{
    // Makes the store now, so the fixture is read when the handlers are registered rather than on
    // the first call.
    cardStore(server);
    server.addHandler(QStringLiteral("card_selectCards"), selectCards);
    server.addHandler(QStringLiteral("card_addCard"), addCard);
    server.addHandler(QStringLiteral("card_delCard"), deleteCard);
    server.addHandler(QStringLiteral("card_handAuth"), askForCertification);
    server.addHandler(QStringLiteral("card_modifyCard"), modifyCard);
    server.addHandler(QStringLiteral("user_uploadImg"), uploadAvatar);
}
