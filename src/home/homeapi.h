#pragma once

#include "core/apicall.h"
#include "core/db/cachedatabase.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// The calls of the home screen and the news screens: the city's carousel pictures and
// headlines, the reference-database check, the pages of the news centre, the police notices
// and the message centre's plain information.
namespace HomeApi {

enum class Call {
    CityPictures,
    Headlines,
    DbVersion,
    NewsPage,
    PoliceNotices,
    PlainInfo,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

// The home screen's own calls are made in the background and say nothing to the user,
// whatever becomes of them: the reply sorted by its errCode, or the failure, reaches
// `onOutcome` while `context` lives.
using Outcome = std::function<void(const ServiceResult &result)>;
// The carousel pictures of `city`.
bool cityPictures(QObject *context, const QString &city, Outcome onOutcome);
// The rolling headlines of `city`.
bool headlines(QObject *context, const QString &city, Outcome onOutcome);
// The reference database's version on the server, asked for `capitalCity`.
bool dbVersion(QObject *context, const QString &capitalCity, Outcome onOutcome);

// Page `page` (1 the first) of the news of `city` (the province's name for its own news).
QJsonObject newsPageInfo(const QString &city, int page);
bool newsPage(QObject *context,
              const QString &city,
              int page,
              ServiceCall::Success onPage,
              ServiceCall::Failure onFailure = {});
// The police notices of `city`, of every kind.
bool policeNotices(QObject *context,
                   const QString &city,
                   ServiceCall::Success onNotices,
                   ServiceCall::Failure onFailure = {});
// The message centre's plain information.
bool plainInfo(QObject *context, ServiceCall::Success onInfo, ServiceCall::Failure onFailure = {});

} // namespace HomeApi

// The feeds the news screens cache, each with the key it is stored under and its label (the
// keys are those of the cache files already on users' machines).
namespace CacheEntries {
// The home screen's carousel feed, under its call's path.
inline const CacheEntry homeNews{HomeApi::call(HomeApi::Call::CityPictures).path,
                                 QStringLiteral("新闻")};
// The first page of the news centre's provincial and city lists.
inline const CacheEntry provinceNews{QStringLiteral("NewsCenter_ST"), QStringLiteral("省厅新闻")};
inline const CacheEntry cityNews{QStringLiteral("NewsCenter_DS"), QStringLiteral("地市新闻")};
// The last further page either list loaded, under its call's path; written, never read.
inline const CacheEntry morePages{HomeApi::call(HomeApi::Call::NewsPage).path,
                                  QStringLiteral("新闻中心")};
} // namespace CacheEntries
