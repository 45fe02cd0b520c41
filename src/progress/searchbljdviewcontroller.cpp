/*
 * Sets up the exit-entry progress query screen. ProgressQueryViewController takes all of its
 * behaviour from the Setup that querySetup builds: the rows, the query kind, the input check, the
 * analytics event and the saving rule. querySetup is static because the Setup must exist before
 * the base is constructed.
 */
#include "searchbljdviewcontroller.h"

#include "query/queryrecords.h"

SearchBLJDViewController::SearchBLJDViewController(QObject *parent)
    : ProgressQueryViewController(querySetup(), parent)
{
    setAnalyticsPageName(QStringLiteral("SearchBLJDView"));
}

ProgressQueryViewController::Setup SearchBLJDViewController::querySetup()
{
    Setup setup;
    setup.placeholder = QStringLiteral("请输入办件编号或身份证号");
    setup.boldPlaceholder = true;
    setup.helpText
        = QStringLiteral("出入境证件办理进度查询支持的证件有:\n\n中国公民护照办理进度查询\n"
                         "中国公民往来港澳通行证办理进度查询\n大陆居民往来台湾通行证");
    setup.rows = ProgressQueries::exitEntryRows();
    setup.query = ProgressApi::Query::ExitEntry;
    setup.check = &ProgressQueries::exitEntryError;
    setup.searchEvent = QStringLiteral("exitentry_progress");
    // Saved records take the exit-entry type and the SLBH key, and saveNeedsLogin asks for a
    // logged-in user before saving.
    setup.saveType = YwModel::ExitEntry;
    setup.saveKey = QStringLiteral("SLBH");
    setup.saveNeedsLogin = true;
    return setup;
}
