#include "sfzbljdviewcontroller.h"

#include "query/queryrecords.h"

SFZBLJDViewController::SFZBLJDViewController(QObject *parent)
    : ProgressQueryViewController(querySpec(), parent)
{
    setAnalyticsPageName(QStringLiteral("SFZBLJDView"));
}

ProgressQueryViewController::Spec SFZBLJDViewController::querySpec()
{
    Spec spec;
    spec.placeholder = QStringLiteral("请输入身份证号码");
    spec.helpText = QStringLiteral(
        "温馨提示:\n身份证进度查询功能只支持查询经过实名认证用户的身份证办理进度信息");
    spec.rows = ProgressQueries::idCardRows();
    spec.path = ProgressQueries::IdCardPath;
    spec.check = &ProgressQueries::idCardError;
    spec.info = &ProgressQueries::idCardInfo;
    spec.maxLength = 18;
    spec.warnWhileTyping = false;
    spec.saveType = YwModel::IdCard;
    spec.saveKey = QStringLiteral("sfzh");
    return spec;
}
