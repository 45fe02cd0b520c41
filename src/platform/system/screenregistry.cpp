/*
 * Keeps a table from class name to factory inside the current environment's ScreenRegistry kit, so
 * each environment sees only its own registrations.
 */
#include "platform/system/screenregistry.h"

#include "platform/system/environment.h"
#include "platform/ui/viewcontroller.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScreens, "zor.platform.screens")

QHash<QString, ScreenRegistry::Factory> &ScreenRegistry::factories()
{
    return Environment::current().kit<ScreenRegistry>().m_factories;
}

void ScreenRegistry::registerFactory(const QString &className, Factory factory)
{
    // Registering a name again replaces its factory.
    factories().insert(className, std::move(factory));
}

ViewController *ScreenRegistry::create(const QString &className)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd()) {
        qCWarning(lcScreens) << "no screen registered as" << className;
        return nullptr;
    }
    // A null screen from the factory passes through; a screen the factory left unnamed takes the
    // class name as its object name.
    ViewController *screen = (*it)();
    if (screen && screen->objectName().isEmpty())
        screen->setObjectName(className);
    return screen;
}

bool ScreenRegistry::contains(const QString &className)
{
    return factories().contains(className);
}

QStringList ScreenRegistry::names()
{
    QStringList list = factories().keys();
    // Sorted because QHash keys come in no fixed order.
    list.sort();
    return list;
}

void ScreenRegistry::unregisterScreen(const QString &className)
{
    factories().remove(className);
}
