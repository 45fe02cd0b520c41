/*
 * Wraps the progress service calls in four parts: a fixed table of paths and display options
 * indexed by the Call enum, per-screen option overrides for the queries, request builders, and
 * send functions. The send functions turn replies into records or a save text before calling back,
 * and skip a null callback. Each returns what ServiceCall::send returns.
 */
#include "progressapi.h"

#include "businessrecords.h"
#include "progressqueries.h"

namespace ProgressApi {

namespace {

// The table's rows: the queries first, in the order of Query.
enum Call { OnlineItemCall, IdCardCall, ExitEntryCall, SaveCall, ListCall };

// at() requires the index to be one of the five rows.
const ApiCall &call(Call which)
{
    return calls().at(which);
}

const ApiCall &call(Query query)
{
    return calls().at(int(query));
}

} // namespace

const QList<ApiCall> &calls()
{
    // The queries as the hub's search tabs show them; queryShown() gives the other screens'.
    static const QList<ApiCall> table{
        // Its screens word every refusal their own way.
        {QStringLiteral("app/projectAndIdCardQuery_selectBanJianInfo"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在查询..."), .refusalToast = false, .oneAtATime = true}},
        {QStringLiteral("app/projectAndIdCardQuery_selectSFZBLStatus"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在查询..."), .oneAtATime = true}},
        // Any code but "2" leaves the tab as it was, without a word.
        {QStringLiteral("app/projectAndIdCardQuery_selectExitEntryInfo"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在查询..."),
          .ownTexts = {{QStringLiteral("2"), QStringLiteral("未找到信息")}},
          .refusalToast = false,
          .oneAtATime = true}},
        // A refusal shows its own message (or the server-error text when it has none), never
        // the words of a success.
        {QStringLiteral("app/user_saveBussToUser"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("正在保存..."), .oneAtATime = true}},
        // Any code but "2" leaves the list as it was, without a word.
        {QStringLiteral("app/user_selectBussList"),
         ApiCall::Transport::Get,
         {.overlayText = QStringLiteral("刷新中..."),
          .ownTexts = {{QStringLiteral("2"), QStringLiteral("获取失败")}},
          .refusalToast = false,
          .oneAtATime = true}},
    };
    return table;
}

// Search tabs, and any query not overridden below, fall through to the table's options. An ID-card
// query from DocumentQuery uses the table's row 1, while from SavedDetails it gets "查询中..." with
// defaults for everything else.
ServiceCall::Options queryShown(Query query, Asker asker)
{
    const QString failedToRead = QStringLiteral("获取失败");
    switch (asker) {
    case Asker::SearchTab:
        break;
    case Asker::DocumentQuery:
        if (query == Query::ExitEntry) {
            // "2" reads as a query that found nothing; any other code shows nothing.
            return {.overlayText = QStringLiteral("正在刷新..."),
                    .ownTexts = {{QStringLiteral("2"), ProgressQueries::noProgressText()}},
                    .refusalToast = false,
                    .oneAtATime = true};
        }
        break;
    case Asker::SavedDetails:
        switch (query) {
        case Query::OnlineItem:
            // The screen words a refusal itself.
            return {.overlayText = QStringLiteral("正在查询..."), .refusalToast = false};
        case Query::IdCard:
            // The saved-details options leave oneAtATime and the other fields at their defaults,
            // unlike the table's rows.
            return {.overlayText = QStringLiteral("查询中...")};
        case Query::ExitEntry:
            return {.overlayText = QStringLiteral("查询中..."),
                    .ownTexts = {{QStringLiteral("2"), failedToRead}},
                    .refusalToast = false};
        }
        break;
    }
    return call(query).options;
}

QJsonObject queryInfo(Query query, const QString &number)
{
    // Online and exit-entry queries both send the number as projectBillID, and only exit-entry
    // adds pageNo 1. An ID-card query sends the number as sfzh.
    switch (query) {
    case Query::OnlineItem:
        return {{QStringLiteral("projectBillID"), number}};
    case Query::IdCard:
        return {{QStringLiteral("sfzh"), number}};
    case Query::ExitEntry:
        return {{QStringLiteral("projectBillID"), number},
                {QStringLiteral("pageNo"), QStringLiteral("1")}};
    }
    // Reached only for a Query value outside the enum, and gives an empty request.
    return {};
}

bool query(QObject *context,
           Query query,
           Asker asker,
           const QString &number,
           Records onRecords,
           ServiceCall::Failure onFailure)
{
    // The records handed back are what ProgressQueries::records makes of the whole reply. The
    // failure callback goes to ServiceCall unchanged.
    return ServiceCall::send(
        context,
        call(query).with(queryShown(query, asker)),
        {queryInfo(query, number)},
        [onRecords](const QJsonObject &reply) {
            if (onRecords)
                onRecords(ProgressQueries::records(reply));
        },
        std::move(onFailure));
}

bool inFlight(const QWidget *view, Query query)
{
    // Checked by view and path only, so a different query or the save and list paths are not
    // matched.
    return ServiceCall::inFlight(view, call(query).path);
}

QJsonObject saveInfo(const QString &number, const QString &type, const QString &userId)
{
    // Every value is a string, and the number goes under projectBillID whatever the record's kind.
    return {{QStringLiteral("projectBillID"), number},
            {QStringLiteral("type"), type},
            {QStringLiteral("userId"), userId}};
}

bool saveBusiness(QObject *context,
                  const QString &number,
                  const QString &type,
                  const QString &userId,
                  std::function<void(const QString &savedText)> onSaved,
                  ServiceCall::Failure onFailure)
{
    // The success callback turns the reply into the toast text through savedText, so a missing or
    // empty msg becomes the default text.
    return ServiceCall::send(
        context,
        call(SaveCall),
        {saveInfo(number, type, userId)},
        [onSaved](const QJsonObject &reply) {
            if (onSaved)
                onSaved(BusinessRecords::savedText(reply));
        },
        std::move(onFailure));
}

bool savedBusiness(QObject *context,
                   const QString &userId,
                   std::function<void(const QList<YwModel> &records)> onRecords,
                   ServiceCall::Failure onFailure)
{
    // The list request carries only the user id, and the records are read from the reply's
    // resultData array.
    return ServiceCall::send(
        context,
        call(ListCall),
        {{{QStringLiteral("userId"), userId}}},
        [onRecords](const QJsonObject &reply) {
            if (onRecords)
                onRecords(BusinessRecords::records(reply.value(QStringLiteral("resultData"))));
        },
        std::move(onFailure));
}

} // namespace ProgressApi
