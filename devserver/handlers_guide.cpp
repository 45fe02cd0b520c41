// The guide's calls: the units of an organisation (the department picker), the same-name
// query and the business guide, answered from fixtures/guide_departments.json (the rows of
// sys_org), fixtures/guide_samename.json, and the guide items of the reference database the
// service offers (the same rows as the bundled one) with fixtures/guide_cases.json, which
// adds what only the service knows: each item's details and flow chart, and the items of
// some cities of their own.
#include "devserver.h"
#include "handlerreplies.h"
#include "handlers.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>

namespace {

using Handlers::field;

// The fixture is parsed once, on the first call. isDepartment, selectChildDept and namesakes all
// read these rows.
QJsonArray departments()
{
    static const QJsonArray rows = Fixtures::load(QStringLiteral("guide_departments")).toArray();
    return rows;
}

// Any row with this ORGID counts, stationed or not, unlike selectChildDept, which keeps only
// stationed units.
bool isDepartment(const QString &orgId)
{
    const QJsonArray rows = departments();
    return std::any_of(rows.begin(), rows.end(), [&orgId](const QJsonValue &row) {
        return row.toObject().value(QStringLiteral("ORGID")).toString() == orgId;
    });
}

// The stationed units of `parentOrgId`, by their display order, as the picker reads them:
// the id under "key" and the name under "value".
QJsonObject selectChildDept(const CallRequest &request, DevServer &)
{
    // A missing PBMBH gives refusal 1. An unknown parent is not refused and gives an empty list.
    const QString parent = field(request, QStringLiteral("PBMBH"));
    if (parent.isEmpty())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("缺少上级部门编号"));
    QList<QJsonObject> units;
    for (const QJsonValue &value : departments()) {
        const QJsonObject row = value.toObject();
        if (row.value(QStringLiteral("PARENTGUID")).toString() == parent
            && row.value(QStringLiteral("ISSTATIONED")).toInt() == 1)
            units.append(row);
    }
    // ORDERINDEX is compared as a number, so "9" comes before "10". Text that is not a number
    // counts as 0 and sorts first, and stable_sort keeps the fixture's order among equal indexes.
    std::stable_sort(units.begin(), units.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("ORDERINDEX")).toString().toInt()
               < b.value(QStringLiteral("ORDERINDEX")).toString().toInt();
    });
    QJsonArray list;
    for (const QJsonObject &row : std::as_const(units)) {
        list.append(
            QJsonObject{{QStringLiteral("GUID"), row.value(QStringLiteral("GUID"))},
                        {QStringLiteral("key"), row.value(QStringLiteral("ORGID"))},
                        {QStringLiteral("value"), row.value(QStringLiteral("ORGNAME"))},
                        {QStringLiteral("ORGFULLNAME"), row.value(QStringLiteral("ORGFULLNAME"))},
                        {QStringLiteral("PARENTGUID"), row.value(QStringLiteral("PARENTGUID"))}});
    }
    return DevServer::success(list);
}

QJsonArray namesakeCounts()
{
    // Each entry of the counts array has a name, a region guid and the count as text.
    static const QJsonArray counts = Fixtures::load(QStringLiteral("guide_samename"))
                                         .toObject()
                                         .value(QStringLiteral("counts"))
                                         .toArray();
    return counts;
}

// The namesakes of `name` in region `orgId`: the fixture's count as it stands, else the sum
// over the regions below it; 0 when none is known.
qint64 namesakes(const QString &name, const QString &orgId, QString *given = nullptr)
{
    // Example: a region with no entry of its own whose children are A, with count "3", and B, with
    // no entry but children summing to 2, gives 5. A row whose parent is itself is skipped so the
    // recursion does not revisit the same region. The recursive calls pass no `given`, so `given`
    // is set only when the region itself has an entry.
    for (const QJsonValue &value : namesakeCounts()) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("name")).toString() == name
            && entry.value(QStringLiteral("guid")).toString() == orgId) {
            const QString count = entry.value(QStringLiteral("count")).toString();
            if (given)
                *given = count;
            return count.toLongLong();
        }
    }
    qint64 sum = 0;
    for (const QJsonValue &value : departments()) {
        const QJsonObject row = value.toObject();
        const QString child = row.value(QStringLiteral("ORGID")).toString();
        if (row.value(QStringLiteral("PARENTGUID")).toString() == orgId && child != orgId)
            sum += namesakes(name, child);
    }
    return sum;
}

