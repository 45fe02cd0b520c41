#pragma once

#include "platform/system/config.h"

#include <QProcessEnvironment>
#include <QStringList>

// What the command line and the process environment say before the application starts.
struct StartupOptions
{
    Config config;
    bool showHelp = false;
};

// Reads the settings file (the built-in defaults unless --settings FILE or ZOR_SETTINGS name
// another) and applies the server override (--server URL, else ZOR_SERVER_URL). Returns false
// with a one-line `error` on a bad option, an unreadable settings file or a bad address.
bool readStartupOptions(const QStringList &arguments, const QProcessEnvironment &environment,
                        StartupOptions *options, QString *error);

QString startupUsage();

// Config keys shared by the client.
namespace ConfigKey {
inline const QString serverBaseUrl = QStringLiteral("server/baseUrl");
inline const QString serverTimeout = QStringLiteral("server/timeoutSeconds");
inline const QString appKey = QStringLiteral("envelope/appKey");
inline const QString appConstant = QStringLiteral("envelope/appConstant");
inline const QString aesKey = QStringLiteral("cipher/aesKey");
inline const QString analyticsAppKey = QStringLiteral("analytics/appKey");
inline const QString analyticsPolicy = QStringLiteral("analytics/reportPolicy");
inline const QString analyticsChannel = QStringLiteral("analytics/channel");
inline const QString shareAppKey = QStringLiteral("share/appKey");
inline const QString shareWechatAppId = QStringLiteral("share/wechatAppId");
inline const QString shareQqAppId = QStringLiteral("share/qqAppId");
inline const QString shareWebsite = QStringLiteral("share/website");
inline const QString pushAppKey = QStringLiteral("push/appKey");
inline const QString pushChannel = QStringLiteral("push/channel");
inline const QString storeLookupUrl = QStringLiteral("store/lookupUrl");
} // namespace ConfigKey
