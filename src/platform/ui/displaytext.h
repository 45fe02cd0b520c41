#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Text from outside (the service's replies, the map service's answers, the downloaded
// reference database) made safe to show, wherever it is shown: in labels, cells, titles,
// alerts, toasts and the fields a reply fills in.
//
// - The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
//   and the direction marks (U+200E, U+200F, U+061C) go: with them a value would read
//   reversed (a mobile, a date, a fine, a plate), turn the label right to left or reorder the
//   text around it.
// - A text that holds a right-to-left letter (Hebrew, Arabic...) is laid out left to right in
//   an isolate of its own (U+2066 ... U+2069): it neither turns a label around (numbering to
//   the end, a title elided at its start) nor pulls the text beside it into its run.
// - The line and paragraph separators (U+2028, U+2029) become spaces: a one-line value stays
//   on one line.
// - NUL and the other C0 controls go, but tab, line feed and carriage return.
//
// Everything else, markup included, stays as it is: labels show outside text as plain text.
namespace DisplayText {

// What holds nothing to change is returned as it is: neither copied nor rebuilt.
QString neutralised(const QString &text);
// Every text inside the value, at any depth; keys stay as they are. Only the objects and lists
// that hold a changed text are copied.
QJsonValue neutralised(const QJsonValue &value);
QJsonObject neutralised(const QJsonObject &object);

// Whether every text of a JSON document (UTF-8, as received) shows as it is, so that the
// values parsed from it need no cleaning: a quick look at its bytes instead of a walk through
// its values. A false answer only says a text may change.
bool showsAsItIs(QByteArrayView json);

} // namespace DisplayText
