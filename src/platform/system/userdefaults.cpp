#include "platform/system/userdefaults.h"

#include <QFileInfo>
#include <QLockFile>

QString UserDefaults::string(const QString &key) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : QString();
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return false;
    // QSettings hands booleans back as the texts "true" and "false".
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toInt() != 0;
    }
    return v.toBool();
}

IniUserDefaults::IniUserDefaults(const QString &fileName)
    : m_settings(fileName, QSettings::IniFormat)
{
    // A run killed while QSettings held its lock can leave the lock file without its owner
    // written in; QSettings takes such a lock for stale only after 30 s and blocks every write
    // that long. No write holds it for a second, so an older one is a left-over: clear it.
    // Taking the lock writes it to disk and waits for the disk: only done when one is there.
    const QString lockName = fileName + QStringLiteral(".lock");
    if (QFileInfo::exists(lockName)) {
        QLockFile lock(lockName);
        lock.setStaleLockTime(1000);
        if (lock.tryLock(2000))
            lock.unlock();
    }
}

QVariant IniUserDefaults::value(const QString &key, const QVariant &fallback) const
{
    return m_settings.value(key, fallback);
}

void IniUserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
}

void IniUserDefaults::remove(const QString &key)
{
    m_settings.remove(key);
}

bool IniUserDefaults::contains(const QString &key) const
{
    return m_settings.contains(key);
}

bool IniUserDefaults::synchronize()
{
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

QString IniUserDefaults::problem() const
{
    const QFileInfo info(m_settings.fileName());
    if (info.exists() && !info.isReadable())
        return QStringLiteral("settings file %1 is not readable").arg(info.filePath());
    switch (m_settings.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::AccessError:
        return QStringLiteral("settings file %1 cannot be accessed").arg(info.filePath());
    case QSettings::FormatError:
        return QStringLiteral("settings file %1 is malformed").arg(info.filePath());
    }
    return {};
}

QVariant MemoryUserDefaults::value(const QString &key, const QVariant &fallback) const
{
    return m_values.value(key, fallback);
}

void MemoryUserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
}

void MemoryUserDefaults::remove(const QString &key)
{
    m_values.remove(key);
}

bool MemoryUserDefaults::contains(const QString &key) const
{
    return m_values.contains(key);
}

bool MemoryUserDefaults::synchronize()
{
    ++m_synchronizeCount;
    return true;
}
