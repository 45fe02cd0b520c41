#include "searchbljdviewcontroller.h"

#include "query/queryrecords.h"

SearchBLJDViewController::SearchBLJDViewController(QObject *parent)
    : ProgressQueryViewController(querySpec(), parent)
{
    setAnalyticsPageName(QStringLiteral("SearchBLJDView"));
}

ProgressQueryViewController::Spec SearchBLJDViewController::querySpec()
{
    Spec spec;
    spec.placeholder = QStringLiteral("请输入办件编号或身份证号");
    spec.helpText = QStringLiteral(
        "出入境证件办理进度查询支持的证件有:\n\n中国公民护照办理进度查询\n"
        "中国公民往来港澳通行证办理进度查询\n大陆居民往来台湾通行证");
    spec.rows = ProgressQueries::exitEntryRows();
    spec.path = ProgressQueries::ExitEntryPath;
    spec.check = &ProgressQueries::exitEntryError;
    spec.info = &ProgressQueries::exitEntryInfo;
    spec.searchEvent = QStringLiteral("exitentry_progress");
    spec.ownTexts = {{QStringLiteral("2"), QStringLiteral("未找到信息")}};
    spec.saveType = YwModel::ExitEntry;
    spec.saveKey = QStringLiteral("SLBH");
    spec.saveNeedsLogin = true;
    return spec;
}
