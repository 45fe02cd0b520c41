/*
 * Asks the server for the reference database's version after a delay and offers a download when
 * DbUpdate::offers says the server's is newer. The reply reaches check's callback only while this
 * object lives. offerUpdate shows at most one offer, and none while DataPackageDownload runs.
 * Agreeing starts the shared download, which outlives this screen; its installed signal is passed
 * on as this object's own.
 */
#include "homedbupdate.h"

#include "datapackagedownload.h"
#include "homeapi.h"
#include "homerules.h"
#include "newslog.h"

#include "core/db/referencedatabase.h"
#include "core/servicecall.h"
#include "core/sharemodel.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QWidget>

HomeDbUpdate::HomeDbUpdate(QWidget *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    // The installed signal is forwarded as this object's signal, also for downloads started
    // elsewhere.
    connect(&DataPackageDownload::shared(),
            &DataPackageDownload::installed,
            this,
            &HomeDbUpdate::installed);
}

HomeDbUpdate::~HomeDbUpdate()
{
    if (m_offer)
        m_offer->dismiss();
}

void HomeDbUpdate::scheduleCheck()
{
    // With this object as context, the check does not run once it is gone.
    Environment::current().scheduler().after(DelayMs, this, [this] { check(); });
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
    // An offer still up is not shown a second time.
    if (m_offer)
        return;
    if (DataPackageDownload::shared().isRunning()) {
        qCInfo(lcNews) << "the package is on its way: not offered again";
        return;
    }
    auto *alert = new AlertView(
        QStringLiteral("更新提示"),
        QStringLiteral("业务指南数据包更新(数据包大小约为3.0M,建议在Wi-Fi下更新)。"),
        QString(),
        {});
    // Declining takes no action; a later check may offer again.
    alert->addButton(QStringLiteral("暂不更新"), AlertView::ButtonType::Default);
    alert->addButton(QStringLiteral("现在更新"), AlertView::ButtonType::Default, [url, version] {
        // The server's number is the version the file must carry; when it named none, any is
        // taken.
        DataPackageDownload::shared().start(
            url, version > 0 ? std::optional<int>(version) : std::nullopt);
    });
    // Kept so the destructor dismisses it and a second offer is held back.
    m_offer = alert;
    alert->show(m_host);
}
