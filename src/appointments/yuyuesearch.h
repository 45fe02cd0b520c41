#pragma once

#include "query/queryrecords.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Finding an appointment by its number: the checks before the call and what its reply leads to.
namespace YuYueSearch {

// The screen's own text for the refusal code "2"; other refusals show nothing.
inline const QString NotFoundCode = QStringLiteral("2");
QString notFoundText();

// The toast that stops a search before it is sent, "" when it may go: the network, then a
// number that is blank. The number itself goes as typed, blanks included.
QString inputError(bool networking, const QString &billId);
// Whether the typed text earns the toast "输入字符无效" (it is kept, and may still be sent).
bool isInvalidTyping(const QString &text);

// What a reply with errCode "0" leads to: the details of its appointment when its message is
// "成功" (empty when the reply carries none), else a toast: the reply's message, or the
// server-error text when the message is blank.
struct Outcome
{
    std::optional<YuYueModel> record;
    QString toast;
};
Outcome fromSuccess(const QJsonObject &reply);

} // namespace YuYueSearch
