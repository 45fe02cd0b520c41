/*
 * Runs the violation query form. Pickers share this screen's PlateCodes for type and prefix, and
 * two typed fields hold the plate number and the end of the identification number. The query
 * button checks the fields and opens the violation list through WeiZhangViewController. The add
 * button, for a logged-in user with a network, copies the typed vehicle into a new
 * AddCarViewController, presents it modally and clears the two typed fields.
 */
#include "carviewcontroller.h"

#include "addcarviewcontroller.h"
#include "vehicleslog.h"
#include "weizhangviewcontroller.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/navigationcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/platepickers.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

CarViewController::CarViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("CarView"));
}

TextField *CarViewController::CheType() const
{
    return m_pickers ? m_pickers->typeField() : nullptr;
}

TextField *CarViewController::FZJG() const
{
    return m_pickers ? m_pickers->prefixField() : nullptr;
}

void CarViewController::viewDidLoad()
{
    setTitle(QStringLiteral("机动车违法查询"));
    // Two analytics events are sent each time the view loads.
    AnalyticsService::event(QStringLiteral("vehicle_violation"));
    AnalyticsService::event(QStringLiteral("jdc_weizhang_cx"));
    VehicleViews::setBackgroundPicture(view());
    m_codes.searchCarType();
    m_codes.searchCarCity();
    initView();
}

void CarViewController::initView()
{
    QWidget *root = view();
    const int w = root->width();
    const int top = VehicleViews::FormTop;
    AccountForm::endEditingOnTap(root);

    m_pickers = new PlatePickers(m_codes, root, top);
    // The type picker starts on its first row.
    m_pickers->chooseType(0);
    m_HPHM = m_pickers->plateNumberField();
    // The lambda reads m_CLSBDH when the bar is tapped, so it is already set by then even though
    // it is created below.
    m_HPHM->setInputAccessoryView(VehicleViews::accessoryBar(
        QStringLiteral("下一项"), [this] { m_CLSBDH->becomeFirstResponder(); }));

    m_CLSBDH = VehicleViews::formRow(
        root, QStringLiteral("请输入车辆识别码(后六位)"), QStringLiteral("CLSBDH"), top + 100);
    m_CLSBDH->setInputAccessoryView(VehicleViews::accessoryBar(
        QStringLiteral("完成"), [this] { AccountForm::endEditing(view()); }));
    connect(m_CLSBDH, &TextField::textEdited, this, &CarViewController::textFiledEditChanged);

    m_hint = VehicleViews::hintLink(root,
                                    QStringLiteral("车辆识别代码在哪里?"),
                                    QStringLiteral("document_vehicle"),
                                    w - 10,
                                    top + 150);

    m_query = VehicleViews::actionButton(root, QStringLiteral("查  询"));
    m_query->setGeometry(10, top + 180, w - 20, 40);
    connect(m_query, &BorderedButton::clicked, this, &CarViewController::selectInformation);
    m_add = VehicleViews::actionButton(root, QStringLiteral("添加到我的车辆"));
    m_add->setGeometry(10, top + 230, w - 20, 40);
    connect(m_add, &BorderedButton::clicked, this, &CarViewController::addMyCar);

    // The prefix is set last, after the code lists have loaded, from the session's city.
    m_pickers->setPrefix(m_codes.defaultPrefix(ShareModel::shareInstance()->city()));
}

void CarViewController::textFiledEditChanged()
{
    TextLimit::replaceText(
        m_CLSBDH, VehicleForms::typedText(m_CLSBDH->text(), VehicleForms::QueryIdentifierLength));
}

void CarViewController::selectInformation()
{
    AccountForm::endEditing(view());
    const std::optional<CarType> type = m_pickers->vehicleType();
    const QString error = VehicleForms::plateFormError(ShareModel::shareInstance()->NetWorking(),
                                                       m_CLSBDH->text(),
                                                       m_HPHM->text(),
                                                       FZJG()->text(),
                                                       type.has_value());
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    VehiclesApi::ViolationQuery query;
    query.CLSBDH = m_CLSBDH->text();
    query.FZJG = FZJG()->text();
    // The plate is upper-cased only for the query. The add form gets the text as typed.
    query.HPHM = m_HPHM->text().toUpper();
    query.HPZL = type->dm_code;
    // No options are passed here, unlike the details screen's query, so the service call's
    // defaults apply.
    WeiZhangViewController::queryAndOpen(this, query, [](const ServiceResult &result) {
        qCInfo(lcVehicles) << "violation query not answered; errCode" << result.errCode;
    });
}

void CarViewController::addMyCar()
{
    ShareModel *session = ShareModel::shareInstance();
    // The network is checked before login, so an offline user sees the network text first.
    if (!session->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    if (!session->Online()) {
        NSHelper::showAlertTitle(QStringLiteral("请先注册登录。"), view());
        return;
    }
    CarModel car;
    car.vehicleNum = m_HPHM->text();
    car.CLSBDH = m_CLSBDH->text();
    // HPZL carries the prefix text and QCZL the type's name, which is how the add form reads them
    // back into its pickers.
    car.HPZL = FZJG()->text();
    car.QCZL = CheType()->text();
    auto *form = new AddCarViewController;
    form->setTmpCar(car);
    AddCarViewController::presentFrom(this, form);
    // The vehicle went to the form: the query starts again from its plate type and prefix.
    m_CLSBDH->clear();
    m_HPHM->clear();
}
