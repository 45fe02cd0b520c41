#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// The automatic login with the stored login, which the home screen asks for when the session
// is offline. It belongs to the run, not to the home screen that asked: its reply lands in the
// session (online, the user, the push tags and alias) whatever screen shows then, and while it
// is on its way a new home screen sends no second one. A login by hand or a logout while the
// call is out wins over its reply. A kit of the environment.
class HomeAutoLogin : public QObject
{
    Q_OBJECT
public:
    static HomeAutoLogin &shared();

    // Sends the login when one is due and none is on its way; returns whether it was sent.
    bool start();

private:
    void answered(const QString &mobile,
                  const QString &digest,
                  const QJsonObject &attributes,
                  const QString &muserid);

    bool m_running = false;
};
