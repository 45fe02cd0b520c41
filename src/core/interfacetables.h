#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Tables of the device's active IPv4 interfaces (a kit of the environment), rebuilt on each
// call sequence reset → collectInterfaceAddresses → collectHardwareAddresses. Main thread
// only.
namespace InterfaceTables {

constexpr int kMaxInterfaces = 32;

void resetInterfaceTables();
// Records every active IPv4 interface once (its first address), at most 32.
void collectInterfaceAddresses();
// Fills in the hardware address ("AA:BB:CC:DD:EE:FF") of each recorded interface.
void collectHardwareAddresses();

int interfaceCount();
QStringList interfaceNames();
QStringList ipAddressTexts();
// Addresses in network byte order.
QList<quint32> ipAddresses();
QStringList hardwareAddressTexts();

// One entry of the system's interface list, as the collectors read it.
struct Entry
{
    enum Family { Other, IPv4, Link };
    QString name;
    Family family = Other;
    bool up = false;
    quint32 ipv4 = 0; // network byte order
    QByteArray hardware;
};
// The collectors over a given list (the system's own list otherwise); for tests.
void collectInterfaceAddresses(const QList<Entry> &entries);
void collectHardwareAddresses(const QList<Entry> &entries);

} // namespace InterfaceTables
