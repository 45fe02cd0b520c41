#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Environment;

// Looks host names up in the name service; a kit of the environment, so that tests answer
// from a table.
class HostLookup
{
public:
    using Done = std::function<void(const QList<QHostAddress> &addresses)>;

    virtual ~HostLookup() = default;
    static std::unique_ptr<HostLookup> createDefault(Environment &environment);

    // Looks `host` up; `done` runs later from the main thread's event loop, only while
    // `context` exists, with no address when the name is unknown.
    virtual void lookup(const QString &host, QObject *context, Done done);
};

// Answers from a table; every other name is unknown.
class FixedHostLookup final : public HostLookup
{
public:
    explicit FixedHostLookup(const QHash<QString, QList<QHostAddress>> &table = {})
        : m_table(table)
    {}
    void set(const QString &host, const QList<QHostAddress> &addresses)
    {
        m_table.insert(host.toLower(), addresses);
    }
    void lookup(const QString &host, QObject *context, Done done) override;
    QStringList asked;

private:
    QHash<QString, QList<QHostAddress>> m_table;
};

// Where the pictures and links of a page may lead: web addresses (http, https) of hosts on the
// public internet, and the department server the settings name (the local service of the
// tests and of scripts/run is that server). Loopback, link-local, private and other addresses
// that are not public are refused, and so are names that lead to one, so that a page,
// whoever wrote it, cannot make the client reach into the machine or its network.
namespace WebAddressPolicy {

bool isPublic(const QHostAddress &address);
// Whether `url` is on the configured department server (scheme, host and port).
bool isConfiguredServer(const QUrl &url);
// Decides for `url`: at once for an address, or a name the policy knows; else once the name
// service has answered (later, and only while `context` exists).
void check(const QUrl &url, QObject *context, std::function<void(bool allowed)> done);

} // namespace WebAddressPolicy
