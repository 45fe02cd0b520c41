#include "platform/system/screenregistry.h"

#include "platform/ui/viewcontroller.h"

#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcScreens, "zor.platform.screens")

namespace {
QHash<QString, ScreenRegistry::Factory> &factories()
{
    static QHash<QString, ScreenRegistry::Factory> map;
    return map;
}
} // namespace

void ScreenRegistry::registerFactory(const QString &className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

ViewController *ScreenRegistry::create(const QString &className)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd()) {
        qCWarning(lcScreens) << "no screen registered as" << className;
        return nullptr;
    }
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
    list.sort();
    return list;
}

void ScreenRegistry::unregisterScreen(const QString &className)
{
    factories().remove(className);
}
