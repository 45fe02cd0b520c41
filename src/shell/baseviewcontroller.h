#pragma once

#include "platform/menuslide/menuslidecontroller.h"

#include "platform/ui/tabpagecontroller.h"

// A tabbed front screen of the side-menu container: the menu button, the container's
// gestures, and the gesture-password check on return to the foreground for the screens that
// ask for it (the user centre and the user's vehicles).
class BaseViewController : public TabPageController, public MenuSlideControllerDelegate
{
    Q_OBJECT
public:
    explicit BaseViewController(QObject *parent = nullptr);

    // The navigation controller of the verification screen presented last.
    ViewController *nav() const { return m_nav; }
    MenuSlideController *revealController() const { return m_revealController; }

    // A protected screen asks for the gesture pattern when the application returns to the
    // foreground (if the user is logged in, the lock is on and a check is pending).
    void setGestureProtected(bool on) { m_gestureProtected = on; }
    bool isGestureProtected() const { return m_gestureProtected; }

    void enterForeground() override;
    void enterBackground() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void attachToContainer();
    QPointer<ViewController> m_nav;
    QPointer<MenuSlideController> m_revealController;
    bool m_attached = false;
    bool m_gestureProtected = false;
};
