/*
 * Shows one document of the user's list and lets the user act on it. viewDidLoad picks the ID card
 * form or the licence form from the shared cardsModel's type, and each form ends with one
 * DetailsButton that addButton places below its last row. On an ID card the button sends the
 * edited name, sex and number through UserCentreApi::changeIdCard and, on success, writes the
 * number back into the shared record. On a licence it queries the licence and pushes a
 * JiaShiDetailsViewController with the answer. Both actions do nothing while the same request is
 * still in flight, and a certified account's card form is locked when it is built.
 */
#include "carddetailsviewcontroller.h"

#include "cardforms.h"
#include "cardviews.h"
#include "usercentreapi.h"
#include "usercentrelog.h"

#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/storedlogin.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/radiobutton.h"
#include "vehicles/jiashidetailsviewcontroller.h"
#include "vehicles/vehiclesapi.h"
#include "widgets/borderedbutton.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {
// The form's button; once the card may not be changed, a grey rounded button without border.
class DetailsButton final : public BorderedButton
{
public:
    using BorderedButton::BorderedButton;

    // Disables the button for good and hides its border; paintEvent then lays the grey shape under
    // the base drawing, and update() asks for that repaint at once.
    void lock()
    {
        setEnabled(false);
        m_locked = true;
        setBorderColor(Qt::transparent);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The grey rounded rectangle (radius 10) is filled before the base class paints, so the
        // base class's title is drawn over it.
        if (m_locked) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 10, 10);
            p.fillPath(shape, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
        }
        BorderedButton::paintEvent(event);
    }

private:
    bool m_locked = false;
};
} // namespace

CardDetailsViewController::CardDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("CardDetailsView"));
}

void CardDetailsViewController::viewDidLoad()
{
    // Without setData before the view loads, an empty record is used; its empty type is no ID
    // card, so the licence form shows with empty fields.
    if (!m_data)
        m_data = std::make_shared<cardsModel>();
    setTitle(m_data->cardType);
    if (m_data->isIdCard())
        initView();
    else
        initJiaShi();
}

void CardDetailsViewController::initView()
{
    ShareModel *session = ShareModel::shareInstance();
    const QColor grey = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    // The holder's name is the account's; the sex is read from the card's number.
    const CardViews::IdCardRows rows
        = CardViews::idCardRows(view(), session->username(), m_data->cardNum, grey, grey, grey);
    m_name = rows.name;
    m_name->setObjectName(QStringLiteral("nameField"));
    m_idNumber = rows.idNumber;
    m_idNumber->setObjectName(QStringLiteral("idNumberField"));
    const CardViews::SexChoice &choice = rows.sex;
    m_sexGroup = choice.group;
    // The first choice follows the number's sex digit: an 18-character number whose 17th character
    // is 3 opens with 先生, since 3 % 2 == 1.
    m_sexGroup->setSelectedButton(CardForms::opensAsMale(m_data->cardNum) ? choice.male
                                                                          : choice.female);

    // Row index 3 puts the button 20 points under the third row: rowTop(3) - 10 + 20 = 200, while
    // the third row ends at 130 + 50 = 180.
    m_button = addButton(QStringLiteral("修改"), 3);
    connect(m_button, &BorderedButton::clicked, this, &CardDetailsViewController::RegBtnClickEvent);
    // Decided once, as the form is built: a certified account's card is not changed here.
    if (CardForms::isCertificationLocked(session->auth_status())) {
        // The cast holds because addButton always builds a DetailsButton. The button, the name and
        // the number become untouchable; the sex buttons are left as they are.
        static_cast<DetailsButton *>(m_button)->lock();
        CardViews::makeUntouchable(m_name);
        CardViews::makeUntouchable(m_idNumber);
    }
}

