#include "newstesting.h"
#include "testmain.h"

#include "home/newscells.h"
#include "home/newsdetailsviewcontroller.h"
#include "home/rollingdetailsviewcontroller.h"
#include "home/rollingnewscell.h"
#include "home/rollingnewsviewcontroller.h"
#include "platform/page/view/webview.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QtMath>

namespace {

// A picture the page can show, whatever form the document keeps it in.
QSize pictureSize(WebView *view, const QUrl &url)
{
    const QVariant data
        = view->textBrowser()->document()->resource(QTextDocument::ImageResource, url);
    const QImage image = data.userType() == QMetaType::QImage
                             ? data.value<QImage>()
                             : QImage::fromData(data.toByteArray());
    return image.size();
}

newsModel notice(const char *json)
{
    return newsModel::initWithAttributes(QJsonDocument::fromJson(json).object());
}

} // namespace

class TestNewsPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pageShowsTheBodyWithItsPictures();
    void pageRunsNoScriptAndOpensOnlyWebLinks();
    void styleSheetLinkHidesNothing();
    void failedLoadAlertsAndFreesThePage();
    void pageFollowsADrag();
    void overlayGoesOnceTheTextShows();
    void replaceDomain_data();
    void replaceDomain();
    void noticeTemplate();
    void noticesListAndPage();
    void noticeBodyIsIndentedInsideItsPadding();
    void longNoticeIsCutToWhatShows();

private:
    NewsDetailsViewController *openPage(const QString &title, const QString &context);
    void watchLoads(NewsDetailsViewController *page);
    std::unique_ptr<NewsWorld> w;
    QStringList m_overlaysAtStart;
};

void TestNewsPages::init()
{
    w = std::make_unique<NewsWorld>();
}

void TestNewsPages::cleanup()
{
    w.reset();
}

NewsDetailsViewController *TestNewsPages::openPage(const QString &title, const QString &context)
{
    auto *page = w->create<NewsDetailsViewController>(QStringLiteral("NewsDetailsViewController"));
    page->setModel(
        newsModel::initWithAttributes(QJsonObject{{"title", title}, {"context", context}}));
    watchLoads(page);
    return w->push(page);
}

void TestNewsPages::watchLoads(NewsDetailsViewController *page)
{
    m_overlaysAtStart.clear();
    page->view();
    // The page hears of a load before anyone else: its overlay is up when the signal comes.
    connect(page->webView(), &WebView::didStartLoad, page, [this, page] {
        m_overlaysAtStart << NewsWorld::overlayText(page->view());
    });
}

void TestNewsPages::pageShowsTheBodyWithItsPictures()
{
    // A picture the service serves and one among the application's bundled files.
    const QString files = w->server().baseUrl().toString() + "/zor/files/news/";
    QImage bundled(24, 16, QImage::Format_RGB32);
    bundled.fill(Qt::darkBlue);
    QVERIFY(bundled.save(w->env->env().paths().bundleFile("seal.png")));
    const QString body = QStringLiteral("<p>12月12日，澜禾省公安厅召开会议。</p>"
                                        "<p><img src=\"%1news_road.svg\" width=\"280\"></p>"
                                        "<p><img src=\"seal.png\"></p>")
                             .arg(files);

    w->server().clearRequests();
    NewsDetailsViewController *page = openPage(QStringLiteral("澜禾省公安厅召开会议"), body);
    QCOMPARE(page->title(), QStringLiteral("澜禾省公安厅召开会议"));
    QCOMPARE(w->analytics->events(), QStringList{"dibu_news"});
    QVERIFY(w->analytics->pagesBegun().contains("NewsDetailsView"));
    QCOMPARE(page->webView()->geometry(), page->view()->rect());
    QCOMPARE(m_overlaysAtStart, QStringList{"正在加载..."});
    // The overlay goes once the text shows; the pictures come after.
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QTRY_VERIFY(!page->webView()->isLoading());
    QVERIFY(page->webView()->toPlainText().contains(QStringLiteral("澜禾省公安厅召开会议")));
    // Decoded as wide as a line of the page, so that drawing it needs no scaling.
    QTextDocument *doc = page->webView()->textBrowser()->document();
    const int line = qCeil((doc->textWidth() - 2 * doc->documentMargin())
                           * page->webView()->devicePixelRatioF());
    QCOMPARE(pictureSize(page->webView(), QUrl(files + "news_road.svg")).width(), line);
    QCOMPARE(pictureSize(page->webView(), QUrl("seal.png")), QSize(24, 16));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-page"));

    // The same page from a carousel record.
    w->nav->popViewController(false);
    w->settle(0);
    QVERIFY(w->analytics->pagesEnded().contains("NewsDetailsView"));
    auto *fromAd
        = w->create<NewsDetailsViewController>(QStringLiteral("NewsDetailsViewController"));
    fromAd->setModel(
        AdModel::initWithAttributes(QJsonObject{{"title", QStringLiteral("图片新闻")},
                                                {"context", QStringLiteral("纯文本正文")},
                                                {"url", QString(files + "news_hall.svg")}}));
    w->push(fromAd);
    QCOMPARE(fromAd->title(), QStringLiteral("图片新闻"));
    QTRY_VERIFY(ProgressOverlay::overlaysOn(fromAd->view()).isEmpty());
    QCOMPARE(fromAd->webView()->toPlainText(), QStringLiteral("纯文本正文"));
}

