#pragma once

#include "cardsmodel.h"

#include "core/apicall.h"
#include "core/coreapi.h"
#include "vehicles/vehiclesapi.h"

#include <QList>
#include <QUrl>

#include <functional>

// The service calls of the user centre: the user's documents (list, add, change, delete), the
// request for certification, and the avatar upload.
namespace UserCentreApi {

using Failure = ServiceCall::Failure;
// An accepted call, with the reply's message (the screens show it).
using Said = CoreApi::Said;

enum class Call {
    Documents,
    DeleteDocument,
    AskCertification,
    AddIdCard,
    ChangeIdCard,
    Avatar,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

// The driving-licence query of a document's details: the vehicles' call, shown as the
// details show it (overlay "正在查询...", one at a time, a refusal's message told), its
// errCode read as an integer. Answers with no licence when the reply holds none.
using LicenceAnswer = std::function<void(const std::optional<JZModel> &licence)>;
bool queryLicence(QObject *context,
                  const VehiclesApi::Licence &licence,
                  LicenceAnswer onAnswer,
                  Failure onFailure);

// The documents of the user `userId`, under "正在刷新..."; the refusal "2" reads "获取失败",
// any other shows nothing.
QList<cardsModel> documentsIn(const QJsonObject &reply);
using Documents = std::function<void(const QList<cardsModel> &documents)>;
bool documents(QObject *context, const QString &userId, Documents onListed, Failure onFailure);

// Deletes the document `cardId` of the user `userId`, under "正在删除...".
bool deleteDocument(QObject *context,
                    const QString &userId,
                    const QString &cardId,
                    Said onDeleted,
                    Failure onFailure);

// Asks for the real-name certification of the account `userId`, under "正在提交中...". Once
// the server has taken it, the session of that account reads "5" (a request being handled),
// before `onAsked` and also when the context has gone.
bool askCertification(QObject *context, const QString &userId, Said onAsked, Failure onFailure);

// An ID card as its form holds it.
struct IdCard
{
    QString name;
    QString sex; // "男" from an untouched add form, else the chosen title: "先生" or "女士"
    QString number;
};

// Adds the ID card to the documents of the user `userId`. Shows no overlay: the form shows its
// own, and answers over `host` (the window), which outlives the form.
QJsonObject addIdCardInfo(const IdCard &card, const QString &userId);
bool addIdCard(
    QObject *host, const IdCard &card, const QString &userId, Said onAdded, Failure onFailure);

// Saves the ID card `cardId` as `card`, for the account `mobile` signed in with the password
// digest `passwordDigest`, under "修改中..."; the refusal "2" reads "登录失败", any other
// shows nothing. The service answers as a login does: the session of that account, while
// still signed in, takes the user's fields from the reply, before `onChanged` and also when
// the context has gone.
QJsonObject changeIdCardInfo(const QString &mobile,
                             const QString &passwordDigest,
                             const QString &cardId,
                             const IdCard &card);
bool changeIdCard(QObject *context,
                  const QString &mobile,
                  const QString &passwordDigest,
                  const QString &cardId,
                  const IdCard &card,
                  std::function<void()> onChanged,
                  Failure onFailure);

// The address of an uploaded avatar: the reply's "url" when it is a web address (http or
// https), else empty.
QUrl avatarUrl(const QJsonObject &reply);
// Uploads the picture `fileName` of the upload folder as the avatar of the user `userId`.
// Once the server keeps it, the session of that account, while still signed in, takes the
// reply's address (`avatarUrl`, when not empty), before `onUploaded` and also when the
// context has gone.
bool uploadAvatar(QObject *context,
                  const QString &userId,
                  const QString &fileName,
                  std::function<void()> onUploaded,
                  Failure onFailure);

} // namespace UserCentreApi
