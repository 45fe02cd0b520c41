#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QVariant>

class Reachability;

// Device facts as one shared object. The computed facts are read afresh on every call; the
// stored texts are plain properties that the computed readers do not consult.
class DeviceInformation
{
public:
    static DeviceInformation *sharedInstance();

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

// An empty shared cache object.
class fileCache
{
public:
    static fileCache *sharedInstance();

private:
    fileCache() = default;
};

// The null test: true for the value that stands for JSON null (or no value at all).
namespace NSObjectNull {
bool isNull(const QVariant &value);
bool isNull(const QJsonValue &value);
} // namespace NSObjectNull

// A second HTTP client for a public sample service; no screen uses it. It watches the
// reachability and logs each new state.
class SampleApiClient
{
public:
    static SampleApiClient *sharedClient();
    QUrl baseUrl() const { return m_baseUrl; }

private:
    SampleApiClient();
    QUrl m_baseUrl;
};