QJsonObject querySameName(const CallRequest &request, DevServer &)
{
    const QString region = field(request, QStringLiteral("guid"));
    const QString name = field(request, QStringLiteral("name")).trimmed();
    if (name.isEmpty())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("请输入姓名"));
    // The region may be any department row, stationed or not.
    if (!isDepartment(region))
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("查询范围不存在"));
    QString given;
    const qint64 count = namesakes(name, region, &given);
    // A region with its own entry returns that text unchanged, even "0". Only a summed count goes
    // through the number-to-text path.
    if (!given.isNull())
        return DevServer::success(given);
    // A name nobody else bears comes back as an empty count.
    return DevServer::success(count > 0 ? QString::number(count) : QString());
}

// The guide's items by police type, in the order of the reference database's rows, each as
// the service writes a list row.
struct GuideData
{
    // police type → rows read from the database, in row order.
    QHash<QString, QJsonArray> commonItems;
    // Filled only from the fixture's cities and kept in the fixture's order;
    // selectCaseListByTypeQuery appends a city's items after the common ones.
    QList<QPair<QString, QJsonArray>> cityItems; // (city name, rows)
    QHash<QString, QJsonObject> itemsByGuid;     // every row above, by its guid
    QJsonObject types;                           // per police type: the details' defaults
    QJsonObject details;                         // per guid: materials and exceptions
};

const QStringList &guideTypes()
{
    // The only police types the list call accepts; any other gives refusal 2.
    static const QStringList types{QStringLiteral("3"),
                                   QStringLiteral("1"),
                                   QStringLiteral("6"),
                                   QStringLiteral("15"),
                                   QStringLiteral("9"),
                                   QStringLiteral("8")};
    return types;
}

