#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QFile>
#include <QJsonArray>

// The news of 澜禾省: the carousel and the news centre's pages (news.json), the rolling
// notices (news_notices.json), the police alerts (news_alerts.json) and the plain notices of
// a traffic channel (news_plaininfo.json). Lists keyed by city fall back to "*", whose texts
// name the city asked for. Pictures are served under /zor/files/news/; "{files}" in a text
// stands for that address.
namespace {

const QString kProvince = QStringLiteral("澜禾");

QJsonObject fixture(const QString &name)
{
    return Fixtures::load(name).toObject();
}

QString text(const CallRequest &request, const char *key)
{
    const QJsonValue value = request.info.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Every text of `value` with "{files}" and "{city}" filled in.
QJsonValue filled(const QJsonValue &value, const QString &files, const QString &city)
{
    return Handlers::withTexts(value, [&files, &city](QString text) {
        return text.replace(QLatin1String("{files}"), files).replace(QLatin1String("{city}"), city);
    });
}

QString filesAddress(const DevServer &server)
{
    return server.baseUrl().toString() + QStringLiteral("/zor/files/news/");
}

// The city's own list, else the list every other city gets.
QJsonArray forCity(const QJsonObject &byCity, const QString &city, const DevServer &server)
{
    const QJsonValue list
        = byCity.contains(city) ? byCity.value(city) : byCity.value(QStringLiteral("*"));
    return filled(list, filesAddress(server), city).toArray();
}

QJsonObject missingCity()
{
    return DevServer::refusal(QStringLiteral("1"), QStringLiteral("请选择城市"));
}

// A call that takes a city as "dept" and answers with that city's list.
DevServer::Handler cityListHandler(const QJsonObject &byCity)
{
    return [byCity](const CallRequest &request, DevServer &server) {
        const QString city = text(request, "dept");
        if (city.isEmpty())
            return missingCity();
        return DevServer::success(forCity(byCity, city, server));
    };
}

} // namespace

void registerHomeHandlers(DevServer &server)
{
    const QJsonObject news = fixture(QStringLiteral("news"));
    for (const QJsonValue &name : news.value(QStringLiteral("pictures")).toArray()) {
        QFile picture(QStringLiteral(":/devserver/fixtures/") + name.toString());
        if (picture.open(QIODevice::ReadOnly))
            server.addFile(
                QStringLiteral("news/") + name.toString(), picture.readAll(), "image/svg+xml");
    }

    // The home screen's carousel of a city.
    server.addHandler(QStringLiteral("mediaNews_sendNews"),
                      [news](const CallRequest &request, DevServer &server) {
                          const QString city = text(request, "city");
                          if (city.isEmpty())
                              return missingCity();
                          const QJsonValue items = news.value(QStringLiteral("carousel"));
                          return DevServer::success(filled(items, filesAddress(server), city));
                      });

    // A page of the provincial news ("澜禾") or of a city's news; past the last page the list
    // is empty.
    server.addHandler(
        QStringLiteral("mediaNews_sendNews_Page"),
        [news](const CallRequest &request, DevServer &server) {
            const QString city = text(request, "city");
            if (city.isEmpty())
                return missingCity();
            bool isNumber = false;
            const int page = text(request, "page").toInt(&isNumber);
            if (!isNumber || page < 1)
                return DevServer::refusal(QStringLiteral("1"), QStringLiteral("页码不正确"));
            const QJsonArray all
                = city == kProvince
                      ? filled(news.value(QStringLiteral("province")), filesAddress(server), city)
                            .toArray()
                      : forCity(news.value(QStringLiteral("cities")).toObject(), city, server);
            const int size = qMax(1, news.value(QStringLiteral("pageSize")).toInt());
            QJsonArray items;
            for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && items.size() < size;
                 ++i)
                items.append(all.at(i));
            QJsonObject reply = DevServer::success(items);
            reply.insert(QStringLiteral("total"), int(all.size()));
            return reply;
        });

    // The rolling notices of a city (its headline strip and the full list behind it), and its
    // police announcements of all three kinds ("1" notices, "2" tips, "3" requests for help).
    server.addHandler(QStringLiteral("rollingNews_selectRollingNews"),
                      cityListHandler(fixture(QStringLiteral("news_notices"))));
    server.addHandler(QStringLiteral("jingqing_selectAnnounce"),
                      cityListHandler(fixture(QStringLiteral("news_alerts"))));

    // The plain notices of a traffic channel.
    const QJsonObject plain = fixture(QStringLiteral("news_plaininfo"));
    server.addHandler(
        QStringLiteral("rollingNews_selectPlainInfo"),
        [plain](const CallRequest &request, DevServer &) {
            const QString channel = text(request, "trafficId");
            if (!plain.contains(channel))
                return DevServer::refusal(QStringLiteral("1"), QStringLiteral("没有该栏目的消息"));
            const QJsonObject entry = plain.value(channel).toObject();
            QJsonObject reply = DevServer::success(entry.value(QStringLiteral("resultData")));
            reply.insert(QStringLiteral("msg"), entry.value(QStringLiteral("msg")));
            return reply;
        });
}
