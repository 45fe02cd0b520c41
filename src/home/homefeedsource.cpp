#include "homefeedsource.h"

#include "homeapi.h"
#include "homerules.h"
#include "newslog.h"
#include "newsrecords.h"

#include "core/db/cachedatabase.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/kits/imageloader.h"
#include "platform/system/application.h"

#include <QPointer>
#include <QThreadPool>

HomeFeedSource::~HomeFeedSource()
{
    // A read still under way uses nothing of this source's, but is waited for all the same.
    if (m_ahead.valid())
        m_ahead.wait();
}

HomeFeedSource::CachedPictures HomeFeedSource::readCachedPictures(const QString &path)
{
    const std::optional<QJsonObject> cached
        = CacheDatabase(path).readLatest(CacheEntries::homeNews.key);
    if (!cached)
        return {};
    return {cached->value(QStringLiteral("resultData")).toArray(), {}, {}};
}

void HomeFeedSource::readCacheAhead(const QSize &cover)
{
    if (m_ahead.valid())
        return;
    m_aheadCover = cover;
    auto task = std::make_shared<std::packaged_task<CachedPictures()>>(
        [path = CacheDatabase::defaultPath(), decode = ImageLoader::shared().diskDecoder(), cover] {
            CachedPictures cached = readCachedPictures(path);
            if (!cached.pictures)
                return cached;
            const QList<AdModel> records = HomeFeeds::carouselRecords(*cached.pictures);
            // The carousel shows the first picture first.
            if (!records.isEmpty() && records.first().pictureUrl().isValid()) {
                cached.first = records.first().pictureUrl();
                cached.firstImage = decode(cached.first, cover);
            }
            return cached;
        });
    m_ahead = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

void HomeFeedSource::readCache()
{
    const CachedPictures cached
        = m_ahead.valid() ? m_ahead.get() : readCachedPictures(CacheDatabase::defaultPath());
    if (!cached.firstImage.isNull())
        ImageLoader::shared().keepDecoded(cached.first, m_aheadCover, cached.firstImage);
    if (!cached.pictures)
        return;
    m_pictures = *cached.pictures;
    Q_EMIT picturesChanged();
}

void HomeFeedSource::request(const QString &city)
{
    requestCityList(&HomeApi::cityPictures,
                    city,
                    "请求失败————API_HOME_PIC",
                    [this](const ServiceResult &result) {
                        // A reply without a list keeps what is on show.
                        if (!result.resultData().isArray()) {
                            qCInfo(lcNews) << "carousel reply without a list";
                            return;
                        }
                        m_pictures = result.resultArray();
                        // Kept for the next start: the first frame need not wait for the file.
                        Application &application = Application::shared();
                        application.afterFirstFrame(&application, [reply = result.reply] {
                            CacheDatabase().writeCache(CacheEntries::homeNews, reply);
                        });
                        Q_EMIT picturesChanged();
                    });
    requestHeadlines(city);
}

void HomeFeedSource::requestHeadlines(const QString &city)
{
    // Every reply is an answer (the call tests no errCode): its resultData is the strip's
    // list, and a reply without a list empties the strip.
    requestCityList(
        &HomeApi::headlines, city, "请求失败————API_NEWS_MSG", [this](const ServiceResult &result) {
            m_headlines = result.resultArray();
            Q_EMIT headlinesChanged();
        });
}

void HomeFeedSource::requestCityList(CitySender send,
                                     const QString &city,
                                     const char *failureLog,
                                     std::function<void(const ServiceResult &)> onAnswer)
{
    QPointer<HomeFeedSource> self(this);
    send(this, city, [self, city, failureLog, onAnswer](const ServiceResult &result) {
        if (!self)
            return;
        // A refused or failed call keeps what is on show.
        if (!result.ok()) {
            qCInfo(lcNews) << failureLog << result.errCode;
            return;
        }
        // A reply for a city the user has left is not shown, nor kept.
        if (city != ShareModel::shareInstance()->city())
            return;
        onAnswer(result);
    });
}
