/*
 * Builds the invitation screen shown after a login and reports the user's answer through m_block.
 * The create button pushes a GesturePasswordController with this screen as its delegate, so a
 * saved pattern comes back through gesturePassword() and calls the block with true. The decline
 * button records the refusal in GesturePasswordStore, calls the block with false and pops to the
 * root with the bar hidden.
 */
#include "creategesturepwdviewcontroller.h"

#include "accountlog.h"
#include "core/gesturepasswordstore.h"
#include "widgets/borderedbutton.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QLabel>

CreateGesturePwdViewController::CreateGesturePwdViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("CreateGesturePwdView"));
}

void CreateGesturePwdViewController::viewDidLoad()
{
    setTitle(QStringLiteral("创建手势密码"));
    // No way back: the user answers the invitation.
    navigationItem()->setHidesBackButton(true);
    // An empty left item keeps the left side of the bar blank in place of the hidden back control.
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));

    QWidget *root = view();
    const int w = root->width();
    auto *text = new QLabel(
        QStringLiteral("你可以创建一个解锁图案，这样他人在借用你的手机时，将无法打开应用。"), root);
    text->setWordWrap(true);
    text->setGeometry(20, 20, w - 40, 50);

    auto *image = new QLabel(root);
    image->setObjectName(QStringLiteral("guideImage"));
    // Centres a 200 × 200 image horizontally; on a 320-wide view it starts at x = 60.
    image->setGeometry((w - 200) / 2, 90, 200, 200);
    image->setScaledContents(true);
    image->setPixmap(ImageUtil::pixmapNamed(QStringLiteral("gesture_guide_pic")));

    m_createButton = new BorderedButton(QStringLiteral("创建手势密码"), root);
    m_createButton->setGeometry(30, 320, w - 60, 45);
    connect(m_createButton, &QPushButton::clicked, this,
            &CreateGesturePwdViewController::createGesturePwd);

    m_declineButton = new BorderedButton(QStringLiteral("不使用手势密码"), root);
    m_declineButton->setGeometry(30, 385, w - 60, 45);
    connect(m_declineButton, &QPushButton::clicked, this,
            &CreateGesturePwdViewController::cancelBtn);
}

void CreateGesturePwdViewController::viewWillAppear(bool)
{
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, true);
}

void CreateGesturePwdViewController::createGesturePwd()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *create = new GesturePasswordController;
    create->setGesturePwdDelegate(this);
    nav->pushViewController(create, false);
    navigationItem()->setBackBarButtonItem(new BarButtonItem(QString(), {}, navigationItem()));
}

void CreateGesturePwdViewController::cancelBtn()
{
    // The refusal is stored before the block runs, so the block already sees it in the store.
    GesturePasswordStore::decline();
    // Taken before the block runs and held in a QPointer, so a block that destroys the navigation
    // controller leaves nav null instead of dangling.
    QPointer<NavigationController> nav = navigationController();
    if (m_block) {
        qCDebug(lcGesture) << "invitation declined";
        // Calls a local copy, so the callable stays alive even if the block replaces m_block or
        // destroys this screen during the call.
        const auto block = m_block;
        block(false);
    }
    if (nav) {
        nav->popToRootViewController(true);
        nav->setNavigationBarHidden(true, true);
    }
}

void CreateGesturePwdViewController::gesturePassword()
{
    if (m_block) {
        const auto block = m_block;
        block(true);
    }
}
