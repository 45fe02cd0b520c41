#pragma once

#include <QString>

class SecureStore;

// Facts of the device: the system's name and version, the application's version and a
// persistent identifier of this installation.
class DeviceInfo
{
public:
    virtual ~DeviceInfo() = default;
    virtual QString systemName() const = 0;
    virtual QString systemVersion() const = 0;
    virtual QString deviceName() const = 0;
    // The application's short version string; empty when the build has none.
    virtual QString appShortVersion() const = 0;
    // The same text at every launch of this installation.
    virtual QString identifier() const = 0;
};

// Production facts; the identifier is created once and kept in the secure store.
class SystemDeviceInfo final : public DeviceInfo
{
public:
    explicit SystemDeviceInfo(SecureStore *store);

    QString systemName() const override;
    QString systemVersion() const override;
    QString deviceName() const override;
    QString appShortVersion() const override;
    QString identifier() const override;

private:
    SecureStore *m_store;
    mutable QString m_identifier;
};

// For tests: every fact settable.
class FakeDeviceInfo final : public DeviceInfo
{
public:
    QString systemName() const override { return m_systemName; }
    QString systemVersion() const override { return m_systemVersion; }
    QString deviceName() const override { return m_deviceName; }
    QString appShortVersion() const override { return m_appShortVersion; }
    QString identifier() const override { return m_identifier; }

    QString m_systemName = QStringLiteral("Linux");
    QString m_systemVersion = QStringLiteral("12");
    QString m_deviceName = QStringLiteral("test-device");
    QString m_appShortVersion = QStringLiteral("1.0.0");
    QString m_identifier = QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
};
