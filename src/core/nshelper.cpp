#include "nshelper.h"

#include "corelog.h"
#include "interfacetables.h"

#include "platform/alertview.h"
#include "platform/deviceinfo.h"
#include "platform/environment.h"
#include "platform/scheduler.h"
#include "platform/toast.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QNetworkInterface>
#include <QPointer>
#include <QSysInfo>
#include <QUuid>

NSHelper *NSHelper::sharedInstance()
{
    static NSHelper helper;
    return &helper;
}

void NSHelper::showAlertTitle(const QString &text, QWidget *view)
{
    if (view)
        Toast::show(view, text);
}

void NSHelper::showAlertTitle(const QString &title,
                              const QString &message,
                              const QString &cancel,
                              QWidget *host)
{
    AlertView::show(title, message, cancel, {}, {}, host);
}

QString NSHelper::getCurrentTime(const QString &format)
{
    return Environment::current().clock().now().toString(format);
}

QString NSHelper::getDeviceUDID()
{
    return Environment::current().deviceInfo().identifier();
}

QString NSHelper::SysName()
{
    return Environment::current().deviceInfo().systemName();
}

QString NSHelper::SysVersion()
{
    return Environment::current().deviceInfo().systemVersion();
}

QString NSHelper::appVersion()
{
    const QString version = Environment::current().deviceInfo().appShortVersion();
    return version.isEmpty() ? QStringLiteral("0.00") : version;
}

QString NSHelper::getDocumentsPath()
{
    return Environment::current().paths().documents();
}

QString NSHelper::getUploadFileBasePath()
{
    return Environment::current().paths().uploadFolder();
}

bool NSHelper::saveImage(const QImage &image, const QString &name)
{
    const QString folder = getUploadFileBasePath();
    if (folder.isEmpty() || image.isNull() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QString path = folder + QLatin1Char('/') + name;
    QImageWriter writer(path, "jpeg");
    writer.setQuality(100);
    if (!writer.write(image)) {
        qCWarning(lcCore) << "photo not saved:" << writer.errorString();
        return false;
    }
    return true;
}

QString NSHelper::readDocumentsWithFileName(const QString &name)
{
    return getUploadFileBasePath() + QLatin1Char('/') + name;
}

bool NSHelper::isCameraAvailable()
{
    // Video capture devices of the system; none on a headless machine.
    return !QDir(QStringLiteral("/dev"))
                .entryList({QStringLiteral("video*")}, QDir::System)
                .isEmpty();
}

QString NSHelper::getDeviceIPAdress()
{
    InterfaceTables::resetInterfaceTables();
    InterfaceTables::collectInterfaceAddresses();
    InterfaceTables::collectHardwareAddresses();
    if (InterfaceTables::interfaceCount() < 2)
        return {};
    return InterfaceTables::ipAddressTexts().value(1);
}

QString NSHelper::getMacAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    QString fallback;
    for (const QNetworkInterface &iface : interfaces) {
        const QString hw = iface.hardwareAddress().remove(QLatin1Char(':')).toUpper();
        if (hw.size() != 12)
            continue;
        if (iface.name() == QLatin1String("en0"))
            return hw;
        const auto flags = iface.flags();
        if (fallback.isEmpty() && (flags & QNetworkInterface::IsUp)
            && !(flags & QNetworkInterface::IsLoopBack))
            fallback = hw;
    }
    return fallback;
}

QString NSHelper::getCFUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString NSHelper::getNSUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString NSHelper::getVDID()
{
    return getDeviceUDID();
}

QStringList NSHelper::getFilenamelistOfType(const QString &type, const QString &dirPath)
{
    const QString suffix = type.startsWith(QLatin1Char('.')) ? type.mid(1) : type;
    return QDir(dirPath).entryList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name);
}

QStringList NSHelper::getAllFileAtPath(const QString &dirPath)
{
    QStringList paths;
    QDirIterator it(dirPath,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

bool NSHelper::isFileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QString NSHelper::CreateFileAtPath(const QString &path,
                                   const std::function<void()> &success,
                                   const std::function<void(const QString &)> &error)
{
    if (QFileInfo(path).isDir())
        return path;
    if (QDir().mkpath(path)) {
        if (success)
            success();
    } else if (error) {
        error(QStringLiteral("folder %1 cannot be created").arg(path));
    }
    return path;
}

qint64 NSHelper::fileSizeAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

void NSHelper::performBlock(const std::function<void()> &block, int delayMs, const QObject *context)
{
    if (!block)
        return;
    const bool hasContext = context != nullptr;
    QPointer<const QObject> guard(context);
    Environment::current().scheduler().after(delayMs, context, [block, hasContext, guard] {
        if (!hasContext || guard)
            block();
    });
}

QString NSHelper::NSHomeDirectoryPath()
{
    return QFileInfo(getDocumentsPath()).absolutePath();
}

QString NSHelper::getCachesPath()
{
    return Environment::current().paths().caches();
}

QString NSHelper::getLibrarysPath()
{
    return Environment::current().paths().data();
}

QString NSHelper::getTempPath()
{
    return QDir::tempPath();
}

bool NSHelper::CreateFileAtPath(const QString &folder, const QString &fileName)
{
    if (!QDir().mkpath(folder) || fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return false;
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QStringLiteral("写入内容，write String").toUtf8()) >= 0;
}

QByteArray NSHelper::JSONDataWithObject(const QVariant &object)
{
    const QJsonDocument doc = QJsonDocument::fromVariant(object);
    if (doc.isNull()) {
        qCWarning(lcCore) << "error: the value is not a JSON object or list";
        return {};
    }
    return doc.toJson(QJsonDocument::Compact);
}

bool NSHelper::versionIsBiggerThan(const QString &version, const QString &other)
{
    const QStringList a = version.split(QLatin1Char('.'));
    const QStringList b = other.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const int x = a.value(i).toInt();
        const int y = b.value(i).toInt();
        if (x != y)
            return x > y;
    }
    return false;
}

QString NSHelper::ProductPath(const QString &name)
{
    return Environment::current().paths().bundleFile(name);
}

QString NSHelper::Name()
{
    return Environment::current().deviceInfo().deviceName();
}

QString NSHelper::OS_Version()
{
    return SysName() + QLatin1Char(' ') + SysVersion();
}

QString NSHelper::DeviceModel()
{
    return QSysInfo::currentCpuArchitecture();
}
