/*
 * Stores, reads, updates and clears the remembered login. The user name lives in the user defaults
 * and the digest in the secure store, both reached through the current environment.
 */
#include "storedlogin.h"

#include "corelog.h"

#include "platform/system/environment.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

namespace StoredLogin {

bool save(const QString &userName, const QString &digest)
{
    Environment &env = Environment::current();
    UserDefaults &defaults = env.userDefaults();
    defaults.setValue(UserNameKey, userName);
    // The name is written and synced before the secure write, so a refused digest still leaves the
    // new name stored.
    defaults.remove(LegacyPasswordKey);
    defaults.synchronize();
    if (!env.secureStore().write(Service, Account, digest.toUtf8())) {
        qCWarning(lcCore) << "the secure store refused the stored login";
        return false;
    }
    return true;
}

QString userName()
{
    return Environment::current().userDefaults().string(UserNameKey);
}

QString digest()
{
    const auto stored = Environment::current().secureStore().read(Service, Account);
    return stored ? QString::fromUtf8(*stored) : QString();
}

bool update(const QString &newUserName, const QString &newDigest)
{
    // Without a stored name nothing is written. An empty argument keeps the stored name or digest.
    if (userName().isEmpty())
        return false;
    return save(newUserName.isEmpty() ? userName() : newUserName,
                newDigest.isEmpty() ? digest() : newDigest);
}

void clear()
{
    Environment &env = Environment::current();
    env.userDefaults().remove(UserNameKey);
    env.userDefaults().remove(LegacyPasswordKey);
    env.userDefaults().synchronize();
    env.secureStore().remove(Service, Account);
}

} // namespace StoredLogin
