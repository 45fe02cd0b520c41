/*
 * Builds the booking form for one item according to its kind, then sends it. buildForm places one
 * text field per form field, keeps them in m_fields by tag and ties every text change to
 * updateButton, and its submit button runs the kind's submit. submit checks the entries, asks for
 * a login and retries when no one is logged in, skips a booking identical to one already accepted,
 * and send then calls the service. Together m_sending and m_booked keep the button off while a
 * call is out and while the form still matches the accepted booking.
 */
#include "yuyueviewcontroller.h"

#include "appointmentsapi.h"
#include "appointmentslog.h"
#include "myyuyueviewcontroller.h"

#include "core/nshelper.h"
#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/datepicker.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/gates.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"

#include <QPointer>

using YuYueForm::Field;
using YuYueForm::Kind;

YUYUEViewController::YUYUEViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("YUYUEView"));
}

void YUYUEViewController::viewDidLoad()
{
    setTitle(QStringLiteral("预约手续"));
    AccountForm::endEditingOnTap(view());
    // Kind::None builds no fields and no button, so updateButton returns early for it.
    switch (kind()) {
    case Kind::Birth:
        initView();
        break;
    case Kind::Couple:
        qianRu();
        break;
    case Kind::Applicant:
        qianChu();
        break;
    case Kind::None:
        break;
    }
}

void YUYUEViewController::initView()
{
    buildForm(YuYueForm::fields(Kind::Birth), [this] { selectInformation(); });
}

void YUYUEViewController::qianRu()
{
    buildForm(YuYueForm::fields(Kind::Couple), [this] { qianRusub(); });
}

void YUYUEViewController::qianChu()
{
    buildForm(YuYueForm::fields(Kind::Applicant), [this] { yuyueshenfenzheng(); });
}

void YUYUEViewController::sfz()
{
    QList<Field> fields = YuYueForm::fields(Kind::Applicant);
    // Tags are renumbered 0 and 1 in form order in place of the form's own tags, and the object
    // names follow them.
    for (int i = 0; i < fields.size(); ++i)
        fields[i].tag = i;
    buildForm(fields, [this] { yuyueshenfenzheng(); });
}

void YUYUEViewController::buildForm(const QList<Field> &fields, std::function<void()> action)
{
    QWidget *root = view();
    // The width is read once, so a later resize does not move the fields. Field i sits at y 10 +
    // 50i and is 40 high.
    const int width = root->width();
    int y = 10;
    for (const Field &f : fields) {
        TextField *field = AccountForm::borderedField(root, f.placeholder);
        field->setObjectName(QStringLiteral("field%1").arg(f.tag));
        field->setGeometry(10, y, width - 20, 40);
        y += 50;
        m_fields.insert(f.tag, field);
        switch (f.input) {
        case Field::Input::Keyboard:
            break;
        // The office row shows the item's office name and cannot take focus or clicks.
        case Field::Input::Office:
            field->setText(m_data.depName);
            field->setReadOnly(true);
            field->setFocusPolicy(Qt::NoFocus);
            field->setAttribute(Qt::WA_TransparentForMouseEvents);
            break;
        case Field::Input::OfficeHint:
            field->setPlaceholderText(m_data.depName);
            break;
        case Field::Input::Date: {
            // The date field's text is set only by dismissKeyBoard, from the picker.
            m_textCSSJ = field;
            m_datePicker = new DatePicker(DatePicker::Mode::Date);
            m_datePicker->setObjectName(QStringLiteral("datePicker"));
            // The picker allows 2000-01-01 at midnight up to the environment clock's current time.
            m_datePicker->setMinimumDate(QDateTime(YuYueForm::earliestBirthDate(), QTime(0, 0)));
            m_datePicker->setMaximumDate(Environment::current().clock().now());
            field->setInputView(m_datePicker);
            m_dateBar = new Toolbar;
            m_dateBar->setObjectName(QStringLiteral("dateBar"));
            // Both buttons run dismissKeyBoard, which writes the picker's current date into the
            // field and then ends editing.
            m_dateBar->setItems({new BarButtonItem(
                                     QStringLiteral("   取消"),
                                     BarButtonItem::Style::Done,
                                     [this] { dismissKeyBoard(); },
                                     m_dateBar),
                                 BarButtonItem::flexibleSpace(m_dateBar),
                                 new BarButtonItem(
                                     QStringLiteral("确定   "),
                                     BarButtonItem::Style::Done,
                                     [this] { dismissKeyBoard(); },
                                     m_dateBar)});
            m_dateBar->setFixedHeight(Toolbar::Height);
            field->setInputAccessoryView(m_dateBar);
            break;
        }
        }
        // Every text change re-evaluates the button, so editing after an accepted booking can
        // enable it again.
        connect(field, &QLineEdit::textChanged, this, [this] { updateButton(); });
        field->show();
    }
    m_button = new BorderedButton(QStringLiteral("立即预约"), root);
    m_button->setObjectName(QStringLiteral("submitButton"));
    // The button sits 10 below the last step: after the birth form's seven fields y is 360, so the
    // button goes at 370.
    m_button->setGeometry(10, y + 10, width - 20, 40);
    connect(m_button, &QPushButton::clicked, this, std::move(action));
    m_button->show();
}

