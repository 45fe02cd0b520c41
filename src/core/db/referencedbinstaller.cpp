/*
 * Downloads a replacement reference database into a temporary file in the documents folder and,
 * after checks, renames it over "zor.db". start() checks the address, opens m_file and starts a
 * BoundedGet whose data callback writes each chunk. Its completion callback runs downloaded(),
 * which turns the transfer's outcome into a ReferenceDbInstallResult and, on success, hands the
 * closed file to installFile(). installFile() runs checkFile() (open, quick_check, expected
 * tables, version) and then renames the file. Failures before the checks go through finish(),
 * which deletes the temporary file and emits finished().
 */
#include "referencedbinstaller.h"

#include "core/startup.h"
#include "database.h"
#include "platform/system/environment.h"
#include "platform/system/privatefolder.h"
#include "referencedatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkRequest>

#include <filesystem>
#include <system_error>

Q_LOGGING_CATEGORY(lcReferenceUpdate, "zor.database.update")

namespace {

const QString kTemporaryName = QStringLiteral("tmpfile.db");
const QString kDatabaseName = QStringLiteral("zor.db");

// The checks run from cheapest to most specific, so a file that is not SQLite is reported as
// NotADatabase before any table is looked up.
ReferenceDbInstallResult checkFile(const QString &path, std::optional<int> offeredVersion)
{
    Database db;
    const DbError opened = db.open(path, Database::ReadOnly);
    if (!opened.ok())
        return {ReferenceDbInstallResult::NotADatabase, opened.detail};

    const auto check = db.select(QStringLiteral("PRAGMA quick_check"));
    // A sound file gives a single row whose quick_check column is "ok"; any other answer, or no
    // row at all, is treated as not a database.
    if (!check.ok() || check.value().isEmpty()
        || check.value().constFirst().value(QStringLiteral("quick_check")).toString()
               != QLatin1String("ok")) {
        return {ReferenceDbInstallResult::NotADatabase,
                check.ok() ? QStringLiteral("integrity check failed") : check.error().detail};
    }
    for (const QString &table : ReferenceDatabase::expectedTables()) {
        if (!db.hasTable(table))
            return {ReferenceDbInstallResult::MissingTables, table};
    }
    const auto rows = db.select(QStringLiteral("SELECT rowid, * FROM \"version\";"));
    int version = 0;
    for (const DbRow &row : rows.value())
        version = int(row.integer(QStringLiteral("version")));
    // With no offered version any readable version table passes. With 7 offered, a file holding 6
    // is WrongVersion with the detail "has 6, offered 7".
    if (!rows.ok() || (offeredVersion && version != *offeredVersion)) {
        return {ReferenceDbInstallResult::WrongVersion,
                QStringLiteral("has %1, offered %2").arg(version).arg(offeredVersion.value_or(0))};
    }
    return {ReferenceDbInstallResult::Installed, {}};
}

} // namespace

ReferenceDbInstaller::ReferenceDbInstaller(QObject *parent)
    : QObject(parent)
{}

ReferenceDbInstaller::~ReferenceDbInstaller()
{
    // Deleted rather than cancelled: it must not report to an installer that is going.
    delete m_download.data();
    // An open m_file means a download was still under way, so its partial temporary file is
    // removed.
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

ReferenceDbInstallResult ReferenceDbInstaller::installFile(const QString &downloaded,
                                                           std::optional<int> offeredVersion,
                                                           const QString &target)
{
    ReferenceDbInstallResult result = checkFile(downloaded, offeredVersion);
    if (result.ok()) {
        // rename(2) replaces the target in one step: readers see the old file or the new.
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(downloaded).toStdString(),
                                QFile::encodeName(target).toStdString(),
                                error);
        if (error)
            result
                = {ReferenceDbInstallResult::WriteFailed, QString::fromStdString(error.message())};
    }
    // downloaded is removed on every failure, including a failed rename; on success it no longer
    // exists under that name.
    if (!result.ok())
        QFile::remove(downloaded);
    return result;
}

void ReferenceDbInstaller::removeStaleDownload()
{
    const QString temporary = Environment::current().paths().documentsFile(kTemporaryName);
    if (QFileInfo::exists(temporary)) {
        qCDebug(lcReferenceUpdate) << "removing a stale download";
        QFile::remove(temporary);
    }
}