void TestNewsPages::styleSheetLinkHidesNothing()
{
    // A body as HTML5 writes it: its style sheet's link has no closing slash.
    QImage bundled(24, 16, QImage::Format_RGB32);
    bundled.fill(Qt::darkBlue);
    QVERIFY(bundled.save(w->env->env().paths().bundleFile("seal.png")));
    NewsDetailsViewController *page
        = openPage(QStringLiteral("澜禾省公安厅召开会议"),
                   QStringLiteral("<p>12月12日，澜禾省公安厅召开会议。</p>"
                                  "<link rel=\"stylesheet\" href=\"css/news.css\">"
                                  "<p>会议通报了全省治安形势。</p>"
                                  "<table border=\"1\"><tr><td>案件</td><td>下降</td></tr></table>"
                                  "<p><img src=\"seal.png\"></p>"));
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    const QString text = page->webView()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("会议通报了全省治安形势。")));
    QVERIFY(text.contains(QStringLiteral("下降")));
    QCOMPARE(pictureSize(page->webView(), QUrl("seal.png")), QSize(24, 16));
    QTextDocument *doc = page->webView()->textBrowser()->document();
    QVERIFY(doc->size().height() > 100);
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-page-link"));
}

void TestNewsPages::pageRunsNoScriptAndOpensOnlyWebLinks()
{
    const QString other = w->server().baseUrl().toString() + "/zor/files/news/news_badge.svg";
    NewsDetailsViewController *page
        = openPage(QStringLiteral("带脚本的正文"),
                   QStringLiteral("<p>正文</p><script>document.write('脚本')</script>"
                                  "<img src=\"x.png\" onerror=\"alert('onerror')\">"
                                  "<a href=\"file:///etc/hostname\">本地文件</a>"
                                  "<a href=\"javascript:alert(1)\">脚本链接</a>"
                                  "<a href=\"%1\">网页</a>")
                       .arg(other));
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    WebView *web = page->webView();
    QVERIFY(web->toPlainText().contains(QStringLiteral("正文")));
    QVERIFY(!web->toPlainText().contains(QStringLiteral("脚本'")));
    QVERIFY(!web->toPlainText().contains(QStringLiteral("onerror")));
    QVERIFY(AlertView::visibleAlerts().isEmpty());

    w->env->clearSent();
    web->activateLink(QUrl("file:///etc/hostname"));
    web->activateLink(QUrl("javascript:alert(1)"));
    w->settle(0);
    QVERIFY(!web->isLoading());
    QVERIFY(w->env->sent().isEmpty());
    QCOMPARE(web->url(), QUrl());

    // A web link opens in the page, with the overlay again while it loads.
    web->activateLink(QUrl(other));
    w->settle(0);
    QTRY_COMPARE(web->url(), QUrl(other));
    QCOMPARE(m_overlaysAtStart, (QStringList{"正在加载...", "正在加载..."}));
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QCOMPARE(w->nav->topViewController(), page);
}

