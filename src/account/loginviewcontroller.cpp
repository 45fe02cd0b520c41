/*
 * Builds the login form and turns a tap on the login button into a session. The input is checked
 * first, and only the md5 digest of the password goes to CoreApi::login. The reply reaches
 * loggedIn through a QPointer. The m_left flag is shared by backMain and loggedIn: once it is set,
 * by leaving or by a successful login, later taps and replies do nothing. A successful login
 * restores the session, stores the login, closes the screen, calls the Online block with true and
 * then registers the push tags and alias.
 */
#include "loginviewcontroller.h"

#include "accountlog.h"
#include "changepwdviewcontroller.h"
#include "core/gesturepasswordstore.h"
#include "core/storedlogin.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "zhuceviewcontroller.h"

#include "core/coreapi.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"

#include "platform/kits/pushservice.h"
#include "platform/system/environment.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {
// A one-pixel grey rule inset 30 from each side of `parent` at height `y`. It reads the parent's
// current width, so for a 375-wide view the rule is 315 wide.
QFrame *line(QWidget *parent, int y)
{
    auto *frame = new QFrame(parent);
    frame->setGeometry(30, y, parent->width() - 60, 1);
    frame->setStyleSheet(QStringLiteral("background: rgb(179, 179, 179);"));
    return frame;
}

// Created without a parent. It is meant to become a field's left view, and the fixed 50-point
// width lines up the text of both fields.
QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFixedSize(50, 30);
    return label;
}
} // namespace

LoginViewController::LoginViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("loginView"));
}

void LoginViewController::viewDidLoad()
{
    setTitle(QStringLiteral("登   录"));
    // A custom back button replaces the default one, so every way out goes through backMain and
    // sets m_left.
    m_back = AccountForm::backButton();
    connect(m_back, &QToolButton::clicked, this, &LoginViewController::backMain);
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(m_back, navigationItem()));

    QWidget *root = view();
    // All geometry is absolute and derived from the root width: fields start at x 30 and are w -
    // 60 wide, so a width of 375 gives 315.
    const int w = root->width();
    AccountForm::endEditingOnTap(root);

    auto *avatar = new QLabel(root);
    avatar->setObjectName(QStringLiteral("avatar"));
    // Centred horizontally: with w 375 the avatar sits at x (375 - 80) / 2 = 147.
    avatar->setGeometry((w - 80) / 2, 36, 80, 80);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(
        ImageUtil::fitted(ImageUtil::pixmapNamed(QStringLiteral("login_user")), QSize(80, 80)));
    // The background colour is drawn anew each time the view loads.
    avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;")
                              .arg(ColorUtil::randomColor().name()));

    m_account = new TextField(root);
    m_account->setObjectName(QStringLiteral("Account"));
    m_account->setFrame(false);
    m_account->setPlaceholderText(QStringLiteral("请输入手机号"));
    m_account->setLeftView(fieldLabel(QStringLiteral("账号 :")));
    AccountForm::makeMobileField(m_account);
    m_account->setGeometry(30, 146, w - 60, 30);
    line(root, 176);

    m_password = new TextField(root);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setFrame(false);
    m_password->setPlaceholderText(QStringLiteral("请输入密码"));
    m_password->setLeftView(fieldLabel(QStringLiteral("密码 :")));
    m_password->setSecureTextEntry(true);
    m_password->setGeometry(30, 196, w - 60, 30);
    line(root, 226);
    // Return in the password field only ends editing; it does not start the login.
    connect(m_password, &QLineEdit::returnPressed, this, &LoginViewController::endEditing);

    m_forgot = new TapLabel(QStringLiteral("忘记密码?"), root);
    // Right-aligned to the fields' right margin: x = w - 90, so the label ends at w - 30.
    m_forgot->setGeometry(w - 30 - 60, 237, 60, 30);
    m_forgot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = m_forgot->font();
    font.setUnderline(true);
    m_forgot->setFont(font);
    QPalette pal = m_forgot->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 40, 120));
    m_forgot->setPalette(pal);
    // Opens the password change in its Forgotten mode.
    connect(m_forgot, &TapLabel::tapped, this, &LoginViewController::changepassword);

    m_loginButton = new BorderedButton(QStringLiteral("登   录"), root);
    m_loginButton->setGeometry(30, 286, w - 60, 40);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginViewController::loginBtnClickEvent);

    m_registerButton = new BorderedButton(QStringLiteral("注   册"), root);
    m_registerButton->setGeometry(30, 336, w - 60, 40);
    connect(m_registerButton, &QPushButton::clicked, this, &LoginViewController::regBtnClickEvent);
}

