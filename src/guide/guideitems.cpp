/*
 * Helpers for the guide screens: the six police-type codes with their tab titles and analytics
 * names, the decoding of the service's list rows into znModel, and the captions, texts and heights
 * of the details table. Detail row indexes 0 to 5 are shared by detailCaptions, detailText and
 * detailRowHeight, so the three must change together. Whether the flow chart row shows, and
 * whether it opens, is decided from the length and form of lCTUrl.
 */
#include "guideitems.h"

#include "guidelog.h"

#include "core/stringhelpers.h"
#include "platform/page/view/webview.h"
#include "widgets/textrowheight.h"

#include <QJsonArray>
#include <QUrl>

namespace GuideItems {

namespace {

QString textOf(const QJsonObject &row, const QString &key, const QString &fallbackKey)
{
    // The first key wins when its text is non-empty; otherwise the fallback key is read. For
    // example, an empty "guid" with "GUID" holding x gives x.
    const QString text = NSDictionaryExtend::stringForKey(row, key);
    return text.isEmpty() ? NSDictionaryExtend::stringForKey(row, fallbackKey) : text;
}

const QString Unknown = QStringLiteral("未知");

} // namespace

QStringList tabCodes()
{
    // Same order as tabTitles, so index i of one list matches index i of the other.
    return {TrafficPolice, ExitEntry, Household, Technology, PublicOrder, FireService};
}

QStringList tabTitles()
{
    return {QStringLiteral("交管业务"),
            QStringLiteral("出入境业务"),
            QStringLiteral("户政业务"),
            QStringLiteral("科技业务"),
            QStringLiteral("治安业务"),
            QStringLiteral("消防业务")};
}

QString emptyText()
{
    return QStringLiteral("抱歉，暂时没有可以查询指南...");
}

QStringList listEvents(const QString &policeType)
{
    // For each known code, the first name equals the one addressEvent returns; an unknown code
    // gives an empty list.
    if (policeType == TrafficPolice)
        return {QStringLiteral("jiaoguan_yewu"), QStringLiteral("traffic_control")};
    if (policeType == ExitEntry)
        return {QStringLiteral("churu_yewu"), QStringLiteral("exitentry_guide")};
    if (policeType == Household)
        return {QStringLiteral("huzheng_yewu")};
    if (policeType == Technology)
        return {QStringLiteral("keji_yewu"), QStringLiteral("science_technology")};
    if (policeType == PublicOrder)
        return {QStringLiteral("public_security"), QStringLiteral("zhian_yewu")};
    if (policeType == FireService)
        return {QStringLiteral("fire_control"), QStringLiteral("xiaofang_yewu")};
    return {};
}

bool hasAddressButton(const QString &policeType)
{
    // Any code other than these two, an unknown code included, counts as having the address
    // button.
    return policeType != Household && policeType != PublicOrder;
}

QString addressEvent(const QString &policeType)
{
    if (policeType == TrafficPolice)
        return QStringLiteral("jiaoguan_yewu");
    if (policeType == ExitEntry)
        return QStringLiteral("churu_yewu");
    if (policeType == Household)
        return QStringLiteral("huzheng_yewu");
    if (policeType == Technology)
        return QStringLiteral("keji_yewu");
    if (policeType == PublicOrder)
        return QStringLiteral("public_security");
    if (policeType == FireService)
        return QStringLiteral("fire_control");
    return {};
}

znModel serverItem(const QJsonObject &row)
{
    znModel item;
    item.rowid = NSDictionaryExtend::intValue(row.value(QStringLiteral("id")));
    item.GUID = textOf(row, QStringLiteral("guid"), QStringLiteral("GUID"));
    item.name = textOf(row, QStringLiteral("caseName"), QStringLiteral("name"));
    item.department = NSDictionaryExtend::stringForKey(row, QStringLiteral("department"));
    item.number = NSDictionaryExtend::stringForKey(row, QStringLiteral("number"));
    return item;
}

std::optional<QList<znModel>> serverItems(const QJsonValue &resultData, const QString &policeType)
{
    // Missing or null data is an empty list, not a failure; any other non-array value is
    // unreadable.
    if (resultData.isNull() || resultData.isUndefined())
        return QList<znModel>();
    if (!resultData.isArray())
        return std::nullopt;
    QList<znModel> items;
    const QJsonArray rows = resultData.toArray();
    for (const QJsonValue &value : rows) {
        // Entries that are not objects are skipped without a failure.
        if (!value.isObject())
            continue;
        const QJsonObject row = value.toObject();
        // A row that says it belongs to another police type is not this list's.
        const QString type = NSDictionaryExtend::stringForKey(row, QStringLiteral("policeType"));
        // A row with an empty policeType is kept in every list.
        if (!type.isEmpty() && type != policeType)
            continue;
        items.append(serverItem(row));
    }
    return items;
}

bool hasFlowChart(const QJsonValue &address)
{
    if (!address.isString())
        return false;
    const QString text = address.toString().trimmed();
    // The value must be a string, non-empty after trimming and parsed in strict mode before
    // WebView::isWebUrl judges it. A number or an object fails at once.
    return !text.isEmpty() && WebView::isWebUrl(QUrl(text, QUrl::StrictMode));
}

namespace {

qsizetype flowChartLength(const QJsonObject &details)
{
    return NSDictionaryExtend::stringForKey(details, QStringLiteral("lCTUrl")).size();
}

} // namespace

bool showsFlowChartRow(const QJsonObject &details)
{
    // The row shows unless lCTUrl's text is exactly 77 characters long; any other length, 0
    // included, shows it.
    return flowChartLength(details) != 77;
}

std::optional<QString> flowChartToOpen(const QJsonObject &details)
{
    // A length of exactly 70 opens nothing. A length of 77 never gets here through the table,
    // because the row is then absent.
    if (flowChartLength(details) == 70) {
        qCDebug(lcGuide) << "没有流图";
        return std::nullopt;
    }
    const QJsonValue address = details.value(QStringLiteral("lCTUrl"));
    if (!hasFlowChart(address)) {
        qCInfo(lcGuide) << "flow chart not opened: not a web address";
        return std::nullopt;
    }
    // Returns the trimmed text, the same form that hasFlowChart accepted.
    return address.toString().trimmed();
}

QString caseTypeText(const QJsonValue &caseType)
{
    // Only "1" to "3" have names; anything else, a missing value included, reads "其他".
    const QString code = NSDictionaryExtend::stringValue(caseType);
    if (code == QLatin1String("1"))
        return QStringLiteral("许可");
    if (code == QLatin1String("2"))
        return QStringLiteral("确认");
    if (code == QLatin1String("3"))
        return QStringLiteral("服务");
    return QStringLiteral("其他");
}

QString numberedList(const QJsonValue &list, const QString &key)
{
    QString text;
    const QJsonArray entries = list.toArray();
    // Entries are numbered from 1 and each line ends in a newline, so entries A and B give
    // "1、A\n2、B\n". A non-array value gives an empty string.
    for (int i = 0; i < entries.size(); ++i) {
        text += QStringLiteral("%1、%2\n")
                    .arg(i + 1)
                    .arg(NSDictionaryExtend::stringForKey(entries.at(i).toObject(), key));
    }
    return text;
}

QString workingDays(const QJsonValue &days)
{
    const QString text = NSDictionaryExtend::stringValue(days).trimmed();
    // For example, " 5 " gives "5个工作日", while a blank value gives "未知".
    return text.isEmpty() ? Unknown : QStringLiteral("%1个工作日").arg(text);
}

QStringList detailCaptions(bool flowChart)
{
    QStringList captions{QStringLiteral("事项性质:"),
                         QStringLiteral("许可依据:"),
                         QStringLiteral("事项所需材料:"),
                         QStringLiteral("法定承诺日期:"),
                         QStringLiteral("承诺期限:")};
    if (flowChart)
        captions.append(QStringLiteral("流程图:"));
    return captions;
}

QString detailText(const std::optional<QJsonObject> &result, int row)
{
    // With no details every row, the flow chart row included, reads "未知".
    if (!result)
        return Unknown;
    switch (row) {
    case 0:
        return caseTypeText(result->value(QStringLiteral("caseType")));
    case 1:
        return numberedList(result->value(QStringLiteral("CasePursuant")),
                            QStringLiteral("friendlyFileName"));
    case 2:
        return numberedList(result->value(QStringLiteral("CaseMaterial")),
                            QStringLiteral("materialName"));
    case 3:
        return workingDays(result->value(QStringLiteral("lawerDealDeadLine")));
    case 4:
        return workingDays(result->value(QStringLiteral("dealDeadLine")));
    case 5:
        return QStringLiteral("点击可查看流程详情");
    default:
        return {};
    }
}

qreal detailRowHeight(int row, const QString &detail)
{
    // The line break after a list's last entry adds no line to what shows.
    QString shown = detail;
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    // Only the two list rows grow with their text: the legal basis through grown and the materials
    // through grownOr80. Every other row is a fixed 80.
    if (row == 1)
        return TextRowHeight::grown(shown);
    if (row == 2)
        return TextRowHeight::grownOr80(shown);
    return 80;
}

} // namespace GuideItems
