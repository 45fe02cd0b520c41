#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Text from outside (the service's replies, the map service's answers, the downloaded
// reference database) made safe to show, wherever it is shown: in labels, cells, titles,
// alerts, toasts and the fields a reply fills in.
//
// - The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
//   go: with them a value would read reversed (a mobile, a date, a fine, a plate) or reorder
//   the text around it.
// - The line and paragraph separators (U+2028, U+2029) become spaces: a one-line value stays
//   on one line.
// - NUL and the other C0 controls go, but tab, line feed and carriage return.
//
// Everything else, markup included, stays as it is: labels show outside text as plain text.
namespace DisplayText {

QString neutralised(const QString &text);
// Every text inside the value, at any depth; keys stay as they are.
QJsonValue neutralised(const QJsonValue &value);
QJsonObject neutralised(const QJsonObject &object);

} // namespace DisplayText
