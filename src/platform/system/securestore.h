#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The keychain: small secrets kept by service and account. Writes report failure; there is
// no fallback to plain settings.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    virtual std::optional<QByteArray> read(const QString &service,
                                           const QString &account) const = 0;
    virtual bool write(const QString &service, const QString &account, const QByteArray &secret)
        = 0;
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

// The desktop's secret service (GNOME Keyring, KWallet) through QtKeychain. Each call waits
// for the service on a thread of the store's own, at most `timeoutMs`, so the caller sees the
// same synchronous store as the file; a call that times out counts as failed.
class KeychainSecureStore final : public SecureStore
{
public:
    explicit KeychainSecureStore(int timeoutMs = 10000);

    std::optional<QByteArray> read(const QString &service, const QString &account) const override;
    bool write(const QString &service, const QString &account, const QByteArray &secret) override;
    bool remove(const QString &service, const QString &account) override;

    // Whether a secret service is registered on the session bus now.
    static bool serviceRunning();
    // Empty when the service answers a lookup, otherwise why it does not.
    QString problem() const;

private:
    struct Outcome;
    enum class Op { Read, Write, Remove };
    Outcome
    run(Op op, const QString &service, const QString &account, const QByteArray &secret = {}) const;

    int m_timeoutMs;
};

// The production store: the desktop's secret service when one runs and answers, otherwise
// the user-only file `fallbackFileName` (headless machines). The choice is made here, once,
// and logged; nothing is ever copied from one store to the other. Null with `problem` set
// when neither can be used.
std::unique_ptr<SecureStore> createSystemSecureStore(const QString &fallbackFileName,
                                                     QString *problem);

// Asks the session bus for the secret service on a worker thread, so that the next
// createSystemSecureStore finds the answer ready instead of waiting for the bus. The question
// is asked once either way: if no worker has taken it up by then, the caller asks it itself.
void askForSecretServiceAhead();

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
