/*
 * Holds the home screen's rules as plain functions: the feature grid's table and gate, the choice
 * on a located city, reading the database version reply, and turning feed arrays into records and
 * texts.
 */
#include "homerules.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HomeGrid {

const QList<Feature> &features()
{
    // Built once and shared by every caller. The last field is false only for 104.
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
    // Order matters: an ungated feature opens even offline, and an offline user is sent to login
    // before any gesture check.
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
    // Removes every 市 in the name, not just a trailing one: "X市" becomes "X". The saved city is
    // compared with this form.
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
    // Without an address the Decision is returned as default-built.
    if (!hasAddress)
        return d;
    // No saved city wins over any located one and resets to the capital.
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
    // Checked in order: the same city settles on it; a city missing from the table is not
    // suggested; a question already up is not asked again.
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

int offeredVersion(const QJsonObject &reply)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // Example: 3.9 gives 3; 1e20 gives INT_MAX. A value that is not a double is read by
    // ServiceResult::codeAsInteger, then clamped to int's range.
    const QJsonValue number = reply.value(QStringLiteral("number"));
    // Clamped before the conversion: a number beyond an integer's does not convert to one.
    if (number.isDouble())
        return int(std::clamp(std::trunc(number.toDouble()), double(lowest), double(highest)));
    return int(std::clamp(ServiceResult::codeAsInteger(number), qint64(lowest), qint64(highest)));
}

QUrl offeredUrl(const QJsonObject &reply)
{
    // The text is trimmed and parsed strictly, so a malformed address gives an invalid QUrl.
    return QUrl(NSDictionaryExtend::stringForKey(reply, QStringLiteral("url")).trimmed(),
                QUrl::StrictMode);
}

bool offers(int serverVersion, int downloadedVersion)
{
    // Example: server 5, downloaded 5 gives false; downloaded 0 gives true whatever the server
    // sends, even 0.
    return serverVersion > downloadedVersion || downloadedVersion == 0;
}

} // namespace DbUpdate

namespace HomeFeeds {

QList<AdModel> carouselRecords(const QJsonArray &items)
{
    QList<AdModel> records;
    for (const QJsonValue &item : items) {
        // Items that are not objects are skipped, so the count can be less than the array's.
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
        // Each headline shows its type in brackets before its title; a missing key gives whatever
        // stringForKey returns for it.
        texts << QStringLiteral("【%1】%2")
                     .arg(NSDictionaryExtend::stringForKey(o, QStringLiteral("type")),
                          NSDictionaryExtend::stringForKey(o, QStringLiteral("title")));
    }
    return texts;
}

} // namespace HomeFeeds
