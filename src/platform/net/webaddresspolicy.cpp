/*
 * Decides whether a page may send the client to a web address. check() passes only http and https
 * URLs and lets the configured server through at once. It judges an address literal or a local
 * name on the spot; any other name goes to the environment's HostLookup kit, and the name is
 * allowed only when every address returned is public. HostLookup wraps QHostInfo, while
 * FixedHostLookup answers from a lower-cased table through the event loop, so tests see the same
 * later answer as the name service gives.
 */
#include "platform/net/webaddresspolicy.h"

#include "platform/system/environment.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWebAddress, "zor.platform.net.address")

std::unique_ptr<HostLookup> HostLookup::createDefault(Environment &)
{
    return std::make_unique<HostLookup>();
}

void HostLookup::lookup(const QString &host, QObject *context, Done done)
{
    QHostInfo::lookupHost(host, context, [done = std::move(done)](const QHostInfo &info) {
        // A failed lookup gives an empty list, which check() refuses, so an unknown name and a
        // lookup error end the same way.
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

void FixedHostLookup::lookup(const QString &host, QObject *context, Done done)
{
    // The name is recorded as asked, case kept, but looked up lower-cased, as set() stores it, so
    // "Example.ORG" finds an entry set as "example.org".
    asked << host;
    // Answered from the event loop, as the name service answers.
    const QList<QHostAddress> addresses = m_table.value(host.toLower());
    // Queued rather than called, so `done` never runs inside lookup(); without a context the
    // application object carries the call.
    QMetaObject::invokeMethod(
        context ? context : qApp,
        [addresses, done = std::move(done)] { done(addresses); },
        Qt::QueuedConnection);
}

namespace WebAddressPolicy {
namespace {

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is compared lower-cased, so "HTTPS" counts; a URL without a host, such as
    // "http:foo", is refused.
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Names that lead to this machine whatever the name service says.
bool isLocalName(const QString &host)
{
    const QString name = host.toLower();
    // Case-insensitive: "Api.LocalHost" counts as local.
    return name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
}

} // namespace

bool isPublic(const QHostAddress &address)
{
    QHostAddress a = address;
    // An IPv4 address written as IPv6 (::ffff:a.b.c.d) is that IPv4 address.
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    if (isV4)
        a = QHostAddress(v4);
    if (a.isNull() || a.isLoopback() || a.isLinkLocal() || a.isSiteLocal()
        || a.isUniqueLocalUnicast() || a.isMulticast() || a.isBroadcast())
        return false;
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
        // Built once, on the first call; a match with any of these ranges refuses the address even
        // when Qt's class checks above passed it.
        static const QList<QPair<QHostAddress, int>> notPublic{
            QHostAddress::parseSubnet(QStringLiteral("0.0.0.0/8")),
            QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
            QHostAddress::parseSubnet(QStringLiteral("100.64.0.0/10")),
            QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
            QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
            QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
            QHostAddress::parseSubnet(QStringLiteral("192.0.0.0/24")),
            QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
            QHostAddress::parseSubnet(QStringLiteral("198.18.0.0/15")),
            QHostAddress::parseSubnet(QStringLiteral("224.0.0.0/3")),
        };
        for (const auto &subnet : notPublic) {
            if (a.isInSubnet(subnet))
                return false;
        }
        return true;
    }
    // An IPv6 address that passed the local classes above is left to Qt's isGlobal().
    return a.isGlobal();
}

bool isConfiguredServer(const QUrl &url)
{
    // The setting is read on each call, so a changed server applies to the next check.
    const QUrl server(Environment::current().config().server());
    if (!isWeb(server) || !isWeb(url))
        return false;
    const int defaultPort = server.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    return url.scheme().toLower() == server.scheme().toLower()
           && url.host().toLower() == server.host().toLower()
           && url.port(defaultPort) == server.port(defaultPort);
}

void check(const QUrl &url, QObject *context, std::function<void(bool allowed)> done)
{
    if (!isWeb(url)) {
        done(false);
        return;
    }
    // Tried before the address rules, so the configured server is allowed even on loopback or a
    // private address.
    if (isConfiguredServer(url)) {
        done(true);
        return;
    }
    const QString host = url.host();
    const QHostAddress literal(host);
    // Decided without the name service. A local name is always refused, since its literal is null:
    // "localhost" gives allowed false.
    if (!literal.isNull() || isLocalName(host)) {
        const bool allowed = !literal.isNull() && isPublic(literal);
        if (!allowed)
            qCInfo(lcWebAddress) << "refused an address that is not public";
        done(allowed);
        return;
    }
    Environment::current().kit<HostLookup>().lookup(
        host, context, [done = std::move(done)](const QList<QHostAddress> &addresses) {
            // Every address must be public: the connection may take any of them.
            bool allowed = !addresses.isEmpty();
            // An empty list starts as false and stays so; one non-public address among many
            // refuses the name.
            for (const QHostAddress &address : addresses)
                allowed = allowed && isPublic(address);
            if (!allowed)
                qCInfo(lcWebAddress) << "refused a name that leads to no public address";
            done(allowed);
        });
}

} // namespace WebAddressPolicy
