/*
 * Keeps a process-wide registry of storyboards by name and performs the two segue kinds on a
 * MenuSlideController. Registering a storyboard under a name already taken replaces the old one.
 * named returns a pointer into the registry, or null for an unknown name. The set segue turns its
 * identifier into a replace operation on the source, which must itself be the container. The push
 * segue finds the source's container and pushes onto it.
 */
#include "platform/menuslide/menuslidestoryboard.h"

#include "platform/menuslide/menuslidecontroller.h"

const QString MenuSlideSegueRearIdentifier = QStringLiteral("sw_rear");
const QString MenuSlideSegueFrontIdentifier = QStringLiteral("sw_front");
const QString MenuSlideSegueRightIdentifier = QStringLiteral("sw_right");

namespace {

QHash<QString, MenuSlideStoryboard> &storyboards()
{
    // A function-local static, built on first use.
    static QHash<QString, MenuSlideStoryboard> boards;
    return boards;
}

} // namespace

void MenuSlideStoryboard::registerStoryboard(const MenuSlideStoryboard &storyboard)
{
    storyboards().insert(storyboard.name, storyboard);
}

const MenuSlideStoryboard *MenuSlideStoryboard::named(const QString &name)
{
    auto it = storyboards().constFind(name);
    return it == storyboards().constEnd() ? nullptr : &it.value();
}

void MenuSlideControllerSegueSetController::perform()
{
    auto *container = qobject_cast<MenuSlideController *>(m_source.data());
    // A source that is not itself the container does nothing.
    if (!container)
        return;
    // An identifier other than the three known ones does nothing.
    if (m_identifier == MenuSlideSegueFrontIdentifier)
        container->performTransitionOperation(
            MenuSlideOperationReplaceFrontController, m_destination, false);
    else if (m_identifier == MenuSlideSegueRearIdentifier)
        container->performTransitionOperation(
            MenuSlideOperationReplaceRearController, m_destination, false);
    else if (m_identifier == MenuSlideSegueRightIdentifier)
        container->performTransitionOperation(
            MenuSlideOperationReplaceRightController, m_destination, false);
}

void MenuSlideControllerSeguePushController::perform()
{
    if (MenuSlideController *container = menuSlideController(m_source))
        container->pushFrontViewController(m_destination, true);
}
