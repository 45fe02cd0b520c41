#include "homedbupdate.h"

#include "homeapi.h"
#include "homerules.h"
#include "newslog.h"

#include "core/db/referencedatabase.h"
#include "core/db/referencedbinstaller.h"
#include "core/nshelper.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QWidget>

HomeDbUpdate::HomeDbUpdate(QWidget *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{}

HomeDbUpdate::~HomeDbUpdate()
{
    if (m_offer)
        m_offer->dismiss();
}

void HomeDbUpdate::scheduleCheck()
{
    Environment::current().scheduler().after(DelayMs, this, [this] { check(); });
}

bool HomeDbUpdate::isDownloading() const
{
    return m_installer && m_installer->isRunning();
}

void HomeDbUpdate::check()
{
    QPointer<HomeDbUpdate> self(this);
    HomeApi::dbVersion(this, ShareModel::capitalCityName(), [self](const ServiceResult &result) {
        if (!self)
            return;
        // Every reply answers (the call tests no errCode); a failed call offers nothing.
        if (!result.ok()) {
            qCInfo(lcNews) << "version check failed";
            return;
        }
        const int offered = DbUpdate::offeredVersion(result.reply);
        const int downloaded = ReferenceDatabase::documentsCopyVersion();
        if (!DbUpdate::offers(offered, downloaded)) {
            qCInfo(lcNews) << "已经更新了" << downloaded;
            return;
        }
        // An address that is no http(s) one is refused when the download starts.
        self->offerUpdate(DbUpdate::offeredUrl(result.reply), offered);
    });
}

void HomeDbUpdate::offerUpdate(const QUrl &url, int version)
{
    if (m_offer || isDownloading())
        return;
    auto *alert = new AlertView(
        QStringLiteral("更新提示"),
        QStringLiteral("业务指南数据包更新(数据包大小约为3.0M,建议在Wi-Fi下更新)。"),
        QString(),
        {});
    alert->addButton(QStringLiteral("暂不更新"), AlertView::ButtonType::Default);
    QPointer<HomeDbUpdate> self(this);
    alert->addButton(
        QStringLiteral("现在更新"), AlertView::ButtonType::Default, [self, url, version] {
            if (self)
                self->download(url, version);
        });
    m_offer = alert;
    alert->show(m_host);
}

void HomeDbUpdate::download(const QUrl &url, int version)
{
    if (!m_installer) {
        m_installer = new ReferenceDbInstaller(this);
        connect(
            m_installer, &ReferenceDbInstaller::finished, this, &HomeDbUpdate::downloadFinished);
    }
    if (m_installer->isRunning())
        return;
    // The server's number is the version the file must carry; when it named none, any is taken.
    m_installer->start(url, version > 0 ? std::optional<int>(version) : std::nullopt);
}

void HomeDbUpdate::downloadFinished(const ReferenceDbInstallResult &result)
{
    if (!result.ok()) {
        // Nothing is shown: the old copy stays, and the offer comes again at the next start.
        qCWarning(lcNews) << "下载失败" << result.outcome << result.detail;
        return;
    }
    Q_EMIT installed();
    NSHelper::showAlertTitle(QStringLiteral("提示"), doneText(), QStringLiteral("确定"), m_host);
}
