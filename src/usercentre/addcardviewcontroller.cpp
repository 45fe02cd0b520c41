/*
 * Builds and submits the add-document form. viewDidLoad lays out either the ID card rows or the
 * licence rows according to m_cardType, and each layout ends with a cancel and a confirm button
 * wired to its own submit method. Each submit method checks its input and then passes a
 * call-building lambda to submit(). submit() shows a progress overlay and sets m_submitting
 * against a second tap; on success it alerts over the window, closes the form and runs the stored
 * reload. Closing always goes through cancelBtn, which m_closing lets act only once.
 */
#include "addcardviewcontroller.h"

#include "cardforms.h"
#include "cardviews.h"
#include "usercentreapi.h"
#include "usercentrelog.h"

#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/radiobutton.h"
#include "vehicles/vehiclesapi.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/vehicleviews.h"

addCardViewController::addCardViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("addCardView"));
}

// The form gets its own navigation controller, which carries the bar with the cancel item set in
// viewDidLoad.
void addCardViewController::presentFrom(ViewController *presenter, addCardViewController *form)
{
    auto *nav = new NavigationController(form);
    nav->navigationBar()->setTintColor(Qt::white);
    presenter->present(nav, true);
}

void addCardViewController::viewDidLoad()
{
    setTitle(QStringLiteral("请正确填写证件信息"));
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(
        QStringLiteral("取消"), [this] { cancelBtn(); }, navigationItem()));
    // A touch outside the fields hides the keyboard.
    AccountForm::endEditingOnTap(view());
    // Any other card type leaves the form with no fields or buttons; m_name and m_licence then
    // stay null, so both submit methods return early.
    if (m_cardType == CardForms::idCardType())
        initSFZ();
    else if (m_cardType == CardForms::licenceType())
        initJiaShi();
}

