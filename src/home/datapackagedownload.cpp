#include "datapackagedownload.h"

#include "newslog.h"

#include "core/db/referencedbinstaller.h"
#include "core/nshelper.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"

DataPackageDownload::DataPackageDownload()
{
    ReferenceDbInstaller::removeStaleDownload();
}

DataPackageDownload &DataPackageDownload::shared()
{
    return Environment::current().kit<DataPackageDownload>();
}

bool DataPackageDownload::isRunning() const
{
    return m_installer && m_installer->isRunning();
}

void DataPackageDownload::start(const QUrl &url, std::optional<int> version)
{
    if (!m_installer) {
        m_installer = new ReferenceDbInstaller(this);
        connect(m_installer, &ReferenceDbInstaller::finished, this, &DataPackageDownload::finished);
    }
    if (m_installer->isRunning())
        return;
    m_installer->start(url, version);
}

void DataPackageDownload::finished(const ReferenceDbInstallResult &result)
{
    if (!result.ok()) {
        // Nothing is shown: the old copy stays, and the offer comes again at the next start.
        qCWarning(lcNews) << "下载失败" << result.outcome << result.detail;
        return;
    }
    Q_EMIT installed();
    // Over the window: the screen that offered the download may have gone long since.
    NSHelper::showAlertTitle(
        QStringLiteral("提示"), doneText(), QStringLiteral("确定"), Application::shared().window());
}