void ReferenceDbInstaller::start(const QUrl &url, std::optional<int> offeredVersion)
{
    if (isRunning())
        return;
    // The previous run's offered version and write error are reset before anything can fail.
    m_offeredVersion = offeredVersion;
    m_writeError.clear();

    const Paths &paths = Environment::current().paths();
    // The folder must exist before the temporary file is opened in it.
    PrivateFolder::make(paths.documents());
    m_target = paths.documentsFile(kDatabaseName);
    // Clears any leftover temporary file from an earlier run before this one reuses the name.
    removeStaleDownload();
    const QString temporary = paths.documentsFile(kTemporaryName);

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported after start() returns, like every other outcome.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT finished({ReferenceDbInstallResult::BadAddress, {}});
            },
            Qt::QueuedConnection);
        return;
    }

    m_file.setFileName(temporary);
    // Truncate makes sure no bytes from an earlier file stay behind the new download.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString detail = m_file.errorString();
        QMetaObject::invokeMethod(
            this,
            [this, detail] {
                Q_EMIT finished({ReferenceDbInstallResult::WriteFailed, detail});
            },
            Qt::QueuedConnection);
        return;
    }

    // A setting of zero or less falls back to 15 s; for example, 30 gives 30000 ms and 0 gives
    // 15000 ms.
    const int seconds = Environment::current().config().integer(ConfigKey::serverTimeout, 15);
    // The time-out counts from the last bytes received: a large file only has to keep coming.
    const BoundedGet::Options options{
        .timeoutMs = (seconds > 0 ? seconds : 15) * 1000,
        .timeoutOnSilence = true,
        .maxBytes = m_maxBytes,
        .onProgress =
            [this](qint64 received, qint64 total) {
                if (total > 0)
                    qCDebug(lcReferenceUpdate, "is download：%f", double(received) / total);
                Q_EMIT progress(received, total);
            },
        .onData =
            [this](const QByteArray &chunk) {
                // A short write returns false to BoundedGet. The error text is kept so
                // downloaded() reports WriteFailed ahead of whatever outcome the transfer then
                // ends with.
                if (m_file.write(chunk) == chunk.size())
                    return true;
                m_writeError = m_file.errorString();
                return false;
            },
    };
    // m_download stays set until downloaded() runs; isRunning() depends on it.
    m_download = BoundedGet::start(
        QNetworkRequest(url), options, this, [this](const auto &result) { downloaded(result); });
}

void ReferenceDbInstaller::downloaded(const BoundedGet::Result &result)
{
    // Cleared first so isRunning() is false by the time finished() is emitted.
    m_download = nullptr;
    using Outcome = BoundedGet::Outcome;
    if (!m_writeError.isEmpty()) {
        finish(ReferenceDbInstallResult::WriteFailed, m_writeError);
        return;
    }
    if (result.outcome == Outcome::TooLarge) {
        finish(ReferenceDbInstallResult::TooLarge, result.detail);
        return;
    }
    // Only a whole file that came with status 200 is looked at.
    if (result.httpStatus != 0 && result.httpStatus != 200) {
        finish(ReferenceDbInstallResult::BadStatus, QString::number(result.httpStatus));
        return;
    }
    if (!result.ok()) {
        finish(ReferenceDbInstallResult::DownloadFailed,
               BoundedGet::outcomeName(result.outcome) + QStringLiteral(": ") + result.detail);
        return;
    }
    // Flushing before closing surfaces a write error on buffered bytes as WriteFailed.
    if (!m_file.flush()) {
        finish(ReferenceDbInstallResult::WriteFailed, m_file.errorString());
        return;
    }
    // The file is closed before the checks so SQLite and the rename see every byte.
    m_file.close();
    const ReferenceDbInstallResult installed
        = installFile(m_file.fileName(), m_offeredVersion, m_target);
    if (installed.ok())
        qCInfo(lcReferenceUpdate) << "reference database updated";
    else
        qCWarning(lcReferenceUpdate)
            << "downloaded reference database refused:" << installed.outcome << installed.detail;
    // Emitted directly rather than through finish(), because installFile() has already removed a
    // refused file.
    Q_EMIT finished(installed);
}

void ReferenceDbInstaller::finish(ReferenceDbInstallResult::Outcome outcome, const QString &detail)
{
    if (m_file.isOpen())
        m_file.close();
    QFile::remove(m_file.fileName());
    qCWarning(lcReferenceUpdate) << "下载失败" << outcome << detail;
    Q_EMIT finished({outcome, detail});
}
