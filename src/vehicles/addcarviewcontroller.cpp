/*
 * Builds and runs the add-vehicle form. Plate pickers share the form's PlateCodes and supply the
 * type, prefix and plate-number fields, and two typed rows take the identification and engine
 * numbers. Confirming checks the fields, sends VehiclesApi::addVehicle and then waits to close.
 * The two flags m_closing and m_added turn every later tap into nothing, so the form is dismissed
 * once and the vehicle is sent at most once per successful reply.
 */
#include "addcarviewcontroller.h"

#include "vehiclesapi.h"
#include "vehicleslog.h"

#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/platepickers.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

#include <QPointer>

AddCarViewController::AddCarViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("AddCarView"));
}

// The navigation controller is built around the form, and the presenter shows that wrapper rather
// than the form itself.
void AddCarViewController::presentFrom(ViewController *presenter, AddCarViewController *form)
{
    auto *nav = new NavigationController(form);
    nav->navigationBar()->setTintColor(Qt::white);
    presenter->present(nav, true);
}

// Both picker-field accessors return null until initView has created the pickers.
TextField *AddCarViewController::CheType() const
{
    return m_pickers ? m_pickers->typeField() : nullptr;
}

TextField *AddCarViewController::FZJG() const
{
    return m_pickers ? m_pickers->prefixField() : nullptr;
}

void AddCarViewController::viewDidLoad()
{
    setTitle(QStringLiteral("请正确填写车辆信息"));
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(
        QStringLiteral("取消"), [this] { cancelBtn(); }, navigationItem()));
    // The type and city codes are loaded before initView, because the pickers and the default
    // prefix read them.
    m_codes.searchCarType();
    m_codes.searchCarCity();
    initView();
}

void AddCarViewController::initView()
{
    QWidget *root = view();
    const int w = root->width();
    const int top = VehicleViews::FormTop;
    AccountForm::endEditingOnTap(root);

    // The pickers lay out the first rows from `top`, and the typed rows start 100 points lower.
    m_pickers = new PlatePickers(m_codes, root, top);
    m_HPHM = m_pickers->plateNumberField();

    m_CLSBDH = VehicleViews::formRow(
        root, QStringLiteral("请输入完整的车辆识别码"), QStringLiteral("CLSBDH"), top + 100);
    m_FDJH = VehicleViews::formRow(
        root, QStringLiteral("发动机号"), QStringLiteral("FDJH"), top + 150);
    // Both typed rows go through the same filter on every edit, with the edited field passed in.
    for (TextField *field : {m_CLSBDH, m_FDJH}) {
        connect(
            field, &TextField::textEdited, this, [this, field] { textFiledEditChanged(field); });
    }

    m_hint = VehicleViews::hintLink(root,
                                    QStringLiteral("车辆识别代码及发动机号在哪里?"),
                                    QStringLiteral("document_vehicle"),
                                    w - 10,
                                    top + 200,
                                    Qt::red);

    // Two buttons with 10 points around and between them. With w = 320 each is 145 wide, at x 10
    // and x 165. With w = 321 the confirm button takes the odd point and is 146 wide.
    const int buttonWidth = (w - 30) / 2;
    m_cancel = VehicleViews::actionButton(root, QStringLiteral("取消"));
    m_cancel->setGeometry(10, top + 240, buttonWidth, 40);
    connect(m_cancel, &BorderedButton::clicked, this, &AddCarViewController::cancelBtn);
    m_confirm = VehicleViews::actionButton(root, QStringLiteral("确定"));
    m_confirm->setGeometry(20 + buttonWidth, top + 240, w - 30 - buttonWidth, 40);
    connect(m_confirm, &BorderedButton::clicked, this, &AddCarViewController::addToMyCar);

    // A prefilled vehicle sets the number, prefix and type from the query form. Without one, the
    // prefix comes from the session's city and the type is the named default.
    if (m_tmpCar) {
        m_HPHM->setText(m_tmpCar->vehicleNum);
        m_pickers->setPrefix(m_tmpCar->HPZL);
        // The type shown is the type chosen: the query's name, or the first row.
        m_pickers->chooseTypeNamed(m_tmpCar->QCZL);
    } else {
        m_pickers->setPrefix(m_codes.defaultPrefix(ShareModel::shareInstance()->city()));
        m_pickers->chooseTypeNamed(QStringLiteral("小型汽车"));
    }
}

void AddCarViewController::textFiledEditChanged(TextField *field)
{
    // The length passed is 0, where the query form passes its identifier length.
    TextLimit::replaceText(field, VehicleForms::typedText(field->text(), 0));
}

void AddCarViewController::cancelBtn()
{
    // A second tap while the dismissal is under way does nothing.
    if (m_closing)
        return;
    m_closing = true;
    dismiss(true);
}

void AddCarViewController::addToMyCar()
{
    AccountForm::endEditing(view());
    const QString path = VehiclesApi::call(VehiclesApi::Call::AddVehicle).path;
    // Taps are ignored while closing, after the server took the vehicle, or while an add call for
    // this view is still on its way.
    if (m_closing || m_added || ServiceCall::inFlight(view(), path))
        return;
    ShareModel *session = ShareModel::shareInstance();
    const std::optional<CarType> type = m_pickers->vehicleType();
    // A non-empty text means a check failed: no network, an empty or wrong field, or no type
    // chosen. Nothing is sent then.
    const QString error = VehicleForms::plateFormError(
        session->NetWorking(), m_CLSBDH->text(), m_HPHM->text(), FZJG()->text(), type.has_value());
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    VehiclesApi::NewVehicle vehicle;
    vehicle.identifier = m_CLSBDH->text();
    vehicle.engine = m_FDJH->text();
    // `type` is safe to dereference here, because plateFormError was given has_value() and
    // returned no error.
    vehicle.plateType = type->dm_code;
    vehicle.platePrefix = FZJG()->text();
    vehicle.plateNumber = m_HPHM->text();
    vehicle.userId = session->muserid();
    // The reply may arrive after the form is gone, and the weak pointer turns the callbacks into
    // nothing then.
    QPointer<AddCarViewController> self(this);
    VehiclesApi::addVehicle(
        view(),
        vehicle,
        [self](const QString &msg) {
            if (!self)
                return;
            qCInfo(lcVehicles) << "vehicle added";
            // Set before the alert, so a tap during the close delay is already refused.
            self->m_added = true;
            NSHelper::showAlertTitle(msg, self->view());
            // The close is delayed by CloseDelayMs and tied to the form, and the form is checked
            // again when the delay ends.
            NSHelper::performBlock(
                [self] {
                    if (self)
                        self->cancelBtn();
                },
                CloseDelayMs,
                self);
        },
        [](const ServiceResult &result) {
            // A failure only logs its code. Any message for the user is left to the service call.
            qCInfo(lcVehicles) << "vehicle not added; errCode" << result.errCode;
        });
}
