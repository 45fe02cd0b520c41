#include "fakenetwork.h"
#include "picturetesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/net/webaddresspolicy.h"
#include "platform/page/view/scrollindicator.h"
#include "platform/page/view/webview.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtMath>

// How a page loads (when it reports finish, how late sheets are applied) and how it looks as it
// scrolls and takes taps.
namespace webloading {

const QUrl Base("https://news.example/news/");

QString paragraphs(int count)
{
    QString html;
    for (int i = 1; i <= count; ++i)
        html += QStringLiteral("<p class=\"p%1\">第%1段：澜州市公安局提醒市民注意出行安全。</p>")
                    .arg(i);
    return html;
}

QString sheetUrl(int i)
{
    return Base.toString() + QStringLiteral("s%1.css").arg(i);
}

// The page drawn at `scale` device pixels a point, as the application draws it.
QImage drawn(QWidget *w, qreal scale)
{
    QImage image(w->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

// The columns of pixels, counted from the right edge, that hold anything but white.
int inkedColumnsFromRight(const QImage &image, int columns)
{
    int inked = 0;
    for (int x = image.width() - columns; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                inked = qMax(inked, image.width() - x);
                break;
            }
        }
    }
    return inked;
}

} // namespace webloading

using namespace webloading;

class TestWebViewLoading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void finishComesOnceTheTextShows();
    void lateSheetsWaitLongerEachTime();
    void lateSheetKeepsThePlaceScrolledTo();
    void indicatorShowsWhileThePageMoves_data();
    void indicatorShowsWhileThePageMoves();
    void tappedLinkKeepsNoMark_data();
    void tappedLinkKeepsNoMark();

private:
    std::unique_ptr<TestEnvironment> m_env;
    FakeNetwork *m_net = nullptr;
    QList<QUrl> m_opened;
};

void TestWebViewLoading::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto net = std::make_unique<FakeNetwork>();
    m_net = net.get();
    m_env->env().setNetwork(std::move(net));
    m_env->answerPublicHosts({"news.example"});
    m_opened.clear();
    Application::shared().setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestWebViewLoading::cleanup()
{
    m_env.reset();
}

void TestWebViewLoading::finishComesOnceTheTextShows()
{
    // A page whose sheet and picture are both on their way.
    m_net->serve(sheetUrl(0), "text/css", ".p1 { display: none }");
    m_net->serve(Base.toString() + "seal.png", "image/png", largePng(40, 20));
    m_net->hold = true;
    WebView view;
    QStringList events;
    view.onDidStartLoad = [&](WebView *) {
        events << "start";
    };
    view.onDidFinishLoad = [&](WebView *) {
        events << "finish";
    };
    view.loadHTMLString(QStringLiteral("<link rel=stylesheet href=s0.css>") + paragraphs(3)
                            + QStringLiteral("<img src=seal.png>"),
                        Base);
    m_env->advance(0);
    QTRY_COMPARE(m_net->held.size(), 1);
    QCOMPARE(events, QStringList{"start"});
    // The text shows once the wait for the sheet is over: that is the load's finish, while
    // the sheet and the picture (asked for as the page is laid out) still come.
    m_env->advance(WebView::SheetWaitMs - 1);
    QCOMPARE(events, QStringList{"start"});
    m_env->advance(1);
    QCOMPARE(events, (QStringList{"start", "finish"}));
    QTRY_COMPARE(m_net->held.size(), 2);
    QVERIFY(view.toPlainText().contains(QStringLiteral("第1段")));
    QVERIFY(view.isLoading());
    m_net->release();
    QTRY_VERIFY(!view.isLoading());
    QVERIFY(!view.toPlainText().contains(QStringLiteral("第1段")));
    QCOMPARE(events, (QStringList{"start", "finish"}));

    // A page that is a picture alone shows once its picture does.
    events.clear();
    m_net->hold = false;
    m_net->serve(Base.toString() + "chart.png", "image/png", largePng(300, 600));
    view.loadRequest(QUrl(Base.toString() + "chart.png"));
    m_env->advance(0);
    QTRY_COMPARE(events, (QStringList{"start", "finish"}));
    QVERIFY(!view.isLoading());
    QCOMPARE(view.textBrowser()
                 ->document()
                 ->resource(QTextDocument::ImageResource, QUrl(Base.toString() + "chart.png"))
                 .value<QImage>()
                 .isNull(),
             false);
}

