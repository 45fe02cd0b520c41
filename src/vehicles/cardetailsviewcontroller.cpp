/*
 * Shows one vehicle record and acts on it. viewDidLoad resolves the plate type's name from
 * PlateCodes and builds four caption/value rows and two buttons. The left button subscribes or
 * unsubscribes depending on whether the record has a feed id, and the reply writes the new id into
 * the shared record and retitles the button. The right button splits the plate into prefix and
 * number and opens the violation list through WeiZhangViewController.
 */
#include "cardetailsviewcontroller.h"

#include "vehiclesapi.h"
#include "vehicleslog.h"
#include "weizhangviewcontroller.h"

#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "widgets/borderedbutton.h"
#include "widgets/vehicleforms.h"
#include "widgets/vehicleviews.h"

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
    // Without a model, an empty record is shown rather than dereferencing null later.
    if (!m_model)
        m_model = std::make_shared<VehicleModel>();
    m_codes.searchCarType();
    // The first type whose code matches is used. An unknown code shows the fixed unknown-type
    // name.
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
    // The order must match `captions`, and values() returns the texts in this same order.
    const QString texts[4]
        = {m_model->vehicleEngineNum, m_model->vehicleIdentifier, m_model->vehicleNum, m_typeName};
    // With w = 320 each caption is 96 wide and each value starts at x 106, 204 wide. The rows sit
    // at y 10, 50, 90 and 130.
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

    // The buttons go 30 points below the last row, at y 200.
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
    // The network is checked before choosing a direction, so an offline tap changes nothing.
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    // The record's own state picks the call, so the button always undoes the last successful
    // change.
    if (m_model->isSubscribed())
        cancelViolationInformation();
    else
        subscriptionInformation();
}

void CarDetailsViewController::subscriptionInformation()
{
    if (changingSubscription())
        return;
    // A reply after the screen is gone is dropped. The failure handler is static and needs no
    // screen.
    QPointer<CarDetailsViewController> self(this);
    VehiclesApi::subscribe(
        view(),
        {m_model->vehicleNum, m_model->vehicleType, ShareModel::shareInstance()->muserid()},
        [self](const QString &msg, const QString &feedId) {
            if (self)
                self->subscriptionChanged(msg, feedId);
        },
        &subscriptionUnchanged);
}

void CarDetailsViewController::cancelViolationInformation()
{
    if (changingSubscription())
        return;
    QPointer<CarDetailsViewController> self(this);
    VehiclesApi::unsubscribe(
        view(),
        m_model->feedId,
        [self](const QString &msg) {
            if (self)
                self->subscriptionChanged(msg, QString());
        },
        &subscriptionUnchanged);
}

bool CarDetailsViewController::changingSubscription()
{
    // One change at a time: the button's meaning changes with the reply.
    for (const auto which : {VehiclesApi::Call::Subscribe, VehiclesApi::Call::Unsubscribe}) {
        // Both paths are checked, so a subscribe and an unsubscribe never overlap on this view.
        if (ServiceCall::inFlight(view(), VehiclesApi::call(which).path))
            return true;
    }
    return false;
}

void CarDetailsViewController::subscriptionChanged(const QString &msg, const QString &feedId)
{
    NSHelper::showAlertTitle(msg, view());
    // A subscription's id comes with it; without one there is nothing to cancel later, so the
    // vehicle reads as not subscribed and the button says so.
    m_model->feedId = feedId;
    // The button is retitled from the stored id, not from which call succeeded.
    m_cancelBtn->setText(VehicleForms::subscriptionTitle(m_model->feedId));
}

void CarDetailsViewController::subscriptionUnchanged(const ServiceResult &result)
{
    qCInfo(lcVehicles) << "subscription unchanged; errCode" << result.errCode;
}

void CarDetailsViewController::queryViolationInformation()
{
    if (!ShareModel::shareInstance()->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    // A plate that cannot be split into prefix and number stops here with an alert, and no query
    // is sent.
    const auto plate = VehicleForms::splitPlate(m_model->vehicleNum);
    if (!plate) {
        NSHelper::showAlertTitle(VehicleForms::wrongPlateText(), view());
        return;
    }
    VehiclesApi::ViolationQuery query;
    query.CLSBDH = m_model->vehicleIdentifier;
    query.FDJH = m_model->vehicleEngineNum;
    query.FZJG = plate->prefix;
    query.HPHM = plate->number;
    query.HPZL = m_model->vehicleType;
    // The overlay text, timeout message, no refusal toast and one call at a time all apply to this
    // query only. The query form calls with the defaults.
    const ServiceCall::Options options{.overlayText = QStringLiteral("正在查询..."),
                                       .timeoutText = true,
                                       .refusalToast = false,
                                       .oneAtATime = true};
    QPointer<CarDetailsViewController> self(this);
    WeiZhangViewController::queryAndOpen(
        this,
        query,
        [self](const ServiceResult &result) {
            qCInfo(lcVehicles) << "violation query not answered; errCode" << result.errCode;
            // The server's message is not shown here.
            if (self && result.kind == ServiceResult::Refused)
                NSHelper::showAlertTitle(QStringLiteral("查询失败"), self->view());
        },
        options);
}
