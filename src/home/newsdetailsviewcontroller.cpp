/*
 * Shows one news item's HTML body in a full-screen web view and its title in the bar. open builds
 * the page, gives it the record and pushes it. viewDidLoad then creates the web view, becomes its
 * delegate and loads the body. The delegate callbacks show a progress overlay while a load runs
 * and take it down when the load ends or fails, and m_hud is null whenever no overlay shows.
 */
#include "newsdetailsviewcontroller.h"

#include "newscells.h"
#include "newslog.h"

#include "core/analyticsservice.h"
#include "core/nshelper.h"
#include "platform/system/environment.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/fillparent.h"
#include "platform/ui/navigationcontroller.h"

#include <QRegularExpression>

namespace NewsPages {

QUrl bundleBaseUrl()
{
    return QUrl::fromLocalFile(Environment::current().paths().bundle() + QLatin1Char('/'));
}

WebView *fillingWebView(QWidget *parent)
{
    auto *webView = new WebView(parent);
    webView->setObjectName(QStringLiteral("webView"));
    fillParent(webView);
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
    // Without a caller, or without a navigation controller holding it, nothing is pushed.
    NavigationController *navigation = from ? from->navigationController() : nullptr;
    if (!navigation)
        return;
    auto *page = new NewsDetailsViewController;
    page->setModel(news);
    navigation->pushViewController(page, true);
}

QString NewsDetailsViewController::replaceDomain(const QString &text)
{
    // An address runs until whitespace, a quote or an angle bracket.
    static const QRegularExpression address(QStringLiteral(R"(https?://[^\s"'<>]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString last;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        last = it.next().captured();
        qCDebug(lcNews).noquote() << "substringForMatch:" << last;
    }
    if (last.isEmpty())
        return text;
    // Every occurrence of the last address's text is replaced, also where it appears inside a
    // longer address.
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
    // The bar gets at most the first MaxLineCharacters of the title.
    setTitle(NewsCells::lineText(m_model.title));
}

void NewsDetailsViewController::webViewDidStartLoad(WebView *)
{
    // A second start while the overlay shows adds no new one.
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
