/*
 * Describes the home screen's service calls in one table and sends them through ServiceCall.
 * call() picks a table entry by its index, int(which), so the table's order must follow the Call
 * enum's values. cityPictures, headlines and dbVersion send both the reply and the failure to a
 * single Outcome, and turn the reply into a ServiceResult with that call's own errCode test.
 * newsPage, policeNotices and plainInfo keep separate success and failure handlers.
 */
#include "homeapi.h"

namespace HomeApi {

namespace {

// Sends a background call whose every outcome goes to one handler.
bool sendQuietly(QObject *context, Call which, const QJsonObject &info, Outcome onOutcome)
{
    // Both callbacks end in onOutcome, so the caller handles success and failure the same way. The
    // reply is judged by the call's own codeTest, so a call marked NotTested gets no errCode check
    // here.
    return ServiceCall::send(
        context,
        call(which),
        {info},
        [onOutcome, which](const QJsonObject &reply) {
            onOutcome(ServiceResult::fromReply(reply, call(which).options.codeTest));
        },
        [onOutcome](const ServiceResult &result) { onOutcome(result); });
}

} // namespace

const QList<ApiCall> &calls()
{
    // A function-local static, built on its first use. Entry i answers Call value i, so a new call
    // needs its entry at the same position as its enum value.
    static const QList<ApiCall> table{
        {QStringLiteral("app/mediaNews_sendNews"), ApiCall::Transport::Get, {.quiet = true}},
        // The headlines and the version check test no errCode.
        {QStringLiteral("app/rollingNews_selectRollingNews"),
         ApiCall::Transport::Get,
         {.codeTest = CodeTest::NotTested, .quiet = true}},
        {QStringLiteral("app/system_DbVersions"),
         ApiCall::Transport::Get,
         {.codeTest = CodeTest::NotTested, .quiet = true}},
        // The news pages read errCode as an integer (no code at all is success); refusals
        // get the news lists' own texts.
        {QStringLiteral("app/mediaNews_sendNews_Page"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在刷新..."),
          .codeTest = CodeTest::Integer,
          .refusalToast = false}},
        // Only errCode "2" is told; any other refusal keeps the rows and says nothing.
        {QStringLiteral("app/jingqing_selectAnnounce"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在刷新..."),
          .ownTexts = {{QStringLiteral("2"), QStringLiteral("获取失败")}},
          .refusalToast = false}},
        {QStringLiteral("app/rollingNews_selectPlainInfo"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在加载..."),
          .failureText = QStringLiteral("服务器繁忙。")}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    // QList::at asserts in debug builds when the index is past the table's end.
    return calls().at(int(which));
}

bool cityPictures(QObject *context, const QString &city, Outcome onOutcome)
{
    // City pictures send the city under "city", while headlines send it under "dept".
    return sendQuietly(context, Call::CityPictures, {{QStringLiteral("city"), city}}, onOutcome);
}

bool headlines(QObject *context, const QString &city, Outcome onOutcome)
{
    return sendQuietly(context, Call::Headlines, {{QStringLiteral("dept"), city}}, onOutcome);
}

bool dbVersion(QObject *context, const QString &capitalCity, Outcome onOutcome)
{
    return sendQuietly(
        context, Call::DbVersion, {{QStringLiteral("city"), capitalCity}}, onOutcome);
}

QJsonObject newsPageInfo(const QString &city, int page)
{
    // The page number goes as a string; for example, page 2 is sent as "2".
    return {{QStringLiteral("city"), city}, {QStringLiteral("page"), QString::number(page)}};
}

bool newsPage(QObject *context,
              const QString &city,
              int page,
              ServiceCall::Success onPage,
              ServiceCall::Failure onFailure)
{
    return ServiceCall::send(context,
                             call(Call::NewsPage),
                             {newsPageInfo(city, page)},
                             std::move(onPage),
                             std::move(onFailure));
}

bool policeNotices(QObject *context,
                   const QString &city,
                   ServiceCall::Success onNotices,
                   ServiceCall::Failure onFailure)
{
    return ServiceCall::send(context,
                             call(Call::PoliceNotices),
                             {{{QStringLiteral("dept"), city}}},
                             std::move(onNotices),
                             std::move(onFailure));
}

bool plainInfo(QObject *context, ServiceCall::Success onInfo, ServiceCall::Failure onFailure)
{
    return ServiceCall::send(context,
                             call(Call::PlainInfo),
                             {{{QStringLiteral("trafficId"), QStringLiteral("38")}}},
                             std::move(onInfo),
                             std::move(onFailure));
}

} // namespace HomeApi
