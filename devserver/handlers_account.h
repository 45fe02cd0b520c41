#pragma once

#include <QString>

class DevServer;

// What the account calls of the local service keep besides the accounts, for tests.
namespace AccountService {

// The SMS code last issued to `mobile` by "msg_selectCaptcha" and not used yet ("" if none).
QString issuedCaptcha(const DevServer &server, const QString &mobile);

// The password cipher's plain text, deciphered with the key text the client ships with;
// a null QString when it does not decipher.
QString decipherPassword(const QString &hexText);

} // namespace AccountService
