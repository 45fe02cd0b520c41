#pragma once

#include <QByteArray>
#include <QString>

// The gesture lock's state: the keychain item "Gesture" (account "<帐号>") and the user
// defaults "PWDEnabled" (the lock is on) and "userGesturePasswordEnabled" (a check is
// pending). The item keeps a salted, stretched digest of the pattern, never the pattern.
// Reads and writes the current environment; main thread only.
class GesturePasswordStore
{
public:
    static const QString Service;        // "Gesture"
    static const QString Account;        // "<帐号>"
    static const QString LockEnabledKey; // "PWDEnabled"
    static const QString CheckPendingKey; // "userGesturePasswordEnabled"
    static constexpr int MinimumLength = 4;

    // Whether `pattern` can be a gesture password: 4 to 9 distinct digits "0" to "8".
    static bool isValidPattern(const QString &pattern);

    // Stores the pattern's digest. False, with nothing changed, when the pattern is not
    // valid or the store refuses the write (checked by reading it back).
    static bool save(const QString &pattern);
    // Saves the pattern and only then switches the lock on with a check pending. False (lock
    // left off) when the pattern could not be stored.
    static bool enableWithPattern(const QString &pattern);
    // Whether `pattern` is the stored one; never for an empty pattern or an empty store.
    static bool verify(const QString &pattern);
    static bool hasPattern();
    // Removes the stored pattern; true when none is left.
    static bool erase();

    // "PWDEnabled" as stored.
    static bool lockFlag();
    // The lock is on: "PWDEnabled" with a pattern behind it. A lock flag without a stored
    // pattern counts as off and both flags are cleared.
    static bool isLockOn();
    static bool isCheckPending();
    // The application sets this at every launch and on every entry into the background.
    static void setCheckPending(bool pending);
    // Both flags off (the pattern is left alone).
    static void clearFlags();

    // The gesture gate, read in this order and stopping at the first no: a check is
    // pending, a user is logged in (the session's Online), the lock is on.
    static bool isCheckDue();

    // What the other account flows do to the lock:
    // a successful interactive login erases the pattern and clears both flags;
    static void resetForLogin();
    // a logout erases the pattern and clears the pending check ("PWDEnabled" is kept: the
    // next login turns it off);
    static void resetForLogout();
    // the invitation's decline clears both flags and erases the pattern;
    static void decline();
    // the settings switch erases the pattern and switches the lock off; the pending check is
    // left as it is.
    static void disableLock();

    // The stored form of a pattern: "pbkdf2-sha256$<iterations>$<salt>$<digest>" (base64).
    static QByteArray digestRecord(const QString &pattern, const QByteArray &salt,
                                   int iterations);
    static constexpr int Iterations = 20000;

private:
    static QByteArray storedRecord();
};
