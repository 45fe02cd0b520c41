#include "rollingdetailsviewcontroller.h"

#include "newscells.h"
#include "newsdetailsviewcontroller.h"

#include "platform/ui/htmlescape.h"
#include "platform/page/view/webview.h"

namespace {

// The notice's head: kind and title, then organisation, department and time. The outer
// block stays open around the body, as the notices have always been laid out.
const QString kHead = QStringLiteral(
    "<div style=\"display: block; font-size: 12px; font-family: 'Microsoft YaHei'; "
    "padding: 10px 10px; margin: 0px;-ms-word-break: break-all; word-break: break-all;\">"
    "<div style=\"text-align: center; font-weight: 700; font-size: 18px;\">【%@】%@</div>"
    "<hr>"
    "<div style=\"text-align: left; font-size: 14px; padding: 0px 0px;\">发布机构: %@</div>"
    "<div style=\"text-align: left; font-size: 14px; padding: 0px 0px;\">发布部门: %@</div>"
    "<div style=\"text-align: left; font-size: 14px; padding: 0px 0px;\">发布时间: %@</div>"
    "<div style=\"text-indent: 2em; font-size: 14px; line-height: 1.7;\">");
const QString kTail = QStringLiteral("</div>");

} // namespace

RollingDetailsViewController::RollingDetailsViewController(QObject *parent)
    : ViewController(parent)
{
    setAnalyticsPageName(QStringLiteral("RollingDetailsView"));
}

QString RollingDetailsViewController::html(const newsModel &news)
{
    using NewsRecords::text;
    return HtmlEscape::fill(kHead,
                            {text(news.type),
                             text(news.title),
                             text(news.dept),
                             text(news.policeType),
                             text(news.uploadtime)})
           + text(news.context) + kTail;
}

void RollingDetailsViewController::setModel(const newsModel &news)
{
    m_model = news;
    m_hasModel = true;
    if (isViewLoaded())
        showModel();
    else
        view(); // loading shows it
}

void RollingDetailsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_webView = NewsPages::fillingWebView(view());
    // Links in the body open in the page, web addresses only.
    m_webView->setLinkPolicy(WebView::LinkPolicy::LoadInView);
    if (m_hasModel)
        showModel();
}

void RollingDetailsViewController::showModel()
{
    setTitle(NewsCells::lineText(NewsRecords::text(m_model.policeType)));
    m_webView->loadHTMLString(html(m_model), NewsPages::bundleBaseUrl());
}
