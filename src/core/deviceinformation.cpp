#include "deviceinformation.h"

#include "corelog.h"
#include "nshelper.h"

#include "platform/system/deviceinfo.h"
#include "platform/system/environment.h"
#include "platform/system/reachability.h"

DeviceInformation *DeviceInformation::sharedInstance()
{
    static DeviceInformation info;
    return &info;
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
    static fileCache cache;
    return &cache;
}

namespace NSObjectNull {

bool isNull(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJsonValue>())
        return isNull(value.value<QJsonValue>());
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
    static SampleApiClient *client = new SampleApiClient;
    return client;
}

SampleApiClient::SampleApiClient()
    : m_baseUrl(QStringLiteral("https://api.example.com/"))
{
    Reachability &reachability = Environment::current().reachability();
    QObject::connect(&reachability,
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
    reachability.startMonitoring();
}
