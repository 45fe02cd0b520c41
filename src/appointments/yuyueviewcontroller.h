#pragma once

#include "yuyueform.h"

#include "platform/ui/viewcontroller.h"

#include <QJsonObject>
#include <QMap>

#include <functional>
#include <optional>

class BorderedButton;
class DatePicker;
class TextField;
class Toolbar;

// "预约手续": the form of the chosen appointment item (birth, couple or applicant, by the
// item's type), its checks, and the booking. A logged-in user books; the login comes first
// otherwise. An accepted booking opens the user's appointments; the form then refuses to send
// that same booking again.
class YUYUEViewController final : public ViewController
{
    Q_OBJECT
public:
    explicit YUYUEViewController(QObject *parent = nullptr);

    // The chosen item, set before the view loads.
    void setData(const HZModel &data) { m_data = data; }
    const HZModel &data() const { return m_data; }
    YuYueForm::Kind kind() const { return YuYueForm::kindOf(m_data.type); }

    // The birth, couple and applicant forms, each with its button "立即预约".
    void initView();
    void qianRu();
    void qianChu();
    // The applicant form's fields under the tags 0 and 1 instead; nothing calls it.
    void sfz();
    // The buttons of the birth, couple and applicant forms.
    void selectInformation();
    void qianRusub();
    void yuyueshenfenzheng();
    // Both buttons above the date picker, "取消" too: the wheel's date (today while it has not
    // been turned) goes into the field and the picker closes.
    void dismissKeyBoard();

    TextField *field(int tag) const { return m_fields.value(tag); }
    QList<int> tags() const { return m_fields.keys(); }
    TextField *textCSSJ() const { return m_textCSSJ; }
    DatePicker *datePicker() const { return m_datePicker; }
    Toolbar *dateBar() const { return m_dateBar; }
    BorderedButton *submitButton() const { return m_button; }

protected:
    void viewDidLoad() override;

private:
    void buildForm(const QList<YuYueForm::Field> &fields, std::function<void()> action);
    void submit(YuYueForm::Kind kind);
    void send(const YuYueForm::Booking &booking);
    QHash<int, QString> entries() const;
    std::optional<YuYueForm::Booking> currentBooking(YuYueForm::Kind kind) const;
    void updateButton();

    HZModel m_data;
    QMap<int, TextField *> m_fields;
    TextField *m_textCSSJ = nullptr;
    DatePicker *m_datePicker = nullptr;
    Toolbar *m_dateBar = nullptr;
    BorderedButton *m_button = nullptr;
    bool m_sending = false;
    std::optional<QJsonObject> m_booked; // the fields of the booking the server accepted
};
