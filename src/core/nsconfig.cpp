/*
 * Gives the location of the reference database and builds the signed authentication block that
 * goes with each request. The block draws on the shared session, device details from NSHelper and
 * the app key from the environment's config.
 */
#include "nsconfig.h"

#include "nshelper.h"
#include "sharemodel.h"
#include "startup.h"
#include "stringhelpers.h"

#include "platform/system/environment.h"

#include <QFileInfo>

QString NSConfig::filePath()
{
    const Paths &paths = Environment::current().paths();
    const QString documentsCopy = paths.documentsFile(QStringLiteral("zor.db"));
    // A copy in the documents folder takes priority; the bundle path is returned even when that
    // file does not exist.
    if (QFileInfo::exists(documentsCopy))
        return documentsCopy;
    return paths.bundleFile(QStringLiteral("zor.db"));
}

QJsonObject NSConfig::authDict(const QString &infoText)
{
    ShareModel *session = ShareModel::shareInstance();
    // Guarantees that muserid holds a string before it is read into uid and into the signature.
    if (NSStringEx::isNullOrEmpty(session->muserid()))
        session->setMuserid(QStringLiteral(""));

    const QString timeStamp = NSHelper::getCurrentTime(QStringLiteral("yyyyMMddHHmmss"));
    const QString imei = NSHelper::getDeviceUDID();
    const QString userId = session->muserid();
    // Signed with "-1" while offline, though the uid field still carries the stored user id.
    const QString checkId = session->Online() ? userId : QStringLiteral("-1");
    // The crc is the MD5 of timestamp, device id, checkId, the stored password digest and the info
    // text, joined in that order with no separators. The server can check it only when the same
    // timestamp and info text reach it unchanged.
    const QString crc
        = NSStringEx::MD5(timeStamp + imei + checkId + session->passwordWithMd5() + infoText);
    return QJsonObject{
        {QStringLiteral("ver"), QStringLiteral("0.9")},
        {QStringLiteral("uid"), userId},
        {QStringLiteral("time_stamp"), timeStamp},
        {QStringLiteral("os"), NSHelper::SysName()},
        {QStringLiteral("os_version"), NSHelper::SysVersion()},
        {QStringLiteral("imei"), imei},
        {QStringLiteral("app_version"), NSHelper::appVersion()},
        {QStringLiteral("app_key"), Environment::current().config().string(ConfigKey::appKey)},
        {QStringLiteral("crc"), crc},
    };
}