void addCardViewController::initSFZ()
{
    ShareModel *session = ShareModel::shareInstance();
    const CardViews::IdCardRows rows = CardViews::idCardRows(view(),
                                                             session->username(),
                                                             session->idNum(),
                                                             Qt::black,
                                                             QColor::fromRgbF(0, 0, 0.502f),
                                                             QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    m_name = rows.name;
    m_name->setObjectName(QStringLiteral("150"));
    // Unlike the licence number, the ID number is neither upper-cased nor cut as it is typed.
    m_idNumber = rows.idNumber;
    m_idNumber->setObjectName(QStringLiteral("151"));
    const CardViews::SexChoice &choice = rows.sex;
    choice.male->setContentAlignment(Qt::AlignLeft);
    choice.female->setContentAlignment(Qt::AlignHCenter);
    m_sexGroup = choice.group;
    m_sexGroup->setSelectedButton(choice.male);
    m_sex = QStringLiteral("男");
    // Every tap counts, also one on the button already chosen: it turns "男" into "先生".
    for (RadioButton *button : {choice.male, choice.female})
        connect(button, &RadioButton::clicked, this, &addCardViewController::logSelectedButton);

    // The buttons go in the row slot after the three rows that idCardRows built.
    addButtons(CardViews::rowTop(3), &addCardViewController::selectInformation);
}

void addCardViewController::initJiaShi()
{
    QWidget *root = view();
    m_licence = CardViews::captionField(root,
                                        QStringLiteral("驾驶证号:"),
                                        80,
                                        QStringLiteral(" 请输入驾驶证号"),
                                        CardViews::rowTop(0));
    m_licence->setObjectName(QStringLiteral("160"));
    // Every change passes the licence text through CardForms::typedIdNumber and puts the result
    // back in the field.
    connect(m_licence, &TextField::textChanged, this, [this] { textFiledEditChanged(m_licence); });
    m_fileNumber = CardViews::captionField(root,
                                           QStringLiteral("档案号:"),
                                           80,
                                           QStringLiteral(" 请输入档案编号"),
                                           CardViews::rowTop(1));
    m_fileNumber->setObjectName(QStringLiteral("161"));

    // The bottom of the second row: the third row's top minus the gap between rows.
    const int rowsBottom = CardViews::rowTop(2) - CardViews::RowGap;
    m_hint = VehicleViews::hintLink(root,
                                    QStringLiteral("驾驶证号与档案编号在哪里?"),
                                    QStringLiteral("document_number"),
                                    root->width() - 10,
                                    rowsBottom + 10,
                                    Qt::red);
    // The buttons sit 50 below the rows, below the hint link that starts 10 below them.
    addButtons(rowsBottom + 50, &addCardViewController::addMyZheng);
}

void addCardViewController::addButtons(int top, void (addCardViewController::*submit)())
{
    QWidget *root = view();
    // Two buttons side by side, with 10 margins and a 10 gap; confirm takes the spare pixel of an
    // odd width. Example: a 375-wide view gives cancel 172 at x 10, and confirm 173 at x 192.
    const int width = (root->width() - 30) / 2;
    m_cancel = VehicleViews::actionButton(root, QStringLiteral("取消"));
    m_cancel->setGeometry(10, top, width, 40);
    connect(m_cancel, &BorderedButton::clicked, this, &addCardViewController::cancelBtn);
    m_confirm = VehicleViews::actionButton(root, QStringLiteral("确定"));
    m_confirm->setGeometry(20 + width, top, root->width() - 30 - width, 40);
    connect(m_confirm, &BorderedButton::clicked, this, submit);
}

void addCardViewController::logSelectedButton()
{
    // When nothing in the group is selected, m_sex keeps its value.
    if (const RadioButton *selected = m_sexGroup->selectedButton())
        m_sex = selected->text();
}

void addCardViewController::textFiledEditChanged(TextField *field)
{
    TextLimit::replaceText(field, CardForms::typedIdNumber(field->text()));
}

void addCardViewController::cancelBtn()
{
    // Repeated taps, or the success path closing a form the user is already closing, dismiss only
    // once.
    if (m_closing)
        return;
    m_closing = true;
    dismiss(true);
}

void addCardViewController::selectInformation()
{
    // A null m_name means no ID card form was built.
    if (m_submitting || !m_name)
        return;
    ShareModel *session = ShareModel::shareInstance();
    // The network is all that is asked: the fields go as typed, and the service's message
    // tells what it refuses.
    if (!session->NetWorking()) {
        NSHelper::showAlertTitle(ServiceCall::noNetworkText(), view());
        return;
    }
    // Name, sex and number are captured by value, so edits made later do not change what is sent.
    const UserCentreApi::IdCard card{m_name->text(), m_sex, m_idNumber->text()};
    const QString userId = session->muserid();
    submit([card, userId](QObject *host, CoreApi::Said onAdded, ServiceCall::Failure failed) {
        return UserCentreApi::addIdCard(host, card, userId, std::move(onAdded), std::move(failed));
    });
}

void addCardViewController::addMyZheng()
{
    AccountForm::endEditing(view());
    if (m_submitting || !m_licence)
        return;
    ShareModel *session = ShareModel::shareInstance();
    const QString licence = m_licence->text();
    const QString fileNumber = m_fileNumber->text();
    // An empty string means every check passed; any other text is shown and nothing is sent.
    const QString error
        = CardForms::licenceError(session->NetWorking(), session->Online(), licence, fileNumber);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    const VehiclesApi::Licence document{licence, fileNumber};
    const QString userId = session->muserid();
    submit([document, userId](QObject *host, CoreApi::Said onAdded, ServiceCall::Failure failed) {
        // Sent as the ID card is: no overlay of its own, and the form guards a second tap.
        return VehiclesApi::addDriverLicence(
            host, document, userId, std::move(onAdded), std::move(failed), {});
    });
}

void addCardViewController::submit(const Sender &send)
{
    // The reply is answered over the window, not the form: the user may close the form while
    // the request is on its way, and the list must still hear of a document that was added.
    QPointer<QWidget> host = view()->window();
    QPointer<ProgressOverlay> overlay
        = ProgressOverlay::show(view(), QStringLiteral("证件提交中..."));
    QPointer<addCardViewController> self(this);
    // Copied out so the success handler does not need the form to be alive.
    const std::function<void()> reload = m_reload;
    auto finish = [self, overlay] {
        // Either pointer may be gone by the time the reply arrives, and finish tolerates both.
        if (overlay)
            overlay->hide(true);
        if (self)
            self->m_submitting = false;
    };
    // Set before sending, so a tap during the call is refused; finish clears it on either reply.
    m_submitting = true;
    const bool sent = send(
        host,
        [host, self, reload, finish](const QString &msg) {
            finish();
            qCInfo(lcUserCentre) << "document added";
            NSHelper::showAlertTitle(msg, host);
            if (self)
                self->cancelBtn();
            if (reload)
                reload();
        },
        [finish](const ServiceResult &result) {
            // The failure path only logs the code and shows nothing itself.
            finish();
            qCInfo(lcUserCentre) << "document not added; errCode" << result.errCode;
        });
    // When nothing was sent no reply will come, so the overlay is hidden and the flag cleared
    // here.
    if (!sent)
        finish();
}
