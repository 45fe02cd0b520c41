/*
 * Gathers device, file, timing, update-check and property-list helpers behind static NSHelper
 * methods, most of which read the current Environment. Delayed and asynchronous callbacks go
 * through the environment's scheduler and are wrapped by guarded, so none of them runs after its
 * context object is destroyed. The version-check methods chain together: obtainLatestAppVersion
 * fetches, saveAppStoreVersionToUserDefaults stores, and isAppNeedToUpdate compares the stored
 * text with the running version. The property-list writer and reader are recursive pairs over dict
 * and array. Failure is reported as false, an empty array or nullopt rather than partial output.
 */
#include "nshelper.h"

#include "corelog.h"
#include "interfacetables.h"
#include "serviceclient.h"
#include "startup.h"

#include "platform/kits/audioplayer.h"
#include "platform/kits/imagepicker.h"
#include "platform/net/boundedget.h"
#include "platform/system/application.h"
#include "platform/system/deviceinfo.h"
#include "platform/system/environment.h"
#include "platform/system/privatefolder.h"
#include "platform/system/scheduler.h"
#include "platform/system/securestore.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/viewcontroller.h"

#include <QAudioDevice>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QMediaDevices>
#include <QNetworkInterface>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

// Runs `fn` only while `context` lives; without a context it always runs.
std::function<void()> guarded(const QObject *context, std::function<void()> fn)
{
    // A QPointer to a destroyed object also reads null, so the separate flag tells "no context
    // given" (always run) apart from "context gone" (skip).
    const bool hasContext = context != nullptr;
    QPointer<const QObject> guard(context);
    return [fn = std::move(fn), hasContext, guard] {
        if (fn && (!hasContext || guard))
            fn();
    };
}

bool isPlainFileName(const QString &name)
{
    // Accepts only a single name inside one folder: empty, ".", "..", and anything with either
    // slash are refused.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

const QString kDeviceService = QStringLiteral("zor.device");
const QString kAdvertisingAccount = QStringLiteral("advertising");

// The advertising identifier once read or made, for the rest of the environment's life.
struct AdvertisingId
{
    QString value;
};

// A store lookup reply is a few kilobytes; anything far larger is not one.
constexpr qint64 kLookupReplyLimit = 1024 * 1024;

// The first result's "version" of a store lookup reply, or an empty text.
QString storeVersionFromReply(const QByteArray &body)
{
    // Malformed JSON yields a null document whose object is empty, so the result is an empty text
    // instead of an error.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonArray results = doc.object().value(QStringLiteral("results")).toArray();
    if (results.isEmpty())
        return {};
    return results.first().toObject().value(QStringLiteral("version")).toString().trimmed();
}

bool writePropertyListValue(QXmlStreamWriter &xml, const QVariant &value);

// Keys come out in QVariantMap order, which is sorted. On a failing value the writer is left
// mid-element, and propertyListData then discards the whole buffer.
bool writePropertyListDict(QXmlStreamWriter &xml, const QVariantMap &map)
{
    xml.writeStartElement(QStringLiteral("dict"));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        xml.writeTextElement(QStringLiteral("key"), it.key());
        if (!writePropertyListValue(xml, it.value()))
            return false;
    }
    xml.writeEndElement();
    return true;
}

bool writePropertyListValue(QXmlStreamWriter &xml, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::Bool:
        // Booleans are empty elements, <true/> or <false/>, as the reader expects.
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        xml.writeTextElement(QStringLiteral("integer"), value.toString());
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        // NaN and infinities have no real form, so the whole write fails. Finite values use the
        // shortest text that reads back to the same double.
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return false;
        xml.writeTextElement(QStringLiteral("real"),
                             QString::number(d, 'g', QLocale::FloatingPointShortest));
        return true;
    }
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"),
                             QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        if (!when.isValid())
            return false;
        // Converted to UTC first so the trailing "Z" is correct whatever the source time zone.
        xml.writeTextElement(QStringLiteral("date"),
                             when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        return true;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        xml.writeStartElement(QStringLiteral("array"));
        // A QStringList is turned into a list of string variants, so it is written as an array of
        // <string>.
        const QVariantList items = value.toList();
        for (const QVariant &item : items) {
            if (!writePropertyListValue(xml, item))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        // A hash is turned into a map, so its keys are written in sorted order as well.
        return writePropertyListDict(xml, value.toMap());
    default:
        // Null and every other kind have no property-list form.
        return false;
    }
}

// Nesting deeper than this is no property list this application writes.
constexpr int kMaxPropertyListDepth = 32;