void TestWebViewLoading::lateSheetsWaitLongerEachTime()
{
    // Eight sheets, each hiding a paragraph of its own, come one by one: those that came are
    // applied together once the wait runs out, and each wait is twice the last (1 s, 2 s …,
    // 32 s at most). The last comes long after a transfer's usual time-out, and applies too.
    const int sheets = 8;
    QString html;
    for (int i = 0; i < sheets; ++i) {
        m_net->serve(
            sheetUrl(i), "text/css", QStringLiteral(".p%1 { display: none }").arg(i + 1).toUtf8());
        html += QStringLiteral("<link rel=stylesheet href=s%1.css>").arg(i);
    }
    m_net->hold = true;
    WebView view;
    view.loadHTMLString(html + paragraphs(sheets + 1), Base);
    m_env->advance(0);
    QTRY_COMPARE(m_net->held.size(), sheets);
    const QList<QPointer<CannedReply>> held = m_net->held;
    m_net->held.clear();
    const auto hidden = [&view] {
        int count = 0;
        for (int i = 1; i <= sheets + 1; ++i)
            count += view.toPlainText().contains(QStringLiteral("第%1段").arg(i)) ? 0 : 1;
        return count;
    };

    m_env->advance(WebView::SheetWaitMs);
    QCOMPARE(view.writings(), 1);
    QCOMPARE(hidden(), 0);
    int wait = 2 * WebView::SheetWaitMs;
    for (int i = 0; i < sheets - 1; ++i) {
        QPointer<CannedReply> reply = held.at(i);
        reply->deliver();
        QTRY_VERIFY(!reply);
        // Applied only once the wait is over, with the others still on their way.
        m_env->advance(wait - 1);
        QCOMPARE(view.writings(), i + 1);
        QCOMPARE(hidden(), i);
        m_env->advance(1);
        QCOMPARE(view.writings(), i + 2);
        QCOMPARE(hidden(), i + 1);
        wait = qMin(2 * wait, WebView::MaxSheetWaitMs);
    }
    QCOMPARE(wait, WebView::MaxSheetWaitMs);
    QVERIFY(view.isLoading());
    // The last one: none is on its way after it, so it applies at once.
    held.last()->deliver();
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(view.writings(), sheets + 1);
    QCOMPARE(hidden(), sheets);
    QVERIFY(view.toPlainText().contains(QStringLiteral("第%1段").arg(sheets + 1)));
}

void TestWebViewLoading::lateSheetKeepsThePlaceScrolledTo()
{
    m_net->serve(sheetUrl(0), "text/css", "p { color: #cc0000 }");
    m_net->hold = true;
    WebView view;
    view.resize(320, 568);
    view.show();
    view.loadHTMLString(QStringLiteral("<link rel=stylesheet href=s0.css>") + paragraphs(400),
                        Base);
    m_env->advance(0);
    QTRY_COMPARE(m_net->held.size(), 1);
    m_env->advance(WebView::SheetWaitMs);
    QCOMPARE(view.writings(), 1);
    // The page scrolls while its sheet comes: dragged, then far down, near its end.
    QTextBrowser *browser = view.textBrowser();
    QScrollBar *bar = browser->verticalScrollBar();
    const auto laidOut = [&] {
        const int end = qCeil(browser->document()->size().height()) - browser->viewport()->height();
        return bar->maximum() > 10000 && bar->maximum() == end;
    };
    QVERIFY(QTest::qWaitFor(laidOut));
    m_env->drag(browser->viewport(), {160, 400}, {160, 100}, 10, 40);
    m_env->advance(2000);
    QVERIFY(bar->value() > 200);
    bar->setValue(bar->maximum() - 100);
    const int place = bar->value();
    const QString topLine = browser->cursorForPosition(QPoint(100, 10)).block().text();

    // A minute later the sheet comes: applied in one writing, at that place.
    m_env->advance(60'000);
    m_net->release();
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(view.writings(), 2);
    QCOMPARE(bar->value(), place);
    QCOMPARE(browser->cursorForPosition(QPoint(100, 10)).block().text(), topLine);
    QCOMPARE(browser->cursorForPosition(QPoint(100, 10)).charFormat().foreground().color(),
             QColor("#cc0000"));
}

void TestWebViewLoading::indicatorShowsWhileThePageMoves_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5, as the application draws") << 1.5;
}

