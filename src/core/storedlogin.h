#pragma once

#include <QString>

// The login kept for the automatic login at the next start: the mobile number under the user
// default "UserName", and the password digest the login sends in the secure store (service
// "zor.login", account "password"), never in the user defaults.
namespace StoredLogin {

inline const QString UserNameKey = QStringLiteral("UserName");
inline const QString Service = QStringLiteral("zor.login");
inline const QString Account = QStringLiteral("password");
// Where older builds kept the digest in the user defaults; removed whenever we store one.
inline const QString LegacyPasswordKey = QStringLiteral("password");

// Stores both. False when the secure store refused the digest (the user name is kept).
bool save(const QString &userName, const QString &digest);
QString userName();
// The stored digest; empty when there is none.
QString digest();
// Replaces the digest, and the user name when it is not empty; only while a login is stored.
bool update(const QString &userName, const QString &digest);
// Removes both (the logout does the same with these names).
void clear();

} // namespace StoredLogin
