#pragma once

#include <QImage>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Small services the screens share: messages, device and application facts, the documents
// and upload folders, saved photos. Class operations without state.
class NSHelper
{
public:
    static NSHelper *sharedInstance();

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
    // "uploadfile" in the documents folder, created when missing.
    static QString getUploadFileBasePath();
    // Writes the image as JPEG of quality 100 to `name` in the upload folder, whatever the
    // name's extension says. False when it cannot be written.
    static bool saveImage(const QImage &image, const QString &name);
    // The path of `name` in the upload folder (created when missing); the file need not exist.
    static QString readDocumentsWithFileName(const QString &name);
    // Whether a camera device is present.
    static bool isCameraAvailable();

    // Operations without a caller in the screens.
    static QString getDeviceIPAdress();
    // The hardware address of "en0", else of the first active non-loopback interface, as
    // twelve upper-case hexadecimal digits; empty when there is none.
    static QString getMacAddress();
    static QString getCFUUID();
    static QString getNSUUID();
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
    static QString NSHomeDirectoryPath();
    static QString getCachesPath();
    static QString getLibrarysPath();
    static QString getTempPath();
    // Creates `fileName` in `folder` holding a fixed sample text; false on failure.
    static bool CreateFileAtPath(const QString &folder, const QString &fileName);
    // JSON data of a map or list; empty on anything else.
    static QByteArray JSONDataWithObject(const QVariant &object);
    // Compares dotted versions by their first three integer parts (missing parts are 0).
    static bool versionIsBiggerThan(const QString &version, const QString &other);
    static QString ProductPath(const QString &name);
    static QString Name();
    static QString OS_Version();
    static QString DeviceModel();

private:
    NSHelper() = default;
};
