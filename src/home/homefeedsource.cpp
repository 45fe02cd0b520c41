#include "homefeedsource.h"

#include "homeapi.h"
#include "newslog.h"

#include "core/db/cachedatabase.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"

#include <QPointer>

void HomeFeedSource::readCache()
{
    const std::optional<QJsonObject> cached
        = CacheDatabase().readLatest(CacheEntries::homeNews.key);
    if (!cached)
        return;
    m_pictures = cached->value(QStringLiteral("resultData")).toArray();
    Q_EMIT picturesChanged();
}

void HomeFeedSource::request(const QString &city)
{
    requestCityList(&HomeApi::cityPictures,
                    city,
                    "请求失败————API_HOME_PIC",
                    [this](const ServiceResult &result) {
                        m_pictures = result.resultArray();
                        CacheDatabase().writeCache(CacheEntries::homeNews, result.reply);
                        Q_EMIT picturesChanged();
                    });
    requestHeadlines(city);
}

void HomeFeedSource::requestHeadlines(const QString &city)
{
    // The headlines test no errCode: a reply without one is a list too.
    requestCityList(
        &HomeApi::headlines,
        city,
        "请求失败————API_NEWS_MSG",
        [this](const ServiceResult &result) {
            m_headlines = result.resultArray();
            Q_EMIT headlinesChanged();
        },
        CodeTest::Optional);
}

void HomeFeedSource::requestCityList(CitySender send,
                                     const QString &city,
                                     const char *failureLog,
                                     std::function<void(const ServiceResult &)> onList,
                                     CodeTest codeTest)
{
    QPointer<HomeFeedSource> self(this);
    send(this, city, [self, city, failureLog, onList, codeTest](const ServiceResult &result) {
        if (!self)
            return;
        const bool answered = codeTest == CodeTest::Optional ? result.okWithoutCode() : result.ok();
        // A refused or malformed reply keeps what is on show.
        if (!answered || !result.resultData().isArray()) {
            qCInfo(lcNews) << failureLog << result.errCode;
            return;
        }
        // A reply for a city the user has left is not shown, nor kept.
        if (city != ShareModel::shareInstance()->city())
            return;
        onList(result);
    });
}
