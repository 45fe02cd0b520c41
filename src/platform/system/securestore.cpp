/*
 * Provides three secret stores and picks one for production. FileSecureStore keeps every item as
 * base64 in one JSON object, rereading the whole file on each call and replacing it through
 * QSaveFile on each change. KeychainSecureStore sends each call to one process-wide worker thread,
 * where a QtKeychain job runs in a local event loop bounded by the time-out while the caller
 * blocks. createSystemSecureStore prefers the keychain when the secret service is registered and
 * answers a probe read, else the file.
 */
#include "platform/system/securestore.h"

#include "platform/system/privatefolder.h"

#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <future>
#include <utility>

Q_LOGGING_CATEGORY(lcSecureStore, "zor.platform.securestore")

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The bus name of the freedesktop Secret Service, looked up on the session bus.
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");
} // namespace

FileSecureStore::FileSecureStore(const QString &fileName)
    : m_fileName(fileName)
{}

QString FileSecureStore::itemKey(const QString &service, const QString &account)
{
    // The separator cannot appear in a service name we use; escaping keeps any account apart.
    QString s = service;
    // Backslashes are doubled before newlines become backslash-n, so the first raw newline always
    // ends the service: service a, newline, b with account c becomes a, backslash, n, b, newline,
    // c.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return s + QLatin1Char('\n') + account;
}

bool FileSecureStore::load(Items *items) const
{
    items->clear();
    QFile file(m_fileName);
    // A missing file is an empty store; an unreadable or malformed file fails, and write and
    // remove then leave it as it is instead of replacing it.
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
    if (!PrivateFolder::make(info.absolutePath()))
        return false;
    QJsonObject object;
    for (auto it = items.begin(); it != items.end(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    // QSaveFile writes a temporary file and renames it over the old one only on commit, so a
    // failed write leaves the previous store whole.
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

std::optional<QByteArray> FileSecureStore::read(const QString &service,
                                                const QString &account) const
{
    Items items;
    // To the caller, a file that cannot be read looks the same as an absent item.
    if (!load(&items))
        return std::nullopt;
    const auto it = items.constFind(itemKey(service, account));
    if (it == items.constEnd())
        return std::nullopt;
    return *it;
}

bool FileSecureStore::write(const QString &service,
                            const QString &account,
                            const QByteArray &secret)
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
    // Nothing removed means the item is already gone: success without rewriting the file.
    if (items.remove(itemKey(service, account)) == 0)
        return true;
    return save(items);
}

QString FileSecureStore::problem() const
{
    const QFileInfo info(m_fileName);
    // The checks run in order (folder, folder writable, existing file readable) and the first
    // failure is the one reported.
    if (!PrivateFolder::make(info.absolutePath()))
        return QStringLiteral("data folder %1 cannot be created").arg(info.absolutePath());
    const QFileInfo folder(info.absolutePath());
    if (!folder.isWritable())
        return QStringLiteral("data folder %1 is not writable").arg(info.absolutePath());
    if (info.exists() && !info.isReadable())
        return QStringLiteral("secure store %1 is not readable").arg(info.filePath());
    return {};
}

std::optional<QByteArray> MemorySecureStore::read(const QString &service,
                                                  const QString &account) const
{
    // Service and account are joined with a newline, without the file store's escaping.
    const auto it = m_items.constFind(service + QLatin1Char('\n') + account);
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

bool MemorySecureStore::write(const QString &service,
                              const QString &account,
                              const QByteArray &secret)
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

struct KeychainSecureStore::Outcome
{
    bool finished = false; // false: no answer within the time-out
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QByteArray data;
};

namespace {
// One thread for every secret-service call of the process: the D-Bus client behind QtKeychain
// keeps its connection on the thread that first used it, so a second thread would wait on a
// connection nobody serves.
class KeychainThread
{
public:
    // The worker QObject lives on the thread from construction, so lambdas queued to it run there.
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("securestore"));
        m_worker.moveToThread(&m_thread);
        m_thread.start();
    }
    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
    }
    QObject *worker() { return &m_worker; }

private:
    QThread m_thread;
    QObject m_worker;
};

QObject *keychainWorker()
{
    // Made on first use and shared by every KeychainSecureStore; its destructor quits and joins
    // the thread when statics are destroyed.
    static KeychainThread thread;
    return thread.worker();
}
} // namespace

KeychainSecureStore::KeychainSecureStore(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{}

bool KeychainSecureStore::serviceRunning()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kSecretService).value();
}

