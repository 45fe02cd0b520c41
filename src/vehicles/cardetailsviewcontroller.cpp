#include "cardetailsviewcontroller.h"

#include "vehicleforms.h"
#include "vehicleslog.h"
#include "vehicleviews.h"
#include "weizhangviewcontroller.h"

#include "account/borderedbutton.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/truncatinglabel.h"

#include <QLabel>
#include <QPointer>

CarDetailsViewController::CarDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("CarDetailsView"));
}

void CarDetailsViewController::viewDidLoad()
{
    setTitle(QStringLiteral("车辆详情"));
    if (!m_model)
        m_model = std::make_shared<VehicleModel>();
    m_codes.searchCarType();
    const auto type = m_codes.typeOfCode(m_model->vehicleType, PlateCodes::Match::First);
    m_typeName = type ? type->dm_name : PlateCodes::unknownTypeName();
    initView();
}

QStringList CarDetailsViewController::values() const
{
    QStringList texts;
    for (const QLabel *label : m_valueLabels)
        texts << label->text();
    return texts;
}

void CarDetailsViewController::initView()
{
    QWidget *root = view();
    const int w = root->width();
    const QString captions[4] = {QStringLiteral("发动机号:"),
                                 QStringLiteral("车辆识别号:"),
                                 QStringLiteral("车牌号:"),
                                 QStringLiteral("车牌类型:")};
    const QString texts[4]
        = {m_model->vehicleEngineNum, m_model->vehicleIdentifier, m_model->vehicleNum, m_typeName};
    const int captionWidth = qRound(w * 0.3);
    for (int i = 0; i < 4; ++i) {
        auto *caption = new QLabel(captions[i], root);
        caption->setGeometry(10, 10 + 40 * i, captionWidth, 40);
        // One line in a row that does not grow: a long number ends in "…".
        auto *value = new TruncatingLabel(root);
        value->setText(texts[i]);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setGeometry(10 + captionWidth, 10 + 40 * i, w - 20 - captionWidth, 40);
        m_valueLabels << value;
    }

    const int y = 10 + 4 * 40 + 30;
    const int buttonWidth = (w - 30) / 2;
    m_cancelBtn
        = VehicleViews::actionButton(root, VehicleForms::subscriptionTitle(m_model->feedId));
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setGeometry(10, y, buttonWidth, 40);
    connect(m_cancelBtn, &BorderedButton::clicked, this, &CarDetailsViewController::leftBtn);
    m_queryBtn = VehicleViews::actionButton(root, QStringLiteral("查询违法信息"));
    m_queryBtn->setGeometry(20 + buttonWidth, y, w - 30 - buttonWidth, 40);
    connect(m_queryBtn,
            &BorderedButton::clicked,
            this,
            &CarDetailsViewController::queryViolationInformation);
}

void CarDetailsViewController::leftBtn()
{
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    if (m_model->isSubscribed())
        cancelViolationInformation();
    else
        subscriptionInformation();
}

void CarDetailsViewController::subscriptionInformation()
{
    changeSubscription(QStringLiteral("app/feeder_addRss"),
                       {{QStringLiteral("CPHM"), m_model->vehicleNum},
                        {QStringLiteral("CPZL"), m_model->vehicleType},
                        {QStringLiteral("userId"), ShareModel::shareInstance()->muserid()}},
                       true);
}

void CarDetailsViewController::cancelViolationInformation()
{
    changeSubscription(
        QStringLiteral("app/feeder_delRss"), {{QStringLiteral("feedId"), m_model->feedId}}, false);
}

void CarDetailsViewController::changeSubscription(const QString &path,
                                                  const QJsonObject &info,
                                                  bool subscribing)
{
    // One change at a time: the button's meaning changes with the reply.
    for (const char *call : {"app/feeder_addRss", "app/feeder_delRss"}) {
        if (ServiceCall::inFlight(view(), QLatin1String(call)))
            return;
    }
    const ServiceCall::Options options{.overlayText = QStringLiteral("正在提交中..."),
                                       .oneAtATime = true};
    QPointer<CarDetailsViewController> self(this);
    ServiceCall::get(
        view(),
        path,
        info,
        options,
        [self, subscribing](const QJsonObject &reply) {
            if (!self)
                return;
            NSHelper::showAlertTitle(NSDictionaryExtend::stringForKey(reply, QStringLiteral("msg")),
                                     self->view());
            // A subscription's id comes with it; without one there is nothing to cancel later,
            // so the vehicle reads as not subscribed and the button says so.
            self->m_model->feedId
                = subscribing ? NSDictionaryExtend::stringForKey(reply, QStringLiteral("feederId"))
                              : QString();
            self->m_cancelBtn->setText(VehicleForms::subscriptionTitle(self->m_model->feedId));
        },
        [](const ServiceResult &result) {
            qCInfo(lcVehicles) << "subscription unchanged; errCode" << result.errCode;
        });
}

void CarDetailsViewController::queryViolationInformation()
{
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    const auto plate = VehicleForms::splitPlate(m_model->vehicleNum);
    if (!plate) {
        NSHelper::showAlertTitle(VehicleForms::wrongPlateText(), view());
        return;
    }
    ViolationQuery query;
    query.CLSBDH = m_model->vehicleIdentifier;
    query.FDJH = m_model->vehicleEngineNum;
    query.FZJG = plate->prefix;
    query.HPHM = plate->number;
    query.HPZL = m_model->vehicleType;
    const ServiceCall::Options options{.overlayText = QStringLiteral("正在查询..."),
                                       .timeoutText = true,
                                       .refusalToast = false,
                                       .oneAtATime = true};
    QPointer<CarDetailsViewController> self(this);
    WeiZhangViewController::queryAndOpen(this, query, options, [self](const ServiceResult &result) {
        qCInfo(lcVehicles) << "violation query not answered; errCode" << result.errCode;
        // The server's message is not shown here.
        if (self && result.kind == ServiceResult::Refused)
            NSHelper::showAlertTitle(QStringLiteral("查询失败"), self->view());
    });
}
