#pragma once

#include "core/db/referencerecords.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The decisions of the business guide, as plain functions: which police types there are, what
// their lists report and offer, how the service's rows become the same records as the
// reference database's, and what an item's details show.
namespace GuideItems {

// The police types, as the service writes them.
inline const QString TrafficPolice = QStringLiteral("3");
inline const QString ExitEntry = QStringLiteral("1");
inline const QString Household = QStringLiteral("6");
inline const QString Technology = QStringLiteral("15");
inline const QString PublicOrder = QStringLiteral("9");
inline const QString FireService = QStringLiteral("8");

// The pager's tabs in order: their codes and titles.
QStringList tabCodes();
QStringList tabTitles();

// The text a list shows while it has no rows.
QString emptyText();

// The analytics events a guide list reports as its view loads (none for other codes).
QStringList listEvents(const QString &policeType);
// Whether a list offers "业务办理地点": every type but household registration and public
// order.
bool hasAddressButton(const QString &policeType);
// The event the service addresses of a type report; "" for a code outside the six.
QString addressEvent(const QString &policeType);

// One row of the service's list as the record the reference database gives: "id", the item
// identifier under "guid" (or "GUID"), the name under "caseName" (or "name"), "department"
// and "number".
znModel serverItem(const QJsonObject &row);

// The rows of a list reply for a list of `policeType`: null or missing resultData is an empty
// list; entries that are no objects, or that name another police type, are left out. None
// when resultData is neither null nor a list (a reply the list cannot use).
std::optional<QList<znModel>> serverItems(const QJsonValue &resultData, const QString &policeType);

// Whether an item's flow-chart address can be opened: a non-empty http or https address with
// a host. Relative, "javascript:", "file:" and other addresses cannot.
bool hasFlowChart(const QJsonValue &address);
// Whether the details of a reply's resultData show the flow-chart row: all but those whose
// lCTUrl is exactly 77 characters long.
bool showsFlowChartRow(const QJsonObject &details);
// The address a tap on the flow-chart row opens; none for an lCTUrl of exactly 70 characters
// (the service's way of saying there is no chart) and for one that cannot be opened.
std::optional<QString> flowChartToOpen(const QJsonObject &details);

// "许可", "确认" or "服务" for the case types "1", "2" and "3" (text or number), "其他" for
// anything else.
QString caseTypeText(const QJsonValue &caseType);
// The values under `key` of a list's objects, numbered from 1: "1、a\n2、b\n"; "" for an
// empty list or anything that is not a list.
QString numberedList(const QJsonValue &list, const QString &key);
// A time limit as "<n>个工作日"; "未知" when the reply has none.
QString workingDays(const QJsonValue &days);

// The captions of the server details' rows; the flow-chart row only when it shows.
QStringList detailCaptions(bool flowChart);
// The detail text of row `row` for a reply's resultData; "未知" on every row before a reply.
QString detailText(const std::optional<QJsonObject> &result, int row);
// The height of row `row` showing `detail`.
qreal detailRowHeight(int row, const QString &detail);

} // namespace GuideItems
