#pragma once

#include "platform/system/reachability.h"

#include <QObject>

#include <functional>
#include <memory>

class Environment;

// Turns the environment's reachability changes into one number per change for a single
// callback: -1 unknown, 0 none, 1 WiFi, 2-12 the mobile radio technology (see
// valueForRadioTechnology). The callback runs on the main thread.
class NetworkStatusMonitor : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(int status)>;

    // Creates the monitor once (a kit of the environment), keeps `callBackBlock` as the
    // callback and starts monitoring; the current state is reported soon after.
    static NetworkStatusMonitor *StartWithBlock(const Callback &callBackBlock);
    // The monitor once started, else null.
    static NetworkStatusMonitor *instance();
    static std::unique_ptr<NetworkStatusMonitor> createDefault(Environment &environment);

    void applicationNetworkStatusChanged(Reachability::Status status);

    void withoutNetwork();
    void wifiNetwork();
    void unknowNetwork();
    void wwanNetwork();

    // The value of a mobile radio technology ("GPRS" → 7, "LTE" → 10...); -2 when it is none
    // of the eleven known ones (then nothing is reported).
    static int valueForRadioTechnology(const QString &technology);
    // Whether a reported value means the network can be used: every value but 0 (on Linux an
    // unknown state counts as online).
    static bool isOnline(int status) { return status != 0; }

private:
    NetworkStatusMonitor() = default;
    void report(int value);

    Callback m_callBackBlock;
    bool m_connected = false;
};
