#include "base2viewcontroller.h"

#include "shelllog.h"

#include "platform/menuslide/menuslidelog.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"

namespace BaseScreens {

BarButtonItem *menuButton(ViewController *screen)
{
    QPointer<ViewController> guard(screen);
    return new BarButtonItem(QIcon(ImageUtil::pixmapNamed(QStringLiteral("show_more"))), [guard] {
        if (!guard)
            return;
        if (MenuSlideController *container = menuSlideController(guard))
            container->revealToggle();
    });
}

bool attachToContainer(ViewController *screen, MenuSlideController **found)
{
    MenuSlideController *container = menuSlideController(screen);
    if (found)
        *found = container;
    if (!container)
        return false;
    if (NavigationController *nav = screen->navigationController())
        container->panGestureRecognizer()->attach(nav->navigationBar());
    // A recognizer belongs to one view at a time: the pan ends on the screen's view.
    container->panGestureRecognizer()->attach(screen->view());
    container->tapGestureRecognizer()->attach(screen->view());
    return true;
}

} // namespace BaseScreens

Base2ViewController::Base2ViewController(QObject *parent)
    : BaseMapViewController(parent)
{}

void Base2ViewController::viewDidLoad()
{
    BaseMapViewController::viewDidLoad();
    // The screen shows no map: hidden before it is ever shown, the map asks for no tiles (they
    // were asked for and cancelled at every start, and a cancelled request still hears of a
    // server that cannot be reached: Qt then warns that the reply ended twice).
    mapView()->hide();
    // The menu button replaces "返回"; it finds the container when pressed.
    navigationItem()->setLeftBarButtonItem(BaseScreens::menuButton(this));
    attachToContainer();
}

void Base2ViewController::attachToContainer()
{
    if (m_attached)
        return;
    MenuSlideController *container = nullptr;
    m_attached = BaseScreens::attachToContainer(this, &container);
    m_revealController = container;
    if (m_attached)
        qCDebug(lcMenuSlide, "%p %p", static_cast<void *>(this), static_cast<void *>(container));
}

void Base2ViewController::viewWillAppear(bool animated)
{
    BaseMapViewController::viewWillAppear(animated);
    attachToContainer();
}

void Base2ViewController::viewDidAppear(bool animated)
{
    BaseMapViewController::viewDidAppear(animated);
    mapView()->hide();
    if (NavigationController *nav = navigationController())
        nav->setInteractivePopEnabled(false);
}
