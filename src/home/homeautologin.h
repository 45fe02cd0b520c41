#pragma once

#include <QObject>

// The home screen's automatic login: when the session is offline and a login is stored, it
// logs in quietly with the stored mobile and digest. A login by hand or a logout while the
// call is out wins over its reply.
class HomeAutoLogin : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Sends the login when one is due; returns whether it was sent.
    bool start();

Q_SIGNALS:
    // The session went online with the stored login.
    void loggedIn();
};
