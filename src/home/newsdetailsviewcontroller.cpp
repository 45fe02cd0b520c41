#include "newsdetailsviewcontroller.h"

#include "newslog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "platform/system/environment.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationcontroller.h"

#include <QEvent>
#include <QRegularExpression>

namespace {

// Keeps a web view the size of the view it fills.
class FillParent final : public QObject
{
public:
    FillParent(QWidget *child)
        : QObject(child)
        , m_child(child)
    {
        child->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget())
            m_child->setGeometry(m_child->parentWidget()->rect());
        return false;
    }

private:
    QWidget *m_child;
};

} // namespace

namespace NewsPages {

QUrl bundleBaseUrl()
{
    return QUrl::fromLocalFile(Environment::current().paths().bundle() + QLatin1Char('/'));
}

WebView *fillingWebView(QWidget *parent)
{
    auto *webView = new WebView(parent);
    webView->setObjectName(QStringLiteral("webView"));
    webView->setGeometry(parent->rect());
    new FillParent(webView);
    webView->show();
    return webView;
}

} // namespace NewsPages

NewsDetailsViewController::NewsDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("NewsDetailsView"));
}

void NewsDetailsViewController::open(ViewController *from, const newsModel &news)
{
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation)
        return;
    auto *page = new NewsDetailsViewController;
    page->setModel(news);
    navigation->pushViewController(page, true);
}

QString NewsDetailsViewController::replaceDomain(const QString &text)
{
    static const QRegularExpression address(QStringLiteral(R"(https?://[^\s"'<>]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString last;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        last = it.next().captured();
        qCDebug(lcNews).noquote() << "substringForMatch:" << last;
    }
    if (last.isEmpty())
        return text;
    return QString(text).replace(last, placeholderDomain());
}

void NewsDetailsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    AnalyticsService::event(QStringLiteral("dibu_news"));
    m_webView = NewsPages::fillingWebView(view());
    m_webView->setDelegate(this);
    // A link in the body opens in this page (web addresses only).
    m_webView->setLinkPolicy(WebView::LinkPolicy::LoadInView);
    m_webView->loadHTMLString(m_model.context, NewsPages::bundleBaseUrl());
    setTitle(m_model.title);
}

void NewsDetailsViewController::webViewDidStartLoad(WebView *)
{
    if (!m_hud)
        m_hud = ProgressOverlay::show(view(), loadingText());
}

void NewsDetailsViewController::webViewDidFinishLoad(WebView *)
{
    hideHud();
}

void NewsDetailsViewController::webViewDidFailLoad(WebView *, const QString &error)
{
    qCInfo(lcNews) << "news page failed to load:" << error;
    // The page takes touches again while the alert says what happened.
    hideHud();
    NSHelper::showAlertTitle(QString(), failureText(), QStringLiteral("确定"), view());
}

void NewsDetailsViewController::hideHud()
{
    if (m_hud)
        m_hud->hide(true);
    m_hud = nullptr;
}
