#pragma once

#include "core/db/referencerecords.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The decisions of the same-name query, as plain functions.
namespace SameNameQuery {

// The toast that stops a query before it is sent, or "" when it may be sent: no network,
// a name of nothing but blanks, a region without an id (or no region at all).
QString queryError(bool networking, const QString &name, const std::optional<GAModel> &region);

// The count of namesakes the service gave (`resultData`): an empty text counts 0. None when
// it is no count at all (a null, a negative or a text that is not a number).
std::optional<qint64> namesakes(const QJsonValue &count);
// The message of the result alert for that count: the unique message for 0, else the
// namesake count.
QString resultMessage(const QString &regionName, qint64 namesakes);

} // namespace SameNameQuery