void TestWebViewLoading::indicatorShowsWhileThePageMoves()
{
    QFETCH(qreal, scale);
    WebView view;
    view.resize(320, 568);
    view.show();
    view.loadHTMLString(paragraphs(150), Base);
    m_env->advance(0);
    QTextBrowser *browser = view.textBrowser();
    QScrollBar *bar = browser->verticalScrollBar();
    QVERIFY(QTest::qWaitFor([&] { return bar->maximum() > 2000; }));
    // No desktop bar: the page has the whole width, and nothing shows at its edge at rest.
    QVERIFY(!bar->isVisible());
    QCOMPARE(browser->viewport()->width(), view.width());
    // Text keeps its margin from the edge; the indicator draws within it.
    const int edge = qCeil((ScrollIndicator::Inset + ScrollIndicator::Thickness) * scale);
    QCOMPARE(inkedColumnsFromRight(drawn(&view, scale), qCeil(WebView::PageMargin * scale)), 0);

    // Dragged: a thin bar at the edge, as long as the part shown is of the page.
    m_env->drag(browser->viewport(), {160, 400}, {160, 200}, 10, 40);
    const QRectF shown = view.scrollIndicator()->bar();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.width(), ScrollIndicator::Thickness);
    QCOMPARE(shown.right(), view.width() - ScrollIndicator::Inset);
    const qreal whole = bar->maximum() + bar->pageStep();
    QVERIFY(
        qAbs(shown.height()
             - qMax(ScrollIndicator::MinLength, (568 - 2 * ScrollIndicator::Inset) * 568 / whole))
        < 1);
    const QImage moving = drawn(&view, scale);
    const int inked = inkedColumnsFromRight(moving, qCeil(WebView::PageMargin * scale));
    QVERIFY2(inked > 0 && inked <= edge, qPrintable(QString::number(inked)));
    // It stays while the page glides and a while after, then fades on the clock.
    m_env->advance(1000);
    QVERIFY(!view.scrollIndicator()->bar().isNull());
    m_env->advance(ScrollIndicator::HoldMs + ScrollIndicator::FadeMs);
    QVERIFY(view.scrollIndicator()->bar().isNull());
    QCOMPARE(inkedColumnsFromRight(drawn(&view, scale), qCeil(WebView::PageMargin * scale)), 0);

    // At the page's end it stands at the bottom; the wheel shows it too.
    bar->setValue(bar->maximum());
    QVERIFY(qAbs(view.scrollIndicator()->bar().bottom() - (568 - ScrollIndicator::Inset)) < 0.5);
    m_env->advance(5000);
    QVERIFY(view.scrollIndicator()->bar().isNull());
    QWheelEvent wheel(QPointF(160, 300),
                      browser->viewport()->mapToGlobal(QPointF(160, 300)),
                      QPoint(),
                      QPoint(0, 120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(browser->viewport(), &wheel);
    QVERIFY(bar->value() < bar->maximum());
    QVERIFY(!view.scrollIndicator()->bar().isNull());

    // A new page starts without it.
    view.loadHTMLString(paragraphs(150), Base);
    m_env->advance(0);
    QVERIFY(view.scrollIndicator()->bar().isNull());
}

void TestWebViewLoading::tappedLinkKeepsNoMark_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5, as the application draws") << 1.5;
}

void TestWebViewLoading::tappedLinkKeepsNoMark()
{
    QFETCH(qreal, scale);
    WebView view;
    view.resize(320, 568);
    view.show();
    view.loadHTMLString(QStringLiteral("<p>请见<a href=\"https://news.example/next.html\">下一页"
                                       "</a>的说明。</p>"),
                        Base);
    m_env->advance(0);
    QTextBrowser *browser = view.textBrowser();
    QTextCursor onLink = browser->document()->find(QStringLiteral("下一页"));
    onLink.setPosition(onLink.selectionStart() + 1);
    const QPoint link = browser->cursorRect(onLink).center();
    QCOMPARE(browser->anchorAt(link), QStringLiteral("https://news.example/next.html"));
    const QImage before = drawn(&view, scale);

    // Tapped: the link is followed (to the browser), and the page looks as it did.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, link);
    m_env->advance(1000);
    QCOMPARE(m_opened, QList<QUrl>{QUrl("https://news.example/next.html")});
    QVERIFY(!browser->textCursor().hasSelection());
    QVERIFY(drawn(&view, scale) == before);
}

ZOR_TEST_MAIN(TestWebViewLoading)
#include "tst_webviewloading.moc"
