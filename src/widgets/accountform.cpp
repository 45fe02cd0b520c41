/*
 * Supplies the pieces the forms share: bordered text fields with an optional left label,
 * mobile-number fields, ending editing when the background is pressed, a plain back button, and
 * the checks each form runs before it sends. Each check tests its inputs in a fixed order and
 * answers the toast text of the first failure, or an empty text when every check passes. The order
 * differs from form to form, so the same bad input can give different texts on different screens.
 * TapLabel and FilledButton are the two widgets the forms add.
 */
#include "accountform.h"

#include "core/servicecall.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/viewhelpers.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>

namespace AccountForm {
namespace {

// Ends editing when the background of the view it watches is pressed.
class EndEditingFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returns false so the press still reaches the watched view; the filter only ends editing on
    // the way. A press that a child accepts, as TapLabel does, never arrives here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            endEditing(static_cast<QWidget *>(watched));
        return false;
    }
};

// Between a field's border and the text of its left label.
constexpr int LabelInset = 6;

const QString PasswordTooShort = QStringLiteral("密码长度少于六位.");
const QString PasswordSpecial = QStringLiteral("密码含有特殊字符");
const QString PasswordsDiffer = QStringLiteral("两次输入的密码不一致。");
const QString CheckMobile = QStringLiteral("请检查输入的手机号码");
const QString SameMobiles = QStringLiteral("新旧手机号码相同，不必进行修改。");

bool blank(const QString &text)
{
    return NSStringEx::isNullOrEmpty(text);
}

// A mobile number the form cannot do without.
QString mobileError(const QString &mobile, const QString &whenBlank)
{
    // A blank number answers the caller's own text, so each form keeps its wording. A filled but
    // invalid number answers the shared CheckMobile text.
    if (blank(mobile))
        return whenBlank;
    if (!NSStringEx::validateMobile(mobile))
        return CheckMobile;
    return {};
}

// What a password must be, its length first.
QString passwordRulesError(const QString &password)
{
    // The length is counted in UTF-16 units and is tested first, so a five-character password
    // answers PasswordTooShort whatever its characters are.
    if (password.size() < 6)
        return PasswordTooShort;
    if (NSStringEx::isSpecialCharacters(password))
        return PasswordSpecial;
    return {};
}

} // namespace

void setBorderWhite(TextField *field, int white)
{
    // The one value fills all three channels: 204 gives rgb(204, 204, 204), the 80 % grey that
    // borderedField starts with.
    field->setStyleSheet(QStringLiteral("TextField { border: 1px solid rgb(%1, %1, %1);"
                                        " border-radius: 5px; background: white;"
                                        " padding-left: 2px; }")
                             .arg(white));
}

TextField *
borderedField(QWidget *parent, const QString &placeholder, const QString &label, int labelWidth)
{
    auto *field = new TextField(parent);
    field->setPlaceholderText(placeholder);
    setBorderWhite(field, 204);
    if (!label.isEmpty()) {
        auto *left = new QLabel(label);
        left->setFixedSize(labelWidth, 30);
        // The label lies over the field's border: its text keeps clear of it.
        left->setContentsMargins(LabelInset, 0, 0, 0);
        // With the default width of 60, 54 pixels are left for the text.
        const int room = labelWidth - LabelInset;
        // The phone shrinks the text to fit; a smaller font does the same here.
        QFont font = left->font();
        // Scales the point size by the room over the measured width. For example, a label
        // measuring 72 with a room of 54 gets 0.75 of its size.
        if (left->fontMetrics().horizontalAdvance(label) > room)
            font.setPointSizeF(font.pointSizeF() * room
                               / left->fontMetrics().horizontalAdvance(label));
        left->setFont(font);
        field->setLeftView(left);
    }
    return field;
}

void makeMobileField(TextField *field)
{
    field->setKeyboardType(TextField::Keyboard::NumberPad);
    field->setMaximumLength(MobileLength);
}

void endEditingOnTap(QWidget *view)
{
    // The filter is parented to the view, so it is freed with the view. Each call installs one
    // more filter.
    view->installEventFilter(new EndEditingFilter(view));
}

void endEditing(QWidget *view)
{
    // Each field is resigned first. Then focus held by any other descendant is cleared; focus
    // outside `view` is left alone.
    const auto fields = view->findChildren<TextField *>();
    for (TextField *field : fields)
        field->resignFirstResponder();
    QWidget *focus = QApplication::focusWidget();
    if (focus && view->isAncestorOf(focus))
        focus->clearFocus();
}

QToolButton *backButton()
{
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setFixedSize(44, 44);
    back->setAutoRaise(true);
    // Drawn like the bar's own back button: the arrow alone, no panel when pointed at.
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    back->setIcon(QIcon(ImageUtil::pixmapNamed(QStringLiteral("img_toleft"))));
    back->setIconSize(QSize(22, 22));
    return back;
}

