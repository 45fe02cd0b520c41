#include "platform/system/environment.h"

#include "platform/system/deviceinfo.h"
#include "platform/system/reachability.h"
#include "platform/system/scheduler.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include <vector>

namespace {
std::unique_ptr<Environment> &installed()
{
    static std::unique_ptr<Environment> environment;
    return environment;
}

std::vector<std::function<void()>> &resetHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void runResetHooks()
{
    for (const auto &hook : resetHooks())
        hook();
}

QString ensureWritableFolder(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("a data folder has no location");
    if (!QDir().mkpath(path))
        return QStringLiteral("folder %1 cannot be created").arg(path);
    if (!QFileInfo(path).isWritable())
        return QStringLiteral("folder %1 is not writable").arg(path);
    return {};
}
} // namespace

Environment::Environment()
    : m_userDefaults(std::make_unique<MemoryUserDefaults>())
    , m_secureStore(std::make_unique<MemorySecureStore>())
    , m_deviceInfo(std::make_unique<FakeDeviceInfo>())
    , m_reachability(std::make_unique<FakeReachability>())
{
    auto system = std::make_shared<SystemScheduler>();
    m_scheduler = system;
    m_clock = std::make_shared<SystemClock>();
}

Environment::~Environment() = default;

Environment &Environment::current()
{
    Q_ASSERT_X(installed(), "Environment::current", "no environment installed");
    return *installed();
}

bool Environment::isInstalled()
{
    return installed() != nullptr;
}

void Environment::install(std::unique_ptr<Environment> environment)
{
    runResetHooks();
    installed() = std::move(environment);
}

void Environment::uninstall()
{
    runResetHooks();
    installed().reset();
}

void Environment::addResetHook(const std::function<void()> &hook)
{
    resetHooks().push_back(hook);
}

std::unique_ptr<Environment> Environment::createProduction(const Config &config, QString *error)
{
    const Paths paths = Paths::standard();
    for (const QString &folder : {paths.data(), paths.documents(), paths.caches(), paths.config()}) {
        if (const QString problem = ensureWritableFolder(folder); !problem.isEmpty()) {
            *error = problem;
            return nullptr;
        }
    }

    auto defaults = std::make_unique<IniUserDefaults>(paths.config()
                                                      + QStringLiteral("/userdefaults.ini"));
    if (const QString problem = defaults->problem(); !problem.isEmpty()) {
        *error = problem;
        return nullptr;
    }
    auto store = createSystemSecureStore(paths.data() + QStringLiteral("/keychain"), error);
    if (!store)
        return nullptr;

    auto env = std::make_unique<Environment>();
    env->m_config = config;
    env->m_paths = paths;
    env->m_userDefaults = std::move(defaults);
    env->m_deviceInfo = std::make_unique<SystemDeviceInfo>(store.get());
    env->m_secureStore = std::move(store);
    env->m_reachability = std::make_unique<SystemReachability>();
    return env;
}

QNetworkAccessManager &Environment::network()
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    return *m_network;
}

void Environment::setUserDefaults(std::unique_ptr<UserDefaults> defaults)
{
    m_userDefaults = std::move(defaults);
}

void Environment::setSecureStore(std::unique_ptr<SecureStore> store)
{
    m_secureStore = std::move(store);
}

void Environment::setScheduler(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Clock> clock)
{
    m_scheduler = std::move(scheduler);
    m_clock = std::move(clock);
}

void Environment::setDeviceInfo(std::unique_ptr<DeviceInfo> info)
{
    m_deviceInfo = std::move(info);
}

void Environment::setReachability(std::unique_ptr<Reachability> reachability)
{
    m_reachability = std::move(reachability);
}

void Environment::setNetwork(std::unique_ptr<QNetworkAccessManager> network)
{
    m_network = std::move(network);
}
