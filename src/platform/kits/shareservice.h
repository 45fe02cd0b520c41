#pragma once

#include "platform/ui/feedback/actionsheet.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class Environment;
class ViewController;

// The share kit: a sheet of chat and social platforms over a screen, sharing a text and an
// image, and the call-back addresses the chat apps send back. Only the chat apps' public
// application ids are configured on the client. Reached through Environment::kit<ShareService>().
class ShareService : public QObject
{
    Q_OBJECT
public:
    // Response codes of a finished share.
    enum ResponseCode { Success = 200, Cancelled = 5, Failed = 510 };

    struct Response
    {
        int responseCode = Cancelled;
        // Keyed by platform ("wxsession"...): what was shared there.
        QVariantMap data;
    };
    using Completion = std::function<void(const Response &response)>;

    struct Share
    {
        QString platform;
        QString text;
        QImage image;
    };

    ShareService();
    static std::unique_ptr<ShareService> createDefault(Environment &environment);

    // The shown name of a platform key ("wxsession" → "微信好友"); the key itself when unknown.
    static QString platformName(const QString &platform);

    void setAppKey(const QString &appKey) { m_appKey = appKey; }
    QString appKey() const { return m_appKey; }
    void setWXAppId(const QString &appId, const QString &url);
    void setQQWithAppId(const QString &appId, const QString &url);
    QString wxAppId() const { return m_wxAppId; }
    QString qqAppId() const { return m_qqAppId; }
    QString shareUrl() const { return m_url; }

    // A call-back address from a chat app: true when it belongs to a configured app.
    bool handleOpenURL(const QUrl &url);
    void applicationDidBecomeActive() { ++m_activations; }
    int activations() const { return m_activations; }

    // Presents the sheet over `host` with the platforms in the given order and a "取消"
    // choice. Picking a platform shares there and reports Success; "取消" reports Cancelled.
    // The completion runs only while `context` lives.
    void presentSnsIconSheetView(ViewController *host,
                                 const QString &appKey,
                                 const QString &shareText,
                                 const QImage &shareImage,
                                 const QStringList &platforms,
                                 const QObject *context,
                                 Completion completion);
    ActionSheet *sheet() const { return m_sheet; }
    QStringList sheetPlatforms() const { return m_platforms; }
    // Shares made so far, oldest first.
    QList<Share> shares() const { return m_shares; }

private:
    QString m_appKey;
    QString m_wxAppId;
    QString m_qqAppId;
    QString m_url;
    int m_activations = 0;
    QPointer<ActionSheet> m_sheet;
    QStringList m_platforms;
    QList<Share> m_shares;
};
