#pragma once

#include "platform/system/config.h"
#include "platform/system/paths.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class Clock;
class DeviceInfo;
class QNetworkAccessManager;
class Reachability;
class Scheduler;
class SecureStore;
class UserDefaults;

// Everything the application needs from outside comes from here: settings, secure store,
// folders, time, device facts, the network and the outside kits. Production code reads
// `Environment::current()`; tests install a fake one.
class Environment
{
public:
    Environment();
    ~Environment();
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

    static Environment &current();
    static bool isInstalled();
    // Replaces the current environment. Singletons that cache anything read from the old one
    // are dropped first (see addResetHook).
    static void install(std::unique_ptr<Environment> environment);
    static void uninstall();
    // Registers a function that forgets a cached singleton whenever the environment changes.
    static void addResetHook(const std::function<void()> &hook);

    // The production environment over the given configuration; null with `error` set when a
    // folder cannot be created or written.
    static std::unique_ptr<Environment> createProduction(const Config &config, QString *error);

    Config &config() { return m_config; }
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

    // Outside kits (analytics, push, share, maps...). A kit class T provides
    // `static std::unique_ptr<T> createDefault(Environment &)`, used on first request unless
    // a test has set its own.
    template<class T>
    T &kit()
    {
        const std::type_index key(typeid(T));
        auto it = m_kits.find(key);
        if (it == m_kits.end())
            it = m_kits.emplace(key, std::shared_ptr<T>(T::createDefault(*this))).first;
        return *static_cast<T *>(it->second.get());
    }
    template<class T>
    void setKit(std::unique_ptr<T> kit)
    {
        m_kits[std::type_index(typeid(T))] = std::shared_ptr<T>(std::move(kit));
    }

private:
    Config m_config;
    Paths m_paths;
    std::unique_ptr<UserDefaults> m_userDefaults;
    std::unique_ptr<SecureStore> m_secureStore;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<DeviceInfo> m_deviceInfo;
    std::unique_ptr<Reachability> m_reachability;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_kits;
};
