#pragma once

#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/progressoverlay.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWidget;
class ReferenceDbInstaller;
struct ReferenceDbInstallResult;

// The offer of a newer reference database on the home screen: a while after the screen is
// built the server's version is asked for; a newer one is offered, and once the user agrees
// it is downloaded under a progress overlay and installed, the outcome told in an alert.
class HomeDbUpdate : public QObject
{
    Q_OBJECT
public:
    // How long after the screen is built the version is asked for.
    static constexpr int DelayMs = 1500;

    // Alerts and the progress show over `host`.
    explicit HomeDbUpdate(QWidget *host, QObject *parent = nullptr);
    ~HomeDbUpdate() override;

    // Asks for the server's version after DelayMs.
    void scheduleCheck();
    // Asks for the server's version now.
    void check();

    AlertView *offer() const { return m_offer; }
    ProgressOverlay *progress() const { return m_progress; }

    static QString doneText() { return QStringLiteral("业务指南数据包更新完毕"); }
    static QString failedText() { return QStringLiteral("业务指南数据包更新失败，请稍后再试"); }

Q_SIGNALS:
    // A new database is in place.
    void installed();

private:
    void offerUpdate(const QUrl &url, int version);
    void download(const QUrl &url, int version);
    void downloadFinished(const ReferenceDbInstallResult &result);

    QPointer<QWidget> m_host;
    QPointer<AlertView> m_offer;
    QPointer<ProgressOverlay> m_progress;
    ReferenceDbInstaller *m_installer = nullptr;
};
