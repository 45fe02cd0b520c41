#include "fakenetwork.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/system/application.h"
#include "platform/ui/htmlescape.h"
#include "platform/ui/viewcontroller.h"
#include "platform/ui/webview.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>

namespace {
QByteArray pngBytes(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Recorder : WebViewDelegate
{
    QStringList events;
    bool allow = true;
    bool webViewShouldStartLoad(WebView *, const QUrl &url, NavigationType type) override
    {
        events << (type == NavigationType::LinkClicked ? "link " : "request ") + url.toString();
        return allow;
    }
    void webViewDidStartLoad(WebView *) override { events << "start"; }
    void webViewDidFinishLoad(WebView *) override { events << "finish"; }
    void webViewDidFailLoad(WebView *, const QString &) override { events << "fail"; }
};
} // namespace

class TestWebView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void escapeAndFill_data();
    void escapeAndFill();
    void htmlStringReportsStartAndFinishLater();
    void onlyWebResourcesAreFetched();
    void oversizedResourceIsDropped();
    void bundleFilesAreTheOnlyLocalOnes();
    void linksOpenOnlyForWebAddresses_data();
    void linksOpenOnlyForWebAddresses();
    void linkLoadsInViewWhenAsked();
    void requestLoadsPageOrFails();
    void pageAndPicturesTimeOutOnTheClock();

private:
    std::unique_ptr<TestEnvironment> m_env;
    FakeNetwork *m_net = nullptr;
    QList<QUrl> m_opened;
};

void TestWebView::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto net = std::make_unique<FakeNetwork>();
    m_net = net.get();
    m_env->env().setNetwork(std::move(net));
    m_opened.clear();
    Application::shared().setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestWebView::cleanup()
{
    m_env.reset();
}

void TestWebView::escapeAndFill_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("markup") << "<b>%@</b>" << QStringList{"<script>x('a&b')</script>"}
                            << "<b>&lt;script&gt;x(&#39;a&amp;b&#39;)&lt;/script&gt;</b>";
    QTest::newRow("attribute") << "<a title=\"%@\">" << QStringList{"\" onclick=\"x"}
                               << "<a title=\"&quot; onclick=&quot;x\">";
    QTest::newRow("order") << "【%@】%@|%@" << QStringList{"通知", "标题"} << "【通知】标题|";
    QTest::newRow("surplus") << "%@" << QStringList{"甲", "乙"} << "甲";
    QTest::newRow("no marker inside value") << "%@-%@" << QStringList{"%@", "b"} << "%@-b";
}

void TestWebView::escapeAndFill()
{
    QFETCH(QString, tmpl);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(HtmlEscape::fill(tmpl, values), expected);
}

void TestWebView::htmlStringReportsStartAndFinishLater()
{
    WebView view;
    Recorder rec;
    view.setDelegate(&rec);
    int finished = 0;
    view.onDidFinishLoad = [&](WebView *) {
        ++finished;
    };
    view.loadHTMLString(QStringLiteral("纯文本内容<script>document.write('脚本')</script>"),
                        QUrl::fromLocalFile(m_env->root() + "/"));
    // Nothing is reported inside the call: the owner finishes its set-up first.
    QVERIFY(rec.events.isEmpty());
    QVERIFY(view.isLoading());
    m_env->advance(0);
    QCOMPARE(rec.events, (QStringList{"start", "finish"}));
    QCOMPARE(finished, 1);
    QVERIFY(view.toPlainText().contains(QStringLiteral("纯文本内容")));
    QVERIFY(!view.toPlainText().contains(QStringLiteral("脚本")));

    // A second load reports again.
    view.loadHTMLString(QString(), QUrl());
    m_env->advance(0);
    QCOMPARE(rec.events.size(), 4);
    QVERIFY(view.toPlainText().isEmpty());
}

