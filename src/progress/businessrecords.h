#pragma once

#include "query/queryrecords.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The user's business records kept by the server: saving a progress result among them, and
// the lists of my business that sort them by kind. The kind decides a list's tab, its row
// captions and the details a row opens.
namespace BusinessRecords {

// The tabs of my business, in order: "网上事项", "身份证业务", "出入境业务".
QStringList listTitles();
// The kind a list of that title keeps; empty for any other title (it keeps nothing).
QString typeOfList(const QString &title);
// The records of a list reply's resultData in its order; items that are not objects are
// skipped.
QList<YwModel> records(const QJsonValue &resultData);
// Those of `records` that are of `type` (none for an empty type).
QList<YwModel> recordsOfType(const QList<YwModel> &records, const QString &type);
// The captions of a row of that kind: the number's, then the time's.
QStringList rowCaptions(const QString &type);

// What stops a save before anything is sent: the toast text, or empty. The exit-entry
// screens need a logged-in user.
QString saveError(bool networking, bool needsLogin, bool online);
// The toast of an accepted save: the server's message, or "保存成功" when it has none.
QString savedText(const QJsonObject &reply);

// Keeps `number` as a record of `type` for the logged-in user: the checks, the overlay
// "正在保存...", the call, and a toast over `view` that tells an accepted save from a refused
// one. Returns whether the call was sent.
bool save(QWidget *view, const QString &type, const QString &number, bool needsLogin);

} // namespace BusinessRecords
