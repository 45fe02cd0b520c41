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

// The count of namesakes the service gave (`resultData`) as the message shows it: its digits,
// or the empty text, which says the name is unique. None when it is no count at all (a null,
// a blank or negative text, a text that is not a number).
std::optional<QString> namesakes(const QJsonValue &count);
// The message of the result alert: the unique message for the empty text only, else the
// namesake count ("0" included).
QString resultMessage(const QString &regionName, const QString &namesakes);

} // namespace SameNameQuery