void TestWebView::onlyWebResourcesAreFetched()
{
    // A real picture in the folder the base URL names: it must never be read.
    const QString localPath = m_env->root() + "/local.png";
    QImage(8, 8, QImage::Format_RGB32).save(localPath);
    m_net->serve("http://img.example/a.png", "image/png", pngBytes(20));
    m_net->serve("https://img.example/style.css", "text/css", "p { color: red; }");

    WebView view;
    view.resize(320, 480);
    Recorder rec;
    view.setDelegate(&rec);
    view.loadHTMLString(QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" "
                                       "href=\"https://img.example/style.css\"></head>"
                                       "<body background=\"local.png\"><p>正文</p><img "
                                       "src=\"%1\"><img src=\"http://img.example/a.png\">"
                                       "<img src=\"local.png\"><img src=\"file://%1\">"
                                       "<table background=\"%1\"><tr><td>格</td></tr></table>"
                                       "<img src=\"qrc:/images/BarColor.svg\">"
                                       "<img src=\":/images/BarColor.svg\"></body></html>")
                            .arg(localPath),
                        QUrl::fromLocalFile(m_env->root() + "/"));
    m_env->advance(0);
    // The page finishes once its pictures and style sheet are in.
    QTRY_COMPARE(rec.events, (QStringList{"start", "finish"}));
    for (const QUrl &url : std::as_const(m_net->requested))
        QVERIFY2(WebView::isWebUrl(url), qPrintable(url.toString()));
    QCOMPARE(m_net->requested.size(), 2);

    QTextDocument *doc = view.textBrowser()->document();
    QVERIFY(
        !doc->resource(QTextDocument::ImageResource, QUrl("http://img.example/a.png")).isNull());
    const QList<QUrl> blocked{QUrl("local.png"),
                              QUrl::fromLocalFile(localPath),
                              QUrl(localPath),
                              QUrl("qrc:/images/BarColor.svg"),
                              QUrl(":/images/BarColor.svg")};
    for (const QUrl &url : blocked)
        QVERIFY2(doc->resource(QTextDocument::ImageResource, url).isNull(),
                 qPrintable(url.toString()));
    QVERIFY(view.toPlainText().contains(QStringLiteral("正文")));
    QList<QTextFrame *> frames{doc->rootFrame()};
    frames << doc->rootFrame()->childFrames();
    QVERIFY(frames.size() >= 2);
    for (QTextFrame *frame : frames)
        QVERIFY(!frame->frameFormat().hasProperty(QTextFormat::BackgroundImageUrl));
    // Drawing the page reads nothing more.
    view.textBrowser()->viewport()->grab();
    QCOMPARE(m_net->requested.size(), 2);
}

void TestWebView::oversizedResourceIsDropped()
{
    m_net->serve(
        "http://img.example/big.png", "image/png", QByteArray(WebView::MaxResourceBytes + 1, 'x'));
    WebView view;
    view.loadHTMLString(QStringLiteral("<img src=\"big.png\">"), QUrl("http://img.example/"));
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(m_net->requested, QList<QUrl>{QUrl("http://img.example/big.png")});
    QVERIFY(view.textBrowser()
                ->document()
                ->resource(QTextDocument::ImageResource, QUrl("http://img.example/big.png"))
                .isNull());
}

void TestWebView::bundleFilesAreTheOnlyLocalOnes()
{
    // The page's base is the bundle folder; beside it, files that must never be read.
    const QString root = m_env->root();
    QDir(root).mkpath("Bundle/pics");
    QFile picture(root + "/Bundle/pics/pic.png");
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(pngBytes(12));
    picture.close();
    QImage(8, 8, QImage::Format_RGB32).save(root + "/Documents/secret.png");
    QVERIFY(QFile::link(root + "/Documents/secret.png", root + "/Bundle/link.png"));

    WebView view;
    view.loadHTMLString(QStringLiteral("<p>正文</p><img src=\"pics/pic.png\">"
                                       "<img src=\"../Documents/secret.png\">"
                                       "<img src=\"link.png\"><img src=\"%1\">"
                                       "<img src=\"pics/missing.png\">")
                            .arg(QUrl::fromLocalFile(root + "/Documents/secret.png").toString()),
                        QUrl::fromLocalFile(root + "/Bundle/"));
    m_env->advance(0);
    QVERIFY(!view.isLoading());
    QTextDocument *doc = view.textBrowser()->document();
    const QVariant shown = doc->resource(QTextDocument::ImageResource, QUrl("pics/pic.png"));
    const QImage image = shown.userType() == QMetaType::QImage
                             ? shown.value<QImage>()
                             : QImage::fromData(shown.toByteArray());
    QCOMPARE(image.size(), QSize(12, 12));
    const QList<QUrl> refused{QUrl("../Documents/secret.png"),
                              QUrl("link.png"),
                              QUrl::fromLocalFile(root + "/Documents/secret.png"),
                              QUrl("pics/missing.png")};
    for (const QUrl &url : refused)
        QVERIFY2(doc->resource(QTextDocument::ImageResource, url).isNull(),
                 qPrintable(url.toString()));
    QVERIFY(m_net->requested.isEmpty());
}

void TestWebView::linksOpenOnlyForWebAddresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("opened");
    QTest::newRow("http") << ""
                          << "http://news.example/a?b=1"
                          << "http://news.example/a?b=1";
    QTest::newRow("https") << ""
                           << "https://news.example/"
                           << "https://news.example/";
    QTest::newRow("relative to web base") << "http://news.example/dir/"
                                          << "b.html"
                                          << "http://news.example/dir/b.html";
    QTest::newRow("relative to file base") << "file:///usr/share/zor/"
                                           << "b.html"
                                           << "";
    QTest::newRow("file") << ""
                          << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << ""
                                << "javascript:alert(1)"
                                << "";
    QTest::newRow("tel") << ""
                         << "tel:110"
                         << "";
    QTest::newRow("anchor") << "http://news.example/"
                            << "#top"
                            << "";
}

void TestWebView::linksOpenOnlyForWebAddresses()
{
    QFETCH(QString, base);
    QFETCH(QString, href);
    QFETCH(QString, opened);
    WebView view;
    view.loadHTMLString(QStringLiteral("<a name=\"top\"></a>正文"), QUrl(base));
    m_env->advance(0);
    m_net->requested.clear();
    view.activateLink(QUrl(href));
    m_env->advance(0);
    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    QVERIFY(m_net->requested.isEmpty());
}

