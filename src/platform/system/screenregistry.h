#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class ViewController;

// Screens created from their class name (the menu and the home grid name their targets so).
// Register each screen once at start-up: ScreenRegistry::registerScreen<LoginViewController>(
// "LoginViewController"). The table is a kit of the environment: the static calls reach the
// installed environment's.
class ScreenRegistry
{
public:
    using Factory = std::function<ViewController *()>;

    template<class T>
    static void registerScreen(const QString &className)
    {
        registerFactory(className, [] { return static_cast<ViewController *>(new T); });
    }
    static void registerFactory(const QString &className, Factory factory);
    // A new screen of that class, or null for a name nobody registered.
    static ViewController *create(const QString &className);
    static bool contains(const QString &className);
    static QStringList names();
    static void unregisterScreen(const QString &className);

private:
    static QHash<QString, Factory> &factories();

    QHash<QString, Factory> m_factories;
};
