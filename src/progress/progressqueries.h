#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// What the three progress queries (online business items, ID cards, exit-entry documents)
// show: the rows of their records and the checks of what the user types. Plain functions;
// the screens wire their fields and tables to them. Nothing here logs what it is given.
namespace ProgressQueries {

// The rows of a record: the captions and, in the same order, the keys of the values.
struct RecordRows
{
    QStringList captions;
    QStringList keys;

    int count() const { return int(captions.size()); }
};
RecordRows onlineItemRows();
RecordRows idCardRows();
RecordRows exitEntryRows();

// "输入字符无效": typed characters other than ASCII letters, digits and "_".
QString invalidCharactersText();
// "没有查到相关证件办理进度信息": a query that found nothing.
QString noProgressText();
// The express-mail row of an exit-entry record without a number: the details screen's text
// and the saved business's (they differ by one character).
QString noMailText();
QString noMailTextSaved();
// "未知": a blank value of a saved online item.
QString unknownText();

// Whether typing has left characters the warning "输入字符无效" is about.
bool warnWhileTyping(const QString &text);

// What a search refuses before anything is sent, checked in order: the toast text, or an
// empty text when the query may go. `text` is the field's text as shown (upper case).
QString onlineItemError(bool networking, const QString &text);
QString idCardError(bool networking, const QString &text);
// The exit-entry tab of the progress hub: an acceptance number or an ID number ("请输入预约编号"
// for an empty one).
QString exitEntryError(bool networking, const QString &text);
// The exit-entry document query: as the tab, but an empty input reads "请输入办件编号或身份证号"
// and other characters only warn while typing.
QString documentError(bool networking, const QString &text);

// The records under a reply's resultData: its objects, in order. Anything but a list, and
// items that are not objects, give none.
QList<QJsonObject> records(const QJsonObject &reply);

// The text of each row's value: a text as it is, a number as its text, anything else "".
QStringList rowValues(const QJsonObject &record, const RecordRows &rows);
// `value`, or `substitute` when it is empty or only white space.
QString orWhenBlank(const QString &value, const QString &substitute);
// An exit-entry record's five values, the express-mail row given `noMail` when blank.
QStringList exitEntryValues(const QJsonObject &record, const QString &noMail);

} // namespace ProgressQueries