KeychainSecureStore::Outcome KeychainSecureStore::run(Op op,
                                                      const QString &service,
                                                      const QString &account,
                                                      const QByteArray &secret) const
{
    Outcome outcome;
    // The job runs its own event loop on the worker thread: the caller's thread handles no
    // events meanwhile, so no screen sees a reply or timer in the middle of a store call.
    QMetaObject::invokeMethod(
        keychainWorker(),
        [&] {
            QKeychain::Job *job = nullptr;
            switch (op) {
            case Op::Read:
                job = new QKeychain::ReadPasswordJob(service);
                break;
            case Op::Write: {
                auto write = new QKeychain::WritePasswordJob(service);
                write->setBinaryData(secret);
                job = write;
                break;
            }
            case Op::Remove:
                job = new QKeychain::DeletePasswordJob(service);
                break;
            }
            // The job must survive finished so its error and data can be read below; on a time-out
            // it is switched to auto-delete instead.
            job->setAutoDelete(false);
            // Without a secret service the job fails rather than letting QtKeychain keep the
            // secret in plain settings.
            job->setInsecureFallback(false);
            job->setKey(account);
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            // Only finished sets outcome.finished; the timer quits the loop without it, which is
            // how a time-out is told apart.
            QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *) {
                outcome.finished = true;
                loop.quit();
            });
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            job->start();
            timer.start(m_timeoutMs);
            // The worker thread waits here until the job finishes or m_timeoutMs passes, while the
            // caller stays blocked by the blocking queued call.
            loop.exec();
            if (!outcome.finished) {
                // The service may still answer; the job must outlive that answer.
                QObject::disconnect(job, nullptr, &loop, nullptr);
                job->setAutoDelete(true);
                return;
            }
            outcome.error = job->error();
            outcome.errorString = job->errorString();
            if (op == Op::Read && outcome.error == QKeychain::NoError)
                outcome.data = static_cast<QKeychain::ReadPasswordJob *>(job)->binaryData();
            delete job;
        },
        Qt::BlockingQueuedConnection);
    if (!outcome.finished)
        qCWarning(lcSecureStore) << "the secret service did not answer in time";
    else if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        qCWarning(lcSecureStore) << "secret service:" << outcome.errorString;
    return outcome;
}

std::optional<QByteArray> KeychainSecureStore::read(const QString &service,
                                                    const QString &account) const
{
    const Outcome outcome = run(Op::Read, service, account);
    // A time-out, a missing entry and a service error all read as no value.
    if (!outcome.finished || outcome.error != QKeychain::NoError)
        return std::nullopt;
    return outcome.data;
}

bool KeychainSecureStore::write(const QString &service,
                                const QString &account,
                                const QByteArray &secret)
{
    const Outcome outcome = run(Op::Write, service, account, secret);
    return outcome.finished && outcome.error == QKeychain::NoError;
}

bool KeychainSecureStore::remove(const QString &service, const QString &account)
{
    const Outcome outcome = run(Op::Remove, service, account);
    // EntryNotFound counts as success, since the item is gone either way.
    return outcome.finished
           && (outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound);
}

QString KeychainSecureStore::problem() const
{
    // Reads an item that normally does not exist: EntryNotFound still shows the service answered,
    // so only time-outs and other errors count as problems.
    const Outcome outcome
        = run(Op::Read, QStringLiteral("zor.securestore.probe"), QStringLiteral("probe"));
    if (!outcome.finished)
        return QStringLiteral("no answer within %1 ms").arg(m_timeoutMs);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        return outcome.errorString;
    return {};
}

namespace {
// The bus question asked ahead: whoever claims it first (the worker or the caller) asks it.
struct ServiceQuestion
{
    // claim succeeds for exactly one caller across threads: the first to set the flag.
    std::atomic_flag claimed;
    std::promise<bool> promise;
    std::shared_future<bool> answer = promise.get_future().share();

    bool claim() { return !claimed.test_and_set(); }
};

std::shared_ptr<ServiceQuestion> &serviceQuestion()
{
    static std::shared_ptr<ServiceQuestion> question;
    return question;
}

bool secretServiceRunning()
{
    // Only the first store made after the question was asked takes its answer.
    const std::shared_ptr<ServiceQuestion> question = std::exchange(serviceQuestion(), nullptr);
    // With no question, or one the worker has not started, the caller asks itself and the worker's
    // later claim fails and does nothing; otherwise the worker holds the claim and get() waits for
    // the value it sets.
    if (!question || question->claim())
        return KeychainSecureStore::serviceRunning();
    return question->answer.get();
}
} // namespace

void askForSecretServiceAhead()
{
    // A question already waiting is not asked twice.
    if (serviceQuestion())
        return;
    auto question = std::make_shared<ServiceQuestion>();
    serviceQuestion() = question;
    QThreadPool::globalInstance()->start([question] {
        if (question->claim())
            question->promise.set_value(KeychainSecureStore::serviceRunning());
    });
}

std::unique_ptr<SecureStore> createSystemSecureStore(const QString &fallbackFileName,
                                                     QString *problem)
{
    // why starts as the reason for skipping the keychain and becomes the probe's answer when a
    // service is registered, so the log says why the file was chosen.
    QString why = QStringLiteral("no secret service on the session bus");
    if (secretServiceRunning()) {
        auto keychain = std::make_unique<KeychainSecureStore>();
        why = keychain->problem();
        if (why.isEmpty()) {
            qCInfo(lcSecureStore) << "secure store: the desktop's secret service";
            return keychain;
        }
    }
    auto file = std::make_unique<FileSecureStore>(fallbackFileName);
    // problem is written only on this path and must then be non-null.
    if (const QString fileProblem = file->problem(); !fileProblem.isEmpty()) {
        *problem = fileProblem;
        return nullptr;
    }
    qCInfo(lcSecureStore).noquote()
        << "secure store: the user-only file" << fallbackFileName << "(" + why + ")";
    return file;
}
