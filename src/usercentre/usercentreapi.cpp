#include "usercentreapi.h"

#include "cardforms.h"
#include "usercentrelog.h"

#include "core/sharemodel.h"
#include "core/stringhelpers.h"

#include <QJsonArray>

namespace UserCentreApi {

namespace {

// The session still belongs to the account `userId` the call was made for: a logout or
// another login since then is not overwritten.
ShareModel *sessionOfUser(const QString &userId)
{
    ShareModel *session = ShareModel::shareInstance();
    return session->Online() && session->muserid() == userId ? session : nullptr;
}

} // namespace

const QList<ApiCall> &calls()
{
    using Transport = ApiCall::Transport;
    static const QList<ApiCall> table{
        // Only "2" is told; any other refusal leaves the rows as they were, silently.
        {QStringLiteral("app/card_selectCards"),
         Transport::Get,
         {.overlayText = QStringLiteral("正在刷新..."),
          .ownTexts = {{QStringLiteral("2"), QStringLiteral("获取失败")}},
          .refusalToast = false,
          .oneAtATime = true}},
        {QStringLiteral("app/card_delCard"),
         Transport::Get,
         {.overlayText = QStringLiteral("正在删除..."), .oneAtATime = true}},
        {QStringLiteral("app/card_handAuth"),
         Transport::Get,
         {.overlayText = QStringLiteral("正在提交中..."), .oneAtATime = true}},
        {QStringLiteral("app/card_addCard"), Transport::Get, {}},
        // Only "2" is told; any other refusal shows nothing beyond the overlay going.
        {QStringLiteral("app/card_modifyCard"),
         Transport::Get,
         {.overlayText = QStringLiteral("修改中..."),
          .ownTexts = {{QStringLiteral("2"), QStringLiteral("登录失败")}},
          .refusalToast = false,
          .oneAtATime = true}},
        {QStringLiteral("app/user_uploadImg"), Transport::Upload, {}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    return calls().at(int(which));
}

bool queryLicence(QObject *context,
                  const VehiclesApi::Licence &licence,
                  LicenceAnswer onAnswer,
                  Failure onFailure)
{
    // The vehicles' call, read as the documents read it: the errCode as an integer, so a
    // reply without one (or with "00", " 0") opens the licence; a refusal tells its message.
    static const ServiceCall::Options shown{.overlayText = QStringLiteral("正在查询..."),
                                            .codeTest = CodeTest::Integer,
                                            .oneAtATime = true};
    return VehiclesApi::queryLicence(
        context, licence, std::move(onAnswer), std::move(onFailure), shown);
}

QList<cardsModel> documentsIn(const QJsonObject &reply)
{
    QList<cardsModel> documents;
    const QJsonArray list = NSDictionaryExtend::objectsIn(reply.value(QStringLiteral("cards")));
    for (const QJsonValue &item : list)
        documents.append(cardsModel::initWithAttributes(item.toObject()));
    return documents;
}

bool documents(QObject *context, const QString &userId, Documents onListed, Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::Documents),
        {{{QStringLiteral("userId"), userId}}},
        [onListed = std::move(onListed)](const QJsonObject &reply) {
            if (onListed)
                onListed(documentsIn(reply));
        },
        std::move(onFailure));
}

bool deleteDocument(QObject *context,
                    const QString &userId,
                    const QString &cardId,
                    Said onDeleted,
                    Failure onFailure)
{
    return ServiceCall::send(
        context,
        call(Call::DeleteDocument),
        {{{QStringLiteral("userId"), userId}, {QStringLiteral("cardId"), cardId}}},
        CoreApi::sayingMessage(std::move(onDeleted)),
        std::move(onFailure));
}

bool askCertification(QObject *context, const QString &userId, Said onAsked, Failure onFailure)
{
    // The certification is under way on the server: the session of that account says so,
    // whatever became of the list that asked.
    auto committed = [userId](const QJsonObject &) {
        qCInfo(lcUserCentre) << "certification asked";
        if (ShareModel *session = sessionOfUser(userId))
            session->setAuth_status(QStringLiteral("5"));
    };
    // The request names the account, not a card.
    return ServiceCall::send(
        context,
        call(Call::AskCertification),
        {.info = {{QStringLiteral("userId"), userId}}, .onCommitted = committed},
        CoreApi::sayingMessage(std::move(onAsked)),
        std::move(onFailure));
}

QJsonObject addIdCardInfo(const IdCard &card, const QString &userId)
{
    return {{QStringLiteral("cardNum"), card.number},
            {QStringLiteral("cardType"), CardForms::idCardType()},
            {QStringLiteral("ckname"), card.name},
            {QStringLiteral("sex"), card.sex},
            {QStringLiteral("userId"), userId}};
}

bool addIdCard(
    QObject *host, const IdCard &card, const QString &userId, Said onAdded, Failure onFailure)
{
    return ServiceCall::send(host,
                             call(Call::AddIdCard),
                             {addIdCardInfo(card, userId)},
                             CoreApi::sayingMessage(std::move(onAdded)),
                             std::move(onFailure));
}

QJsonObject changeIdCardInfo(const QString &mobile,
                             const QString &passwordDigest,
                             const QString &cardId,
                             const IdCard &card)
{
    return {{QStringLiteral("mobile"), mobile},
            {QStringLiteral("password"), passwordDigest},
            {QStringLiteral("cardId"), cardId},
            {QStringLiteral("ckname"), card.name},
            {QStringLiteral("sex"), card.sex},
            {QStringLiteral("cardNum"), card.number}};
}

bool changeIdCard(QObject *context,
                  const QString &mobile,
                  const QString &passwordDigest,
                  const QString &cardId,
                  const IdCard &card,
                  std::function<void()> onChanged,
                  Failure onFailure)
{
    // Answered as a login is: the session of the account `mobile` takes the user's fields
    // from the reply, also once the details have gone.
    auto committed = [mobile](const QJsonObject &reply) {
        qCInfo(lcUserCentre) << "document changed";
        ShareModel *session = ShareModel::shareInstance();
        // Only while that account is still signed in: the session is online already.
        if (session->Online() && session->mobile() == mobile)
            session->initWithAttributes(reply);
    };
    return ServiceCall::send(
        context,
        call(Call::ChangeIdCard),
        {.info = changeIdCardInfo(mobile, passwordDigest, cardId, card), .onCommitted = committed},
        CoreApi::done(std::move(onChanged)),
        std::move(onFailure));
}

QUrl avatarUrl(const QJsonObject &reply)
{
    const QUrl url(NSDictionaryExtend::stringForKey(reply, QStringLiteral("url")));
    const QString scheme = url.scheme();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    return {};
}

bool uploadAvatar(QObject *context,
                  const QString &userId,
                  const QString &fileName,
                  std::function<void()> onUploaded,
                  Failure onFailure)
{
    // The server keeps the new avatar: the session of that account takes its address, so the
    // next filling of a header loads it, even when the user centre has gone meanwhile. An
    // address that is no web address leaves the old one.
    auto committed = [userId](const QJsonObject &reply) {
        qCInfo(lcUserCentre) << "avatar uploaded";
        const QUrl url = avatarUrl(reply);
        ShareModel *session = sessionOfUser(userId);
        if (session && !url.isEmpty())
            session->setImg(url.toString());
    };
    return ServiceCall::send(context,
                             call(Call::Avatar),
                             {.info = {{QStringLiteral("userId"), userId}},
                              .photos = {{QStringLiteral("upload"), fileName}},
                              .onCommitted = committed},
                             CoreApi::done(std::move(onUploaded)),
                             std::move(onFailure));
}

} // namespace UserCentreApi
