/*
 * Builds records from reply objects by copying each known key's value as it stands, and turns
 * values and lists into what screens show. Both initWithAttributes read their keys without
 * checking types. newsList feeds each object of a list through newsModel's, and PageContent and
 * pictureUrl go through text().
 */
#include "newsrecords.h"

#include "core/stringhelpers.h"

#include <QJsonArray>

namespace {

// A key the object lacks reads as undefined, which is what "unset" means here.
QJsonValue field(const QJsonObject &attributes, const char *key)
{
    return attributes.value(QLatin1String(key));
}

} // namespace

AdModel AdModel::initWithAttributes(const QJsonObject &attributes)
{
    AdModel ad;
    // The record's ID comes from the lowercase key "id".
    ad.ID = field(attributes, "id");
    ad.uploadtime = field(attributes, "uploadtime");
    ad.context = field(attributes, "context");
    ad.title = field(attributes, "title");
    ad.url = field(attributes, "url");
    ad.status = field(attributes, "status");
    return ad;
}

QUrl AdModel::pictureUrl() const
{
    // A url that text() turns into "" gives an empty QUrl.
    return QUrl(NewsRecords::text(url));
}

newsModel newsModel::initWithAttributes(const QJsonObject &attributes)
{
    newsModel news;
    news.ID = field(attributes, "id");
    news.uploadtime = field(attributes, "uploadtime");
    news.context = field(attributes, "context");
    news.title = field(attributes, "title");
    news.url = field(attributes, "url");
    news.city = field(attributes, "city");
    news.contentString = field(attributes, "contentString");
    news.status = field(attributes, "status");
    news.policeType = field(attributes, "policeType");
    news.type = field(attributes, "type");
    news.dept = field(attributes, "dept");
    return news;
}

namespace NewsRecords {

QString text(const QJsonValue &value)
{
    return NSDictionaryExtend::stringValue(value);
}

PageContent PageContent::of(const AdModel &ad)
{
    // The page takes only the title and body, as text; no other field is carried over.
    return {text(ad.title), text(ad.context)};
}

PageContent PageContent::of(const newsModel &news)
{
    return {text(news.title), text(news.context)};
}

QList<newsModel> newsList(const QJsonValue &resultData)
{
    QList<newsModel> list;
    const QJsonArray items = resultData.toArray();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            list.append(newsModel::initWithAttributes(item.toObject()));
    }
    return list;
}

} // namespace NewsRecords
