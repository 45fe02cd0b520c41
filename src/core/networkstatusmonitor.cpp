/*
 * Forwards the environment's reachability changes to one stored callback as a number.
 * StartWithBlock creates the monitor as a kit, replaces the callback, connects to statusChanged
 * once and then starts monitoring. Each status goes through applicationNetworkStatusChanged to one
 * of four handlers, which call report. For mobile data the radio technology text is mapped to 2–12
 * first.
 */
#include "networkstatusmonitor.h"

#include "platform/system/environment.h"

NetworkStatusMonitor *NetworkStatusMonitor::instance()
{
    // existingKit does not create the monitor, so this returns null until StartWithBlock has run
    // in the current environment.
    return Environment::existingKit<NetworkStatusMonitor>();
}

std::unique_ptr<NetworkStatusMonitor> NetworkStatusMonitor::createDefault(Environment &)
{
    // It listens to the environment's reachability: it goes with it.
    return std::unique_ptr<NetworkStatusMonitor>(new NetworkStatusMonitor);
}

NetworkStatusMonitor *NetworkStatusMonitor::StartWithBlock(const Callback &callBackBlock)
{
    NetworkStatusMonitor *m = &Environment::current().kit<NetworkStatusMonitor>();
    // Each call replaces the previous callback; only the latest one is ever called.
    m->m_callBackBlock = callBackBlock;
    Reachability &reachability = Environment::current().reachability();
    // The m_connected flag keeps repeated starts from adding more connections, which would report
    // each change more than once.
    if (!m->m_connected) {
        m->m_connected = true;
        connect(&reachability,
                &Reachability::statusChanged,
                m,
                &NetworkStatusMonitor::applicationNetworkStatusChanged);
    }
    // Called on every start, including repeated ones.
    reachability.startMonitoring();
    return m;
}

void NetworkStatusMonitor::applicationNetworkStatusChanged(Reachability::Status status)
{
    switch (status) {
    case Reachability::NotReachable:
        withoutNetwork();
        break;
    case Reachability::ReachableViaWWAN:
        wwanNetwork();
        break;
    case Reachability::ReachableViaWiFi:
        wifiNetwork();
        break;
    // Any status outside the three named ones is reported as -1.
    default:
        unknowNetwork();
        break;
    }
}

void NetworkStatusMonitor::withoutNetwork()
{
    report(0);
}

void NetworkStatusMonitor::wifiNetwork()
{
    report(1);
}

void NetworkStatusMonitor::unknowNetwork()
{
    report(-1);
}

void NetworkStatusMonitor::wwanNetwork()
{
    const int value
        = valueForRadioTechnology(Environment::current().reachability().radioTechnology());
    // An unknown technology gives -2, so nothing is reported at all for that change, not even -1.
    if (value >= 2)
        report(value);
}

int NetworkStatusMonitor::valueForRadioTechnology(const QString &technology)
{
    // Built once on first use. The lookup below is a linear case-insensitive scan over eleven
    // entries, e.g. "lte" and "LTE" both give 10.
    static const QHash<QString, int> values = {{QStringLiteral("CDMA1x"), 2},
                                               {QStringLiteral("CDMAEVDORev0"), 3},
                                               {QStringLiteral("CDMAEVDORevA"), 4},
                                               {QStringLiteral("CDMAEVDORevB"), 5},
                                               {QStringLiteral("Edge"), 6},
                                               {QStringLiteral("GPRS"), 7},
                                               {QStringLiteral("HSDPA"), 8},
                                               {QStringLiteral("HSUPA"), 9},
                                               {QStringLiteral("LTE"), 10},
                                               {QStringLiteral("WCDMA"), 11},
                                               {QStringLiteral("eHRPD"), 12}};
    // Names are matched without regard to case ("EDGE", "Edge").
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key().compare(technology, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return -2;
}

void NetworkStatusMonitor::report(int value)
{
    // A monitor without a callback drops every report.
    if (m_callBackBlock)
        m_callBackBlock(value);
}
