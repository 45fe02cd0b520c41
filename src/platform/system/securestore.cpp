#include "platform/system/securestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

FileSecureStore::FileSecureStore(const QString &fileName)
    : m_fileName(fileName)
{
}

QString FileSecureStore::itemKey(const QString &service, const QString &account)
{
    // The separator cannot appear in a service name we use; escaping keeps any account apart.
    QString s = service;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return s + QLatin1Char('\n') + account;
}

bool FileSecureStore::load(Items *items) const
{
    items->clear();
    QFile file(m_fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        items->insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    return true;
}

bool FileSecureStore::save(const Items &items)
{
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile::setPermissions(info.absolutePath(), kOwnerOnly | QFileDevice::ExeOwner);
    QJsonObject object;
    for (auto it = items.begin(); it != items.end(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrow the temporary file before the secret is written into it.
    if (!file.setPermissions(kOwnerOnly))
        return false;
    if (file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) < 0)
        return false;
    return file.commit();
}

std::optional<QByteArray> FileSecureStore::read(const QString &service, const QString &account) const
{
    Items items;
    if (!load(&items))
        return std::nullopt;
    const auto it = items.constFind(itemKey(service, account));
    if (it == items.constEnd())
        return std::nullopt;
    return *it;
}

bool FileSecureStore::write(const QString &service, const QString &account, const QByteArray &secret)
{
    Items items;
    if (!load(&items))
        return false;
    items.insert(itemKey(service, account), secret);
    return save(items);
}

bool FileSecureStore::remove(const QString &service, const QString &account)
{
    Items items;
    if (!load(&items))
        return false;
    if (items.remove(itemKey(service, account)) == 0)
        return true;
    return save(items);
}

QString FileSecureStore::problem() const
{
    const QFileInfo info(m_fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("data folder %1 cannot be created").arg(info.absolutePath());
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("data folder %1 is not writable").arg(info.absolutePath());
    if (info.exists() && !info.isReadable())
        return QStringLiteral("secure store %1 is not readable").arg(info.filePath());
    return {};
}

std::optional<QByteArray> MemorySecureStore::read(const QString &service, const QString &account) const
{
    const auto it = m_items.constFind(service + QLatin1Char('\n') + account);
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

bool MemorySecureStore::write(const QString &service, const QString &account, const QByteArray &secret)
{
    if (m_failWrites)
        return false;
    m_items.insert(service + QLatin1Char('\n') + account, secret);
    return true;
}

bool MemorySecureStore::remove(const QString &service, const QString &account)
{
    if (m_failWrites)
        return false;
    m_items.remove(service + QLatin1Char('\n') + account);
    return true;
}
