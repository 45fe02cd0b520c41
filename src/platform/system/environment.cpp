#include "platform/system/environment.h"

#include "platform/system/deviceinfo.h"
#include "platform/system/privatefolder.h"
#include "platform/system/reachability.h"
#include "platform/system/scheduler.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>

#include <algorithm>
#include <utility>

namespace {
// The installed environment. A plain pointer, never destroyed at exit: whoever installs it
// uninstalls it (the program before its application object goes). A run that ends in `exit()`
// (the display gone) leaves it standing, as it leaves the application object and every
// screen; tearing them down from a static destructor while Qt still runs would free what Qt
// still refers to.
Environment *&installed()
{
    static Environment *environment = nullptr;
    return environment;
}

// The folder, created if need be and narrowed to its owner: the user's files (the cache
// database, the ride, photos, the stored login) are nobody else's, whichever store keeps the
// secrets.
QString ensurePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("a data folder has no location");
    if (!PrivateFolder::make(path))
        return QStringLiteral("folder %1 cannot be created or made private").arg(path);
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

Environment::~Environment()
{
    destroyKits();
}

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
    uninstall();
    installed() = environment.release();
}

void Environment::uninstall()
{
    if (!installed())
        return;
    installed()->destroyKits();
    delete std::exchange(installed(), nullptr);
}

void Environment::addKit(std::type_index type, std::shared_ptr<void> kit)
{
    m_kitIndex[type] = kit.get();
    m_kits.push_back({type, std::move(kit)});
}

void Environment::removeKit(std::type_index type)
{
    const auto it = std::find_if(
        m_kits.begin(), m_kits.end(), [type](const Kit &k) { return k.type == type; });
    if (it == m_kits.end())
        return;
    // Out of the tables before it goes, so its destructor cannot find itself.
    std::shared_ptr<void> object = std::move(it->object);
    m_kits.erase(it);
    m_kitIndex.erase(type);
    object.reset();
}

void Environment::destroyKits()
{
    // One at a time from the newest: a destructor may still use older kits, and a kit it
    // creates on the way is destroyed in turn.
    while (!m_kits.empty()) {
        Kit last = std::move(m_kits.back());
        m_kits.pop_back();
        m_kitIndex.erase(last.type);
        last.object.reset();
    }
}

std::unique_ptr<Environment> Environment::createProduction(const Config &config, QString *error)
{
    const Paths paths = Paths::standard();
    for (const QString &folder :
         {paths.data(), paths.documents(), paths.caches(), paths.config()}) {
        if (const QString problem = ensurePrivateFolder(folder); !problem.isEmpty()) {
            *error = problem;
            return nullptr;
        }
    }

    auto defaults
        = std::make_unique<IniUserDefaults>(paths.config() + QStringLiteral("/userdefaults.ini"));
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
