#include "referencedbinstaller.h"

#include "core/startup.h"
#include "database.h"
#include "platform/system/environment.h"
#include "referencedatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <filesystem>
#include <system_error>

Q_LOGGING_CATEGORY(lcReferenceUpdate, "zor.database.update")

namespace {

const QString kTemporaryName = QStringLiteral("tmpfile.db");
const QString kDatabaseName = QStringLiteral("zor.db");

ReferenceDbInstallResult checkFile(const QString &path, int offeredVersion)
{
    Database db;
    const DbError opened = db.open(path, Database::ReadOnly);
    if (!opened.ok())
        return {ReferenceDbInstallResult::NotADatabase, opened.detail};

    const auto check = db.select(QStringLiteral("PRAGMA quick_check"));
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
    if (!rows.ok() || version != offeredVersion) {
        return {ReferenceDbInstallResult::WrongVersion,
                QStringLiteral("has %1, offered %2").arg(version).arg(offeredVersion)};
    }
    return {ReferenceDbInstallResult::Installed, {}};
}

} // namespace

ReferenceDbInstaller::ReferenceDbInstaller(QObject *parent)
    : QObject(parent)
{}

ReferenceDbInstaller::~ReferenceDbInstaller()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

ReferenceDbInstallResult ReferenceDbInstaller::installFile(const QString &downloaded,
                                                           int offeredVersion,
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
    if (!result.ok())
        QFile::remove(downloaded);
    return result;
}

void ReferenceDbInstaller::start(const QUrl &url, int offeredVersion)
{
    if (isRunning())
        return;
    m_offeredVersion = offeredVersion;
    m_aborted = false;

    const Paths &paths = Environment::current().paths();
    QDir().mkpath(paths.documents());
    m_target = paths.documentsFile(kDatabaseName);
    const QString temporary = paths.documentsFile(kTemporaryName);
    if (QFileInfo::exists(temporary)) {
        qCDebug(lcReferenceUpdate) << "removing a stale download";
        QFile::remove(temporary);
    }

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

    QNetworkRequest request(url);
    const int timeout = Environment::current().config().integer(ConfigKey::serverTimeout, 15);
    request.setTransferTimeout(timeout * 1000);
    m_reply = Environment::current().network().get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &ReferenceDbInstaller::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ReferenceDbInstaller::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0)
            qCDebug(lcReferenceUpdate, "is download：%f", double(received) / total);
        Q_EMIT progress(received, total);
    });
}

void ReferenceDbInstaller::onReadyRead()
{
    if (!m_reply || m_aborted)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_maxBytes) {
        abortWith(ReferenceDbInstallResult::TooLarge, QString::number(length.toLongLong()));
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    if (m_file.size() + chunk.size() > m_maxBytes) {
        abortWith(ReferenceDbInstallResult::TooLarge, {});
        return;
    }
    if (m_file.write(chunk) != chunk.size())
        abortWith(ReferenceDbInstallResult::WriteFailed, m_file.errorString());
}

void ReferenceDbInstaller::abortWith(ReferenceDbInstallResult::Outcome outcome,
                                     const QString &detail)
{
    m_aborted = true;
    m_abortResult = {outcome, detail};
    m_reply->abort(); // finished() follows and reports this outcome
}

void ReferenceDbInstaller::onFinished()
{
    if (!m_reply)
        return;
    if (!m_aborted && m_reply->bytesAvailable() > 0)
        onReadyRead();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();

    if (m_aborted) {
        finish(m_abortResult.outcome, m_abortResult.detail);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        finish(ReferenceDbInstallResult::DownloadFailed, reply->errorString());
        return;
    }
    if (status != 200) {
        finish(ReferenceDbInstallResult::BadStatus, QString::number(status));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(ReferenceDbInstallResult::DownloadFailed, reply->errorString());
        return;
    }
    if (!m_file.flush()) {
        finish(ReferenceDbInstallResult::WriteFailed, m_file.errorString());
        return;
    }
    m_file.close();
    const ReferenceDbInstallResult result
        = installFile(m_file.fileName(), m_offeredVersion, m_target);
    if (result.ok())
        qCInfo(lcReferenceUpdate) << "reference database updated to version" << m_offeredVersion;
    else
        qCWarning(lcReferenceUpdate)
            << "downloaded reference database refused:" << result.outcome << result.detail;
    Q_EMIT finished(result);
}

void ReferenceDbInstaller::finish(ReferenceDbInstallResult::Outcome outcome, const QString &detail)
{
    if (m_file.isOpen())
        m_file.close();
    QFile::remove(m_file.fileName());
    qCWarning(lcReferenceUpdate) << "下载失败" << outcome << detail;
    Q_EMIT finished({outcome, detail});
}