std::optional<QVariant> readPropertyListValue(QXmlStreamReader &xml, int depth);

// Reads the children of <dict> up to its end element.
std::optional<QVariant> readPropertyListDict(QXmlStreamReader &xml, int depth)
{
    // Children must alternate key, value; anything other than <key> where a key is due fails the
    // whole read.
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        // readElementText leaves the reader on </key>, so the next start element is the value. A
        // key with no value after it fails.
        const QString key = xml.readElementText();
        if (xml.hasError() || !xml.readNextStartElement())
            return std::nullopt;
        std::optional<QVariant> value = readPropertyListValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        map.insert(key, *value);
    }
    if (xml.hasError())
        return std::nullopt;
    // A repeated key keeps the last value read.
    return QVariant(map);
}

// Reads the element the reader stands on, up to its end element.
std::optional<QVariant> readPropertyListValue(QXmlStreamReader &xml, int depth)
{
    // Depth grows by one per dict or array level, so nesting deeper than 32 levels fails instead
    // of recursing further.
    if (depth > kMaxPropertyListDepth)
        return std::nullopt;
    const QStringView name = xml.name();
    if (name == QLatin1String("dict"))
        return readPropertyListDict(xml, depth);
    if (name == QLatin1String("array")) {
        QVariantList list;
        while (xml.readNextStartElement()) {
            std::optional<QVariant> item = readPropertyListValue(xml, depth + 1);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        if (xml.hasError())
            return std::nullopt;
        return QVariant(list);
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool value = name == QLatin1String("true");
        // Skipping the element moves the reader past </true> or </false>, just as readElementText
        // does for the other leaf kinds.
        xml.skipCurrentElement();
        return xml.hasError() ? std::nullopt : std::optional<QVariant>(value);
    }
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    bool ok = true;
    QVariant value;
    if (kind == QLatin1String("string")) {
        value = text;
    } else if (kind == QLatin1String("integer")) {
        // Integers are read back as 64-bit values, whatever integer type was written.
        value = text.trimmed().toLongLong(&ok);
    } else if (kind == QLatin1String("real")) {
        value = text.trimmed().toDouble(&ok);
    } else if (kind == QLatin1String("data")) {
        // Whitespace and line breaks inside <data> are removed before strict decoding.
        const auto decoded = QByteArray::fromBase64Encoding(
            text.simplified().remove(' ').toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        value = *decoded;
    } else if (kind == QLatin1String("date")) {
        const QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        ok = when.isValid();
        value = when;
    } else {
        // Any other tag name, such as an unknown leaf kind, fails the read.
        ok = false;
    }
    return ok ? std::optional<QVariant>(value) : std::nullopt;
}

} // namespace

QString VideoExportSession::statusName(Status status)
{
    switch (status) {
    case Status::Unknown:
        return QStringLiteral("Unknown");
    case Status::Waiting:
        return QStringLiteral("Waiting");
    case Status::Exporting:
        return QStringLiteral("Exporting");
    case Status::Completed:
        return QStringLiteral("Completed");
    case Status::Failed:
        return QStringLiteral("Failed");
    case Status::Cancelled:
        return QStringLiteral("Cancelled");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("Unknown");
}

NSHelper *NSHelper::sharedInstance()
{
    return &Environment::current().kit<NSHelper>();
}

std::unique_ptr<NSHelper> NSHelper::createDefault(Environment &)
{
    return std::unique_ptr<NSHelper>(new NSHelper);
}

void NSHelper::showAlertTitle(const QString &text, QWidget *view)
{
    // Without a view nothing is shown.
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
    // The format is a Qt date-time pattern; "yyyyMMddHHmmss" gives 14 digits, as authDict uses.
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
    // An empty version string from the device reads as "0.00".
    return version.isEmpty() ? QStringLiteral("0.00") : version;
}

QString NSHelper::getDocumentsPath()
{
    return Environment::current().paths().documents();
}

QString NSHelper::getUploadFileBasePath()
{
    return Environment::current().paths().documentsFolder(uploadFolderName());
}

bool NSHelper::saveImage(const QImage &image, const QString &name)
{
    const QString folder = getUploadFileBasePath();
    // The name must not contain '/', so the photo is always written directly into the upload
    // folder.
    if (folder.isEmpty() || image.isNull() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    const QString path = folder + QLatin1Char('/') + name;
    QImageWriter writer(path, "jpeg");
    // Written as JPEG at the highest quality setting, whatever suffix the name carries.
    writer.setQuality(100);
    if (!writer.write(image)) {
        qCWarning(lcCore) << "photo not saved:" << writer.errorString();
        return false;
    }
    return true;
}

QString NSHelper::readDocumentsWithFileName(const QString &name)
{
    // Joins the folder and name without checking that the file exists.
    return getUploadFileBasePath() + QLatin1Char('/') + name;
}

bool NSHelper::isCameraAvailable()
{
    // The picker decides: screens offer the camera only where it can take the photo.
    return ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera);
}

QString NSHelper::getDeviceIPAdress()
{
    // Rebuilds all three tables in the required order on every call.
    InterfaceTables::resetInterfaceTables();
    InterfaceTables::collectInterfaceAddresses();
    InterfaceTables::collectHardwareAddresses();
    if (InterfaceTables::interfaceCount() < 2)
        return {};
    // Returns the address of the second recorded interface; with fewer than two active interfaces
    // the result is empty.
    return InterfaceTables::ipAddressTexts().value(1);
}

QString NSHelper::getMacAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    QString fallback;
    for (const QNetworkInterface &iface : interfaces) {
        // Normalised to 12 upper-case hex digits without colons, e.g. "aa:bb:cc:dd:ee:ff" gives
        // "AABBCCDDEEFF". Other lengths, including empty, are skipped.
        const QString hw = iface.hardwareAddress().remove(QLatin1Char(':')).toUpper();
        if (hw.size() != 12)
            continue;
        // An interface named "en0" is returned at once; otherwise the first up, non-loopback
        // interface is kept as the fallback.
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
    // A new random UUID on every call, in upper case without braces; getNSUUID produces the same
    // form.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString NSHelper::getNSUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString NSHelper::getADID()
{
    Environment &env = Environment::current();
    // Cached in a per-environment kit, so after the first call the secure store is not read again.
    QString &id = env.kit<AdvertisingId>().value;
    if (!id.isEmpty())
        return id;
    SecureStore &store = env.secureStore();
    if (const auto stored = store.read(kDeviceService, kAdvertisingAccount);
        stored && !stored->isEmpty()) {
        id = QString::fromLatin1(*stored);
        return id;
    }
    // Kept for this run even when it cannot be stored, so every call of the run agrees.
    id = getNSUUID();
    if (!store.write(kDeviceService, kAdvertisingAccount, id.toLatin1()))
        qCWarning(lcCore) << "the advertising identifier could not be stored";
    return id;
}

QString NSHelper::getVDID()
{
    return getDeviceUDID();
}

QStringList NSHelper::getFilenamelistOfType(const QString &type, const QString &dirPath)
{
    // Takes "png" and ".png" alike; only regular files directly in the folder match, sorted by
    // name.
    const QString suffix = type.startsWith(QLatin1Char('.')) ? type.mid(1) : type;
    return QDir(dirPath).entryList({QStringLiteral("*.") + suffix}, QDir::Files, QDir::Name);
}

QStringList NSHelper::getAllFileAtPath(const QString &dirPath)
{
    QStringList paths;
    // Recursive and includes hidden entries and folders; full paths are returned, sorted.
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
    // An existing folder is returned as it is, and neither callback runs.
    if (QFileInfo(path).isDir())
        return path;
    if (PrivateFolder::make(path)) {
        if (success)
            success();
    } else if (error) {
        error(QStringLiteral("folder %1 cannot be created").arg(path));
    }
    // The path is returned whether or not creation succeeded; only the callbacks tell the two
    // apart.
    return path;
}

qint64 NSHelper::fileSizeAtPath(const QString &path)
{
    const QFileInfo info(path);
    // Folders and missing paths both give 0.
    return info.isFile() ? info.size() : 0;
}

void NSHelper::performBlock(const std::function<void()> &block, int delayMs, const QObject *context)
{
    if (!block)
        return;
    // Passing the context to the scheduler and also wrapping the call in guarded means a destroyed
    // context stops the call either way.
    Environment::current().scheduler().after(
        delayMs, context, guarded(context, [block] { fireBlockAfterDelay(block); }));
}

void NSHelper::fireBlockAfterDelay(const std::function<void()> &block)
{
    if (block)
        block();
}

void NSHelper::videoCompressQualityWithInputUrl(
    const QUrl &input,
    const QUrl &output,
    const std::function<void(const VideoExportSession &)> &handler,
    const QObject *context)
{
    VideoExportSession session;
    session.outputUrl = output;
    // The session always ends as Failed; only the error text tells a missing input file from the
    // other case.
    session.status = VideoExportSession::Status::Failed;
    if (!input.isLocalFile() || !QFileInfo(input.toLocalFile()).isFile())
        session.error = QStringLiteral("the video to export does not exist");
    else
        session.error = QStringLiteral("no video encoder is available on this system");
    qCInfo(lcCore) << "video export status:"
                   << qUtf8Printable(VideoExportSession::statusName(session.status));
    if (!handler)
        return;
    // The handler is called later on the scheduler, never before this function returns.
    Environment::current().scheduler().after(
        0, context, guarded(context, [handler, session] { handler(session); }));
}

QString NSHelper::NSHomeDirectoryPath()
{
    // The parent folder of the documents folder.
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
    // The folder is made before the name is checked, so it can exist even when the call returns
    // false.
    if (!PrivateFolder::make(folder) || fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return false;
    QFile file(folder + QLatin1Char('/') + fileName);
    // Truncate replaces any earlier contents of the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QStringLiteral("写入内容，write String").toUtf8()) >= 0;
}

QByteArray NSHelper::JSONDataWithObject(const QVariant &object)
{
    // fromVariant gives a null document for anything that is not a map or list, e.g. a plain
    // string or number.
    const QJsonDocument doc = QJsonDocument::fromVariant(object);
    if (doc.isNull()) {
        qCWarning(lcCore) << "error: the value is not a JSON object or list";
        return {};
    }
    return doc.toJson(QJsonDocument::Compact);
}

void NSHelper::obtainLatestAppVersion(const std::function<void(const QString &)> &completion,
                                      const QObject *context)
{
    Environment &env = Environment::current();
    const QString address = env.config().string(ConfigKey::storeLookupUrl).trimmed();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only an absolute http or https address with a host is used. An empty setting fails silently;
    // any other unusable text is logged.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (!address.isEmpty())
            qCWarning(lcCore) << "the store lookup address of the settings is not usable";
        // The completion still arrives asynchronously with an empty text, as it would after a
        // failed lookup.
        env.scheduler().after(0, context, guarded(context, [completion] {
                                  if (completion)
                                      completion(QString());
                              }));
        return;
    }
    // The timeout is in seconds, defaulting to 15; zero or negative values also fall back to 15,
    // giving 15000 ms.
    const int seconds = env.config().integer(ConfigKey::serverTimeout, 15);
    BoundedGet::start(QNetworkRequest(url),
                      {.timeoutMs = (seconds > 0 ? seconds : 15) * 1000,
                       .maxBytes = kLookupReplyLimit,
                       .acceptedTypes = ServiceClient::jsonContentTypes()},
                      context,
                      [completion](const BoundedGet::Result &result) {
                          // Timeouts, oversized bodies, wrong content types and replies without
                          // results all give an empty version.
                          const QString version
                              = result.ok() ? storeVersionFromReply(result.body) : QString();
                          if (completion)
                              completion(version);
                      });
}

void NSHelper::saveAppStoreVersionToUserDefaults(const std::function<void(bool)> &completion,
                                                 const QObject *context)
{
    obtainLatestAppVersion(
        [completion](const QString &version) {
            // An empty lookup leaves the previously stored version untouched.
            if (!version.isEmpty()) {
                UserDefaults &defaults = Environment::current().userDefaults();
                defaults.setValue(AppStoreVersionKey, version);
                defaults.synchronize();
            }
            if (completion)
                completion(!version.isEmpty());
        },
        context);
}

void NSHelper::isAppNeedToUpdate(bool needNetwork,
                                 const std::function<void(bool)> &completion,
                                 const QObject *context)
{
    auto decide = [completion] {
        const QString store = Environment::current().userDefaults().string(AppStoreVersionKey);
        if (completion)
            completion(!store.isEmpty() && versionIsBiggerThan(store, appVersion()));
    };
    if (needNetwork) {
        // A failed lookup leaves the stored version, which is then the one compared.
        saveAppStoreVersionToUserDefaults([decide](bool) { decide(); }, context);
        return;
    }
    // Even without network the answer is delivered later through the scheduler, never before this
    // returns.
    Environment::current().scheduler().after(0, context, guarded(context, decide));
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

bool NSHelper::hadInstallApp(const QString &urlText)
{
    // Parsed in strict mode, so malformed text gives an invalid URL for canOpenUrl to judge.
    return Application::canOpenUrl(QUrl(urlText, QUrl::StrictMode));
}

bool NSHelper::canOpenApp(const QString &urlText)
{
    return hadInstallApp(urlText);
}

bool NSHelper::openApp(const QString &urlText)
{
    return Application::shared().openUrl(QUrl(urlText, QUrl::StrictMode));
}

bool NSHelper::goToAppStoreWithURLString(const QString &urlText)
{
    return openApp(urlText);
}

QString NSHelper::ProductPath(const QString &name)
{
    return Environment::current().paths().bundleFile(name);
}

bool NSHelper::PlayBeep(const QString &name)
{
    // ".wav" is appended, so the name is given without a suffix and the file is looked up in the
    // bundle.
    const QString path = ProductPath(name + QStringLiteral(".wav"));
    // Refused when the name is not a plain file name, the file is missing, or there is no default
    // audio output.
    if (!isPlainFileName(name) || !QFileInfo(path).isFile()
        || QMediaDevices::defaultAudioOutput().isNull()) {
        qCWarning(lcCore) << "Error occurred assigning system sound!";
        return false;
    }
    // Played by the audio kit; the call returns at once instead of waiting for the end.
    Environment::current().kit<AudioPlayerKit>().playSystemSound(path);
    return true;
}

bool NSHelper::isRearCameraAvailable()
{
    return false;
}

bool NSHelper::isFrontCameraAvailable()
{
    return isCameraAvailable();
}

bool NSHelper::doesCameraSupportTakingPhotos()
{
    // The camera counts only when isCameraAvailable says so; see the three-argument overload.
    return cameraSupportsMedia(MediaTypeImage, PickerSourceType::Camera);
}

bool NSHelper::isPhotoLibraryAvailable()
{
    return ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary);
}

bool NSHelper::canUserPickVideosFromPhotoLibrary()
{
    return cameraSupportsMedia(MediaTypeMovie, PickerSourceType::PhotoLibrary);
}

bool NSHelper::canUserPickPhotosFromPhotoLibrary()
{
    return cameraSupportsMedia(MediaTypeImage, PickerSourceType::PhotoLibrary);
}

bool NSHelper::cameraSupportsMedia(const QString &mediaType, PickerSourceType sourceType)
{
    // The camera's presence is asked only for the Camera source; the other sources pass false,
    // which they do not use.
    return cameraSupportsMedia(
        mediaType, sourceType, sourceType == PickerSourceType::Camera && isCameraAvailable());
}

bool NSHelper::cameraSupportsMedia(const QString &mediaType,
                                   PickerSourceType sourceType,
                                   bool cameraPresent)
{
    // Only the image and movie media types are known; every other type is refused.
    if (mediaType != MediaTypeImage && mediaType != MediaTypeMovie)
        return false;
    switch (sourceType) {
    case PickerSourceType::Camera:
        return cameraPresent;
    case PickerSourceType::PhotoLibrary:
    // The library sources count as available whatever the media type, once it is one of the two
    // known ones.
    case PickerSourceType::SavedPhotosAlbum:
        return true;
    }
    return false;
}

QByteArray NSHelper::propertyListData(const QVariantMap &dictionary)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // An empty array is the failure signal; it cannot be mistaken for a valid document, which
    // always holds at least the header and root.
    if (!writePropertyListDict(xml, dictionary))
        return {};
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

std::optional<QVariantMap> NSHelper::dictionaryFromPropertyList(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    // The root must be <plist> whose first child is <dict>; readPropertyListValue then reads from
    // that dict.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")
        || !xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    const std::optional<QVariant> dict = readPropertyListValue(xml, 0);
    if (!dict)
        return std::nullopt;
    // Nothing but the end of the document may follow.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() || (xml.isCharacters() && !xml.isWhitespace()))
            return std::nullopt;
    }
    if (xml.hasError())
        return std::nullopt;
    // Trailing whitespace and comments are allowed after the root dict, but not further elements
    // or text.
    return dict->toMap();
}

bool NSHelper::saveNSDictionaryForProduct(const QVariantMap &dictionary, const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return false;
    const QByteArray data = propertyListData(dictionary);
    if (data.isEmpty()) {
        qCWarning(lcCore) << "a value of the dictionary has no property-list form";
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file unchanged.
    QSaveFile file(ProductPath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcCore) << "property list not written:" << file.errorString();
        return false;
    }
    return true;
}

QString NSHelper::Name()
{
    return Environment::current().deviceInfo().deviceName();
}

QString NSHelper::OS_Version()
{
    // The system name and version joined by one space.
    return SysName() + QLatin1Char(' ') + SysVersion();
}

QString NSHelper::DeviceModel()
{
    // Reports the CPU architecture name (such as "x86_64") rather than a hardware model name.
    return QSysInfo::currentCpuArchitecture();
}
