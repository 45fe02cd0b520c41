#pragma once

#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"

#include <QColor>
#include <QLabel>
#include <QString>

class QToolButton;
class QWidget;
class TextField;

// What the forms share (the account screens first): their bordered text fields, the end of editing
// on a tap outside the fields, and the form checks (each answers the first failed check's toast
// text, or an empty text when the form may be sent).
namespace AccountForm {

inline constexpr int MobileLength = 11;

// A text field with a rounded 1-point border in 80 % white; with a `label`, that label
// (`labelWidth` × 30) stands always at its left.
TextField *borderedField(QWidget *parent,
                         const QString &placeholder,
                         const QString &label = {},
                         int labelWidth = 60);
// The field's rounded 1-point border in another grey, `white` of 255.
void setBorderWhite(TextField *field, int white);
// A number-pad field cut to 11 characters while the user types or pastes.
void makeMobileField(TextField *field);
// A tap on `view` outside its fields ends editing (the keyboard goes away).
void endEditingOnTap(QWidget *view);
// Ends editing of every field of `view`.
void endEditing(QWidget *view);
// The left-arrow button ("backButton") screens put in place of the bar's own back button.
QToolButton *backButton();

QString loginError(bool networking, const QString &account, const QString &password);

// The SMS-code requests of the three screens.
QString registerCodeError(bool networking, const QString &mobile);
QString retrieveCodeError(bool networking, const QString &mobile);
QString phoneCodeError(bool networking, const QString &newMobile, const QString &oldMobile);

QString registerError(bool networking,
                      const QString &mobile,
                      const QString &password,
                      const QString &again,
                      const QString &captcha);
QString retrieveError(bool networking,
                      const QString &mobile,
                      const QString &captcha,
                      const QString &password);
QString modifyPasswordError(bool networking, const QString &password, const QString &again);
QString phoneChangeError(bool networking, const QString &oldMobile, const QString &newMobile);
// The settings' password re-check before the screen lock is turned on or off.
QString recheckError(bool networking, const QString &mobile, const QString &password);

} // namespace AccountForm

// A label that reports a tap (the login screen's "忘记密码?", the forms' help links). The
// label takes its touches: a tap on it is no tap on the form's background, so editing goes on.
class TapLabel final : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The get-code button of the recovery and mobile-change screens: a KvBtn filled with orange
// (1.0, 0.702, 0.316), square, without border, black title; grey while pressed.
class FilledButton final : public KvBtn
{
    Q_OBJECT
public:
    explicit FilledButton(const QString &title, QWidget *parent = nullptr);
    QColor fillColor() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = QColor::fromRgbF(1.0f, 0.702f, 0.316f);
};
