#pragma once

#include "basemapviewcontroller.h"
#include "platform/menuslide/menuslidecontroller.h"

// A front screen of the side-menu container on a map screen: the menu button in place of
// "返回", the container's gestures on its bar and view, and no map on show.
class Base2ViewController : public BaseMapViewController, public MenuSlideControllerDelegate
{
    Q_OBJECT
public:
    explicit Base2ViewController(QObject *parent = nullptr);

    // The enclosing container, found when the screen is loaded (or, for a screen loaded
    // before it was placed in the container, when it first appears).
    MenuSlideController *revealController() const { return m_revealController; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void attachToContainer();
    QPointer<MenuSlideController> m_revealController;
    bool m_attached = false;
};

namespace BaseScreens {
// Attaches the container's gestures to the screen's bar and view and gives the screen the
// menu button. False while the screen is not inside a container yet.
bool attachToContainer(ViewController *screen, MenuSlideController **container);
// The menu button: opens or closes the enclosing menu.
BarButtonItem *menuButton(ViewController *screen);
} // namespace BaseScreens
