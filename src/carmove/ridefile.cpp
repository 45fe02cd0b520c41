#include "ridefile.h"

#include "core/nshelper.h"
#include "platform/system/environment.h"

#include <QFile>
#include <QJsonValue>
#include <QSaveFile>

namespace RideFile {

namespace {
const QString kRunningKey = QStringLiteral("ChengCheing");
const QString kInfoKey = QStringLiteral("info");
const QString kGuidKey = QStringLiteral("recordGuid");
const QString kEndRequestedKey = QStringLiteral("endRequested");
// A ride's file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
} // namespace

QString fileName()
{
    return QStringLiteral("chengche.plist");
}

QString path()
{
    return Environment::current().paths().documentsFile(fileName());
}

Read read()
{
    Read result;
    QFile file(path());
    if (!file.exists())
        return result;
    const auto unreadable = [&result](const QString &problem) {
        result.status = Read::Unreadable;
        result.problem = problem;
        return result;
    };
    if (file.size() > kMaxFileBytes)
        return unreadable(QStringLiteral("too large"));
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    const std::optional<QVariantMap> dict = NSHelper::dictionaryFromPropertyList(file.readAll());
    if (!dict)
        return unreadable(QStringLiteral("not a property list"));
    // Only "YES" means a ride runs; no other value is ever written.
    if (dict->value(kRunningKey).toString() != QLatin1String("YES"))
        return result;
    const QVariant info = dict->value(kInfoKey);
    const QVariant guid = dict->value(kGuidKey);
    if (info.typeId() != QMetaType::QVariantMap || guid.typeId() != QMetaType::QString
        || guid.toString().isEmpty())
        return unreadable(QStringLiteral("no ride's fields"));
    result.status = Read::Ride;
    result.state.info = QJsonObject::fromVariantMap(info.toMap());
    result.state.recordGuid = guid.toString();
    // Files written before the end could be asked have no such key: their rides run.
    result.state.endRequested = dict->value(kEndRequestedKey).toString() == QLatin1String("YES");
    return result;
}

bool write(const RideState &state)
{
    QVariantMap dict{{kRunningKey, QStringLiteral("YES")},
                     {kInfoKey, state.info.toVariantMap()},
                     {kGuidKey, state.recordGuid}};
    if (state.endRequested)
        dict.insert(kEndRequestedKey, QStringLiteral("YES"));
    const QByteArray data = NSHelper::propertyListData(dict);
    if (data.isEmpty())
        return false;
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file is the user's alone before anything of the ride is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

bool remove()
{
    QFile file(path());
    return !file.exists() || file.remove();
}

} // namespace RideFile
