/*
 * Reports whether the machine can reach a network, through Qt's QNetworkInformation backend when
 * it loads and by polling the network interfaces otherwise. `startMonitoring` acts only once and
 * defers `loadBackend` until after the application's first frame. `loadBackend` then picks the
 * source and emits `statusChanged` with the first status and on each later change. Until then,
 * `status` falls back to reading the interfaces. The backend loader and the interface lister are
 * injected so they can be replaced. FakeReachability emits its set status only once monitoring has
 * started.
 */
#include "platform/system/reachability.h"

#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

SystemReachability::SystemReachability(QObject *parent)
    : SystemReachability([] { return QNetworkInformation::loadDefaultBackend(); },
                         &SystemReachability::machineInterfaces,
                         parent)
{}

SystemReachability::SystemReachability(BackendLoader loadBackend,
                                       InterfaceLister listInterfaces,
                                       QObject *parent)
    : Reachability(parent)
    , m_loadBackend(std::move(loadBackend))
    , m_listInterfaces(std::move(listInterfaces))
{}

bool SystemReachability::reachesNetwork(const QList<Interface> &interfaces)
{
    for (const Interface &i : interfaces) {
        // Interfaces that are down and loopback interfaces are skipped whatever their addresses.
        if (!i.up || i.loopback)
            continue;
        for (const QHostAddress &address : i.addresses) {
            // A link-local address is all an interface has before it is given one: it
            // reaches no server.
            if (!address.isNull() && !address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}

QList<SystemReachability::Interface> SystemReachability::machineInterfaces()
{
    QList<Interface> list;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &n : interfaces) {
        Interface i;
        const auto flags = n.flags();
        // An interface counts as up only when it is both up and running.
        i.up = flags.testFlag(QNetworkInterface::IsUp)
               && flags.testFlag(QNetworkInterface::IsRunning);
        i.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        const auto entries = n.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            i.addresses.append(entry.ip());
        list.append(i);
    }
    return list;
}

Reachability::Status SystemReachability::interfaceStatus() const
{
    // Once a poll has stored a status, it is returned. Before the first poll, the interfaces are
    // read on every call.
    if (m_interfaceStatus)
        return *m_interfaceStatus;
    // Interfaces cannot tell the kind of link, so any reachable interface reports
    // ReachableViaWiFi.
    return reachesNetwork(m_listInterfaces()) ? ReachableViaWiFi : NotReachable;
}

void SystemReachability::checkInterfaces()
{
    const Status now = reachesNetwork(m_listInterfaces()) ? ReachableViaWiFi : NotReachable;
    // The first check always emits, because the optional starts empty and compares unequal to any
    // status.
    if (m_interfaceStatus == now)
        return;
    m_interfaceStatus = now;
    Q_EMIT statusChanged(now);
}

Reachability::Status SystemReachability::status() const
{
    if (!m_backend)
        return interfaceStatus();
    const QNetworkInformation *info = QNetworkInformation::instance();
    // Disconnected and Unknown map directly; every other level counts as reachable.
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return NotReachable;
    case QNetworkInformation::Reachability::Unknown:
        return Unknown;
    default:
        break;
    }
    // Cellular is reported only when the backend supports the transport medium. Otherwise a
    // reachable link reports WiFi.
    if (info->supports(QNetworkInformation::Feature::TransportMedium)
        && info->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
        return ReachableViaWWAN;
    return ReachableViaWiFi;
}

QString SystemReachability::radioTechnology() const
{
    // The desktop cannot tell the radio technology; LTE is the common case of a mobile link.
    return status() == ReachableViaWWAN ? QStringLiteral("LTE") : QString();
}

void SystemReachability::startMonitoring()
{
    if (m_started)
        return;
    m_started = true;
    // Loading the system's backend takes a while: the window's first frame does not wait for
    // it. The first status follows it.
    Application::shared().afterFirstFrame(this, [this] { loadBackend(); });
}

void SystemReachability::loadBackend()
{
    // The backend counts only when the loader succeeds and an instance exists; otherwise polling
    // takes over.
    m_backend = m_loadBackend() && QNetworkInformation::instance();
    if (!m_backend) {
        // The first report now, then one whenever the interfaces tell otherwise.
        checkInterfaces();
        // Polls every InterfacePollMs with this object as context. Unchanged results emit nothing.
        Environment::current().scheduler().every(
            InterfacePollMs, this, [this] { checkInterfaces(); });
        return;
    }
    const QNetworkInformation *info = QNetworkInformation::instance();
    // Both signals recompute the whole status, so a change of medium alone can switch between WWAN
    // and WiFi.
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this] {
        Q_EMIT statusChanged(status());
    });
    connect(info, &QNetworkInformation::transportMediumChanged, this, [this] {
        Q_EMIT statusChanged(status());
    });
    Q_EMIT statusChanged(status());
}

void FakeReachability::startMonitoring()
{
    m_monitoring = true;
    // Emits the current status at once, as the system's first report does.
    Q_EMIT statusChanged(m_status);
}

void FakeReachability::setStatus(Status status, const QString &radio)
{
    m_status = status;
    m_radio = radio;
    // Before `startMonitoring`, a new status is stored without a signal.
    if (m_monitoring)
        Q_EMIT statusChanged(m_status);
}
