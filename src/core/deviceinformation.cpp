/*
 * Provides the per-environment instances of DeviceInformation, fileCache and SampleApiClient, each
 * reached through Environment::current().kit<T>(), with createDefault building a default one.
 * DeviceInformation passes device and system queries on to NSHelper and reads the app version from
 * the environment's device info. NSObjectNull tells whether a QVariant or QJsonValue holds a null
 * and logs the answer at debug level. SampleApiClient logs the environment's reachability changes
 * for as long as it lives.
 */
#include "deviceinformation.h"

#include "corelog.h"
#include "nshelper.h"

#include "platform/system/deviceinfo.h"
#include "platform/system/environment.h"
#include "platform/system/reachability.h"

DeviceInformation *DeviceInformation::sharedInstance()
{
    return &Environment::current().kit<DeviceInformation>();
}

std::unique_ptr<DeviceInformation> DeviceInformation::createDefault(Environment &)
{
    return std::unique_ptr<DeviceInformation>(new DeviceInformation);
}

QString DeviceInformation::Name() const
{
    return NSHelper::Name();
}

QString DeviceInformation::SysName() const
{
    return NSHelper::SysName();
}

QString DeviceInformation::SysVersion() const
{
    return NSHelper::SysVersion();
}

// Joins the two with one space, so a name "X" and version "1.2" give "X 1.2".
QString DeviceInformation::OS_Version() const
{
    return SysName() + QLatin1Char(' ') + SysVersion();
}

QString DeviceInformation::DeviceModel() const
{
    return NSHelper::DeviceModel();
}

QString DeviceInformation::ThisSoftVersion() const
{
    return Environment::current().deviceInfo().appShortVersion();
}

fileCache *fileCache::sharedInstance()
{
    return &Environment::current().kit<fileCache>();
}

std::unique_ptr<fileCache> fileCache::createDefault(Environment &)
{
    return std::unique_ptr<fileCache>(new fileCache);
}

namespace NSObjectNull {

bool isNull(const QVariant &value)
{
    // A variant wrapping a QJsonValue is judged by the QJsonValue overload, so a JSON null counts
    // as null.
    if (value.metaType() == QMetaType::fromType<QJsonValue>())
        return isNull(value.value<QJsonValue>());
    // Otherwise only an invalid variant or one holding nullptr counts as null; an empty string or
    // 0 does not.
    const bool null = !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>();
    qCDebug(lcCore) << (null ? "空" : "非空");
    return null;
}

bool isNull(const QJsonValue &value)
{
    const bool null = value.isNull();
    qCDebug(lcCore) << (null ? "空" : "非空");
    return null;
}

} // namespace NSObjectNull

SampleApiClient *SampleApiClient::sharedClient()
{
    return &Environment::current().kit<SampleApiClient>();
}

std::unique_ptr<SampleApiClient> SampleApiClient::createDefault(Environment &environment)
{
    return std::unique_ptr<SampleApiClient>(new SampleApiClient(environment.reachability()));
}

SampleApiClient::~SampleApiClient()
{
    QObject::disconnect(m_watch);
}

SampleApiClient::SampleApiClient(Reachability &reachability)
    : m_baseUrl(QStringLiteral("https://api.example.com/"))
{
    // The connection's context is reachability, not this client, so the handle is kept in m_watch
    // for the destructor to disconnect.
    m_watch
        = QObject::connect(&reachability,
                           &Reachability::statusChanged,
                           &reachability,
                           [](Reachability::Status status) {
                               switch (status) {
                               case Reachability::NotReachable:
                                   qCInfo(lcCore) << "sample service: not reachable";
                                   break;
                               case Reachability::ReachableViaWWAN:
                                   qCInfo(lcCore)
                                       << "sample service: reachable through the mobile network";
                                   break;
                               case Reachability::ReachableViaWiFi:
                                   qCInfo(lcCore) << "sample service: reachable through Wi-Fi";
                                   break;
                               default:
                                   break;
                               }
                           });
    // Monitoring starts only after the handler is connected, so the first status change is logged.
    reachability.startMonitoring();
}
