#include "homedbupdate.h"

#include "homeapi.h"
#include "homerules.h"
#include "newslog.h"

#include "core/db/referencedatabase.h"
#include "core/db/referencedbinstaller.h"
#include "core/nsconfig.h"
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

void HomeDbUpdate::check()
{
    QPointer<HomeDbUpdate> self(this);
    HomeApi::dbVersion(this, ShareModel::capitalCityName(), [self](const ServiceResult &result) {
        if (!self)
            return;
        if (!result.ok()) {
            qCInfo(lcNews) << "version check refused or failed" << result.errCode;
            return;
        }
        const std::optional<int> offered = DbUpdate::offeredVersion(result.reply);
        const QUrl url = DbUpdate::offeredUrl(result.reply);
        const DbResult<int> inUse = ReferenceDatabase(NSConfig::filePath()).version();
        const int version = inUse.ok() ? inUse.value() : 0;
        switch (DbUpdate::check(offered, version, url)) {
        case DbUpdate::Check::Offer:
            self->offerUpdate(url, *offered);
            return;
        case DbUpdate::Check::UpToDate:
            qCInfo(lcNews) << "已经更新了" << version;
            return;
        case DbUpdate::Check::NoVersion:
            qCInfo(lcNews) << "version check reply without a version number";
            return;
        case DbUpdate::Check::NoAddress:
            // The address itself stays out of the log.
            qCWarning(lcNews) << "newer database" << *offered
                              << "offered without a valid http(s) address";
            return;
        }
    });
}

void HomeDbUpdate::offerUpdate(const QUrl &url, int version)
{
    if (m_offer || (m_installer && m_installer->isRunning()))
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
        connect(m_installer, &ReferenceDbInstaller::progress, this, [this](qint64 got, qint64 all) {
            if (m_progress && all > 0)
                m_progress->setText(QStringLiteral("正在更新 %1%")
                                        .arg(qBound(qint64(0), got * 100 / all, qint64(100))));
        });
        connect(
            m_installer, &ReferenceDbInstaller::finished, this, &HomeDbUpdate::downloadFinished);
    }
    if (m_installer->isRunning())
        return;
    m_progress = ProgressOverlay::show(m_host, QStringLiteral("正在更新 0%"));
    m_installer->start(url, version);
}

void HomeDbUpdate::downloadFinished(const ReferenceDbInstallResult &result)
{
    if (m_progress)
        m_progress->hide(true);
    if (!result.ok()) {
        qCWarning(lcNews) << "下载失败" << result.outcome << result.detail;
        NSHelper::showAlertTitle(
            QStringLiteral("提示"), failedText(), QStringLiteral("确定"), m_host);
        return;
    }
    Q_EMIT installed();
    NSHelper::showAlertTitle(QStringLiteral("提示"), doneText(), QStringLiteral("确定"), m_host);
}