void TestNewsPages::failedLoadAlertsAndFreesThePage()
{
    NewsDetailsViewController *page
        = openPage(QStringLiteral("链接失效"),
                   QStringLiteral("<a href=\"%1\">原文</a>")
                       .arg(w->server().baseUrl().toString() + "/zor/files/news/missing.html"));
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    page->webView()->activateLink(
        QUrl(w->server().baseUrl().toString() + "/zor/files/news/missing.html"));
    w->settle(0);
    QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
    QCOMPARE(m_overlaysAtStart, (QStringList{"正在加载...", "正在加载..."}));
    AlertView *alert = AlertView::visibleAlerts().constFirst();
    QCOMPARE(alert->title(), QString());
    QCOMPARE(alert->message(), QStringLiteral("加载失败请稍候重试"));
    QCOMPARE(alert->buttonTitles(), QStringList{"确定"});
    // The page takes touches again: no overlay waits over it.
    QVERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("news-page-failed"));
    alert->clickButton(0);
    w->settle(1000);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    QCOMPARE(w->nav->topViewController(), page);
    QVERIFY(page->webView()->toPlainText().contains(QStringLiteral("原文")));
}

void TestNewsPages::pageFollowsADrag()
{
    // An article of several screens, under a picture the service serves.
    QString body = QStringLiteral("<p><img src=\"%1news_road.svg\" width=\"280\"></p>")
                       .arg(w->server().baseUrl().toString() + "/zor/files/news/");
    for (int i = 1; i <= 40; ++i) {
        body += QStringLiteral("<p>第%1段：澜州市公安局提醒广大驾驶人合理安排出行时间，"
                               "谨慎驾驶。</p>")
                    .arg(i);
    }
    NewsDetailsViewController *page = openPage(QStringLiteral("冬季出行提示"), body);
    QTRY_VERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QTRY_VERIFY(!page->webView()->isLoading());
    w->settle(1000);
    QTextBrowser *browser = page->webView()->textBrowser();
    QScrollBar *bar = browser->verticalScrollBar();
    const auto topLine = [browser] {
        return browser->cursorForPosition(QPoint(100, 10)).block().text();
    };
    QCOMPARE(bar->value(), 0);
    QVERIFY(!topLine().startsWith(QStringLiteral("第")));

    // Up 300 points at 250 points a second: the page follows from where the drag was taken
    // as one, then glides on for 75 points.
    w->env->drag(browser->viewport(), {160, 400}, {160, 100}, 30, 40);
    QCOMPARE(bar->value(), 290);
    w->settle(1000);
    QCOMPARE(bar->value(), 365);
    QVERIFY(topLine().startsWith(QStringLiteral("第")));
    QCOMPARE(w->nav->topViewController(), page);
    QVERIFY(!browser->textCursor().hasSelection());
    saveScreenshot(Application::shared().window(), QStringLiteral("news-page-dragged"));
}

