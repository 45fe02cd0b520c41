/*
 * Builds per-environment tables of interface names, IPv4 addresses and hardware addresses from a
 * list of interface entries. systemEntries turns the system's interface list into such a list, and
 * tests can pass their own. collectInterfaceAddresses fills the names and addresses and sets the
 * count. collectHardwareAddresses then sizes the hardware column to that count, so it must run
 * second. The readers return copies of the table columns.
 */
#include "interfacetables.h"

#include "platform/system/environment.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QtEndian>

namespace InterfaceTables {
namespace {

// Parallel columns: index i in names, addressTexts, addresses and hardware describes the same
// interface, and count is their shared length.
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

// The system's interfaces in its own order: each one's IPv4 addresses, then its hardware
// address.
QList<Entry> systemEntries()
{
    QList<Entry> entries;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const bool up = i.flags().testFlag(QNetworkInterface::IsUp);
        for (const QNetworkAddressEntry &a : i.addressEntries()) {
            if (a.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            Entry e;
            e.name = i.name();
            e.family = Entry::IPv4;
            e.up = up;
            // Stored in network byte order; dotted converts back before formatting.
            e.ipv4 = qToBigEndian(a.ip().toIPv4Address());
            entries.append(e);
        }
        Entry link;
        link.name = i.name();
        link.family = Entry::Link;
        // The hardware address text is hex with separators; fromHex skips the non-hex ':'
        // characters and gives the raw bytes, which are empty for interfaces without one.
        link.hardware = QByteArray::fromHex(i.hardwareAddress().toLatin1());
        entries.append(link);
    }
    return entries;
}

QString dotted(quint32 networkOrder)
{
    return QHostAddress(qFromBigEndian(networkOrder)).toString();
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
        // Only consecutive entries are compared. An interface's second address, or an alias that
        // follows it, is skipped, so each interface keeps its first address.
        if (name == previous)
            continue;
        // The name is recorded before the up test, so an alias that follows a down interface is
        // skipped too.
        previous = name;
        if (!e.up)
            continue;
        // Stops at kMaxInterfaces (32); later interfaces are not recorded and count stays at 32.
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
    // One empty slot per recorded interface, so this column is as long as the others even when no
    // hardware address is found.
    for (int i = 0; i < t.count; ++i)
        t.hardware << QString();
    for (const Entry &e : entries) {
        if (e.family != Entry::Link || e.hardware.size() < 6)
            continue;
        // Only the first six bytes are used. Example: bytes 00 1a 2b 3c 4d 5e become
        // "00:1A:2B:3C:4D:5E".
        const QString text = QString::fromLatin1(e.hardware.left(6).toHex(':').toUpper());
        for (int i = 0; i < t.count; ++i) {
            // Matches the exact recorded name and fills only an empty slot, so a second link entry
            // with the same name does not overwrite the first.
            if (t.names.at(i) == e.name && t.hardware.at(i).isEmpty()) {
                t.hardware[i] = text;
                break;
            }
        }
    }
}

void collectInterfaceAddresses()
{
    collectInterfaceAddresses(systemEntries());
}

void collectHardwareAddresses()
{
    collectHardwareAddresses(systemEntries());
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
