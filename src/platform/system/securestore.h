#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The keychain: small secrets kept by service and account. Writes report failure; there is
// no fallback to plain settings.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    virtual std::optional<QByteArray> read(const QString &service, const QString &account) const = 0;
    virtual bool write(const QString &service, const QString &account, const QByteArray &secret) = 0;
    // True when the item is gone afterwards (also when it never existed).
    virtual bool remove(const QString &service, const QString &account) = 0;
};

// Production store: one file readable by the user only, in the application's data folder.
// Every write replaces the file atomically.
class FileSecureStore final : public SecureStore
{
public:
    explicit FileSecureStore(const QString &fileName);

    std::optional<QByteArray> read(const QString &service, const QString &account) const override;
    bool write(const QString &service, const QString &account, const QByteArray &secret) override;
    bool remove(const QString &service, const QString &account) override;

    QString fileName() const { return m_fileName; }
    // Empty when the store's folder can be written, otherwise the problem in one line.
    QString problem() const;

private:
    using Items = QHash<QString, QByteArray>;
    static QString itemKey(const QString &service, const QString &account);
    bool load(Items *items) const;
    bool save(const Items &items);

    QString m_fileName;
};

// For tests: kept in memory; writes can be made to fail.
class MemorySecureStore final : public SecureStore
{
public:
    std::optional<QByteArray> read(const QString &service, const QString &account) const override;
    bool write(const QString &service, const QString &account, const QByteArray &secret) override;
    bool remove(const QString &service, const QString &account) override;

    void setFailWrites(bool fail) { m_failWrites = fail; }
    int count() const { return m_items.size(); }

private:
    QHash<QString, QByteArray> m_items;
    bool m_failWrites = false;
};