void TestWebView::linkLoadsInViewWhenAsked()
{
    m_net->serve("http://news.example/next.html",
                 "text/html; charset=utf-8",
                 QStringLiteral("<p>下一页</p>").toUtf8());
    WebView view;
    Recorder rec;
    view.setDelegate(&rec);
    view.setLinkPolicy(WebView::LinkPolicy::LoadInView);
    view.loadHTMLString(QStringLiteral("<a href=\"next.html\">下一页</a>"),
                        QUrl("http://news.example/"));
    m_env->advance(0);
    rec.events.clear();

    view.activateLink(QUrl("next.html"));
    m_env->advance(0);
    QTRY_COMPARE(rec.events.last(), QStringLiteral("finish"));
    QCOMPARE(rec.events,
             (QStringList{"link http://news.example/next.html",
                          "request http://news.example/next.html",
                          "start",
                          "finish"}));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(view.url(), QUrl("http://news.example/next.html"));
    QVERIFY(view.toPlainText().contains(QStringLiteral("下一页")));

    // The delegate may stop a link.
    rec.events.clear();
    rec.allow = false;
    m_net->requested.clear();
    view.activateLink(QUrl("http://news.example/other.html"));
    m_env->advance(0);
    QCOMPARE(rec.events, QStringList{"link http://news.example/other.html"});
    QVERIFY(m_net->requested.isEmpty());
}

void TestWebView::requestLoadsPageOrFails()
{
    m_net->serve("https://flow.example/chart.html",
                 "text/html",
                 QStringLiteral("<html><body>业务流程图</body></html>").toUtf8());
    WebView view;
    QStringList events;
    view.onDidStartLoad = [&](WebView *) {
        events << "start";
    };
    view.onDidFinishLoad = [&](WebView *) {
        events << "finish";
    };
    view.onDidFailLoad = [&](WebView *, const QString &) {
        events << "fail";
    };

    view.loadRequest(QUrl("https://flow.example/chart.html"));
    m_env->advance(0);
    QTRY_COMPARE(events, (QStringList{"start", "finish"}));
    QVERIFY(view.toPlainText().contains(QStringLiteral("业务流程图")));

    events.clear();
    view.loadRequest(QUrl("https://flow.example/missing.html"));
    m_env->advance(0);
    QTRY_COMPARE(events, (QStringList{"start", "fail"}));
    // What was shown stays.
    QVERIFY(view.toPlainText().contains(QStringLiteral("业务流程图")));

    events.clear();
    m_net->requested.clear();
    view.loadRequest(QUrl::fromLocalFile("/etc/hostname"));
    m_env->advance(0);
    QCOMPARE(events, (QStringList{"start", "fail"}));
    QVERIFY(m_net->requested.isEmpty());

    // A page torn down while loading hears nothing more.
    events.clear();
    auto *doomed = new WebView;
    doomed->onDidFinishLoad = [&](WebView *) {
        events << "late finish";
    };
    m_net->hold = true;
    doomed->loadRequest(QUrl("https://flow.example/chart.html"));
    m_env->advance(0);
    QCOMPARE(m_net->held.size(), 1);
    delete doomed;
    m_net->release();
    m_env->advance(0);
    QVERIFY(events.isEmpty());
}

void TestWebView::pageAndPicturesTimeOutOnTheClock()
{
    m_net->serve("https://flow.example/slow.html",
                 "text/html",
                 "<p>慢</p><img src=\"https://flow.example/slow.png\">");
    WebView view;
    QStringList events;
    view.onDidFinishLoad = [&](WebView *) {
        events << "finish";
    };
    view.onDidFailLoad = [&](WebView *, const QString &) {
        events << "fail";
    };

    // The page that does not come fails once the time-out has run on the clock.
    m_net->hold = true;
    view.loadRequest(QUrl("https://flow.example/slow.html"));
    m_env->advance(0);
    QCOMPARE(m_net->held.size(), 1);
    m_env->advance(14999);
    QVERIFY(events.isEmpty());
    m_env->advance(1);
    QCOMPARE(events, QStringList{"fail"});
    m_net->release();
    m_env->advance(0);
    QCOMPARE(events, QStringList{"fail"});

    // A picture that does not come is given up, and the page finishes without it.
    events.clear();
    view.loadRequest(QUrl("https://flow.example/slow.html"));
    m_env->advance(0);
    m_net->release(); // the page comes; its picture is asked for, and held
    QTRY_COMPARE(m_net->held.size(), 1);
    QCOMPARE(m_net->requested.last(), QUrl("https://flow.example/slow.png"));
    QVERIFY(events.isEmpty());
    m_env->advance(15000);
    QCOMPARE(events, QStringList{"finish"});
    QVERIFY(view.toPlainText().contains(QStringLiteral("慢")));
}

ZOR_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