void TestNewsPages::overlayGoesOnceTheTextShows()
{
    // The article's sheet is slow to come.
    const QString call = QStringLiteral("newsSheet");
    w->server().addRoute("/zor/sheets/", call, [](const RouteRequest &, DevServer &) {
        CallReply reply;
        reply.contentType = "text/css";
        reply.body = ".ad { display: none } p { color: #cc0000 }";
        return reply;
    });
    w->server().hold(call);
    QString body = QStringLiteral("<link rel=\"stylesheet\" href=\"%1/zor/sheets/news.css\">"
                                  "<p class=\"ad\">广告</p>")
                       .arg(w->server().baseUrl().toString());
    for (int i = 1; i <= 40; ++i)
        body
            += QStringLiteral("<p>第%1段：澜州市公安局提醒广大驾驶人合理安排出行时间。</p>").arg(i);
    NewsDetailsViewController *page = openPage(QStringLiteral("冬季出行提示"), body);
    QCOMPARE(m_overlaysAtStart, QStringList{"正在加载..."});
    QTRY_COMPARE(w->server().heldCount(call), 1);

    // The text shows within the wait for the sheet, and the overlay goes with it.
    w->settle(WebView::SheetWaitMs);
    w->settle(1000);
    QVERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    WebView *web = page->webView();
    QVERIFY(web->toPlainText().contains(QStringLiteral("第40段")));
    QVERIFY(web->isLoading());
    saveScreenshot(Application::shared().window(), QStringLiteral("news-page-sheet-on-its-way"));

    // The page follows a drag meanwhile.
    QTextBrowser *browser = web->textBrowser();
    QScrollBar *bar = browser->verticalScrollBar();
    w->env->drag(browser->viewport(), {160, 400}, {160, 100}, 30, 40);
    w->settle(1000);
    const int place = bar->value();
    QVERIFY(place > 200);

    // The sheet comes after a minute: applied there, and the overlay stays away.
    w->settle(60'000);
    QCOMPARE(w->server().heldCount(call), 1);
    w->server().release(call);
    QTRY_VERIFY(!web->isLoading());
    QVERIFY(!web->toPlainText().contains(QStringLiteral("广告")));
    QCOMPARE(bar->value(), place);
    QCOMPARE(browser->cursorForPosition(QPoint(100, 10)).charFormat().foreground().color(),
             QColor("#cc0000"));
    QVERIFY(ProgressOverlay::overlaysOn(page->view()).isEmpty());
    QCOMPARE(m_overlaysAtStart, QStringList{"正在加载..."});
}

void TestNewsPages::replaceDomain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "<p>正文</p>"
                          << "<p>正文</p>";
    QTest::newRow("one, twice") << "<img src=\"http://a.example/p.png\">http://a.example/p.png"
                                << "<img src=\"http://www.example.com\">http://www.example.com";
    QTest::newRow("the last of two") << "https://a.example/1 and HTTPS://b.example/2"
                                     << "https://a.example/1 and http://www.example.com";
}

void TestNewsPages::replaceDomain()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(NewsDetailsViewController::replaceDomain(text), expected);
}

void TestNewsPages::noticeTemplate()
{
    const newsModel n = notice(R"({"type": "通知", "title": "道路<施工>&绕行",
        "dept": "澜州市公安局", "policeType": "交警支队", "uploadtime": "2026-12-12 09:00",
        "context": "<p>请<b>提前</b>绕行。</p>"})");
    QCOMPARE(RollingDetailsViewController::html(n),
             QStringLiteral(
                 "<div style=\"display: block; font-size: 12px; font-family: 'Microsoft YaHei'; "
                 "padding: 10px 10px; margin: 0px;-ms-word-break: break-all; "
                 "word-break: break-all;\">"
                 "<div style=\"text-align: center; font-weight: 700; font-size: 18px;\">"
                 "【通知】道路&lt;施工&gt;&amp;绕行</div><hr>"
                 "<div style=\"text-align: left; font-size: 14px; padding: 0px 0px;\">"
                 "发布机构: 澜州市公安局</div>"
                 "<div style=\"text-align: left; font-size: 14px; padding: 0px 0px;\">"
                 "发布部门: 交警支队</div>"
                 "<div style=\"text-align: left; font-size: 14px; padding: 0px 0px;\">"
                 "发布时间: 2026-12-12 09:00</div>"
                 "<div style=\"text-indent: 2em; font-size: 14px; line-height: 1.7;\">"
                 "<p>请<b>提前</b>绕行。</p></div>"));
    // Fields a record lacks stay empty; a number shows as its digits.
    QCOMPARE(RollingDetailsViewController::html(notice(R"({"title": 110})"))
                 .contains(QStringLiteral("【】110</div>")),
             true);
}