void CardDetailsViewController::initJiaShi()
{
    QWidget *root = view();
    m_licence = CardViews::captionField(root,
                                        QStringLiteral("驾驶证:"),
                                        60,
                                        QStringLiteral(" 请输入驾驶证号"),
                                        CardViews::rowTop(0));
    m_licence->setObjectName(QStringLiteral("licenceField"));
    m_licence->setText(m_data->cardNum);
    m_fileNumber = CardViews::captionField(root,
                                           QStringLiteral("档案号:"),
                                           60,
                                           QStringLiteral(" 请输入档案编号"),
                                           CardViews::rowTop(1));
    m_fileNumber->setObjectName(QStringLiteral("fileNumberField"));
    m_fileNumber->setText(m_data->dabh);
    // Both licence fields are read-only, and the query sends the record's stored numbers, not the
    // fields' text.
    CardViews::makeUntouchable(m_licence);
    CardViews::makeUntouchable(m_fileNumber);
    // Row index 2 puts the button 20 points below the second row: rowTop(2) - 10 + 20 = 140.
    m_button = addButton(QStringLiteral("查询详情"), 2);
    connect(
        m_button, &BorderedButton::clicked, this, &CardDetailsViewController::selectInformation);
}

BorderedButton *CardDetailsViewController::addButton(const QString &title, int rows)
{
    QWidget *root = view();
    auto *button = new DetailsButton(title, root);
    button->setObjectName(QStringLiteral("actionButton"));
    // Subtracting RowGap from rowTop(rows) gives the bottom of the row before it; 20 more leaves
    // the gap above the button.
    const int top = CardViews::rowTop(rows) - CardViews::RowGap + 20;
    button->setGeometry(20, top, root->width() - 40, CardViews::RowHeight);
    return button;
}

QString CardDetailsViewController::chosenSex() const
{
    // The title of the button chosen, first by the number, then by the user's taps.
    const RadioButton *selected = m_sexGroup ? m_sexGroup->selectedButton() : nullptr;
    // Empty when there is no group, as on the licence form, or when no button is selected.
    return selected ? selected->text() : QString();
}

void CardDetailsViewController::RegBtnClickEvent()
{
    // m_name exists only on the ID card form, so the licence form never sends an edit.
    if (!m_name
        || ServiceCall::inFlight(view(),
                                 UserCentreApi::call(UserCentreApi::Call::ChangeIdCard).path))
        return;
    // Only the network is asked (the call itself does): the fields go as they stand, and
    // the service answers for them.
    const UserCentreApi::IdCard edit{m_name->text(), chosenSex(), m_idNumber->text()};
    // The success lambda keeps its own owner of the record, so the write-back still lands in the
    // list's shared record after this screen is gone.
    const std::shared_ptr<cardsModel> card = m_data;
    // The stored login names the account; the edited fields say what to save.
    UserCentreApi::changeIdCard(
        view(),
        StoredLogin::userName(),
        StoredLogin::digest(),
        m_data->cardId,
        edit,
        [card, edit] {
            // The session has the user as the reply gave it. Nothing is shown; the list
            // shows the saved number on the way back.
            card->cardNum = edit.number;
        },
        [](const ServiceResult &result) {
            qCInfo(lcUserCentre) << "document not changed; errCode" << result.errCode;
        });
}

void CardDetailsViewController::selectInformation()
{
    if (ServiceCall::inFlight(view(), VehiclesApi::call(VehiclesApi::Call::Licence).path))
        return;
    // The reply may come after the screen is closed; the QPointer is then null and the lambda
    // drops the answer.
    QPointer<CardDetailsViewController> self(this);
    UserCentreApi::queryLicence(
        view(),
        {m_data->cardNum, m_data->dabh},
        [self](const std::optional<JZModel> &licence) {
            NavigationController *nav = self ? self->navigationController() : nullptr;
            if (!nav)
                return;
            auto *details = new JiaShiDetailsViewController;
            // The licence is passed on as it came, possibly empty, for the details screen to show.
            details->setLicence(licence);
            nav->pushViewController(details, true);
            // Gives this screen's navigation item an untitled back item that is parented to that
            // item.
            self->navigationItem()->setBackBarButtonItem(
                new BarButtonItem(QString(), {}, self->navigationItem()));
        },
        [](const ServiceResult &result) {
            qCInfo(lcUserCentre) << "licence not queried; errCode" << result.errCode;
        });
}
