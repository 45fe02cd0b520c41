#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

class ReferenceDbInstaller;
struct ReferenceDbInstallResult;

// The download of the business guide's data package, once the user has agreed to it. It
// belongs to the run, not to the home screen that offered it: it goes on whichever screen
// shows (the menu's other screens, a new home screen after a logout), and when the new
// database is in place its alert shows over the window, whatever shows then. A failure is
// only logged. A kit of the environment.
class DataPackageDownload : public QObject
{
    Q_OBJECT
public:
    // Made once a run, before any download of the run: a partial file an earlier run left
    // goes then.
    DataPackageDownload();
    static DataPackageDownload &shared();

    // Starts the download of `url`; the file must carry `version` when one is given. Ignored
    // while a download runs.
    void start(const QUrl &url, std::optional<int> version);
    bool isRunning() const;

    static QString doneText() { return QStringLiteral("业务指南数据包更新完毕"); }

Q_SIGNALS:
    // A new database is in place.
    void installed();

private:
    void finished(const ReferenceDbInstallResult &result);

    ReferenceDbInstaller *m_installer = nullptr;
};
