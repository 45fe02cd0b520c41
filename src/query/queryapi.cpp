/*
 * Builds and sends the query area's one service call, the units lookup. calls() holds a static
 * table indexed by Call. childDepts copies its entry, puts in the caller's overlay text, sends the
 * lookup fields for the parent organisation, and turns the reply's resultData list into GAModel
 * records for onLoaded.
 */
#include "queryapi.h"

#include "core/stringhelpers.h"

#include <QJsonArray>

namespace QueryApi {

const QList<ApiCall> &calls()
{
    // Built once on first use; its order must match the enum Call, since call() indexes it by the
    // enum's integer value.
    static const QList<ApiCall> table{
        {QStringLiteral("app/dept_selectChildDept"),
         ApiCall::Transport::Get,
         // The picker tells a refusal itself while its level is on screen.
         {.overlayText = QStringLiteral("加载中..."),
          .refusalToast = false,
          .handlerShowsRefusals = true}},
    };
    return table;
}

const ApiCall &call(Call which)
{
    return calls().at(int(which));
}

QJsonObject childDeptsInfo(const QString &parentOrgId)
{
    return {{QStringLiteral("PBMBH"), parentOrgId}, {QStringLiteral("type"), QStringLiteral("6")}};
}

QList<GAModel> organisations(const QJsonValue &resultData)
{
    QList<GAModel> records;
    const QJsonArray list = NSDictionaryExtend::objectsIn(resultData);
    for (const QJsonValue &entry : list)
        records.append(GAModel::fromAttributes(entry.toObject()));
    return records;
}

bool childDepts(QObject *context,
                const QString &parentOrgId,
                const QString &overlayText,
                Units onLoaded,
                ServiceCall::Failure onFailure)
{
    // A copy, so the overlay text set next changes only this send and not the shared table.
    ApiCall units = call(Call::ChildDepts);
    units.options.overlayText = overlayText;
    return ServiceCall::send(
        context,
        units,
        {childDeptsInfo(parentOrgId)},
        [onLoaded = std::move(onLoaded)](const QJsonObject &reply) {
            if (onLoaded)
                onLoaded(organisations(reply.value(QStringLiteral("resultData"))));
        },
        std::move(onFailure));
}

} // namespace QueryApi
