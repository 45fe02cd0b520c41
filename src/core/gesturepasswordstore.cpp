/*
 * Keeps the gesture password as one secure-store record plus two user-default flags, and ties the
 * flag changes to the account flows. save builds a record with digestRecord from a fresh random
 * salt and reads it back to confirm the write. verify parses that record and recomputes the
 * digest. The flags are only ever written through setFlags, setCheckPending or the reset methods,
 * and each write is followed by synchronize. isLockOn, and through it isCheckDue, may clear both
 * flags when the lock flag has no stored pattern behind it.
 */
#include "gesturepasswordstore.h"

#include "corelog.h"

#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

const QString GesturePasswordStore::Service = QStringLiteral("Gesture");
const QString GesturePasswordStore::Account = QStringLiteral("<帐号>");
const QString GesturePasswordStore::LockEnabledKey = QStringLiteral("PWDEnabled");
const QString GesturePasswordStore::CheckPendingKey = QStringLiteral("userGesturePasswordEnabled");

namespace {
// Leading field of every record; verify rejects any record whose first field differs, so changing
// it makes every stored pattern unreadable.
const QByteArray Scheme = QByteArrayLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
// PBKDF2 output length, matching SHA-256's 32 bytes; verify rejects a stored digest of any other
// decoded size.
constexpr int DigestBytes = 32;
// A record naming more work than this is not ours (and would stall the pad).
constexpr int MaximumIterations = 1000000;

UserDefaults &defaults()
{
    return Environment::current().userDefaults();
}

SecureStore &store()
{
    return Environment::current().secureStore();
}

// The pending flag is written before the lock flag, and one synchronize covers both writes.
void setFlags(bool lock, bool pending)
{
    defaults().setBool(GesturePasswordStore::CheckPendingKey, pending);
    defaults().setBool(GesturePasswordStore::LockEnabledKey, lock);
    defaults().synchronize();
}

// Looks at every byte whatever the earlier bytes were, so the time taken depends only on the
// length. Bytes are XORed and the results ORed into diff, which stays 0 only when all pairs match.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

bool GesturePasswordStore::isValidPattern(const QString &pattern)
{
    // The upper bound of 9 matches the nine symbols "0" to "8", since every symbol may be used at
    // most once. Example: "0124" is accepted, "012" is too short, "0012" repeats a digit and
    // "0129" uses a digit outside the range.
    if (pattern.size() < MinimumLength || pattern.size() > 9)
        return false;
    QList<QChar> seen;
    for (QChar c : pattern) {
        if (c < QLatin1Char('0') || c > QLatin1Char('8') || seen.contains(c))
            return false;
        seen.append(c);
    }
    return true;
}

QByteArray GesturePasswordStore::digestRecord(const QString &pattern, const QByteArray &salt,
                                              int iterations)
{
    const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, pattern.toUtf8(), salt, iterations, DigestBytes);
    // Example with the default 20000 iterations: "pbkdf2-sha256$20000$" followed by 24 base64
    // characters for the 16-byte salt, a "$", and 44 base64 characters for the 32-byte digest.
    return Scheme + '$' + QByteArray::number(iterations) + '$' + salt.toBase64() + '$'
           + digest.toBase64();
}

QByteArray GesturePasswordStore::storedRecord()
{
    // A missing item and a failed read both give an empty array, which hasPattern treats as "no
    // pattern".
    return store().read(Service, Account).value_or(QByteArray());
}

bool GesturePasswordStore::save(const QString &pattern)
{
    if (!isValidPattern(pattern))
        return false;
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // The salt is filled as four 32-bit words (16 / 4), so SaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          SaltBytes / int(sizeof(quint32)));
    const QByteArray record = digestRecord(pattern, salt, Iterations);
    // Reading the record back catches a store that reports success but keeps something else. On
    // failure the flags are left untouched.
    if (!store().write(Service, Account, record) || storedRecord() != record) {
        qCWarning(lcCore) << "the secure store did not keep the gesture password";
        return false;
    }
    return true;
}

bool GesturePasswordStore::enableWithPattern(const QString &pattern)
{
    if (!save(pattern))
        return false;
    // Runs only after the digest is stored, so the lock flag is never set without a pattern to
    // check.
    setFlags(true, true);
    qCInfo(lcCore) << "gesture lock switched on";
    return true;
}

bool GesturePasswordStore::verify(const QString &pattern)
{
    if (pattern.isEmpty())
        return false;
    // A record must split into exactly scheme, iterations, salt and digest; an empty store gives
    // one empty part and fails here.
    const QList<QByteArray> parts = storedRecord().split('$');
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // The iteration count is taken from the record itself, so a record written with another count
    // still verifies. Values outside 1 to MaximumIterations are rejected before any key derivation
    // runs.
    if (!ok || iterations < 1 || iterations > MaximumIterations)
        return false;
    // Strict decoding: any character outside base64 makes the record unreadable instead of being
    // skipped.
    const auto salt = QByteArray::fromBase64Encoding(parts.at(2),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto expected = QByteArray::fromBase64Encoding(parts.at(3),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() != DigestBytes)
        return false;
    const QByteArray digest = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, pattern.toUtf8(), salt.decoded, iterations, DigestBytes);
    return equalInConstantTime(digest, expected.decoded);
}

bool GesturePasswordStore::hasPattern()
{
    return !storedRecord().isEmpty();
}

bool GesturePasswordStore::erase()
{
    // Nothing stored counts as success without touching the store.
    if (!hasPattern())
        return true;
    const bool removed = store().remove(Service, Account);
    if (!removed)
        qCWarning(lcCore) << "the secure store did not remove the gesture password";
    // Success needs both the store's own report and a read-back that finds no record.
    return removed && !hasPattern();
}

bool GesturePasswordStore::lockFlag()
{
    return defaults().boolValue(LockEnabledKey);
}

bool GesturePasswordStore::isLockOn()
{
    if (!lockFlag())
        return false;
    if (hasPattern())
        return true;
    // A lock with nothing to check against would either let anyone in or nobody.
    qCInfo(lcCore) << "gesture lock flag without a stored pattern; switching it off";
    // Clears the pending flag as well as the lock flag, so a later isCheckDue stays false until
    // both are set again.
    setFlags(false, false);
    return false;
}

bool GesturePasswordStore::isCheckPending()
{
    return defaults().boolValue(CheckPendingKey);
}

void GesturePasswordStore::setCheckPending(bool pending)
{
    defaults().setBool(CheckPendingKey, pending);
    defaults().synchronize();
}

void GesturePasswordStore::clearFlags()
{
    setFlags(false, false);
}

bool GesturePasswordStore::isCheckDue()
{
    // The && stops at the first false term. isLockOn, which can clear the flags, is reached only
    // when a check is pending and the session is online.
    return isCheckPending() && ShareModel::shareInstance()->Online() && isLockOn();
}

void GesturePasswordStore::resetForLogin()
{
    // The result of erase is ignored; the flags are cleared whether or not the record went away.
    erase();
    setFlags(false, false);
}

void GesturePasswordStore::resetForLogout()
{
    // Only the pending flag is written here, and it is written before erase.
    defaults().setBool(CheckPendingKey, false);
    defaults().synchronize();
    erase();
}

void GesturePasswordStore::decline()
{
    setFlags(false, false);
    erase();
}

void GesturePasswordStore::disableLock()
{
    erase();
    // The lock flag is cleared even when erase fails to remove the record.
    defaults().setBool(LockEnabledKey, false);
    defaults().synchronize();
}