void LoginViewController::endEditing()
{
    AccountForm::endEditing(view());
}

void LoginViewController::backMain()
{
    // A reply that arrives after this is dropped: the user chose not to log in.
    m_left = true;
    // Pushed over the gesture check ("忘记手势密码?"), back returns to that check: closing
    // the whole presentation would uncover the screen it guards.
    NavigationController *nav = navigationController();
    // An index above 0 means this screen was pushed onto an existing stack rather than being its
    // root.
    if (nav && nav->viewControllers().indexOf(this) > 0) {
        nav->popViewController(true);
        return;
    }
    // As the root of its own presentation, the screen closes the whole presentation.
    dismiss(true);
}

void LoginViewController::regBtnClickEvent()
{
    // Without a navigation controller the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new ZhuCeViewController, true);
}

void LoginViewController::changepassword()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *change = new ChangePWDViewController(ChangePWDViewController::Mode::Forgotten);
    // Gives the pushed screen a back button with an empty title.
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
    nav->pushViewController(change, true);
}

void LoginViewController::loginBtnClickEvent()
{
    // A tap after leaving, or after a successful login, sends nothing.
    if (m_left)
        return;
    const QString mobile = m_account->text();
    const QString password = m_password->text();
    // A non-empty text is the reason to refuse; it is shown as a toast and no request goes out.
    const QString error
        = AccountForm::loginError(ShareModel::shareInstance()->NetWorking(), mobile, password);
    if (!error.isEmpty()) {
        NSHelper::showAlertTitle(error, view());
        return;
    }
    // The same digest is sent, kept in the session and saved, so the plain password is never
    // stored.
    const QString digest = NSStringEx::md5(password);
    // If the screen is destroyed before the reply arrives, the success callback finds the pointer
    // null and drops the reply.
    QPointer<LoginViewController> self(this);
    CoreApi::login(
        view(),
        mobile,
        digest,
        [self, mobile, digest](const CoreApi::LoginUser &user) {
            if (self)
                self->loggedIn(user, mobile, digest);
        },
        [](const ServiceResult &result) {
            // A failure is only logged here, and the screen stays open for another try.
            qCInfo(lcAccount) << "login refused or failed; errCode" << result.errCode;
        });
}

void LoginViewController::loggedIn(const CoreApi::LoginUser &user,
                                   const QString &mobile,
                                   const QString &digest)
{
    if (m_left) {
        qCInfo(lcAccount) << "login reply after the screen was left: ignored";
        return;
    }
    // Without a user id the session cannot act for anybody: not a login.
    if (user.muserid.isEmpty()) {
        qCWarning(lcAccount) << "login reply without a user id";
        NSHelper::showAlertTitle(QStringLiteral("登录失败"), view());
        return;
    }
    // The gesture store is reset before the session is marked online.
    GesturePasswordStore::resetForLogin();
    ShareModel *session = ShareModel::shareInstance();
    // Five tries and an ended lock-out are restored, the values the gesture check counts down from
    // and waits on.
    session->setNum(5);
    session->setTimerEnd(true);
    session->setOnline(true);
    session->setPasswordWithMd5(digest);
    StoredLogin::save(mobile, digest);
    session->initWithAttributes(user.attributes);
    qCInfo(lcAccount) << "logged in";

    // Set before dismiss so that any further reply or tap is ignored.
    m_left = true;
    // Block, alias and tags are taken into locals before dismiss, so nothing after it reads from
    // the screen.
    const Completion block = m_online;
    const QString alias = session->muserid();
    // The only tag is the session's city.
    const QSet<QString> tags{session->city()};
    dismiss(true);
    if (block)
        block(true);
    // The screen is gone by the time the push service answers: the answer is only logged.
    Environment::current().kit<PushService>().setTags(tags, alias, qApp, &tagsAliasCallback);
}

// Static, so the push service can answer after the login screen is gone.
void LoginViewController::tagsAliasCallback(int code, const QSet<QString> &tags,
                                            const QString &alias)
{
    Q_UNUSED(alias)
    // The alias is the user id: it stays out of the log like the other identifiers.
    qCInfo(lcAccount) << "push tags and alias registered, code" << code << "tags"
                      << QStringList(tags.begin(), tags.end()).join(QLatin1Char(','));
}
