/*
 * Configures the shared progress query screen for online items. querySetup fills in the
 * placeholder, help text, rows, the OnlineItem query and its input check. It also sets the refusal
 * text and the kind and reply field that a save uses.
 */
#include "onlinebljdviewcontroller.h"

#include "query/queryrecords.h"

OnlineBLJDViewController::OnlineBLJDViewController(QObject *parent)
    : ProgressQueryViewController(querySetup(), parent)
{
    // The page name the ID-card tab reports too.
    setAnalyticsPageName(QStringLiteral("SFZBLJDView"));
}

ProgressQueryViewController::Setup OnlineBLJDViewController::querySetup()
{
    Setup setup;
    setup.placeholder = QStringLiteral("请输入办件编号");
    setup.helpText = QStringLiteral(
        "进度查询目前支持的业务有:\n\n科技事项:\n公共安全技术防范服务许可证年审\n"
        "公共安全技术防范服务许可证变更\n澜禾省公共安全技术防范服务许可证变更\n"
        "澜禾省公共安全技术防范服务许可证补办\n澜禾省公共安全技术防范服务许可证企业信息录入\n"
        "更多的业务正在陆续添加中...");
    setup.rows = ProgressQueries::onlineItemRows();
    setup.query = ProgressApi::Query::OnlineItem;
    setup.check = &ProgressQueries::onlineItemError;
    setup.refusalText = ProgressQueries::noProgressText();
    setup.saveType = YwModel::OnlineItem;
    // The saved number is read from the record's projectBillID field.
    setup.saveKey = QStringLiteral("projectBillID");
    return setup;
}
