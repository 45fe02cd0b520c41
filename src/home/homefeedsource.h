#pragma once

#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QUrl>

#include <functional>
#include <future>
#include <optional>

struct ServiceResult;

// The home screen's feeds: the city's carousel pictures (also kept in, and first read from,
// the cache) and its rolling headlines. A call that fails, or a reply for a city the session
// has left, keeps what is on show; so does a refused carousel reply or one without a list.
// Every headline reply is an answer: one without a list empties the strip.
class HomeFeedSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~HomeFeedSource() override;

    QJsonArray pictures() const { return m_pictures; }
    QJsonArray headlines() const { return m_headlines; }

    // Starts reading the pictures last kept on a worker thread, with the first of them decoded
    // from the picture cache at `cover` device pixels (the carousel's size); readCache takes
    // the result, so that the screen's build does not wait for the file and the picture.
    void readCacheAhead(const QSize &cover);
    // The pictures last kept, if any.
    void readCache();
    // The pictures and headlines of `city`.
    void request(const QString &city);
    void requestHeadlines(const QString &city);

Q_SIGNALS:
    void picturesChanged();
    void headlinesChanged();

private:
    // One of the home calls that ask for a list of a city (HomeApi::cityPictures, headlines).
    using CitySender = bool (*)(QObject *context,
                                const QString &city,
                                std::function<void(const ServiceResult &result)> onOutcome);
    // Sends `send` for the list of `city`; `onAnswer` has the reply only while this source
    // lives, the call succeeded as its errCode test reads it and the city is still the
    // session's.
    void requestCityList(CitySender send,
                         const QString &city,
                         const char *failureLog,
                         std::function<void(const ServiceResult &)> onAnswer);

    // What the cache holds: the pictures' list and the first picture, decoded.
    struct CachedPictures
    {
        std::optional<QJsonArray> pictures;
        QUrl first;
        QImage firstImage;
    };
    static CachedPictures readCachedPictures(const QString &path);

    QJsonArray m_pictures;
    QJsonArray m_headlines;
    std::future<CachedPictures> m_ahead;
    QSize m_aheadCover;
};
