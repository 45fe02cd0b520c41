/*
 * Gives a tab screen the menu button when it loads and hooks the container's gestures then. A
 * screen that was not inside a container yet is hooked on a later appearance, and m_attached stops
 * a second hookup. A gesture-protected screen presents the verification screen when the
 * application returns to the foreground and dismisses it when the application goes to the
 * background.
 */
#include "baseviewcontroller.h"

#include "base2viewcontroller.h"
#include "gates.h"
#include "shelllog.h"

#include "platform/ui/navigationcontroller.h"

BaseViewController::BaseViewController(QObject *parent)
    : TabPageController(parent)
{}

void BaseViewController::viewDidLoad()
{
    TabPageController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(BaseScreens::menuButton(this));
    attachToContainer();
}

void BaseViewController::attachToContainer()
{
    if (m_attached)
        return;
    MenuSlideController *container = nullptr;
    m_attached = BaseScreens::attachToContainer(this, &container);
    m_revealController = container;
}

void BaseViewController::viewWillAppear(bool animated)
{
    TabPageController::viewWillAppear(animated);
    attachToContainer();
}

void BaseViewController::viewDidAppear(bool animated)
{
    TabPageController::viewDidAppear(animated);
    if (NavigationController *navigation = navigationController())
        navigation->setInteractivePopEnabled(false);
}

void BaseViewController::enterForeground()
{
    qCDebug(lcShell) << "enterForeground----" << title();
    // Unprotected screens return before the password store is read.
    if (!m_gestureProtected || !Gates::gestureCheckDue())
        return;
    m_nav = Gates::presentGestureVerification(this, title());
}

void BaseViewController::enterBackground()
{
    if (m_nav)
        m_nav->dismiss(true);
}
