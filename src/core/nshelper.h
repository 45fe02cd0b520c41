#pragma once

#include <QImage>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class Environment;
class QObject;
class QWidget;

// What a video export hands to its callback: how it ended, and why when it failed.
struct VideoExportSession
{
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed, Cancelled };
    Status status = Status::Unknown;
    QUrl outputUrl;
    QString error;

    static QString statusName(Status status);
};

// Where a photo picker would take its pictures from.
enum class PickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

// Small services the screens share: messages, device and application facts, the documents
// and upload folders, saved photos. Class operations without state.
class NSHelper
{
public:
    // A kit of the environment; the operations are all static.
    static NSHelper *sharedInstance();
    static std::unique_ptr<NSHelper> createDefault(Environment &environment);

    // The toast over `view` (see Toast::show).
    static void showAlertTitle(const QString &text, QWidget *view);
    // A one-button alert that only closes; over `host`'s window (the active one when null).
    static void showAlertTitle(const QString &title,
                               const QString &message,
                               const QString &cancel,
                               QWidget *host = nullptr);

    // Now, on the environment's clock, in the given format (for example "yyyyMMddHHmmss").
    static QString getCurrentTime(const QString &format);
    // The installation's persistent identifier. Never log it.
    static QString getDeviceUDID();
    static QString SysName();
    static QString SysVersion();
    // The application's short version, "0.00" when the build has none.
    static QString appVersion();
    static QString getDocumentsPath();
    // The folder of the pictures the forms upload, inside documents (stored photos live there).
    static QString uploadFolderName() { return QStringLiteral("uploadfile"); }
    // That folder, created when missing; empty when it cannot be.
    static QString getUploadFileBasePath();
    // Writes the image as JPEG of quality 100 to `name` in the upload folder, whatever the
    // name's extension says. False when it cannot be written.
    static bool saveImage(const QImage &image, const QString &name);
    // The path of `name` in the upload folder (created when missing); the file need not exist.
    static QString readDocumentsWithFileName(const QString &name);
    // Whether a camera device is present.
    static bool isCameraAvailable();

    // Operations without a caller in the screens.

    // Plays the bundle's "<name>.wav" and returns once it has played (at most 30 s, the
    // length of a system sound). False, with "Error occurred assigning system sound!" in the
    // log, when the file is missing or the machine has no sound output.
    static bool PlayBeep(const QString &name);
    static QString getDeviceIPAdress();
    // The hardware address of "en0", else of the first active non-loopback interface, as
    // twelve upper-case hexadecimal digits; empty when there is none.
    static QString getMacAddress();
    static QString getCFUUID();
    static QString getNSUUID();
    // The advertising identifier: a random identifier made once and kept in the secure
    // store, apart from the installation's identifier. Never log it.
    static QString getADID();
    // The vendor identifier: this installation's identifier.
    static QString getVDID();
    static QStringList getFilenamelistOfType(const QString &type, const QString &dirPath);
    static QStringList getAllFileAtPath(const QString &dirPath);
    static bool isFileExists(const QString &path);
    // Creates the folder (with parents) unless it exists; `success` after creating it,
    // `error` on failure. Returns the path.
    static QString CreateFileAtPath(const QString &path,
                                    const std::function<void()> &success,
                                    const std::function<void(const QString &)> &error);
    static qint64 fileSizeAtPath(const QString &path);
    // Runs `block` after `delayMs` on the scheduler, dropped when `context` is destroyed.
    static void
    performBlock(const std::function<void()> &block, int delayMs, const QObject *context = nullptr);
    // Runs `block` now; what a delayed block ends in.
    static void fireBlockAfterDelay(const std::function<void()> &block);
    // Exports `input` at medium quality as MPEG-4 to `output` and hands the session to
    // `handler` (later, on the scheduler; dropped when `context` is destroyed). This build has
    // no video encoder: the session always ends Failed, with the reason in `error`.
    static void
    videoCompressQualityWithInputUrl(const QUrl &input,
                                     const QUrl &output,
                                     const std::function<void(const VideoExportSession &)> &handler,
                                     const QObject *context = nullptr);
    static QString NSHomeDirectoryPath();
    static QString getCachesPath();
    static QString getLibrarysPath();
    static QString getTempPath();
    // Creates `fileName` in `folder` holding a fixed sample text; false on failure.
    static bool CreateFileAtPath(const QString &folder, const QString &fileName);
    // JSON data of a map or list; empty on anything else.
    static QByteArray JSONDataWithObject(const QVariant &object);

    // The store version of this application: a GET of the lookup address of the settings
    // ("store/lookupUrl"), whose JSON reply holds "results", a list whose first entry has the
    // "version". `completion` receives it, or an empty text when there is no address or the
    // reply holds none; it runs only while `context` exists.
    static void obtainLatestAppVersion(const std::function<void(const QString &)> &completion,
                                       const QObject *context = nullptr);
    // Obtains the store version and keeps it under the user default "AppStoreVersionKey";
    // `completion` receives whether a version was stored.
    static void saveAppStoreVersionToUserDefaults(const std::function<void(bool)> &completion = {},
                                                  const QObject *context = nullptr);
    // Whether the store version is above this build's version: the stored one, or with
    // `needNetwork` a fresh one (stored as well). False when no store version is known.
    static void isAppNeedToUpdate(bool needNetwork,
                                  const std::function<void(bool)> &completion,
                                  const QObject *context = nullptr);
    static inline const QString AppStoreVersionKey = QStringLiteral("AppStoreVersionKey");

    // Compares dotted versions by their first three integer parts (missing parts are 0).
    static bool versionIsBiggerThan(const QString &version, const QString &other);

    // Whether an address can be opened here (only http and https addresses open on this
    // desktop: another application's own scheme answers false).
    static bool hadInstallApp(const QString &urlText);
    static bool canOpenApp(const QString &urlText);
    // Opens the address; false when it is refused.
    static bool openApp(const QString &urlText);
    static bool goToAppStoreWithURLString(const QString &urlText);

    static QString ProductPath(const QString &name);

    // The photo picker's sources. A desktop camera faces its user: it counts as a front
    // camera, never as a rear one. The photo library is the file system, always there.
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    // `mediaType` is "public.image" or "public.movie".
    static bool cameraSupportsMedia(const QString &mediaType, PickerSourceType sourceType);
    // The same decision for a given camera presence.
    static bool
    cameraSupportsMedia(const QString &mediaType, PickerSourceType sourceType, bool cameraPresent);
    static inline const QString MediaTypeImage = QStringLiteral("public.image");
    static inline const QString MediaTypeMovie = QStringLiteral("public.movie");

    // Writes `dictionary` as an XML property list to `fileName` in the bundle folder,
    // replacing the file atomically. False when the name is not a plain file name, a value
    // has no property-list form (null, for instance) or the folder cannot be written.
    static bool saveNSDictionaryForProduct(const QVariantMap &dictionary, const QString &fileName);
    // The property list text of a dictionary; empty when a value has no property-list form.
    static QByteArray propertyListData(const QVariantMap &dictionary);
    // The dictionary of an XML property list whose top value is one; none for a text that is
    // truncated, no property list or holds a value of no known kind.
    static std::optional<QVariantMap> dictionaryFromPropertyList(const QByteArray &data);
    static QString Name();
    static QString OS_Version();
    static QString DeviceModel();

private:
    NSHelper() = default;
};
