#pragma once

#include "platform/ui/feedback/alertview.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWidget;

// The offer of a newer reference database on the home screen: a while after the screen is
// built the server's version is asked for; when it is newer than the downloaded copy, or no
// downloaded copy exists, the download is offered (not while one the user agreed to still
// runs). Once the user agrees it runs on its own, beyond this screen (DataPackageDownload).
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

Q_SIGNALS:
    // A new database is in place (whoever started its download).
    void installed();

private:
    void offerUpdate(const QUrl &url, int version);

    QPointer<QWidget> m_host;
    QPointer<AlertView> m_offer;
};
