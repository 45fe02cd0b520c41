#pragma once

#include <QJsonObject>
#include <QString>

// The request envelope's authentication block, and where the reference database lies.
class NSConfig
{
public:
    // "zor.db" in the documents folder when a copy exists there, else the bundle's copy.
    static QString filePath();

    // The `auth` block for an `info` text exactly as it will be sent: ver, uid, time_stamp,
    // os, os_version, imei, app_version, app_key and crc. Sets the session's muserid to ""
    // when it has none. The block signs the request: never log it.
    static QJsonObject authDict(const QString &infoText);
};