void TestNewsPages::noticesListAndPage()
{
    // What the home screen hands over: the headline records of its city.
    const QJsonArray items = {
        QJsonObject{
            {"type", "通知"},
            {"title", "关于调整部分路段通行管理措施的通知"},
            {"uploadtime", "2026-12-12 09:00"},
            {"dept", "澜州市公安局"},
            {"policeType", "交警支队"},
            {"context",
             QStringLiteral("<p>长澜路实行单向通行。</p><p><img src=\"%1\" "
                            "style=\"width: 100%\"></p>")
                 .arg(w->server().baseUrl().toString() + "/zor/files/news/news_badge.svg")}},
        QJsonObject{{"type", "预警"},
                    {"title", "近期高发诈骗类型预警"},
                    {"uploadtime", "2026-12-11 09:00"}},
    };
    auto *list = w->create<RollingNewsViewController>(QStringLiteral("RollingNewsViewController"));
    list->setNews(NewsRecords::newsList(items));
    auto *listNav = new NavigationController(list);
    w->home->present(listNav, false);
    w->settle(1000);
    QCOMPARE(list->title(), QStringLiteral("消息公告"));
    QVERIFY(w->analytics->pagesBegun().contains("RollingNewsView"));
    QCOMPARE(list->tableView()->numberOfRows(0), 2);
    auto *cell = qobject_cast<RollingNewsCell *>(list->tableView()->cellForRow({0, 0}));
    QCOMPARE(cell->label01()->text(), QStringLiteral("2026-12-12 09:00【通知】"));
    QCOMPARE(cell->label02()->text(), QStringLiteral("关于调整部分路段通行管理措施的通知"));
    QCOMPARE(cell->accessoryType(), TableViewCell::Accessory::DisclosureIndicator);
    QCOMPARE(list->navigationItem()->leftBarButtonItem()->title(), QStringLiteral("取消"));
    saveScreenshot(Application::shared().window(), QStringLiteral("rolling-notices"));

    list->tableView()->tapRow({0, 0});
    w->settle(1000);
    auto *page = qobject_cast<RollingDetailsViewController *>(listNav->topViewController());
    QVERIFY(page);
    QCOMPARE(page->title(), QStringLiteral("交警支队"));
    QCOMPARE(list->navigationItem()->backBarButtonItem()->title(), QString());
    QTRY_VERIFY(!page->webView()->isLoading());
    const QString text = page->webView()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("【通知】关于调整部分路段通行管理措施的通知")));
    QVERIFY(text.contains(QStringLiteral("发布机构: 澜州市公安局")));
    QVERIFY(text.contains(QStringLiteral("长澜路实行单向通行。")));
    QVERIFY(!text.contains(QStringLiteral("<p>")));
    // The body's first lines stand in by two of its 14-pixel characters, and its picture is as
    // wide as the page.
    QTextDocument *doc = page->webView()->textBrowser()->document();
    const QTextBlock body = doc->find(QStringLiteral("长澜路实行单向通行。")).block();
    QCOMPARE(body.blockFormat().textIndent(), 28.0);
    const QTextBlock pictureBlock = body.next();
    const QTextFragment picture = pictureBlock.begin().fragment();
    QVERIFY(picture.charFormat().isImageFormat());
    const QSizeF shown = doc->documentLayout()
                             ->handlerForObject(QTextFormat::ImageObject)
                             ->intrinsicSize(doc, picture.position(), picture.charFormat());
    // It stands after the first line's indent, as wide as the rest of the line.
    const qreal room
        = doc->textWidth() - 2 * doc->documentMargin() - pictureBlock.blockFormat().leftMargin()
          - pictureBlock.blockFormat().rightMargin() - pictureBlock.blockFormat().textIndent();
    QCOMPARE(pictureBlock.blockFormat().textIndent(), 28.0);
    QCOMPARE(shown.width(), room);
    QVERIFY(room > 250 && room <= page->view()->width());
    // The outer block's padding of 10 pixels, inside the page's own margin of 8, holds the
    // text off the page's edges.
    for (const QString &line :
         {QStringLiteral("发布机构: 澜州市公安局"), QStringLiteral("长澜路")}) {
        const QTextBlock block = doc->find(line).block();
        const QRectF at = doc->documentLayout()->blockBoundingRect(block);
        QCOMPARE(at.x() + block.blockFormat().leftMargin(), 18.0);
        QCOMPARE(block.blockFormat().rightMargin(), 10.0);
    }
    // The rule under the heading spans that block too, from where its lines begin to where
    // they end: drawn, it is the row of most ink (anything but white) within its block.
    QTextBlock rule = doc->begin();
    while (rule.isValid()
           && !rule.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        rule = rule.next();
    QVERIFY(rule.isValid());
    const QRectF ruleAt = doc->documentLayout()->blockBoundingRect(rule);
    const QImage shot = page->webView()->textBrowser()->viewport()->grab().toImage();
    int ink = 0;
    int ruleLeft = -1;
    int ruleRight = -1;
    for (int y = qFloor(ruleAt.top()); y < qCeil(ruleAt.bottom()); ++y) {
        int count = 0;
        int first = -1;
        int last = -1;
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 224) {
                ++count;
                first = first < 0 ? x : first;
                last = x;
            }
        }
        if (count > ink) {
            ink = count;
            ruleLeft = first;
            ruleRight = last;
        }
    }
    const QTextLayout *lines = doc->find(QStringLiteral("发布机构")).block().layout();
    const qreal textLeft = lines->position().x() + lines->lineAt(0).x();
    QCOMPARE(ruleLeft, qRound(textLeft));
    // A line drawn without smoothing covers the pixel of its end point too.
    QCOMPARE(ruleRight, qRound(textLeft + lines->lineAt(0).width()));
    QVERIFY(w->analytics->pagesBegun().contains("RollingDetailsView"));
    w->settle(1000);
    saveScreenshot(Application::shared().window(), QStringLiteral("rolling-notice-page"));

    // "取消" closes the whole list.
    listNav->popViewController(false);
    w->settle(0);
    list->navigationItem()->leftBarButtonItem()->trigger();
    w->settle(1000);
    QCOMPARE(w->home->presentedViewController(), nullptr);

    // An empty list still closes.
    auto *empty = w->create<RollingNewsViewController>(QStringLiteral("RollingNewsViewController"));
    w->home->present(new NavigationController(empty), false);
    w->settle(1000);
    QCOMPARE(empty->tableView()->numberOfRows(0), 0);
    empty->cancel();
    w->settle(1000);
    QCOMPARE(w->home->presentedViewController(), nullptr);
}

