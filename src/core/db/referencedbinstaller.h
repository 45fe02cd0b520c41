#pragma once

#include "platform/net/boundedget.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

// How a download of a newer reference database ended.
struct ReferenceDbInstallResult
{
    enum Outcome {
        Installed,
        BadAddress,     // no http(s) address was offered
        DownloadFailed, // the transfer failed or was cut off
        BadStatus,      // the server answered with another status than 200
        TooLarge,       // the file grew past the size limit
        NotADatabase,   // not an SQLite file, or it failed its integrity check
        MissingTables,  // a table the screens read is not there
        WrongVersion,   // its version is not the one the server offered
        WriteFailed,    // the file could not be written or put in place
    };
    Outcome outcome = DownloadFailed;
    QString detail;

    bool ok() const { return outcome == Installed; }
};

// Downloads a newer "zor.db" and puts it in place of the documents copy. The bytes go to a
// temporary file first; only a file that came with status 200, stayed under the size limit,
// passes SQLite's quick check, has every expected table and carries the offered version (when
// the server named one) is renamed over "zor.db" in one step. On any failure the old copy
// stays untouched.
class ReferenceDbInstaller : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 defaultMaxBytes = 32 * 1024 * 1024;

    explicit ReferenceDbInstaller(QObject *parent = nullptr);
    ~ReferenceDbInstaller() override;

    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBytes() const { return m_maxBytes; }

    // Starts the download; finished() follows exactly once (after start() returns, also for
    // a bad address), progress() as the bytes come. The download gives up when nothing has
    // come for the settings' time-out. A second start while one runs is ignored.
    // `offeredVersion`: the version the file must carry; none when the server named none.
    void start(const QUrl &url, std::optional<int> offeredVersion);
    bool isRunning() const { return m_download != nullptr; }

    // Removes what a download left in the documents folder when its run ended before it did
    // (a kill, the display going). Only while no download of this run is on its way.
    static void removeStaleDownload();

    // The checks and the replacement on their own: tests `downloaded` and, when it passes,
    // renames it over `target`. `downloaded` is removed when it fails.
    static ReferenceDbInstallResult installFile(const QString &downloaded,
                                                std::optional<int> offeredVersion,
                                                const QString &target);

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void finished(const ReferenceDbInstallResult &result);

private:
    void downloaded(const BoundedGet::Result &result);
    void finish(ReferenceDbInstallResult::Outcome outcome, const QString &detail = {});

    qint64 m_maxBytes = defaultMaxBytes;
    std::optional<int> m_offeredVersion;
    QPointer<BoundedGet> m_download;
    QFile m_file;
    QString m_target;
    QString m_writeError;
};
