#pragma once

#include "platform/system/config.h"
#include "platform/system/paths.h"

#include <QString>

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class Clock;
class DeviceInfo;
class QNetworkAccessManager;
class Reachability;
class Scheduler;
class SecureStore;
class UserDefaults;

// Everything the application needs from outside comes from here: settings, secure store,
// folders, time, device facts, the network, the outside kits and the session-wide objects
// (the session, the service client, the application, the notification centre...). Production
// code reads `Environment::current()`; tests install a fake one, so no test sees another's
// state.
class Environment
{
public:
    Environment();
    ~Environment();
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    static Environment &current();
    static bool isInstalled();
    // Replaces the current environment. The old one's kits are destroyed first, while it is
    // still current, so their destructors may still read it.
    static void install(std::unique_ptr<Environment> environment);
    static void uninstall();

    // The production environment over the given configuration; null with `error` set when a
    // folder cannot be created or written.
    static std::unique_ptr<Environment> createProduction(const Config &config, QString *error);

    Config &config() { return m_config; }
    const Config &config() const { return m_config; }
    const Paths &paths() const { return m_paths; }
    UserDefaults &userDefaults() { return *m_userDefaults; }
    SecureStore &secureStore() { return *m_secureStore; }
    Scheduler &scheduler() { return *m_scheduler; }
    Clock &clock() { return *m_clock; }
    DeviceInfo &deviceInfo() { return *m_deviceInfo; }
    Reachability &reachability() { return *m_reachability; }
    QNetworkAccessManager &network();

    void setConfig(const Config &config) { m_config = config; }
    void setPaths(const Paths &paths) { m_paths = paths; }
    void setUserDefaults(std::unique_ptr<UserDefaults> defaults);
    void setSecureStore(std::unique_ptr<SecureStore> store);
    void setScheduler(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Clock> clock);
    void setDeviceInfo(std::unique_ptr<DeviceInfo> info);
    void setReachability(std::unique_ptr<Reachability> reachability);
    void setNetwork(std::unique_ptr<QNetworkAccessManager> network);

    // Kits: the outside kits (analytics, push, share, maps...) and the session-wide objects.
    // A kit of class T is created on first request, by `static std::unique_ptr<T>
    // createDefault(Environment &)` when T has one and by its default constructor otherwise,
    // unless a test has set its own. Kits are destroyed in the reverse order of their
    // creation, before anything else of the environment.
    template<class T>
    T &kit()
    {
        if (T *existing = findKit<T>())
            return *existing;
        std::unique_ptr<T> made;
        if constexpr (requires(Environment & e) { T::createDefault(e); })
            made = T::createDefault(*this);
        else
            made = std::make_unique<T>();
        T *raw = made.get();
        addKit(std::type_index(typeid(T)), std::shared_ptr<T>(std::move(made)));
        return *raw;
    }
    // The kit when it has been created, else null (nothing is created).
    template<class T>
    T *findKit() const
    {
        const auto it = m_kitIndex.find(std::type_index(typeid(T)));
        return it == m_kitIndex.end() ? nullptr : static_cast<T *>(it->second);
    }
    // The installed environment's kit when there is one, else null: for destructors and
    // other code that may run after the environment has gone.
    template<class T>
    static T *existingKit()
    {
        return isInstalled() ? current().findKit<T>() : nullptr;
    }
    // Replaces the kit (the old one is destroyed first); the next kit<T>() returns this one.
    template<class T>
    void setKit(std::unique_ptr<T> kit)
    {
        dropKit<T>();
        addKit(std::type_index(typeid(T)), std::shared_ptr<T>(std::move(kit)));
    }
    // Destroys the kit; the next kit<T>() creates a new one.
    template<class T>
    void dropKit()
    {
        removeKit(std::type_index(typeid(T)));
    }

private:
    void addKit(std::type_index type, std::shared_ptr<void> kit);
    void removeKit(std::type_index type);
    void destroyKits();

    Config m_config;
    Paths m_paths;
    std::unique_ptr<UserDefaults> m_userDefaults;
    std::unique_ptr<SecureStore> m_secureStore;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<DeviceInfo> m_deviceInfo;
    std::unique_ptr<Reachability> m_reachability;
    std::unique_ptr<QNetworkAccessManager> m_network;
    struct Kit
    {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<Kit> m_kits; // in the order they were created
    std::unordered_map<std::type_index, void *> m_kitIndex;
};
