#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

class DevServer;
struct CallRequest;

// What several features' handlers answer alike.
namespace Handlers {

// A value of the client's built-in defaults: the service must agree with the client on them
// (the envelope's key and constant, the cipher's key text).
QString clientDefault(const QString &key);

// The `info` value under key, as text ("" when missing or not text).
QString field(const CallRequest &request, const QString &key);
// Every key is there as a text (empty texts allowed).
bool hasTextFields(const CallRequest &request, const QStringList &keys);

// Two numbers (plates, ID numbers) are the same whatever the case of their letters.
bool same(const QString &a, const QString &b);
// The user a call acts for is the one who signed it (and is a known account).
bool isCaller(const CallRequest &request, DevServer &server, const QString &userId);

// `value` with every text in it, at any depth, replaced by what `text` makes of it; keys,
// numbers and the rest stay.
QJsonValue withTexts(const QJsonValue &value,
                     const std::function<QJsonValue(const QString &text)> &text);

// Success with a message.
QJsonObject done(const QString &msg);
QJsonObject notLoggedIn();               // code 6
QJsonObject incomplete();                // code 9
QJsonObject refused(const QString &msg); // code 1

} // namespace Handlers
