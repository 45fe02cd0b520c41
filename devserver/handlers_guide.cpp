// The guide's calls: the units of an organisation (the department picker) and the same-name
// query, answered from fixtures/guide_departments.json (the rows of sys_org) and
// fixtures/guide_samename.json.
#include "devserver.h"
#include "handlers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

QString field(const CallRequest &request, const QString &key)
{
    return request.info.value(key).toString();
}

QJsonArray departments()
{
    static const QJsonArray rows = Fixtures::load(QStringLiteral("guide_departments")).toArray();
    return rows;
}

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
    if (!isDepartment(region))
        return DevServer::refusal(QStringLiteral("2"), QStringLiteral("查询范围不存在"));
    QString given;
    const qint64 count = namesakes(name, region, &given);
    if (!given.isNull())
        return DevServer::success(given);
    // A name nobody else bears comes back as an empty count.
    return DevServer::success(count > 0 ? QString::number(count) : QString());
}

} // namespace

void registerGuideHandlers(DevServer &server)
{
    server.addHandler(QStringLiteral("dept_selectChildDept"), selectChildDept);
    server.addHandler(QStringLiteral("name_QuerySameName"), querySameName);
}
