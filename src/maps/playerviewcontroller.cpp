/*
 * Shows one road camera's snapshot. viewDidLoad sets the title from m_tit and builds a white page
 * with a cancel button and a centred image view, then headerRefresh asks MapsApi for the snapshot
 * address of m_eyeID. A usable http or https address is loaded into the image view; an unusable
 * address or a failed call puts the placeholder image there instead.
 */
#include "playerviewcontroller.h"

#include "mapsapi.h"
#include "mapslog.h"

#include "core/nshelper.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/viewhelpers.h"

#include <QGridLayout>

namespace {
const QString kPlaceholder = QStringLiteral("def");
}

PlayerViewController::PlayerViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("PlayerView"));
}

void PlayerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(m_tit);
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    view()->setPalette(pal);
    view()->setAutoFillBackground(true);
    navigationItem()->setLeftBarButtonItem(
        new BarButtonItem(QStringLiteral("取消"), [this] { cancelBtn(); }));
    qCInfo(lcMaps) << "camera" << m_eyeID;
    m_imageView = new ImageView;
    m_imageView->setObjectName(QStringLiteral("snapshot"));
    m_imageView->setFixedSize(200, 200);
    // Centred in the view however the navigation controller sizes it.
    auto *layout = new QGridLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_imageView, 0, 0, Qt::AlignCenter);
    headerRefresh();
}

bool PlayerViewController::isPictureAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void PlayerViewController::headerRefresh()
{
    qCDebug(lcMaps) << "下拉刷新";
    QPointer<PlayerViewController> self(this);
    MapsApi::snapshotAddress(
        view(),
        m_eyeID,
        [self](const QUrl &url) {
            // The controller or its image view may be gone by the time the reply arrives; in that
            // case nothing is done.
            if (!self || !self->m_imageView)
                return;
            const QPixmap placeholder = ImageUtil::pixmapNamed(kPlaceholder);
            if (!isPictureAddress(url)) {
                qCInfo(lcMaps) << "snapshot address unusable";
                self->m_imageView->setImage(placeholder);
                return;
            }
            self->m_imageView->setImageUrl(url, placeholder);
        },
        [self](const ServiceResult &result) {
            // Only a result of kind Failed puts up the placeholder; other kinds leave the image as
            // it is.
            if (self && self->m_imageView && result.kind == ServiceResult::Failed)
                self->m_imageView->setImage(ImageUtil::pixmapNamed(kPlaceholder));
        });
}

void PlayerViewController::cancelBtn()
{
    dismiss(true);
}
