/*
 * Drives the driving-licence query screen: two form rows for the licence number and the file
 * number, a hint link, and two buttons. Each edit upper-cases the licence number and trims either
 * field to its length limit, tinting the field when text was cut. The query button checks the
 * fields, sends the licence query and pushes a details screen with the record found. The add
 * button also checks that the user is logged in, then sends the add-licence call for the session's
 * user. Both actions end editing first and do nothing while their own call is still in flight.
 */
#include "jiashizhengviewcontroller.h"

#include "jiashidetailsviewcontroller.h"
#include "vehiclesapi.h"
#include "vehicleslog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

#include <QPointer>

namespace {
// Shown in two cases: when a reply carries no resultData object, and when the server refuses the
// query.
QString notFoundText()
{
    return QStringLiteral("查不到该证件信息，请核对之后再次尝试。");
}
} // namespace

JiashizhengViewController::JiashizhengViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("JiashizhengView"));
}

void JiashizhengViewController::viewDidLoad()
{
    setTitle(QStringLiteral("驾驶证查询"));
    AnalyticsService::event(QStringLiteral("jsy_xinxi_cx"));
    VehicleViews::setBackgroundPicture(view());
    initView();
}

void JiashizhengViewController::initView()
{
    QWidget *root = view();
    const int w = root->width();
    // Rows sit 50 px apart from FormTop: the fields at top and top+50, the hint at top+100, and
    // the buttons at top+150 and top+200. Each button is 40 high with 10 px margins, so on a
    // 320-wide view a button spans x 10..310.
    const int top = VehicleViews::FormTop;
    AccountForm::endEditingOnTap(root);

    m_account = VehicleViews::formRow(
        root, QStringLiteral("请输入驾驶证号"), QStringLiteral("Account"), top);
    m_fileNumber = VehicleViews::formRow(
        root, QStringLiteral("档案编号"), QStringLiteral("CLSBDH"), top + 50);
    // Both fields share one handler. The lambda passes the field that changed, so the handler can
    // pick the case and the length limit.
    for (TextField *field : {m_account, m_fileNumber}) {
        connect(
            field, &TextField::textEdited, this, [this, field] { textFiledEditChanged(field); });
    }

    m_hint = VehicleViews::hintLink(root,
                                    QStringLiteral("驾驶证号与档案编号在哪里?"),
                                    QStringLiteral("document_number"),
                                    w - 10,
                                    top + 100);

    m_query = VehicleViews::actionButton(root, QStringLiteral("查    询"));
    m_query->setGeometry(10, top + 150, w - 20, 40);
    connect(m_query, &BorderedButton::clicked, this, &JiashizhengViewController::selectInformation);
    m_add = VehicleViews::actionButton(root, QStringLiteral("添加到我的证件"));
    m_add->setGeometry(10, top + 200, w - 20, 40);
    connect(m_add, &BorderedButton::clicked, this, &JiashizhengViewController::addMyZheng);
}

void JiashizhengViewController::textFiledEditChanged(TextField *field)
{
    // The licence number's keyboard types capitals (an ID number may end in "X").
    const bool licence = field == m_account;
    // Example: text typed into the licence field that is longer than LicenceNumberLength keeps
    // only its first LicenceNumberLength characters, upper-cased. Because kept is then shorter
    // than text, the field gets the warning colour. The file number keeps the case it was typed
    // in.
    const QString text = licence ? field->text().toUpper() : field->text();
    const int limit = licence ? VehicleForms::LicenceNumberLength : VehicleForms::FileNumberLength;
    const QString kept = TextLimit::left(text, limit);
    TextLimit::replaceText(field, kept);
    if (kept.size() < text.size())
        ViewGeometry::warningColor(field);
}

void JiashizhengViewController::selectInformation()
{
    AccountForm::endEditing(view());
    // A second tap while the licence query runs returns here, before any check, so it shows no
    // alert and sends no duplicate request.
    if (ServiceCall::inFlight(view(), VehiclesApi::call(VehiclesApi::Call::Licence).path))
        return;
    const QString licence = m_account->text();
    const QString fileNumber = m_fileNumber->text();
    // An empty error means the network state and both fields pass. Otherwise the error text is
    // shown and nothing is sent.
    const QString error = VehicleForms::licenceQueryError(
        ShareModel::shareInstance()->NetWorking(), licence, fileNumber);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    // The reply can arrive after the screen has gone. The guarded pointer is null then, and both
    // callbacks check it before touching the view.
    QPointer<JiashizhengViewController> self(this);
    VehiclesApi::queryLicence(
        view(),
        {licence, fileNumber},
        [self](const std::optional<JZModel> &found) {
            if (!self)
                return;
            // A reply without a resultData object arrives as an empty optional and is treated as
            // not found.
            if (!found) {
                NSHelper::showAlertTitle(notFoundText(), self->view());
                return;
            }
            NavigationController *nav = self->navigationController();
            if (!nav)
                return;
            // The pushed screen gets the licence record found; the controller then puts an
            // empty-titled back item on its own navigation item.
            auto *details = new JiaShiDetailsViewController;
            details->setLicence(found);
            nav->pushViewController(details, true);
            self->navigationItem()->setBackBarButtonItem(
                new BarButtonItem(QString(), {}, self->navigationItem()));
        },
        [self](const ServiceResult &result) {
            qCInfo(lcVehicles) << "licence query not answered; errCode" << result.errCode;
            // The licence call has its refusal toast turned off, so only a refusal gets the
            // not-found alert here; other failures are only logged.
            if (self && result.kind == ServiceResult::Refused)
                NSHelper::showAlertTitle(notFoundText(), self->view());
        });
}

void JiashizhengViewController::addMyZheng()
{
    AccountForm::endEditing(view());
    // Returns at once while an add-licence call is still running, so a repeated tap sends nothing.
    if (ServiceCall::inFlight(view(), VehiclesApi::call(VehiclesApi::Call::AddDriverLicence).path))
        return;
    ShareModel *session = ShareModel::shareInstance();
    const QString licence = m_account->text();
    const QString fileNumber = m_fileNumber->text();
    // Adding needs the user to be online as well as a network, so both session flags go into the
    // check.
    const QString error = VehicleForms::licenceAddError(
        session->NetWorking(), session->Online(), licence, fileNumber);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    QPointer<JiashizhengViewController> self(this);
    VehiclesApi::addDriverLicence(
        view(),
        {licence, fileNumber},
        session->muserid(),
        [self](const QString &msg) {
            qCInfo(lcVehicles) << "licence added to the documents";
            if (self)
                NSHelper::showAlertTitle(msg, self->view());
        },
        [](const ServiceResult &result) {
            // This screen shows nothing on failure and only logs the error code.
            qCInfo(lcVehicles) << "licence not added; errCode" << result.errCode;
        });
}