void YUYUEViewController::dismissKeyBoard()
{
    // Only the birth form has a date field. For the other forms this just ends editing.
    if (m_textCSSJ && m_datePicker)
        m_textCSSJ->setText(YuYueForm::dateText(m_datePicker->date().date()));
    AccountForm::endEditing(view());
}

void YUYUEViewController::selectInformation()
{
    submit(Kind::Birth);
}

void YUYUEViewController::qianRusub()
{
    submit(Kind::Couple);
}

void YUYUEViewController::yuyueshenfenzheng()
{
    submit(Kind::Applicant);
}

QHash<int, QString> YUYUEViewController::entries() const
{
    QHash<int, QString> texts;
    // Every field is read, the office row included, which bookingInfo then leaves out because its
    // key is empty.
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
        texts.insert(it.key(), it.value()->text());
    return texts;
}

std::optional<YuYueForm::Booking> YUYUEViewController::currentBooking(Kind kind) const
{
    const ShareModel *session = ShareModel::shareInstance();
    // Without a logged-in session there is no owner, and the empty result makes submit ask for a
    // login.
    if (!session->Online())
        return std::nullopt;
    return YuYueForm::Booking{m_data, kind, entries(), session->mobile(), session->muserid()};
}

void YUYUEViewController::submit(Kind kind)
{
    // The entries are checked before any login, so an incomplete form never leads to a login
    // prompt.
    const QString error
        = YuYueForm::submitError(ShareModel::shareInstance()->NetWorking(), kind, entries());
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    const std::optional<YuYueForm::Booking> booking = currentBooking(kind);
    if (!booking) {
        // The booking needs its owner: log in first, then book what the form holds then.
        QPointer<YUYUEViewController> self(this);
        // The login result is ignored and the session state decides. The retry reads the form as
        // it is then, so every check runs again.
        Gates::loginOnline(this, [self, kind](bool) {
            if (self && ShareModel::shareInstance()->Online())
                self->submit(kind);
        });
        return;
    }
    // A booking whose JSON equals the accepted one, with the same item, entries, mobile and user,
    // is dropped silently.
    if (m_booked && *m_booked == YuYueForm::bookingInfo(*booking)) {
        qCInfo(lcAppointments) << "booking already accepted, not sent again";
        return;
    }
    send(*booking);
}

void YUYUEViewController::send(const YuYueForm::Booking &booking)
{
    QPointer<YUYUEViewController> self(this);
    const QJsonObject info = YuYueForm::bookingInfo(booking);
    // book reports whether the call went out. Only then is m_sending set, so a call refused before
    // sending leaves the button as it was.
    const bool sent = AppointmentsApi::book(
        view(),
        booking,
        [self, info] {
            if (!self)
                return;
            self->m_sending = false;
            // The stored info is the form as sent, not what the fields hold when the reply
            // arrives.
            self->m_booked = info;
            self->updateButton();
            if (NavigationController *nav = self->navigationController())
                nav->pushViewController(new MyYuYueViewController, true);
        },
        [self](const ServiceResult &result) {
            qCInfo(lcAppointments) << "not booked; errCode" << result.errCode;
            if (!self)
                return;
            // Clearing the flag on failure lets the same booking be sent again.
            self->m_sending = false;
            self->updateButton();
        });
    if (sent) {
        m_sending = true;
        updateButton();
    }
}

void YUYUEViewController::updateButton()
{
    if (!m_button)
        return;
    // Example: after a success with an unchanged form, the infos match and the button is off.
    // Editing any sent field makes them differ and turns it on. A logged-out session gives no
    // booking, which also turns it on.
    bool sendable = !m_sending;
    if (sendable && m_booked) {
        const std::optional<YuYueForm::Booking> booking = currentBooking(kind());
        sendable = !booking || YuYueForm::bookingInfo(*booking) != *m_booked;
    }
    m_button->setEnabled(sendable);
}