void TestNewsPages::noticeBodyIsIndentedInsideItsPadding()
{
    // A body as the department writes them: paragraphs, text after a stray </p>, text a
    // parser moves out of a table, the table, and text after it.
    const QStringList paragraphs{
        QStringLiteral("第一段：长澜路实行单向通行。"),
        QStringLiteral("第二段：请过往车辆绕行青屿大道，注意交通标志。"),
        QStringLiteral("第三段：散落在段落之外的文字。"),
        QStringLiteral("第四段：停车场暂停开放。"),
        QStringLiteral("第五段：移出表格的文字。"),
        QStringLiteral("路段"),
        QStringLiteral("第六段：表格之后的文字，同样在正文之中，同样缩进。")};
    const QString body = QStringLiteral("<p>%1</p><p>%2</p>%3</p>%4<table>%5<tr><td>%6</td>"
                                        "<td>长澜路</td></tr></table>%7")
                             .arg(paragraphs[0],
                                  paragraphs[1],
                                  paragraphs[2],
                                  paragraphs[3],
                                  paragraphs[4],
                                  paragraphs[5],
                                  paragraphs[6]);
    auto *list = w->create<RollingNewsViewController>(QStringLiteral("RollingNewsViewController"));
    list->setNews(NewsRecords::newsList(QJsonArray{QJsonObject{{"type", "通知"},
                                                               {"title", "道路施工绕行通知"},
                                                               {"uploadtime", "2026-12-12 09:00"},
                                                               {"dept", "澜州市公安局"},
                                                               {"policeType", "交警支队"},
                                                               {"context", body}}}));
    auto *listNav = new NavigationController(list);
    w->home->present(listNav, false);
    w->settle(1000);
    list->tableView()->tapRow({0, 0});
    w->settle(1000);
    auto *page = qobject_cast<RollingDetailsViewController *>(listNav->topViewController());
    QVERIFY(page);
    QTRY_VERIFY(!page->webView()->isLoading());
    QTextDocument *doc = page->webView()->textBrowser()->document();
    const qreal pageWidth = doc->textWidth();
    for (const QString &text : paragraphs) {
        const QTextBlock block = doc->find(text).block();
        QVERIFY2(block.isValid(), qPrintable(text));
        const QTextBlockFormat format = block.blockFormat();
        // Each paragraph's first line stands in by two of its 14-pixel characters, as a
        // browser draws it; text that follows a block (after a stray </p>, moved out of the
        // table, after the table) stands in a block of no element, whose first line a browser
        // does not indent, nor a table's cell. Their lines are 1.7 times their 14 pixels
        // apart all the same. A body has no doctype: its table's cell, as a browser's quirks
        // give it, takes the view's own size and line height instead.
        const bool paragraph = text == paragraphs[0] || text == paragraphs[1];
        const bool cell = text == paragraphs[5];
        QCOMPARE(format.textIndent(), paragraph ? 28.0 : 0.0);
        QCOMPARE(format.lineHeightType(),
                 int(cell ? QTextBlockFormat::SingleHeight : QTextBlockFormat::MinimumHeight));
        QCOMPARE(format.lineHeight(), cell ? 0.0 : 23.8);
        QTextCursor letter(block);
        letter.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(QFontInfo(letter.charFormat().font()).pixelSize(),
                 cell ? QFontInfo(doc->defaultFont()).pixelSize() : 14);
        // Inside the notice's padding of 10 pixels, within the page's own margin of 8.
        const QRectF at = doc->documentLayout()->blockBoundingRect(block);
        QVERIFY2(at.x() + format.leftMargin() >= 18, qPrintable(text));
        QVERIFY2(at.right() - format.rightMargin() <= pageWidth - 18, qPrintable(text));
    }
    // Only the table's cell is a block of its own; the rest of the body is in the outer
    // block's padding, not at the page's edge.
    QCOMPARE(doc->find(paragraphs[4]).block(), doc->find(paragraphs[3]).block());
    QCOMPARE(doc->find(paragraphs[6]).block().blockFormat().leftMargin(), 10.0);
    saveScreenshot(Application::shared().window(), QStringLiteral("rolling-notice-body"));
}

