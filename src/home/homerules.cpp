#include "homerules.h"

#include "core/stringhelpers.h"

#include <cmath>
#include <limits>

namespace HomeGrid {

const QList<Feature> &features()
{
    static const QList<Feature> table{
        {101,
         QStringLiteral("机动车违法查询"),
         QStringLiteral("jdcwzcx"),
         QStringLiteral("CarViewController"),
         true},
        {102,
         QStringLiteral("驾驶证详情查询"),
         QStringLiteral("jszxqcx"),
         QStringLiteral("JiashizhengViewController"),
         true},
        {103,
         QStringLiteral("办理进度查询"),
         QStringLiteral("bljdcx"),
         QStringLiteral("BanlijinduViewController"),
         true},
        // The exit-entry hub has a login of its own.
        {104,
         QStringLiteral("出入境业务"),
         QStringLiteral("crjyw"),
         QStringLiteral("ChurujingViewController"),
         false},
        {105,
         QStringLiteral("挪车服务"),
         QStringLiteral("hzywyy"),
         QStringLiteral("CarMovingViewController"),
         true},
        {106,
         QStringLiteral("乘车备案"),
         QStringLiteral("ccba"),
         QStringLiteral("ChengcheViewController"),
         true},
    };
    return table;
}

QStringList classNames()
{
    QStringList names;
    for (const Feature &feature : features())
        names << feature.className;
    return names;
}

Gate gateFor(bool gated, bool online, bool gestureCheckDue)
{
    if (!gated)
        return Gate::Open;
    if (!online)
        return Gate::Login;
    return gestureCheckDue ? Gate::VerifyGesture : Gate::Open;
}

} // namespace HomeGrid

namespace CitySwitch {

QString locatedName(const QString &answerCity)
{
    QString name = answerCity;
    return name.remove(QStringLiteral("市"));
}

QString suggestionMessage(const QString &answerCity)
{
    return QStringLiteral("您当前的位置在%1是否需要切换到该城市？").arg(answerCity);
}

Decision decide(bool hasAddress,
                const QString &savedCity,
                const QString &answerCity,
                bool locatedKnown,
                bool alertShowing)
{
    Decision d;
    if (!hasAddress)
        return d;
    if (NSStringEx::isNullOrEmpty(savedCity)) {
        d.action = Decision::ResetToCapital;
        return d;
    }
    if (NSStringEx::isNullOrEmpty(answerCity)) {
        d.action = Decision::Stop;
        return d;
    }
    d.locatedName = locatedName(answerCity);
    d.message = suggestionMessage(answerCity);
    if (savedCity == d.locatedName)
        d.action = Decision::SettleOnSaved;
    else if (!locatedKnown)
        d.action = Decision::NotInProvince;
    else if (alertShowing)
        d.action = Decision::AlreadyAsking;
    else
        d.action = Decision::Ask;
    return d;
}

} // namespace CitySwitch

namespace DbUpdate {

std::optional<int> offeredVersion(const QJsonObject &reply)
{
    const QJsonValue number = reply.value(QStringLiteral("number"));
    if (number.isDouble()) {
        // The range first: a number beyond an integer's does not convert to one.
        const double value = number.toDouble();
        if (std::abs(value) <= std::numeric_limits<int>::max() && value == std::trunc(value))
            return int(value);
        return std::nullopt;
    }
    if (number.isString()) {
        bool ok = false;
        const int value = number.toString().trimmed().toInt(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

QUrl offeredUrl(const QJsonObject &reply)
{
    const QUrl url(NSDictionaryExtend::stringForKey(reply, QStringLiteral("url")).trimmed(),
                   QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

Check check(std::optional<int> serverVersion, int versionInUse, const QUrl &url)
{
    if (!serverVersion)
        return Check::NoVersion;
    if (*serverVersion <= versionInUse)
        return Check::UpToDate;
    return url.isValid() ? Check::Offer : Check::NoAddress;
}

} // namespace DbUpdate

namespace HomeFeeds {

QList<AdModel> carouselRecords(const QJsonArray &items)
{
    QList<AdModel> records;
    for (const QJsonValue &item : items) {
        if (item.isObject())
            records << AdModel::initWithAttributes(item.toObject());
    }
    return records;
}

QStringList headlineTexts(const QJsonArray &items)
{
    QStringList texts;
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        texts << QStringLiteral("【%1】%2")
                     .arg(NSDictionaryExtend::stringForKey(o, QStringLiteral("type")),
                          NSDictionaryExtend::stringForKey(o, QStringLiteral("title")));
    }
    return texts;
}

} // namespace HomeFeeds
