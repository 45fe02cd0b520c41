#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The phone's user defaults: small settings the user changes and flags the screens keep.
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    virtual QVariant value(const QString &key, const QVariant &fallback = {}) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual bool contains(const QString &key) const = 0;
    // Writes pending changes; false when they could not be stored.
    virtual bool synchronize() = 0;

    QString string(const QString &key) const;
    bool boolValue(const QString &key) const;
    void setBool(const QString &key, bool on) { setValue(key, on); }
};

// Production defaults: an INI file in the application's config folder.
class IniUserDefaults final : public UserDefaults
{
public:
    explicit IniUserDefaults(const QString &fileName);

    QVariant value(const QString &key, const QVariant &fallback = {}) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    bool contains(const QString &key) const override;
    bool synchronize() override;

    QString fileName() const { return m_settings.fileName(); }
    // Empty when the file is usable, otherwise a one-line description of the problem.
    QString problem() const;

private:
    mutable QSettings m_settings;
};

// For tests: values kept in memory only.
class MemoryUserDefaults final : public UserDefaults
{
public:
    QVariant value(const QString &key, const QVariant &fallback = {}) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    bool contains(const QString &key) const override;
    bool synchronize() override;

    QVariantMap values() const { return m_values; }
    int synchronizeCount() const { return m_synchronizeCount; }

private:
    QVariantMap m_values;
    int m_synchronizeCount = 0;
};
