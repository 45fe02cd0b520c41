#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

class Environment;
class Reachability;

// Device facts as one shared object (a kit of the environment). The computed facts are read
// afresh on every call; the stored texts are plain properties that the computed readers do
// not consult.
class DeviceInformation
{
public:
    static DeviceInformation *sharedInstance();
    static std::unique_ptr<DeviceInformation> createDefault(Environment &environment);

    QString Name() const;
    QString SysName() const;
    QString SysVersion() const;
    QString OS_Version() const;
    QString DeviceModel() const;
    QString ThisSoftVersion() const;

    void setName(const QString &name) { m_name = name; }
    void setDeviceModel(const QString &model) { m_deviceModel = model; }
    void setOS_Version(const QString &version) { m_osVersionText = version; }

    QString os;
    QString os_version;
    QString app_version;

private:
    DeviceInformation() = default;
    QString m_name;
    QString m_deviceModel;
    QString m_osVersionText;
};

// An empty shared cache object (a kit of the environment).
class fileCache
{
public:
    static fileCache *sharedInstance();
    static std::unique_ptr<fileCache> createDefault(Environment &environment);

private:
    fileCache() = default;
};

// The null test: true for the value that stands for JSON null (or no value at all).
namespace NSObjectNull {
bool isNull(const QVariant &value);
bool isNull(const QJsonValue &value);
} // namespace NSObjectNull

// A second HTTP client for a public sample service; no screen uses it. It watches the
// environment's reachability and logs each new state. A kit of the environment.
class SampleApiClient
{
public:
    static SampleApiClient *sharedClient();
    static std::unique_ptr<SampleApiClient> createDefault(Environment &environment);
    ~SampleApiClient();
    QUrl baseUrl() const { return m_baseUrl; }

private:
    explicit SampleApiClient(Reachability &reachability);
    QUrl m_baseUrl;
    QMetaObject::Connection m_watch;
};
