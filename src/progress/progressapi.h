#pragma once

#include "core/apicall.h"
#include "core/servicecall.h"
#include "query/queryrecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The progress area's calls of the department's service: the three progress queries, saving
// a result among the user's business and the list of the saved business. Each sends on behalf
// of `context` (the screen's view) and hands the screen the reply decoded.
namespace ProgressApi {

// Every call of the area, once.
const QList<ApiCall> &calls();

// The progress queries: online business items by their number, ID cards by the ID number,
// exit-entry documents by the acceptance or ID number.
enum class Query { OnlineItem, IdCard, ExitEntry };

// The screens that send a query, each showing its outcome its own way: the hub's search tabs,
// the exit-entry hub's document query, and the details of a saved business record.
enum class Asker { SearchTab, DocumentQuery, SavedDetails };

// The `info` of a query for `number` as given.
QJsonObject queryInfo(Query query, const QString &number);
// How `asker` shows what became of `query`: its overlay, its own texts, the refusals it
// leaves silent.
ServiceCall::Options queryShown(Query query, Asker asker);
// The records a query found: the objects of its resultData, in order.
using Records = std::function<void(const QList<QJsonObject> &records)>;
// Sends `query` for `number` on behalf of `asker`.
bool query(QObject *context,
           Query query,
           Asker asker,
           const QString &number,
           Records onRecords,
           ServiceCall::Failure onFailure = {});
// Whether a one-at-a-time `query` from `view` is on its way.
bool inFlight(const QWidget *view, Query query);

QJsonObject saveInfo(const QString &number, const QString &type, const QString &userId);
// Keeps `number` as a business record of `type` for the user `userId`; an accepted save
// hands on the text its toast shows.
bool saveBusiness(QObject *context,
                  const QString &number,
                  const QString &type,
                  const QString &userId,
                  std::function<void(const QString &savedText)> onSaved,
                  ServiceCall::Failure onFailure = {});

// The business records the user `userId` saved, of every kind, in the reply's order.
bool savedBusiness(QObject *context,
                   const QString &userId,
                   std::function<void(const QList<YwModel> &records)> onRecords,
                   ServiceCall::Failure onFailure = {});

} // namespace ProgressApi
