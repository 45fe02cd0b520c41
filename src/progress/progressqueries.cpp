/*
 * Holds the rules of the three progress queries as plain functions. It gives the captions and
 * reply keys of each record's rows, the texts shown for nothing found and for a missing mail
 * number, and the checks a search makes before sending. It also turns a reply into its record
 * objects and a record into the text of each row. The screens read a reply through records(), then
 * rowValues() or exitEntryValues(), and run one of the *Error checks before each call.
 */
#include "progressqueries.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"

#include <QJsonArray>

namespace ProgressQueries {

namespace {
// An ID number is 18 characters long; numberError uses this length to tell an ID number from an
// acceptance number.
constexpr int IdNumberLength = 18;
} // namespace

RecordRows onlineItemRows()
{
    // Captions and keys pair by index, so an entry added to one list needs an entry at the same
    // place in the other.
    return {{QStringLiteral("事项名称:"),
             QStringLiteral("办件编号:"),
             QStringLiteral("审批结果:"),
             QStringLiteral("申报时间:"),
             QStringLiteral("联系人:")},
            {QStringLiteral("projectCaseName"),
             QStringLiteral("projectBillID"),
             QStringLiteral("projectStatus"),
             QStringLiteral("startDoDate"),
             QStringLiteral("unitContactor")}};
}

RecordRows idCardRows()
{
    return {{QStringLiteral("办理类型:"),
             QStringLiteral("办理状态:"),
             QStringLiteral("时间:"),
             QStringLiteral("身份证号:")},
            {QStringLiteral("bllx"),
             QStringLiteral("blzt"),
             QStringLiteral("fssj"),
             QStringLiteral("sfzh")}};
}

RecordRows exitEntryRows()
{
    return {{QStringLiteral("受理编号:"),
             QStringLiteral("身份证号:"),
             QStringLiteral("证件种类:"),
             QStringLiteral("当前状态:"),
             QStringLiteral("快递单号:")},
            {QStringLiteral("SLBH"),
             QStringLiteral("IDCARD"),
             QStringLiteral("ZJZL"),
             QStringLiteral("HJMC"),
             QStringLiteral("EMSHM")}};
}

QString invalidCharactersText()
{
    return QStringLiteral("输入字符无效");
}

QString noProgressText()
{
    return QStringLiteral("没有查到相关证件办理进度信息");
}

QString noMailText()
{
    return QStringLiteral("暂无邮寄单号或证件需要到申请办理地点儿领取");
}

QString noMailTextSaved()
{
    return QStringLiteral("暂无邮寄单号或证件需要到申请办理地点领取");
}

QString unknownText()
{
    return QStringLiteral("未知");
}

bool warnWhileTyping(const QString &text)
{
    return NSStringEx::isSpecialCharacters(text);
}

// The network is checked first, so an empty field while offline shows the no-network text rather
// than the empty-field text.
QString onlineItemError(bool networking, const QString &text)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (NSStringEx::isNullOrEmpty(text))
        return QStringLiteral("请输入办件编号");
    if (NSStringEx::isSpecialCharacters(text))
        return QStringLiteral("请输入正确的办件编号");
    return {};
}

QString idCardError(bool networking, const QString &text)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (!NSStringEx::isValidPersonID(text))
        return QStringLiteral("请输入有效的身份证号码");
    return {};
}

namespace {

// The checks both exit-entry queries make; they word an empty input differently.
QString numberError(bool networking, const QString &text, const QString &emptyText)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (NSStringEx::isNullOrEmpty(text))
        return emptyText;
    // Only an 18-character text is taken for an ID number; any other length is sent as it is.
    if (text.size() == IdNumberLength && !NSStringEx::isValidPersonID(text))
        return QStringLiteral("请输入有效的身份证号进行查询。");
    return {};
}

} // namespace

QString documentError(bool networking, const QString &text)
{
    return numberError(networking, text, QStringLiteral("请输入办件编号或身份证号"));
}

QString exitEntryError(bool networking, const QString &text)
{
    // The tab makes the shared checks first and then refuses special characters as well;
    // documentError stops after the shared checks.
    const QString error = numberError(networking, text, QStringLiteral("请输入预约编号"));
    if (!error.isEmpty())
        return error;
    if (NSStringEx::isSpecialCharacters(text))
        return QStringLiteral("请输入正确的办件编号或身份证号");
    return {};
}

QList<QJsonObject> records(const QJsonObject &reply)
{
    QList<QJsonObject> list;
    // When resultData is missing or is not an array, toArray() gives an empty array, so the list
    // comes back empty.
    const QJsonArray items = reply.value(QStringLiteral("resultData")).toArray();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            list.append(item.toObject());
    }
    return list;
}

QStringList rowValues(const QJsonObject &record, const RecordRows &rows)
{
    QStringList values;
    // Values follow the order of `rows.keys`, so index i of the result belongs under caption i.
    for (const QString &key : rows.keys)
        values << NSDictionaryExtend::stringForKey(record, key);
    return values;
}

QString orWhenBlank(const QString &value, const QString &substitute)
{
    return NSStringEx::isNullOrEmpty(value) ? substitute : value;
}

QStringList exitEntryValues(const QJsonObject &record, const QString &noMail)
{
    QStringList values = rowValues(record, exitEntryRows());
    // This relies on exitEntryRows() keeping the express-mail key EMSHM last; the five rows mean
    // the list is never empty here.
    values.last() = orWhenBlank(values.last(), noMail);
    return values;
}

} // namespace ProgressQueries
