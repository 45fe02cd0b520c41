#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;
class SmsCountdown;
class TextField;

// The SMS-code part of the registration, password-recovery and mobile-change screens: the
// mobile field the code goes to, the get-code button with its countdown, and the code field.
// A tap on the button asks the screen's check first (its toast text refuses the request),
// then sends the code request and starts the countdown; taps while counting do nothing.
class SmsCodeRow final : public QObject
{
    Q_OBJECT
public:
    struct Texts
    {
        QString mobilePlaceholder;
        QString codePlaceholder;
        QString mobileLabel = {}; // a label at the field's left when not empty
        QString codeLabel = {};
    };
    // Why a code request must not go out (the toast text), or an empty text.
    using Check = std::function<QString(bool networking, const QString &mobile)>;
    static constexpr int ButtonWidth = 120;
    static constexpr int Height = 40;

    // Fields go into `view`; `button` (the screen's own kind) is the get-code button.
    SmsCodeRow(QWidget *view, QAbstractButton *button, const Texts &texts, Check check);

    TextField *mobile() const { return m_mobile; }
    TextField *code() const { return m_code; }
    SmsCountdown *countdown() const { return m_countdown; }

    // The code field at (x, y) and the button at the right end of `width`, 10 points apart.
    void placeCodeRow(int x, int y, int width);
    // The button's tap.
    void getCode();

private:
    QPointer<QWidget> m_view;
    TextField *m_mobile = nullptr;
    TextField *m_code = nullptr;
    QAbstractButton *m_button = nullptr;
    SmsCountdown *m_countdown = nullptr;
    Check m_check;
};
