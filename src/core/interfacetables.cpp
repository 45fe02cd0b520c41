#include "interfacetables.h"

#include "corelog.h"

#include "platform/system/environment.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace InterfaceTables {
namespace {

struct Tables
{
    QStringList names;
    QStringList addressTexts;
    QList<quint32> addresses;
    QStringList hardware;
    int count = 0;
};

Tables &tables()
{
    return Environment::current().kit<Tables>();
}

QList<Entry> systemEntries(bool *ok)
{
    QList<Entry> entries;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0) {
        qCWarning(lcCore) << "ioctl error" << std::strerror(errno);
        *ok = false;
        return entries;
    }
    *ok = true;
    for (ifaddrs *it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || !it->ifa_name)
            continue;
        Entry e;
        e.name = QString::fromLocal8Bit(it->ifa_name);
        e.up = (it->ifa_flags & IFF_UP) != 0;
        if (it->ifa_addr->sa_family == AF_INET) {
            e.family = Entry::IPv4;
            e.ipv4 = reinterpret_cast<const sockaddr_in *>(it->ifa_addr)->sin_addr.s_addr;
        } else if (it->ifa_addr->sa_family == AF_PACKET) {
            const auto *ll = reinterpret_cast<const sockaddr_ll *>(it->ifa_addr);
            e.family = Entry::Link;
            e.hardware = QByteArray(reinterpret_cast<const char *>(ll->sll_addr),
                                    qMin<int>(ll->sll_halen, 8));
        }
        entries.append(e);
    }
    freeifaddrs(list);
    return entries;
}

QString dotted(quint32 networkOrder)
{
    in_addr addr{};
    addr.s_addr = networkOrder;
    char buffer[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

} // namespace

void resetInterfaceTables()
{
    tables() = Tables();
}

void collectInterfaceAddresses(const QList<Entry> &entries)
{
    Tables &t = tables();
    t.names.clear();
    t.addressTexts.clear();
    t.addresses.clear();
    t.count = 0;
    QString previous;
    for (const Entry &e : entries) {
        if (e.family != Entry::IPv4)
            continue;
        // Alias names ("eth0:1") count as their interface.
        const QString name = e.name.section(QLatin1Char(':'), 0, 0);
        if (name == previous)
            continue;
        previous = name;
        if (!e.up)
            continue;
        if (t.count >= kMaxInterfaces)
            break;
        t.names << name;
        t.addressTexts << dotted(e.ipv4);
        t.addresses << e.ipv4;
        ++t.count;
    }
}

void collectHardwareAddresses(const QList<Entry> &entries)
{
    Tables &t = tables();
    t.hardware = QStringList();
    for (int i = 0; i < t.count; ++i)
        t.hardware << QString();
    for (const Entry &e : entries) {
        if (e.family != Entry::Link || e.hardware.size() < 6)
            continue;
        const QString text = QString::fromLatin1(e.hardware.left(6).toHex(':').toUpper());
        for (int i = 0; i < t.count; ++i) {
            if (t.names.at(i) == e.name && t.hardware.at(i).isEmpty()) {
                t.hardware[i] = text;
                break;
            }
        }
    }
}

void collectInterfaceAddresses()
{
    bool ok = false;
    const QList<Entry> entries = systemEntries(&ok);
    collectInterfaceAddresses(entries);
}

void collectHardwareAddresses()
{
    bool ok = false;
    const QList<Entry> entries = systemEntries(&ok);
    collectHardwareAddresses(entries);
}

int interfaceCount()
{
    return tables().count;
}

QStringList interfaceNames()
{
    return tables().names;
}

QStringList ipAddressTexts()
{
    return tables().addressTexts;
}

QList<quint32> ipAddresses()
{
    return tables().addresses;
}

QStringList hardwareAddressTexts()
{
    return tables().hardware;
}

} // namespace InterfaceTables
