#pragma once

#include <QObject>
#include <QString>

// Whether the network can be reached, and how.
class Reachability : public QObject
{
    Q_OBJECT
public:
    enum Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    Q_ENUM(Status)

    using QObject::QObject;

    virtual Status status() const = 0;
    // The mobile network's radio technology ("LTE", "WCDMA", ...) when on a mobile network.
    virtual QString radioTechnology() const = 0;
    // Starts reporting; the current status is reported soon after.
    virtual void startMonitoring() = 0;

Q_SIGNALS:
    void statusChanged(Reachability::Status status);
};

// Production: QNetworkInformation. Where no backend can be loaded (no NetworkManager, as in
// containers) the network counts as reachable through WiFi.
class SystemReachability final : public Reachability
{
    Q_OBJECT
public:
    using Reachability::Reachability;

    Status status() const override;
    QString radioTechnology() const override;
    void startMonitoring() override;

private:
    void loadBackend();

    bool m_backend = false;
    bool m_started = false;
};

// For tests: switched by hand.
class FakeReachability final : public Reachability
{
    Q_OBJECT
public:
    using Reachability::Reachability;

    Status status() const override { return m_status; }
    QString radioTechnology() const override { return m_radio; }
    void startMonitoring() override;

    void setStatus(Status status, const QString &radio = QString());
    bool monitoring() const { return m_monitoring; }

private:
    Status m_status = ReachableViaWiFi;
    QString m_radio;
    bool m_monitoring = false;
};
