#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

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
// containers) the machine's interfaces tell: the network is there (reported as WiFi) while an
// interface is up with an address that is neither loopback nor link-local, and not reachable
// otherwise; the interfaces are looked at again every InterfacePollMs.
class SystemReachability final : public Reachability
{
    Q_OBJECT
public:
    // What one interface of the machine shows.
    struct Interface
    {
        bool up = false;
        bool loopback = false;
        QList<QHostAddress> addresses;
    };
    using BackendLoader = std::function<bool()>;
    using InterfaceLister = std::function<QList<Interface>()>;

    static constexpr int InterfacePollMs = 2000;

    explicit SystemReachability(QObject *parent = nullptr);
    // Tests give the backend's answer and the interfaces.
    SystemReachability(BackendLoader loadBackend,
                       InterfaceLister listInterfaces,
                       QObject *parent = nullptr);

    Status status() const override;
    QString radioTechnology() const override;
    void startMonitoring() override;

    static bool reachesNetwork(const QList<Interface> &interfaces);
    // The machine's interfaces (QNetworkInterface).
    static QList<Interface> machineInterfaces();

private:
    void loadBackend();
    Status interfaceStatus() const;
    void checkInterfaces();

    BackendLoader m_loadBackend;
    InterfaceLister m_listInterfaces;
    bool m_backend = false;
    bool m_started = false;
    // The interfaces' status last reported, once they are followed.
    std::optional<Status> m_interfaceStatus;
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
