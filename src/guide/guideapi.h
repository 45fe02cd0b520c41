#pragma once

#include "core/apicall.h"
#include "core/db/referencerecords.h"
#include "core/servicecall.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The guide's calls of the department's service: the guide list of a police type, an item's
// details and the same-name query. Each sends on behalf of `context` (the screen's view) and
// hands the screen the reply decoded; a reply whose data cannot be read is a failed call,
// shown as the call shows a failure (the server-error text unless the call says otherwise).
namespace GuideApi {

// Every call of the guide, once.
const QList<ApiCall> &calls();

// The service's items of `policeType` for `city` (the name the session's switchcity holds).
// What became of the call reaches the list, and shows, only while `current` says the
// refresh is still the list's current one.
bool listByType(QObject *context,
                const QString &policeType,
                const QString &city,
                std::function<bool()> current,
                std::function<void(const QList<znModel> &items)> onItems,
                ServiceCall::Failure onFailure = {});

// The details of the item `guid`: none while the service has none (a null resultData), else
// the reply's details object.
bool itemDetails(QObject *context,
                 const QString &guid,
                 std::function<void(const std::optional<QJsonObject> &details)> onDetails,
                 ServiceCall::Failure onFailure = {});

// How many people of the region `regionId` (its department's ORGID) bear `name`, sent as
// typed: the count as SameNameQuery::namesakes() reads it.
bool sameName(QObject *context,
              const QString &regionId,
              const QString &name,
              std::function<void(const QString &namesakes)> onCount,
              ServiceCall::Failure onFailure = {});

} // namespace GuideApi