void TestNewsPages::longNoticeIsCutToWhatShows()
{
    // Every text 100,000 characters, its end marked.
    const QString huge = QStringLiteral("长").repeated(100'000) + QStringLiteral("尾");
    const QJsonObject record{{"type", huge},
                             {"title", huge},
                             {"dept", huge},
                             {"policeType", huge},
                             {"uploadtime", huge},
                             {"context", huge}};
    auto *list = w->create<RollingNewsViewController>(QStringLiteral("RollingNewsViewController"));
    list->setNews(NewsRecords::newsList(QJsonArray{record}));
    auto *listNav = new NavigationController(list);
    w->home->present(listNav, false);
    w->settle(1000);
    // A line is given what it can show of a text, not all of it.
    auto *cell = qobject_cast<RollingNewsCell *>(list->tableView()->cellForRow({0, 0}));
    QCOMPARE(cell->label01()->text(), huge.left(NewsCells::MaxLineCharacters));
    QCOMPARE(cell->label02()->text(), huge.left(NewsCells::MaxLineCharacters));

    list->tableView()->tapRow({0, 0});
    w->settle(1000);
    auto *page = qobject_cast<RollingDetailsViewController *>(listNav->topViewController());
    QVERIFY(page);
    QCOMPARE(page->title(), huge.left(NewsCells::MaxLineCharacters));
    QTRY_VERIFY(!page->webView()->isLoading());
    // The page is cut where a page ends, and says so.
    const QString text = page->webView()->toPlainText();
    QVERIFY(text.size() < WebView::MaxPageCharacters);
    QVERIFY(text.startsWith(QStringLiteral("【长长")));
    QVERIFY(text.endsWith(QChar(0x2026)));
    QVERIFY(!text.contains(QStringLiteral("发布时间")));
    saveScreenshot(Application::shared().window(), QStringLiteral("rolling-notice-cut"));
}

ZOR_TEST_MAIN(TestNewsPages)
#include "tst_newspages.moc"
