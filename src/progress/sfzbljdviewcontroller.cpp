/*
 * Builds the ID-card progress query screen from a Setup, like the other progress queries: the base
 * controller does the asking and showing, and querySetup picks the rows, query, check and input
 * limits.
 */
#include "sfzbljdviewcontroller.h"

#include "query/queryrecords.h"

SFZBLJDViewController::SFZBLJDViewController(QObject *parent)
    : ProgressQueryViewController(querySetup(), parent)
{
    setAnalyticsPageName(QStringLiteral("SFZBLJDView"));
}

ProgressQueryViewController::Setup SFZBLJDViewController::querySetup()
{
    Setup setup;
    setup.placeholder = QStringLiteral("请输入身份证号码");
    setup.helpText = QStringLiteral(
        "温馨提示:\n身份证进度查询功能只支持查询经过实名认证用户的身份证办理进度信息");
    setup.rows = ProgressQueries::idCardRows();
    setup.query = ProgressApi::Query::IdCard;
    setup.check = &ProgressQueries::idCardError;
    // Entry stops at 18 characters, and the check does not warn while typing, only on the whole
    // entry.
    setup.maxLength = 18;
    setup.warnWhileTyping = false;
    setup.saveType = YwModel::IdCard;
    setup.saveKey = QStringLiteral("sfzh");
    return setup;
}
