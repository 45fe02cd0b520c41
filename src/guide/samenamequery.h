#pragma once

#include "core/db/referencerecords.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The decisions of the same-name query, as plain functions.
namespace SameNameQuery {

inline const QString Path = QStringLiteral("app/name_QuerySameName");

// The toast that stops a query before it is sent, or "" when it may be sent: no network,
// a name of nothing but blanks, a region without an id (or no region at all).
QString queryError(bool networking, const QString &name, const std::optional<GAModel> &region);

// The message of the result alert for the count the service gave (`resultData`): the unique
// message for an empty text or a count of 0, else the namesake count. None when the count is
// no count at all (a null, a negative or a text that is not a number): the screen shows its
// failure text then.
std::optional<QString> resultMessage(const QString &regionName, const QJsonValue &count);

} // namespace SameNameQuery
