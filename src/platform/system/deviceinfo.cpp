/*
 * Reports device facts from Qt's system information and keeps an installation identifier in the
 * secure store under a fixed service and account. `identifier` first checks the value cached in
 * this object, then the store. Only if both are empty does it make a new uppercase UUID, cache it
 * and write it back. A failed write is not reported.
 */
#include "platform/system/deviceinfo.h"

#include "platform/system/securestore.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>

namespace {
const QString kService = QStringLiteral("zor.device");
const QString kAccount = QStringLiteral("identifier");
} // namespace

SystemDeviceInfo::SystemDeviceInfo(SecureStore *store)
    : m_store(store)
{
}

QString SystemDeviceInfo::systemName() const
{
    const QString kernel = QSysInfo::kernelType();
    // Capitalises the kernel type, so "linux" becomes "Linux". An empty kernel type falls back to
    // "Linux".
    return kernel.isEmpty() ? QStringLiteral("Linux") : kernel.left(1).toUpper() + kernel.mid(1);
}

QString SystemDeviceInfo::systemVersion() const
{
    return QSysInfo::productVersion();
}

QString SystemDeviceInfo::deviceName() const
{
    return QSysInfo::machineHostName();
}

QString SystemDeviceInfo::appShortVersion() const
{
    return QCoreApplication::applicationVersion();
}

QString SystemDeviceInfo::identifier() const
{
    if (!m_identifier.isEmpty())
        return m_identifier;
    if (m_store) {
        // An empty stored value counts as absent, so a fresh identifier replaces it.
        if (const auto stored = m_store->read(kService, kAccount); stored && !stored->isEmpty()) {
            m_identifier = QString::fromLatin1(*stored);
            return m_identifier;
        }
    }
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Kept for this run even if it cannot be stored, so every call of this run agrees.
    m_identifier = fresh;
    if (m_store)
        m_store->write(kService, kAccount, fresh.toLatin1());
    return m_identifier;
}
