#include "platform/system/reachability.h"

#include "platform/system/application.h"

#include <QNetworkInformation>

Reachability::Status SystemReachability::status() const
{
    if (!m_backend)
        return ReachableViaWiFi;
    const QNetworkInformation *info = QNetworkInformation::instance();
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return NotReachable;
    case QNetworkInformation::Reachability::Unknown:
        return Unknown;
    default:
        break;
    }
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
    m_backend = QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance();
    if (m_backend) {
        const QNetworkInformation *info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this] { Q_EMIT statusChanged(status()); });
        connect(info, &QNetworkInformation::transportMediumChanged, this,
                [this] { Q_EMIT statusChanged(status()); });
    }
    Q_EMIT statusChanged(status());
}

void FakeReachability::startMonitoring()
{
    m_monitoring = true;
    Q_EMIT statusChanged(m_status);
}

void FakeReachability::setStatus(Status status, const QString &radio)
{
    m_status = status;
    m_radio = radio;
    if (m_monitoring)
        Q_EMIT statusChanged(m_status);
}
