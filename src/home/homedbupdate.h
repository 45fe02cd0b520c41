#pragma once

#include "platform/ui/feedback/alertview.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWidget;
class ReferenceDbInstaller;
struct ReferenceDbInstallResult;

// The offer of a newer reference database on the home screen: a while after the screen is
// built the server's version is asked for; when it is newer than the downloaded copy, or no
// downloaded copy exists, the download is offered. Once the user agrees it runs on its own;
// a database that arrives and passes its checks is put in place and an alert says so, a
// failure is only logged.
class HomeDbUpdate : public QObject
{
    Q_OBJECT
public:
    // How long after the screen is built the version is asked for.
    static constexpr int DelayMs = 1500;

    // Alerts show over `host`.
    explicit HomeDbUpdate(QWidget *host, QObject *parent = nullptr);
    ~HomeDbUpdate() override;

    // Asks for the server's version after DelayMs.
    void scheduleCheck();
    // Asks for the server's version now.
    void check();

    AlertView *offer() const { return m_offer; }
    // Whether an accepted download is still on its way.
    bool isDownloading() const;

    static QString doneText() { return QStringLiteral("业务指南数据包更新完毕"); }

Q_SIGNALS:
    // A new database is in place.
    void installed();

private:
    void offerUpdate(const QUrl &url, int version);
    void download(const QUrl &url, int version);
    void downloadFinished(const ReferenceDbInstallResult &result);

    QPointer<QWidget> m_host;
    QPointer<AlertView> m_offer;
    ReferenceDbInstaller *m_installer = nullptr;
};