// The casedata texts of ZOR_CASELIST with their types, read from the offered database. SQLite
// reads files only, so the embedded copy goes to a temporary file first.
QList<QPair<QString, QByteArray>> caseListRows()
{
    QList<QPair<QString, QByteArray>> rows;
    // The database is built in as a resource. If the resource or the temporary file cannot be
    // opened, no rows are returned and the guide holds only the fixture's city items.
    QFile embedded(QStringLiteral(":/devserver/db/zor.db"));
    // The temporary copy is deleted when copy goes out of scope at return, after the connection
    // has been removed.
    QTemporaryFile copy;
    if (!embedded.open(QIODevice::ReadOnly) || !copy.open())
        return rows;
    copy.write(embedded.readAll());
    copy.close();
    // A named connection leaves the default connection untouched. The inner block ends db's
    // lifetime before removeDatabase, as Qt requires for a connection no longer in use.
    const QString connection = QStringLiteral("zor-devserver-guide");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(copy.fileName());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(
                QStringLiteral("SELECT case_type, casedata FROM ZOR_CASELIST ORDER BY rowid"));
            while (query.next())
                rows.append({query.value(0).toString(), query.value(1).toString().toUtf8()});
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

// Renames the database item's GUID and name to the list's guid and caseName, and adds the police
// type the row came from.
QJsonObject listRow(const QString &policeType, const QJsonObject &item)
{
    return {{QStringLiteral("id"), item.value(QStringLiteral("id"))},
            {QStringLiteral("guid"), item.value(QStringLiteral("GUID"))},
            {QStringLiteral("caseName"), item.value(QStringLiteral("name"))},
            {QStringLiteral("department"), item.value(QStringLiteral("department"))},
            {QStringLiteral("number"), item.value(QStringLiteral("number"))},
            {QStringLiteral("policeType"), policeType}};
}

const GuideData &guideData()
{
    // Built once, on the first call, by a static initialised from a lambda. City items are stored
    // as the fixture gives them, not through listRow, so they must already carry guid, caseName
    // and policeType.
    static const GuideData data = [] {
        GuideData d;
        for (const auto &[type, text] : caseListRows()) {
            const QJsonArray items = QJsonDocument::fromJson(text)
                                         .object()
                                         .value(QStringLiteral("resultData"))
                                         .toArray();
            for (const QJsonValue &item : items) {
                const QJsonObject row = listRow(type, item.toObject());
                d.commonItems[type].append(row);
                // If two database rows share a guid, the later one wins in itemsByGuid, while both
                // stay in commonItems.
                d.itemsByGuid.insert(row.value(QStringLiteral("guid")).toString(), row);
            }
        }
        const QJsonObject fixture = Fixtures::load(QStringLiteral("guide_cases")).toObject();
        d.types = fixture.value(QStringLiteral("types")).toObject();
        d.details = fixture.value(QStringLiteral("items")).toObject();
        for (const QJsonValue &value : fixture.value(QStringLiteral("cities")).toArray()) {
            const QJsonObject city = value.toObject();
            QJsonArray rows;
            for (const QJsonValue &itemValue : city.value(QStringLiteral("items")).toArray()) {
                QJsonObject item = itemValue.toObject();
                const QString guid = item.value(QStringLiteral("guid")).toString();
                QJsonObject extra;
                extra.insert(QStringLiteral("materials"), item.take(QStringLiteral("materials")));
                // A city item's materials replace any details entry with the same guid, and its
                // remaining fields go into itemsByGuid.
                d.details.insert(guid, extra);
                d.itemsByGuid.insert(guid, item);
                rows.append(item);
            }
            d.cityItems.append({city.value(QStringLiteral("city")).toString(), rows});
        }
        return d;
    }();
    return data;
}

// The items of `policeType` for `cityName`, which may name the city ("禾阳") or one of its
// organisations ("禾阳市公安局"): the province's items, then the city's own.
QJsonObject selectCaseListByTypeQuery(const CallRequest &request, DevServer &)
{
    const QString type = field(request, QStringLiteral("policeType"));
    if (!guideTypes().contains(type))
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("未知的业务类别"));
    const QString city = field(request, QStringLiteral("sjName"));
    const GuideData &data = guideData();
    QJsonArray rows = data.commonItems.value(type);
    for (const auto &[name, items] : data.cityItems) {
        // Cities match by prefix, so "禾阳市公安局" matches the city "禾阳". An empty city name is
        // skipped, because every text starts with "". Items of every matching city are appended,
        // filtered by the requested type.
        if (name.isEmpty() || !city.startsWith(name))
            continue;
        for (const QJsonValue &item : items) {
            if (item.toObject().value(QStringLiteral("policeType")).toString() == type)
                rows.append(item);
        }
    }
    return DevServer::success(rows);
}

bool hasFlowChart(const GuideData &data, const QString &guid)
{
    // toBool(true) means every item has a flow chart unless its details set flowChart to false,
    // including items with no details at all.
    return data.details.value(guid).toObject().value(QStringLiteral("flowChart")).toBool(true);
}

QString flowChartFile(const QString &guid)
{
    return QStringLiteral("guide/flow/%1.html").arg(guid);
}

QJsonArray namedEntries(const QJsonArray &texts, const QString &key)
{
    QJsonArray entries;
    for (const QJsonValue &text : texts)
        entries.append(QJsonObject{{key, text}});
    return entries;
}

