#pragma once

#include "core/apicall.h"
#include "core/db/referencerecords.h"

#include <QList>

#include <functional>

// The service calls of the shared query pieces: the units of an organisation, level by level,
// for the department pick list.
namespace QueryApi {

enum class Call {
    ChildDepts,
};

// The calls of this file, each once, in the order of `Call`.
const QList<ApiCall> &calls();
const ApiCall &call(Call which);

// The fields of the units lookup of the organisation `parentOrgId`.
QJsonObject childDeptsInfo(const QString &parentOrgId);

// The organisations of a reply's list; entries that are not objects name none.
QList<GAModel> organisations(const QJsonValue &resultData);

// The units of the organisation `parentOrgId`, under `overlayText`. A refusal shows nothing:
// the pick list shows it only while its level is still the one on screen.
using Units = std::function<void(const QList<GAModel> &units)>;
bool childDepts(QObject *context,
                const QString &parentOrgId,
                const QString &overlayText,
                Units onLoaded,
                ServiceCall::Failure onFailure);

} // namespace QueryApi