QString loginError(bool networking, const QString &account, const QString &password)
{
    // The blank password is checked before the rules, so an empty password gets its own text
    // rather than PasswordTooShort.
    if (!networking)
        return ServiceCall::noNetworkText();
    if (const QString error = mobileError(account, QStringLiteral("请输入登录手机号"));
        !error.isEmpty())
        return error;
    if (blank(password))
        return QStringLiteral("请输入登录密码");
    return passwordRulesError(password);
}

QString registerCodeError(bool networking, const QString &mobile)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    return mobileError(mobile, QStringLiteral("请输入手机号码"));
}

QString retrieveCodeError(bool networking, const QString &mobile)
{
    // The recovery screen looks at the network last.
    if (const QString error = mobileError(mobile, QStringLiteral("请填写手机号码。"));
        !error.isEmpty())
        return error;
    // An invalid number entered while offline therefore shows the number's text, not the network
    // text.
    if (!networking)
        return ServiceCall::noNetworkText();
    return {};
}

QString phoneCodeError(bool networking, const QString &newMobile, const QString &oldMobile)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (const QString error
        = mobileError(newMobile, QStringLiteral("获取验证码的新手机号码不能为空!"));
        !error.isEmpty())
        return error;
    // Only the new number is validated; the old one is compared as it stands.
    if (newMobile == oldMobile)
        return SameMobiles;
    return {};
}

QString registerError(bool networking,
                      const QString &mobile,
                      const QString &password,
                      const QString &again,
                      const QString &captcha)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (const QString error = mobileError(mobile, QStringLiteral("请输入手机号码"));
        !error.isEmpty())
        return error;
    if (password.isEmpty())
        return QStringLiteral("密码不能为空");
    // A mismatch is reported before the rules, so "12" and "13" answer PasswordsDiffer, not
    // PasswordTooShort.
    if (password != again)
        return PasswordsDiffer;
    // At this point `again` equals `password`, so the rules check either one.
    if (const QString error = passwordRulesError(again); !error.isEmpty())
        return error;
    if (captcha.isEmpty())
        return QStringLiteral("验证码不能为空!");
    return {};
}

QString retrieveError(bool networking,
                      const QString &mobile,
                      const QString &captcha,
                      const QString &password)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    // Any blank field among the three answers this single text.
    if (blank(mobile) || blank(captcha) || blank(password))
        return QStringLiteral("填写信息不完整。");
    if (!NSStringEx::validateMobile(mobile))
        return CheckMobile;
    // Here the characters are checked before the length.
    if (NSStringEx::isSpecialCharacters(password))
        return PasswordSpecial;
    if (password.size() < 6)
        return PasswordTooShort;
    return {};
}

QString modifyPasswordError(bool networking, const QString &password, const QString &again)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (password.isEmpty())
        return QStringLiteral("密码不能为空");
    if (password != again)
        return PasswordsDiffer;
    return passwordRulesError(password);
}

QString phoneChangeError(bool networking, const QString &oldMobile, const QString &newMobile)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    if (blank(oldMobile))
        return QStringLiteral("旧的手机号码不能为空!");
    if (blank(newMobile))
        return QStringLiteral("新的手机号码不能为空!");
    // Equality is checked before either number is validated, so two identical invalid numbers
    // answer SameMobiles.
    if (newMobile == oldMobile)
        return SameMobiles;
    if (!NSStringEx::validateMobile(newMobile))
        return QStringLiteral("请检查输入的新手机号码");
    if (!NSStringEx::validateMobile(oldMobile))
        return QStringLiteral("请检查输入的旧手机号码");
    return {};
}

QString recheckError(bool networking, const QString &mobile, const QString &password)
{
    if (!networking)
        return ServiceCall::noNetworkText();
    // The mobile number is only checked for blankness here, never validated.
    if (blank(mobile))
        return QStringLiteral("请输入手机号");
    if (blank(password))
        return QStringLiteral("请输入密码");
    return passwordRulesError(password);
}

} // namespace AccountForm

void TapLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    // Accepting the event after the base handler, which can leave it ignored, keeps the press from
    // propagating to the form, so the form's filter does not end editing.
    event->accept();
}

void TapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release inside the label counts, so pressing and then dragging off the
    // label cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

FilledButton::FilledButton(const QString &title, QWidget *parent)
    : KvBtn(title, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

void FilledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // While the button is pressed, the fill comes from KvBtn's currentBackground; otherwise it is
    // the fixed orange.
    p.fillRect(rect(), isDown() ? currentBackground() : m_fill);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the label is drawn by the style, marked flat and with the sunken and focus states
    // removed, so the style adds no bevel, press offset or focus frame over the painted fill.
    option.features |= QStyleOptionButton::Flat;
    option.state &= ~(QStyle::State_Sunken | QStyle::State_HasFocus);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &p, this);
}