QJsonObject selectCaseDetail(const CallRequest &request, DevServer &server)
{
    const QString guid = field(request, QStringLiteral("guid"));
    if (guid.isEmpty())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("缺少事项编号"));
    const GuideData &data = guideData();
    const auto item = data.itemsByGuid.constFind(guid);
    if (item == data.itemsByGuid.constEnd())
        return DevServer::refusal(QStringLiteral("1"), QStringLiteral("未找到该事项"));
    // The defaults of the item's police type; an unknown type gives an empty object, so those
    // fields come back null or empty.
    const QJsonObject type
        = data.types.value(item->value(QStringLiteral("policeType")).toString()).toObject();
    const QJsonObject extra = data.details.value(guid).toObject();
    const bool flowChart = hasFlowChart(data, guid);
    QJsonObject details{
        {QStringLiteral("guid"), guid},
        {QStringLiteral("caseName"), item->value(QStringLiteral("caseName"))},
        {QStringLiteral("caseType"),
         extra.value(QStringLiteral("caseType"))
             .toString(type.value(QStringLiteral("caseType")).toString())},
        {QStringLiteral("CasePursuant"),
         namedEntries(type.value(QStringLiteral("pursuant")).toArray(),
                      QStringLiteral("friendlyFileName"))},
        {QStringLiteral("CaseMaterial"),
         namedEntries(extra.value(QStringLiteral("materials")).toArray(),
                      QStringLiteral("materialName"))},
        {QStringLiteral("lawerDealDeadLine"), type.value(QStringLiteral("lawerDealDeadLine"))},
        {QStringLiteral("dealDeadLine"), type.value(QStringLiteral("dealDeadLine"))},
        {QStringLiteral("lCTUrl"),
         flowChart
             ? server.baseUrl().toString() + QStringLiteral("/zor/files/") + flowChartFile(guid)
             : QString()}};
    return DevServer::success(details);
}

// The flow chart of an item: its steps, one box under the other.
QByteArray flowChartPage(const QString &name, const QJsonArray &steps)
{
    // The title and steps are HTML-escaped. An arrow goes between boxes, not before the first, and
    // steps are numbered from 1: three steps give three boxes, two arrows, then the closing line.
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                  "<body style=\"font-size:15px\">"
                                  "<h3 align=\"center\" style=\"color:#0080ff\">%1</h3>")
                       .arg(name.toHtmlEscaped());
    for (int i = 0; i < steps.size(); ++i) {
        if (i > 0)
            html += QStringLiteral("<p align=\"center\" style=\"color:#ffbe00\">▼</p>");
        html += QStringLiteral("<table align=\"center\" width=\"80%\" cellpadding=\"8\" "
                               "style=\"border:1px solid #ffbe00;background-color:#fff8e1\">"
                               "<tr><td align=\"center\">%1. %2</td></tr></table>")
                    .arg(i + 1)
                    .arg(steps.at(i).toString().toHtmlEscaped());
    }
    html += QStringLiteral("<p align=\"center\" style=\"color:#888888\">办结</p></body></html>");
    return html.toUtf8();
}

} // namespace

void registerGuideHandlers(DevServer &server)
{
    server.addHandler(QStringLiteral("dept_selectChildDept"), selectChildDept);
    server.addHandler(QStringLiteral("name_QuerySameName"), querySameName);
    server.addHandler(QStringLiteral("case_selectCaseListByTypeQuery"), selectCaseListByTypeQuery);
    server.addHandler(QStringLiteral("case_selectCaseDetail"), selectCaseDetail);

    // The flow charts the details point at, served by the service itself.
    const GuideData &data = guideData();
    for (auto it = data.itemsByGuid.constBegin(); it != data.itemsByGuid.constEnd(); ++it) {
        if (!hasFlowChart(data, it.key()))
            continue;
        const QJsonObject type
            = data.types.value(it->value(QStringLiteral("policeType")).toString()).toObject();
        server.addFile(flowChartFile(it.key()),
                       flowChartPage(it->value(QStringLiteral("caseName")).toString(),
                                     type.value(QStringLiteral("steps")).toArray()),
                       "text/html; charset=utf-8");
    }
}
