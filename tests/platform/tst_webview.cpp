/*
 * Qt Test suite for WebView, a widget that shows HTML through a QTextBrowser. It checks how loads
 * are reported to a delegate and to callbacks, which pictures, sheets and links may be fetched or
 * opened, how pictures are decoded and budgeted, how CSS becomes rich-text formats, and how drags,
 * taps and the wheel move the page. init() builds a fresh TestEnvironment before every slot and
 * data row, with a fake network and a test clock, and cleanup() drops it. Loads therefore progress
 * only when a test calls advance(), release() or waits with QTRY_*. The helpers in the anonymous
 * namespace read back what QTextDocument laid out, so expectations can be stated in pixels.
 */
#include "devserver.h"
#include "fakenetwork.h"
#include "logcapture.h"
#include "picturetesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/kits/picturedecoder.h"
#include "platform/net/webaddresspolicy.h"
#include "platform/page/view/webview.h"
#include "platform/page/writer/webhtml.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/ui/animation.h"
#include "platform/ui/htmlescape.h"
#include "platform/ui/viewcontroller.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QtMath>

namespace {
// A solid red square, `side` pixels on each edge, encoded with encodedImage's default format.
// Tests only check its size or whether it shows, so the colour plays no part.
QByteArray pngBytes(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    return encodedImage(image);
}

// Each picture of the page as it is laid out, in document order.
QList<QSizeF> laidOutPictures(WebView *view)
{
    QTextDocument *doc = view->textBrowser()->document();
    // The layout's handler for image objects reports the size each picture is laid out at, after
    // width and height attributes and any shrinking to the page. Tests expect 0 × 0 from it for a
    // picture that was left out.
    QTextObjectInterface *handler
        = doc->documentLayout()->handlerForObject(QTextFormat::ImageObject);
    QList<QSizeF> sizes;
    // Walking every block of the document, table cells included, and each fragment in it lists the
    // pictures in document order.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A picture is stored as a fragment whose char format is an image format; text
            // fragments are skipped.
            if (fragment.charFormat().isImageFormat())
                sizes << handler->intrinsicSize(doc, fragment.position(), fragment.charFormat());
        }
    }
    return sizes;
}

// Gives the picture the document holds for `url` only when it was stored as a decoded QImage. A
// refused, missing or undecodable picture, or one held only as raw bytes, gives a null image,
// which the tests read as "not shown".
QImage shownPicture(WebView *view, const QString &url)
{
    const QVariant data
        = view->textBrowser()->document()->resource(QTextDocument::ImageResource, QUrl(url));
    return data.userType() == QMetaType::QImage ? data.value<QImage>() : QImage();
}

// A page many screens long, with a link on its first line.
QString longPage()
{
    // The link on the first line is what linksAnswerTapsNotDrags taps. The 150 paragraphs after it
    // make the page thousands of pixels tall in a 480-pixel view, and dragScrollsAndGlides checks
    // for a scroll range over 2000.
    QString html = QStringLiteral("<p><a href=\"next.html\">下一页</a></p>");
    for (int i = 1; i <= 150; ++i)
        html += QStringLiteral("<p>第%1段：澜州市公安局提醒市民注意出行安全。</p>").arg(i);
    return html;
}

// A finger's path: `steps` even moves from `from` to `to`.
QList<QPoint> stroke(QPoint from, QPoint to, int steps)
{
    // Integer steps: point i is from + (to − from)·i/steps. From (160, 420) to (160, 100) in 10
    // steps moves 32 points a step, and the path holds steps + 1 points, its start included.
    QList<QPoint> path{from};
    for (int i = 1; i <= steps; ++i)
        path << from + (to - from) * i / steps;
    return path;
}

// The finger down at the path's first point, through the others `msPerStep` apart on the
// clock, and up at its last.
void fingerAlong(TestEnvironment &env, QWidget *w, const QList<QPoint> &path, int msPerStep)
{
    // Mouse events stand for the finger. The test clock moves before each move, so 32-point steps
    // 16 ms apart read as 2000 points a second to the view.
    QTest::mousePress(w, Qt::LeftButton, {}, path.first());
    for (qsizetype i = 1; i < path.size(); ++i) {
        env.advance(msPerStep);
        QTest::mouseMove(w, path.at(i));
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, path.last());
}

// Sends one wheel turn of `degrees` to the widget's centre, straight to the widget rather than
// through the event queue.
void turnPageWheel(QWidget *w, int degrees)
{
    const QPointF at(w->width() / 2, w->height() / 2);
    // A QWheelEvent's angle delta is in eighths of a degree, so 15 degrees is 120 units. A
    // negative y turns the page towards its end, which the wheel test checks as a value above 0.
    QWheelEvent wheel(at,
                      w->mapToGlobal(at),
                      QPoint(),
                      QPoint(0, -degrees * 8),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(w, &wheel);
}

// Delegate that records each callback as a string, in call order. A navigation is recorded as
// "link <url>" when it comes from a clicked link and as "request <url>" otherwise, then "start",
// "finish" or "fail" follow. `allow` is its answer to webViewShouldStartLoad, so a test can refuse
// a navigation.
struct WebRecorder : WebViewDelegate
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

// How the rich text draws a text: its block's first-line indent, line height and alignment,
// and the size, weight and colour of its first letter.
struct Drawn
{
    qreal indent = 0;
    QString lineHeight; // "170%" (proportional), "20px" (in pixels), or empty for normal
    Qt::Alignment align = Qt::AlignLeft;
    // Pixel size of the first letter's font as QFontInfo resolves it. In expectations 0 stands for
    // the page's default size, which inheritedValuesReachEveryBlock swaps for the actual value
    // before comparing.
    int px = 0;
    bool bold = false;
    // Black by default, in the "#rrggbb" form QColor::name() gives, so a text that takes no colour
    // compares equal.
    QString color = QStringLiteral("#000000");

    // The defaulted comparison checks every field, so one QVERIFY covers a text's whole drawing.
    // The qreal fields compare exactly, which is why lineStarts and lineDistance round to tenths.
    bool operator==(const Drawn &) const = default;
};

// Finds the first place `text` occurs. When it is absent the result has indent −1 and the line
// height "not found", values no expected Drawn uses, so the comparison fails and described() shows
// why.
Drawn drawnAt(QTextDocument *doc, const QString &text)
{
    const QTextCursor found = doc->find(text);
    if (found.isNull())
        return {-1, QStringLiteral("not found"), {}, 0, false, {}};
    const QTextBlockFormat block = found.block().blockFormat();
    QTextCursor first(doc);
    // A cursor's char format is that of the character before its position. Moving one past the
    // match's start therefore reads the first letter of the text rather than whatever precedes it.
    first.setPosition(found.selectionStart() + 1);
    const QTextCharFormat chars = first.charFormat();
    Drawn drawn;
    drawn.indent = block.textIndent();
    // A proportional height is kept as a percentage; a fixed, minimum or distance height is kept
    // in pixels. Single (normal) height leaves the string empty, so line-height 1.7 at 14 px is
    // expected as "23.8px".
    if (block.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        drawn.lineHeight = QString::number(block.lineHeight()) + "%";
    else if (block.lineHeightType() != QTextBlockFormat::SingleHeight)
        drawn.lineHeight = QString::number(block.lineHeight()) + "px";
    // Only the horizontal bits are kept, so a vertical or direction flag cannot make an otherwise
    // equal Drawn differ.
    drawn.align = block.alignment() & Qt::AlignHorizontal_Mask;
    drawn.px = QFontInfo(chars.font()).pixelSize();
    // Any weight from QFont::Bold (700) up counts as bold, so "bold" and "font-weight: 700"
    // compare alike.
    drawn.bold = chars.fontWeight() >= QFont::Bold;
    drawn.color = chars.foreground().color().name();
    return drawn;
}

// The texts of the page's blocks that hold any, in order (table cells' too), and where each
// block's lines begin: its left margin.
struct Blocks
{
    // One entry per block that holds more than white space, in document order. A line separator
    // inside a block shows as "|".
    QStringList texts;
    // Parallel to `texts`: entry i is the left margin of the block whose text is texts[i].
    QList<qreal> margins;
    QList<qreal> tops; // the space above each
};

Blocks blocksOf(QTextDocument *doc)
{
    Blocks blocks;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // QChar::LineSeparator is how a line break inside one block is stored. Replacing it with
        // "|" lets a data row spell "二|三四|五" for one block holding three breaks.
        const QString text = block.text().replace(QChar::LineSeparator, u'|');
        // Blank blocks, such as those around tables or left by hidden elements, are skipped so
        // they do not shift the lists. visibilityHiddenHidesItsText checks the block count on its
        // own for that reason.
        if (text.trimmed().isEmpty())
            continue;
        blocks.texts << text;
        blocks.margins << block.blockFormat().leftMargin();
        blocks.tops << block.blockFormat().topMargin();
    }
    return blocks;
}
// Where the lines of the block that holds `text` begin, from the page's left edge: its first
// line and its second (the first again where it has one line).
QList<qreal> lineStarts(QTextDocument *doc, const QString &text)
{
    const QTextCursor found = doc->find(text);
    // The −1000 pair can never equal a real expectation, so a missing text fails the comparison.
    if (found.isNull())
        return {-1000, -1000};
    // documentSize() makes the layout run, so the bounding rect and line layout read below are
    // current rather than empty.
    doc->documentLayout()->documentSize();
    const QTextBlock block = found.block();
    // Block rects are in document coordinates, which include the document margin. Taking the
    // margin off measures from the page's left edge, so a block with no margin or padding starts
    // at 0.
    const qreal left = doc->documentLayout()->blockBoundingRect(block).x() - doc->documentMargin();
    const QTextLayout *layout = block.layout();
    const auto start = [&](int line) {
        // (Rounded: the layout's own units are 64ths of a pixel.)
        return qRound((left + layout->lineAt(line).naturalTextRect().x()) * 10) / 10.0;
    };
    // A one-line block repeats its first start, so the result always has two entries to compare.
    return {start(0), layout->lineCount() > 1 ? start(1) : start(0)};
}

// How far apart the lines of the block that holds `text` are laid out.
qreal lineDistance(QTextDocument *doc, const QString &text)
{
    const QTextCursor found = doc->find(text);
    // Forces layout before the lines are read, as lineStarts does.
    doc->documentLayout()->documentSize();
    const QTextLayout *layout = found.block().layout();
    if (found.isNull() || layout->lineCount() < 2)
        return -1;
    // The gap between the tops of the first two lines is the line spacing in effect, rounded to
    // tenths of a pixel. Line-height 1.7 at 14 px gives 23.8, and 2 at 15 px gives 30.
    return qRound((layout->lineAt(1).y() - layout->lineAt(0).y()) * 10) / 10.0;
}

// A paragraph many lines long.
QString longText()
{
    // Twelve repeats of one sentence wrap over several lines in a 320-pixel view. That gives
    // lineDistance and lineStarts the second line they need.
    return QStringLiteral("澜州市公安局提醒市民注意出行安全，").repeated(12);
}
} // namespace

// Registers Drawn with the meta-type system so that QList<Drawn> can be a data column in
// inheritedValuesReachEveryBlock_data. The macro must stand at global scope, which is why it sits
// between the two anonymous namespaces.
Q_DECLARE_METATYPE(Drawn)

namespace {
// Readable form of a Drawn for QVERIFY2 messages. An empty line height prints as "normal", the
// alignment as its integer flags, and bold only when set.
QString described(const Drawn &d)
{
    return QStringLiteral("indent %1, line height %2, align %3, %4 px%5, %6")
        .arg(d.indent)
        .arg(d.lineHeight.isEmpty() ? QStringLiteral("normal") : d.lineHeight)
        .arg(int(d.align))
        .arg(d.px)
        .arg(d.bold ? QStringLiteral(" bold") : QString())
        .arg(d.color);
}
} // namespace

// The test object. Qt Test runs init() before and cleanup() after every slot and every data row,
// so each case starts with a fresh environment, fake network and list of opened URLs.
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
    void picturesAndLinksGoOnlyToPublicHosts();
    void picturesAreDecodedOnceWithinTheirBudget();
    void camerasPhotosShownBombsLeftOut_data();
    void camerasPhotosShownBombsLeftOut();
    void picturesComeAFewAtATimeAndGoWithTheirPage();
    void refusalsAreLoggedOncePerPage();
    void firstLineIndentAndPictureShares();
    void longRunsGetPlacesToBreak_data();
    void longRunsGetPlacesToBreak();
    void longPagesAreCut_data();
    void longPagesAreCut();
    void linksAndHeadsHideNothing_data();
    void linksAndHeadsHideNothing();
    void pagesShowWhatABrowserShows_data();
    void pagesShowWhatABrowserShows();
    void spansReachOnlyTheTablesCells();
    void linkedStyleSheetsHideWhenTheyCome();
    void sheetsThatComeTogetherAreWrittenOnce();
    void inheritedValuesReachEveryBlock_data();
    void inheritedValuesReachEveryBlock();
    void blocksEndTheirLines_data();
    void blocksEndTheirLines();
    void visibilityHiddenHidesItsText_data();
    void visibilityHiddenHidesItsText();
    void paddingOfABlockReadsAsMargin_data();
    void paddingOfABlockReadsAsMargin();
    void longValuesCostTheirLengthOnce_data();
    void longValuesCostTheirLengthOnce();
    void lineHeightsAreOfTheFont_data();
    void lineHeightsAreOfTheFont();
    void lengthsInEveryUnitAndSign_data();
    void lengthsInEveryUnitAndSign();
    void hiddenFromTheEyeIsNotShown_data();
    void hiddenFromTheEyeIsNotShown();
    void displayMakesTheLines_data();
    void displayMakesTheLines();
    void listMarkersStandAtTheLinesStart();
    void quirksModeTablesTakeThePagesFont_data();
    void quirksModeTablesTakeThePagesFont();
    void dragScrollsAndGlides_data();
    void dragScrollsAndGlides();
    void linksAnswerTapsNotDrags_data();
    void linksAnswerTapsNotDrags();
    void wheelStillScrolls();
    void glideEndsWithItsPageAndView();

private:
    // A long page in a view of a phone's size, shown, at its top; null if it is not laid out.
    std::unique_ptr<WebView> showLongPage(WebViewDelegate *delegate = nullptr);
    // Owns the environment for one case. cleanup() destroys it, and
    // sheetsThatComeTogetherAreWrittenOnce replaces it with one that has a local server.
    std::unique_ptr<TestEnvironment> m_env;
    // Non-owning pointer into the environment: init() hands the FakeNetwork over and keeps this
    // pointer. It is valid only until m_env is reset.
    FakeNetwork *m_net = nullptr;
    // Every URL given to the application's URL opener, that is, each link opened outside the view.
    QList<QUrl> m_opened;
};

void TestWebView::init()
{
    // No local server and the network marked down: the FakeNetwork installed below answers every
    // request, so no test reaches a real host.
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto net = std::make_unique<FakeNetwork>();
    // The raw pointer is taken before ownership moves into the environment on the next line.
    m_net = net.get();
    m_env->env().setNetwork(std::move(net));
    // The pages' hosts are on the public internet; no name is looked up for real.
    m_env->answerPublicHosts({"img.example", "news.example", "flow.example"});
    // Cleared for each case, because the opener below appends to it.
    m_opened.clear();
    // The opener records the URL instead of opening it and reports success. Under the default link
    // policy an activated web link ends up here.
    Application::shared().setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestWebView::cleanup()
{
    // Destroying the environment also destroys the FakeNetwork that m_net points to, so m_net must
    // not be used until the next init().
    m_env.reset();
}

void TestWebView::escapeAndFill_data()
{
    // Rows for HtmlEscape::fill. Each %@ in the template takes the next value, HTML-escaped, with
    // <, >, & and both quote marks turned into entities. A marker with no value left becomes empty
    // ("order": three markers, two values). Surplus values are dropped, and a %@ arriving inside a
    // value is not expanded again.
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
    // A view that is never shown: the load is reported whether or not the widget is visible.
    WebView view;
    WebRecorder rec;
    view.setDelegate(&rec);
    int finished = 0;
    view.onDidFinishLoad = [&](WebView *) {
        ++finished;
    };
    // The script's document.write must not run or show its text; only the plain text stays.
    view.loadHTMLString(QStringLiteral("纯文本内容<script>document.write('脚本')</script>"),
                        QUrl::fromLocalFile(m_env->root() + "/"));
    // Nothing is reported inside the call: the owner finishes its set-up first.
    QVERIFY(rec.events.isEmpty());
    // The view counts as loading between the call and the deferred report.
    QVERIFY(view.isLoading());
    // advance(0) runs what is due now on the test clock, which delivers both start and finish.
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
    // A real 8 × 8 picture beside the page, so a refused read cannot be put down to a missing
    // file.
    QImage(8, 8, QImage::Format_RGB32).save(localPath);
    m_net->serve("http://img.example/a.png", "image/png", pngBytes(20));
    m_net->serve("https://img.example/style.css", "text/css", "p { color: red; }");

    WebView view;
    view.resize(320, 480);
    WebRecorder rec;
    view.setDelegate(&rec);
    // The page names the local file in every form the engine could read it: a body background, a
    // relative src, an absolute path, a file URL, a table background, and a Qt resource with and
    // without the qrc scheme. Only the http picture and the https sheet may be fetched.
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
    // The page finishes once its text shows; its pictures and style sheet come.
    QTRY_COMPARE(rec.events, (QStringList{"start", "finish"}));
    QTRY_VERIFY(!view.isLoading());
    // Every request the page made must be http(s), and there must be exactly two: the picture and
    // the sheet.
    for (const QUrl &url : std::as_const(m_net->requested))
        QVERIFY2(WebView::isWebUrl(url), qPrintable(url.toString()));
    QCOMPARE(m_net->requested.size(), 2);

    QTextDocument *doc = view.textBrowser()->document();
    QVERIFY(
        !doc->resource(QTextDocument::ImageResource, QUrl("http://img.example/a.png")).isNull());
    // Each local form must leave no resource in the document, so nothing from the disk or the Qt
    // resource system reaches the page.
    const QList<QUrl> blocked{QUrl("local.png"),
                              QUrl::fromLocalFile(localPath),
                              QUrl(localPath),
                              QUrl("qrc:/images/BarColor.svg"),
                              QUrl(":/images/BarColor.svg")};
    for (const QUrl &url : blocked)
        QVERIFY2(doc->resource(QTextDocument::ImageResource, url).isNull(),
                 qPrintable(url.toString()));
    QVERIFY(view.toPlainText().contains(QStringLiteral("正文")));
    // The root frame and the table's frame, at least two, must carry no background image, which is
    // where a body or table background would be stored.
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
    // One byte over MaxPictureBytes for the picture. The sheet is a valid rule followed by
    // MaxResourceBytes spaces, so it is just over its limit while its start still parses.
    m_net->serve(
        "http://img.example/big.png", "image/png", QByteArray(WebView::MaxPictureBytes + 1, 'x'));
    m_net->serve("http://img.example/big.css",
                 "text/css",
                 "p { color: red; }" + QByteArray(WebView::MaxResourceBytes, ' '));
    WebView view;
    view.loadHTMLString(QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" "
                                       "href=\"big.css\"></head><body><p>正文</p>"
                                       "<img src=\"big.png\"></body></html>"),
                        QUrl("http://img.example/"));
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    // Both are requested, compared as a set so the order does not matter. The picture is then
    // dropped and the text still shows.
    QCOMPARE(QSet<QUrl>(m_net->requested.cbegin(), m_net->requested.cend()),
             (QSet<QUrl>{QUrl("http://img.example/big.png"), QUrl("http://img.example/big.css")}));
    QVERIFY(view.textBrowser()
                ->document()
                ->resource(QTextDocument::ImageResource, QUrl("http://img.example/big.png"))
                .isNull());
    QVERIFY(view.toPlainText().contains(QStringLiteral("正文")));
}

void TestWebView::bundleFilesAreTheOnlyLocalOnes()
{
    // The page's base is the bundle folder; beside it, files that must never be read.
    const QString root = m_env->root();
    // A bundle folder serves as the page's base. The secret picture sits in a sibling folder
    // outside it.
    QDir(root).mkpath("Bundle/pics");
    QFile picture(root + "/Bundle/pics/pic.png");
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(pngBytes(12));
    picture.close();
    QImage(8, 8, QImage::Format_RGB32).save(root + "/Documents/secret.png");
    // A symbolic link inside the bundle that points outside it. It must be refused although its
    // own path lies in the bundle.
    QVERIFY(QFile::link(root + "/Documents/secret.png", root + "/Bundle/link.png"));

    WebView view;
    // Of five pictures only pics/pic.png, a real file under the base folder, may show. The others
    // climb out with "..", follow the link, name the outside file by an absolute file URL, or do
    // not exist.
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
    // A local picture may be held as a decoded QImage or as its raw bytes, so both are accepted.
    // The 12 × 12 size proves the bundle's own file was the one read.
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
    // Local pictures never go to the network, allowed or refused.
    QVERIFY(m_net->requested.isEmpty());
}

void TestWebView::linksOpenOnlyForWebAddresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("href");
    // The URL the opener must receive; empty means nothing may be opened.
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
    // A relative link resolved against a file base becomes a file URL, which is not opened.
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
    // An in-page anchor opens nothing outside the view.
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
    // The named anchor gives "#top" a target in the page.
    view.loadHTMLString(QStringLiteral("<a name=\"top\"></a>正文"), QUrl(base));
    m_env->advance(0);
    // Requests made by the load itself are cleared, so only those caused by activating the link
    // are checked.
    m_net->requested.clear();
    view.activateLink(QUrl(href));
    m_env->advance(0);
    // The opener receives the resolved absolute URL, so the relative row expects the base joined
    // with the href.
    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    QVERIFY(m_net->requested.isEmpty());
}

void TestWebView::linkLoadsInViewWhenAsked()
{
    m_net->serve("http://news.example/next.html",
                 "text/html; charset=utf-8",
                 QStringLiteral("<p>下一页</p>").toUtf8());
    WebView view;
    WebRecorder rec;
    view.setDelegate(&rec);
    // LoadInView makes a link load in this view instead of going to the URL opener.
    view.setLinkPolicy(WebView::LinkPolicy::LoadInView);
    view.loadHTMLString(QStringLiteral("<a href=\"next.html\">下一页</a>"),
                        QUrl("http://news.example/"));
    m_env->advance(0);
    // Events from the first load are dropped so only the link's events are compared.
    rec.events.clear();

    view.activateLink(QUrl("next.html"));
    m_env->advance(0);
    QTRY_COMPARE(rec.events.last(), QStringLiteral("finish"));
    // The delegate is asked twice: first as a clicked link, then as a request for the same URL,
    // with the relative href resolved against the base. Only then does the load start and finish.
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
    // Refusing at the first question stops the navigation before the request question and before
    // anything is fetched.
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
    // The callback members stand in for a delegate and receive the same three reports.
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
    // That URL is never served, so the load fails, and the page already shown must stay.
    view.loadRequest(QUrl("https://flow.example/missing.html"));
    m_env->advance(0);
    QTRY_COMPARE(events, (QStringList{"start", "fail"}));
    // What was shown stays.
    QVERIFY(view.toPlainText().contains(QStringLiteral("业务流程图")));

    events.clear();
    m_net->requested.clear();
    // A local file through loadRequest fails with the same report and touches no network.
    view.loadRequest(QUrl::fromLocalFile("/etc/hostname"));
    m_env->advance(0);
    QCOMPARE(events, (QStringList{"start", "fail"}));
    QVERIFY(m_net->requested.isEmpty());

    // A page torn down while loading hears nothing more.
    events.clear();
    // A raw pointer, so the view can be deleted while its response is still out.
    auto *doomed = new WebView;
    doomed->onDidFinishLoad = [&](WebView *) {
        events << "late finish";
    };
    // With hold set, responses wait in m_net->held until release(), so the view is deleted with
    // its request still pending.
    m_net->hold = true;
    doomed->loadRequest(QUrl("https://flow.example/chart.html"));
    m_env->advance(0);
    QCOMPARE(m_net->held.size(), 1);
    delete doomed;
    m_net->release();
    m_env->advance(0);
    // Neither the released response nor the clock may call back into the destroyed view.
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
    // One millisecond short of the time-out nothing has been reported; the next millisecond fails
    // the load. The page's time-out is therefore 15,000 ms on the test clock.
    m_env->advance(14999);
    QVERIFY(events.isEmpty());
    m_env->advance(1);
    QCOMPARE(events, QStringList{"fail"});
    // Releasing the held response after the failure must not produce a second report.
    m_net->release();
    m_env->advance(0);
    QCOMPARE(events, QStringList{"fail"});

    // A picture that does not come is given up; the page finished as its text showed.
    events.clear();
    view.loadRequest(QUrl("https://flow.example/slow.html"));
    m_env->advance(0);
    m_net->release(); // the page comes; its picture is asked for, and held
    QTRY_COMPARE(m_net->held.size(), 1);
    QCOMPARE(m_net->requested.last(), QUrl("https://flow.example/slow.png"));
    QCOMPARE(events, QStringList{"finish"});
    // The picture gets the same 15,000 ms. The view stays loading until that time has run out,
    // then stops with neither a second finish nor a failure.
    m_env->advance(14999);
    QVERIFY(view.isLoading());
    m_env->advance(1);
    QVERIFY(!view.isLoading());
    QCOMPARE(events, QStringList{"finish"});
    QVERIFY(view.toPlainText().contains(QStringLiteral("慢")));
}

void TestWebView::picturesAndLinksGoOnlyToPublicHosts()
{
    // The environment's host lookup is a FixedHostLookup, so names can be given fixed addresses
    // here. One name is given only a private address; another is given a public address and a
    // loopback one.
    auto &names = static_cast<FixedHostLookup &>(m_env->env().kit<HostLookup>());
    names.set("intranet.example", {QHostAddress("10.1.2.3")});
    names.set("mixed.example", {QHostAddress("93.184.216.34"), QHostAddress("127.0.0.1")});
    // The department server the settings name is reached wherever it is.
    m_env->env().config().set(QStringLiteral("server/baseUrl"), "http://127.0.0.1:8181");
    // Each refused host is loopback, private, link-local, unspecified or otherwise not public,
    // written literally, in another notation, or behind a name. The name with mixed addresses is
    // refused although one of them is public, and unknown.example has no address given here.
    const QStringList refused{"http://127.0.0.1:8080/a.png",
                              "http://[::1]/b.png",
                              "http://192.168.1.1/c.png",
                              "http://169.254.169.254/latest/meta-data",
                              "http://localhost:8181/d.png",
                              "http://a.localhost/d.png",
                              "http://2130706433/e.png",
                              "http://intranet.example/f.png",
                              "http://mixed.example/g.png",
                              "http://unknown.example/h.png",
                              "http://[::ffff:10.0.0.1]/i.png",
                              "http://[fd00::1]/j.png",
                              "http://[fe80::1]/k.png",
                              "http://0.0.0.0/l.png",
                              "http://100.64.0.1/m.png",
                              "http://172.31.255.255/n.png"};
    // Allowed: a public name, and the host and port of the configured server. The localhost name
    // on the same port is refused because it is not the configured host.
    const QStringList allowed{"http://img.example/a.png", "http://127.0.0.1:8181/zor/files/ok.png"};
    QString html;
    // Every URL is served, so a refusal cannot be put down to a missing response. Each picture
    // asks for 200 × 100, which fits the 320-pixel view.
    for (const QString &url : refused + allowed) {
        m_net->serve(url, "image/png", pngBytes(4));
        html += QStringLiteral("<p><img src=\"%1\" width=\"200\" height=\"100\"></p>").arg(url);
    }
    // Shown, so that the page has its width: the pictures fit it.
    WebView view;
    view.resize(320, 480);
    view.show();
    view.loadHTMLString(html, QUrl());
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    // Only the two allowed URLs reach the network; the refused ones are never asked for at all.
    QCOMPARE(QSet<QUrl>(m_net->requested.begin(), m_net->requested.end()),
             QSet<QUrl>({QUrl(allowed.at(0)), QUrl(allowed.at(1))}));
    for (const QString &url : refused)
        QVERIFY2(shownPicture(&view, url).isNull(), qPrintable(url));
    QVERIFY(!shownPicture(&view, allowed.at(0)).isNull());
    // Refused at once or after a look-up, a picture takes no room on the page.
    QCOMPARE(laidOutPictures(&view),
             QList<QSizeF>(refused.size(), QSizeF(0, 0)) + QList<QSizeF>(2, QSizeF(200, 100)));

    // A redirect may lead only where the page could go itself.
    m_net->requested.clear();
    // One picture redirects to a loopback address, the other to a public picture. Only the second
    // redirect is followed, and its picture is stored under the URL the page named.
    m_net->serveRedirect("http://img.example/moved.png", "http://127.0.0.1:8080/inside.png");
    m_net->serveRedirect("http://img.example/moved-out.png", "http://img.example/a.png");
    view.loadHTMLString(QStringLiteral("<img src=\"http://img.example/moved.png\">"
                                       "<img src=\"http://img.example/moved-out.png\">"),
                        QUrl());
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    QVERIFY(!m_net->requested.contains(QUrl("http://127.0.0.1:8080/inside.png")));
    QVERIFY(m_net->requested.contains(QUrl("http://img.example/a.png")));
    QVERIFY(shownPicture(&view, "http://img.example/moved.png").isNull());
    QVERIFY(!shownPicture(&view, "http://img.example/moved-out.png").isNull());

    // Nor does a link the page loads in itself.
    QStringList failures;
    view.onDidFailLoad = [&](WebView *, const QString &error) {
        failures << error;
    };
    view.setLinkPolicy(WebView::LinkPolicy::LoadInView);
    m_net->requested.clear();
    // Under LoadInView a link to a private address goes through the same check: it fails once,
    // nothing is fetched, and nothing reaches the URL opener.
    view.activateLink(QUrl("http://192.168.1.1/admin"));
    m_env->advance(0);
    QCOMPARE(failures.size(), 1);
    QVERIFY(m_net->requested.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void TestWebView::picturesAreDecodedOnceWithinTheirBudget()
{
    // At 2000 × 1000 it is wider than the 320-pixel view, so it is expected decoded no wider than
    // the view shows it.
    m_net->serve("http://img.example/wide.png", "image/png", largePng(2000, 1000));
    // More pixels than one picture may have, in a few kilobytes.
    m_net->serve("http://img.example/huge.png", "image/png", largePng(5600, 5600));
    QString html = QStringLiteral("<p>正文</p><img src=\"http://img.example/wide.png\">"
                                  "<img src=\"http://img.example/huge.png\">");
    // Narrow, long pictures, each within its own budget, that the page keeps as they are:
    // more than the page's budget together.
    const QSize tall(300, 12000);
    const QByteArray large = largePng(tall.width(), tall.height());
    // The wide one counts too, as it is kept.
    const int fit = int((WebView::MaxPagePixels - 320 * 160) / (tall.width() * tall.height()));
    for (int i = 0; i <= fit; ++i) {
        m_net->serve(QStringLiteral("http://img.example/p%1.png").arg(i), "image/png", large);
        html += QStringLiteral("<img src=\"http://img.example/p%1.png\">").arg(i);
    }
    WebView view;
    view.resize(320, 480);
    view.show();
    int finished = 0;
    view.onDidFinishLoad = [&](WebView *) {
        ++finished;
    };
    // Holding responses lets the test count how many pictures are asked for at once.
    m_net->hold = true;
    view.loadHTMLString(html, QUrl());
    m_env->advance(0);
    // The page is parsed once: what is kept on its blocks stays while pictures come.
    QTextDocument *doc = view.textBrowser()->document();
    // A user state on the first block survives only if the document is not parsed again as
    // pictures arrive.
    doc->begin().setUserState(42);
    // A few at a time: each is asked for once the ones before it are in.
    QTRY_COMPARE(m_net->held.size(), qMin(fit + 3, WebView::MaxPicturesAtOnce));
    // Each held picture is let go as it is asked for; the decodes run on their workers.
    QTRY_VERIFY((m_net->release(), !view.isLoading()));
    // QTRY_VERIFY evaluates the comma expression on every poll, so pictures asked for later are
    // released too. The finish was reported once for the whole load.
    QCOMPARE(finished, 1);
    QCOMPARE(doc->begin().userState(), 42);

    // Decoded no wider than the page is shown, laid out at its own size shrunk to the page.
    const QImage wide = shownPicture(&view, "http://img.example/wide.png");
    QVERIFY(!wide.isNull());
    // Decoded to at most the view's width in device pixels.
    QVERIFY2(wide.width() <= qCeil(320 * view.devicePixelRatioF()),
             qPrintable(QString::number(wide.width())));
    // The device-independent size stays 2000 × 1000, so the layout keeps its aspect when it
    // shrinks the picture to the room on the page: room by room / 2.
    QCOMPARE(wide.deviceIndependentSize(), QSizeF(2000, 1000));
    const qreal room = doc->textWidth() - 2 * doc->documentMargin();
    QCOMPARE(laidOutPictures(&view).first(), QSizeF(room, room / 2));

    // The huge picture exceeds the per-picture pixel limit and is refused although its file is
    // small.
    QVERIFY(shownPicture(&view, "http://img.example/huge.png").isNull());
    int shown = 0;
    for (int i = 0; i <= fit; ++i)
        shown += shownPicture(&view, QStringLiteral("http://img.example/p%1.png").arg(i)).isNull()
                     ? 0
                     : 1;
    // All tall pictures but one fit the page budget.
    QCOMPARE(shown, fit);
    // Each picture was asked for once.
    QCOMPARE(m_net->requested.size(), fit + 3);
    // fit + 1 tall pictures plus the wide and the huge ones make fit + 3 requests, and painting
    // the viewport must add none.
    view.textBrowser()->viewport()->grab();
    QCOMPARE(m_net->requested.size(), fit + 3);
}

void TestWebView::camerasPhotosShownBombsLeftOut_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("markup"); // how the page places it
    QTest::addColumn<bool>("shown");
    // A phone's photo: 4,032 × 3,024 pixels in 4 MB (a JPEG ends at its end marker; what
    // follows it stands in for the detail of a real photo).
    QImage camera(4032, 3024, QImage::Format_RGB32);
    camera.fill(QColor(90, 120, 60));
    QByteArray photo = encodedImage(camera, "JPG");
    // Zeros appended after the encoded JPEG bring it to a photo's file size of 4,198,069 bytes.
    photo.append(QByteArray(4'198'069 - photo.size(), '\0'));
    // Markup column: width="100%" makes the photo fill the page's width.
    QTest::newRow("a phone's photo") << photo << "width=\"100%\"" << true;
    QTest::newRow("a PNG photo") << largePng(3000, 2000) << "" << true;
    QTest::newRow("more pixels than a photo, in a few kilobytes")
        << largePng(5600, 5600) << "width=\"5600\" height=\"5600\"" << false;
    // 50 MB of 0xFF bytes is no decodable image and far larger than the photo.
    QTest::newRow("50 MB") << QByteArray(50 * 1024 * 1024, '\xff') << "style=\"width: 100%\""
                           << false;
    // HTML served as a picture does not decode. Its height of 900 would make room if honoured,
    // which the size check at the end forbids.
    QTest::newRow("no picture") << QByteArray("<html>") << "height=\"900\"" << false;
}

void TestWebView::camerasPhotosShownBombsLeftOut()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, markup);
    QFETCH(bool, shown);
    m_net->serve("http://img.example/photo", "image/jpeg", picture);
    // A small picture after the photo shows that layout carries on past it.
    m_net->serve("http://img.example/small.png", "image/png", largePng(100, 50));
    WebView view;
    view.resize(320, 480);
    view.show();
    view.loadHTMLString(QStringLiteral("<p>前文</p><p><img src=\"http://img.example/photo\" %1>"
                                       "</p><p>后文</p><img src=\"http://img.example/small.png\">"
                                       "<p>结尾</p>")
                            .arg(markup),
                        QUrl());
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    const QImage image = shownPicture(&view, "http://img.example/photo");
    QCOMPARE(!image.isNull(), shown);
    if (shown) {
        // Kept no wider than the page shows it.
        QVERIFY(image.width() <= qCeil(320 * view.devicePixelRatioF()));
        // A shown photo is laid out at exactly the room inside the document margins.
        QCOMPARE(laidOutPictures(&view).first().width(),
                 view.textBrowser()->document()->textWidth()
                     - 2 * view.textBrowser()->document()->documentMargin());
    } else {
        // Left out: it takes no room, and the rest of the page shows after it.
        QCOMPARE(laidOutPictures(&view).first(), QSizeF(0, 0));
    }
    // The trailing picture keeps its own 100 × 50 in every row.
    QCOMPARE(laidOutPictures(&view).last(), QSizeF(100, 50));
    QTextDocument *doc = view.textBrowser()->document();
    const QString text = view.toPlainText();
    QVERIFY(text.contains(QStringLiteral("后文")) && text.contains(QStringLiteral("结尾")));
    // The page is laid out to its end.
    const QRectF last = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    // The last block lies within the document's height, so layout reached the page's end.
    QVERIFY(last.bottom() <= doc->documentLayout()->documentSize().height());
    // A left-out picture reserves none of the 900 or 5600 pixels its attributes asked for, so the
    // whole page stays under 300 pixels tall.
    if (!shown)
        QVERIFY2(doc->documentLayout()->documentSize().height() < 300,
                 qPrintable(QString::number(doc->documentLayout()->documentSize().height())));
}

void TestWebView::picturesComeAFewAtATimeAndGoWithTheirPage()
{
    const QByteArray picture = largePng(2000, 1000);
    QString html;
    for (int i = 0; i < 10; ++i) {
        m_net->serve(QStringLiteral("http://img.example/p%1.png").arg(i), "image/png", picture);
        html += QStringLiteral("<img src=\"http://img.example/p%1.png\">").arg(i);
    }
    auto view = std::make_unique<WebView>();
    int finished = 0;
    view->onDidFinishLoad = [&](WebView *) {
        ++finished;
    };
    // Responses are held so the number of pictures asked for at once can be counted.
    m_net->hold = true;
    view->loadHTMLString(html, QUrl());
    m_env->advance(0);
    // What a page holds at once is what a few pictures take.
    QTRY_COMPARE(m_net->held.size(), WebView::MaxPicturesAtOnce);
    // Running queued events gives the view every chance to ask for more; it must still have asked
    // for only MaxPicturesAtOnce.
    m_env->runQueued();
    QCOMPARE(m_net->requested.size(), WebView::MaxPicturesAtOnce);
    m_net->release();
    // The next ones are asked for as these are placed; the page is done once all are (it
    // finished as its text showed).
    QTRY_COMPARE(m_net->held.size(), 10 - WebView::MaxPicturesAtOnce);
    // The other 10 − MaxPicturesAtOnce pictures are held, so the load is still under way.
    QVERIFY(view->isLoading());
    m_net->release();
    QTRY_VERIFY(!view->isLoading());
    QCOMPARE(finished, 1);
    QCOMPARE(m_net->requested.size(), 10);
    QVERIFY(!shownPicture(view.get(), "http://img.example/p9.png").isNull());

    // A page closed while its pictures are decoded: they go nowhere.
    m_net->hold = false;
    // Eleven pictures, none held now. p10 is served only after the load call, before the clock
    // advances, and the test then waits until the shared decoder is busy.
    view->loadHTMLString(html + QStringLiteral("<img src=\"http://img.example/p10.png\">"),
                         QUrl("http://img.example/"));
    m_net->serve("http://img.example/p10.png", "image/png", picture);
    m_env->advance(0);
    // PictureDecoder::shared() is one decoder for the whole process. Its becoming idle after the
    // view is destroyed shows the view's decodes ended with it.
    PictureDecoder &decoder = PictureDecoder::shared();
    QTRY_VERIFY(!decoder.isIdle());
    view.reset();
    QTRY_VERIFY(decoder.isIdle());
}

void TestWebView::refusalsAreLoggedOncePerPage()
{
    LogCapture log;
    // A file URL outside the bundle, a qrc picture and an unserved web picture, five times each,
    // give three kinds of refusal repeated on one page.
    const QString outside = QUrl::fromLocalFile(m_env->root() + "/Documents/a.png").toString();
    QString html = QStringLiteral("<p>正文</p>");
    for (int i = 0; i < 5; ++i) {
        html += QStringLiteral("<img src=\"%1\"><img src=\"qrc:/images/x.png\">"
                               "<img src=\"http://img.example/missing.png\">")
                    .arg(outside);
    }
    WebView view;
    view.resize(320, 480);
    view.show();
    for (int load = 1; load <= 2; ++load) {
        view.loadHTMLString(html, QUrl::fromLocalFile(m_env->root() + "/Bundle/"));
        m_env->advance(0);
        QTRY_VERIFY(!view.isLoading());
        // Laid out and drawn again and again, at other widths.
        for (int width : {320, 300, 320}) {
            // Resizing lays the page out again and grab() paints it, which would repeat a refusal
            // that was logged per lookup rather than per page.
            view.resize(width, 480);
            view.textBrowser()->viewport()->grab();
        }
        // Counts the captured log lines that contain the message. LogCapture keeps lines from both
        // loads, so after load n each kind appears n times: once per page.
        const auto count = [&log](const char *text) {
            return log.lines().filter(QString::fromLatin1(text)).size();
        };
        QCOMPARE(count("refused a local resource outside the bundle"), load);
        QCOMPARE(count("refused a resource of scheme"), load);
        QCOMPARE(count("resource not shown"), load);
        // The missing web picture is requested once per page, so 1 and then 2 in total.
        QCOMPARE(m_net->requested.size(), load);
    }
}

void TestWebView::firstLineIndentAndPictureShares()
{
    m_net->serve("http://img.example/small.png", "image/png", largePng(100, 50));
    WebView view;
    view.resize(320, 480);
    view.show();
    view.loadHTMLString(
        QStringLiteral(
            "<div style=\"text-indent: 2em; font-size: 14px; line-height: 1.7;\">正文"
            "</div><p style='font-size: 20px; text-indent: 1.5em'>二</p>"
            "<p style=\"text-indent:1em\">三</p>"
            "<p><img src=\"http://img.example/small.png\" width=\"100%\"></p>"
            "<p><img src=\"http://img.example/small.png\" style=\"width: 50%;\"></p>"
            "<p><img src=\"http://img.example/small.png\" width='25 %' height=\"10\"></p>"
            "<p><img src=\"http://img.example/small.png\"></p>"
            "<p><img src=\"http://img.example/small.png\" width=\"400\"></p>"),
        QUrl());
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    QTextDocument *doc = view.textBrowser()->document();
    QTextBlock block = doc->begin();
    // 2em at 14 px gives 28.
    QCOMPARE(block.blockFormat().textIndent(), 28.0);
    block = block.next();
    // 1.5em at the paragraph's own 20 px gives 30, so em uses the element's own size even when it
    // is declared after the indent.
    QCOMPARE(block.blockFormat().textIndent(), 30.0);
    block = block.next();
    // 1em with no size set is one default font size.
    QCOMPARE(block.blockFormat().textIndent(), qreal(QFontInfo(doc->defaultFont()).pixelSize()));
    const qreal room = doc->textWidth() - 2 * doc->documentMargin();
    // 100% fills the room, keeping the picture's 2:1 aspect; 50% gives half of that. "25 %" with
    // height 10 gives a quarter width by 10, no size keeps 100 × 50, and 400 is wider than the
    // room, so it is shrunk to room × room / 2.
    QCOMPARE(laidOutPictures(&view),
             (QList<QSizeF>{QSizeF(room, room / 2),
                            QSizeF(room / 2, room / 4),
                            QSizeF(room / 4, 10),
                            QSizeF(100, 50),
                            QSizeF(room, room / 2)}));
    saveScreenshot(&view, QStringLiteral("webview-indent-and-shares"));
}

void TestWebView::longRunsGetPlacesToBreak_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text"); // "|" stands for a zero-width space
    // A run of LongestRun letters with no place to break passes as it is; one more letter gets a
    // zero-width space before it.
    const QString run = QString(WebHtml::LongestRun, QLatin1Char('a'));
    QTest::newRow("a word as long as a run") << run << run;
    QTest::newRow("one letter more") << run + "b" << run + "|b";
    // Two and a half runs get a break after each full run.
    QTest::newRow("two runs and a half") << run + run + "ab" << run + "|" + run + "|ab";
    QTest::newRow("spaces break") << run.left(60) + " " + run.left(60)
                                  << run.left(60) + " " + run.left(60);
    const QString chinese = QStringLiteral("通知").repeated(WebHtml::LongestRun);
    // Chinese text may break between any two characters, so it gets no inserted breaks.
    QTest::newRow("Chinese breaks anywhere") << chinese << chinese;
    // Markup is no text: a long address breaks nothing, and what shows no text counts none.
    const QString href = "http://news.example/" + run + run;
    // Tags, attribute values, comments, sheets and scripts are not text. What shows is 50 + 50
    // letters, exactly one run, so it gets no break.
    QTest::newRow("attributes, comments, style sheets, scripts")
        << "<a href=\"" + href + "\" title='>'>" + run.left(50) + "</a><!--" + run + run
               + "--><style>p{" + run + run + "}</style><SCRIPT>" + run + run + "</SCRIPT>"
               + run.left(50)
        << run;
    // A run goes on across the tags inside it; an entity is one letter.
    QTest::newRow("across tags") << "<b>" + run.left(60) + "</b><i>" + run.left(60) + "</i>"
                                 << run + "|" + run.left(20);
    // Each &amp; decodes to one "&" and counts as one letter, so LongestRun + 1 of them break
    // before the last.
    QTest::newRow("entities") << QString("&amp;").repeated(WebHtml::LongestRun + 1)
                              << QString("&").repeated(WebHtml::LongestRun) + "|&";
}

void TestWebView::longRunsGetPlacesToBreak()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    WebView view;
    view.loadHTMLString(html);
    m_env->advance(0);
    // The data rows spell the inserted zero-width space as "|".
    QCOMPARE(view.toPlainText(), QString(text).replace('|', QChar(0x200B)));
    // Plain text (a label's) gets them alike.
    if (!html.contains('<') && !html.contains('&'))
        QCOMPARE(WebHtml::withPlacesToBreak(html), view.toPlainText());
}

void TestWebView::paddingOfABlockReadsAsMargin_data()
{
    QTest::addColumn<QString>("html");
    // The margins of the block that holds "x": top, right, bottom, left.
    QTest::addColumn<QList<qreal>>("margins");
    // QTextBlockFormat has no padding, so a block's padding is expected added onto its margins:
    // padding 10px 10px with no margin gives 10 on every side.
    QTest::newRow("notice page's outer block")
        << R"(<div style="display: block; padding: 10px 10px; margin: 0px;word-break: all;">x)"
        << QList<qreal>{10, 10, 10, 10};
    // Margin 2px 4px plus padding-left 6 gives a left margin of 4 + 6 = 10.
    QTest::newRow("on top of the margins, one side and four")
        << "<P style='margin: 2px 4px; padding-left: 6px'>x</P>" << QList<qreal>{2, 4, 2, 10};
    // Three values mean top, left and right, bottom: 1, 2 and 2, 3.
    QTest::newRow("three values") << R"(<div style="padding: 1px 2px 3px">x</div>)"
                                  << QList<qreal>{1, 2, 3, 2};
    // Padding 5 from a class rule plus an inline margin-top of 1 gives a top margin of 6.
    QTest::newRow("from the page's style sheet")
        << "<style>.box { padding: 5px }</style><div class=box style='margin-top: 1px'>x</div>"
        << QList<qreal>{6, 5, 5, 5};
    // Left as they are: no padding, an inline element.
    QTest::newRow("margin alone") << R"(<div style="margin: 3px">x</div>)"
                                  << QList<qreal>{3, 3, 3, 3};
    QTest::newRow("no padding at all")
        << R"(<div style="padding: 0px 0px;">x</div>)" << QList<qreal>{0, 0, 0, 0};
    // Padding on an inline element adds nothing to the block's margins.
    QTest::newRow("inline") << R"(<span style="padding: 4px">x</span>)" << QList<qreal>{0, 0, 0, 0};
    // Lengths in other units, in pixels.
    QTest::newRow("em") << R"(<div style="font-size: 10px; padding: 1em">x</div>)"
                        << QList<qreal>{10, 10, 10, 10};
    // (Of the width of the lines around it, 304 pixels.)
    QTest::newRow("percent margin")
        << R"(<div style="padding: 4px; margin: 5%">x</div>)" << QList<qreal>{19, 19, 19, 19};
}

void TestWebView::paddingOfABlockReadsAsMargin()
{
    QFETCH(QString, html);
    QFETCH(QList<qreal>, margins);
    WebView view;
    view.loadHTMLString(html);
    m_env->advance(0);
    // The block that holds the first "x" in the document; in these rows that is the only visible
    // x.
    const QTextBlockFormat block
        = view.textBrowser()->document()->find(QStringLiteral("x")).block().blockFormat();
    QCOMPARE((QList<qreal>{
                 block.topMargin(), block.rightMargin(), block.bottomMargin(), block.leftMargin()}),
             margins);
}

void TestWebView::longValuesCostTheirLengthOnce_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("unwritten"); // what the markup never holds
    // Of the first paragraph: as large a line height as the page may take (a browser's is
    // as large as it may draw), or none.
    QTest::addColumn<bool>("tall");
    // One style rule followed by `count` paragraphs, so a long value written once in the sheet
    // would be repeated on each paragraph if it were copied onto every element.
    const auto paragraphs = [](const QString &sheet, int count) -> QString {
        return "<style>" + sheet + "</style>" + QStringLiteral("<p>x</p>").repeated(count);
    };
    // A 10,000-digit number, a 1 and 9,999 zeros, as a pixel line height applied to 2,000
    // paragraphs.
    const QString digits = "1" + QString(9'999, u'0');
    QTest::newRow("a line height of 10,000 digits")
        << paragraphs("p{line-height:" + digits + "px}", 2'000) << digits.left(20) << true;
    const QString more = "1" + QString(99'999, u'0');
    QTest::newRow("a line height of 100,000 digits")
        << paragraphs("p{line-height:" + more + "px}", 200) << more.left(20) << true;
    const QString letters = QString(20'000, u'a');
    // A colour and a font family made of letters alone. The page takes no line height from them,
    // hence "tall" is false.
    QTest::newRow("a colour of 20,000 letters")
        << paragraphs("p{color:" + letters + "}", 2'000) << letters.left(100) << false;
    QTest::newRow("a font family of 20,000 letters")
        << paragraphs("p{font-family:" + letters + "}", 2'000) << letters.left(100) << false;
}

void TestWebView::longValuesCostTheirLengthOnce()
{
    QFETCH(QString, html);
    QFETCH(QString, unwritten);
    QFETCH(bool, tall);
    // What the rich text reads grows with the page, not with a value times the elements.
    const QString markup = WebHtml::markup(html, 16);
    QVERIFY2(markup.size() < 2 * html.size(), qPrintable(QString::number(markup.size())));
    QVERIFY(!markup.contains(unwritten));
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    QTextDocument *doc = view.textBrowser()->document();
    // Every paragraph still shows its x.
    QCOMPARE(view.toPlainText().count(u'x'), html.count(QStringLiteral("<p>x")));
    const QTextBlockFormat first = doc->find(QStringLiteral("x")).blockFormat();
    // A huge line height is kept at a million pixels or more rather than dropped, and only where
    // one was given.
    QCOMPARE(first.lineHeightType() != QTextBlockFormat::SingleHeight && first.lineHeight() >= 1e6,
             tall);
    // Laid out to its end, within what the rich text lays out.
    QVERIFY(doc->documentLayout()->documentSize().height() < 8'000'000);
}

void TestWebView::lineHeightsAreOfTheFont_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("distance"); // between its lines, as a browser draws them
    // The number 1.7 at 14 px gives 23.8 px between lines.
    QTest::newRow("a bare number at 14 px")
        << "<div style=\"font-size: 14px; line-height: 1.7\">" + longText() + "</div>"
        << longText().left(4) << 23.8;
    // The notice's head and body, as the notices page writes them.
    QTest::newRow("the notice's own body")
        << "<div style=\"display: block; font-size: 12px; font-family: 'Microsoft YaHei'; "
           "padding: 10px 10px; margin: 0px;\"><div style=\"text-align: center; font-weight: "
           "700; font-size: 18px;\">【通知】标题</div><hr><div style=\"text-indent: 2em; "
           "font-size: 14px; line-height: 1.7;\">"
               + longText() + "</div></div>"
        << longText().left(4) << 23.8;
    // A bare number inherits as a number, so each block applies it to its own font: 2 × 15 = 30.
    QTest::newRow("a number inherits, of each font")
        << "<div style=\"font-size: 10px; line-height: 2\"><p style=\"font-size: 15px\">"
               + longText() + "</p></div>"
        << longText().left(4) << 30.0;
    // A percentage is worked out on the parent's 10 px and inherited as 20 px, even by the 15 px
    // child.
    QTest::newRow("a share of the font inherits as pixels")
        << "<div style=\"font-size: 10px; line-height: 200%\"><p style=\"font-size: 15px\">"
               + longText() + "</p></div>"
        << longText().left(4) << 20.0;
    // 1 × 20 = 20 px, closer than the font's normal spacing.
    QTest::newRow("closer than the font's own")
        << "<p style=\"font-size: 20px; line-height: 1\">" + longText() + "</p>"
        << longText().left(4) << 20.0;
}

void TestWebView::lineHeightsAreOfTheFont()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(qreal, distance);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    QCOMPARE(lineDistance(view.textBrowser()->document(), text), distance);
}

void TestWebView::lengthsInEveryUnitAndSign_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // Where the text's first line begins and its next, from the page's left edge.
    QTest::addColumn<QList<qreal>>("starts");
    const QString text = longText();
    const QString first = text.left(4);
    // 21pt × 4/3 = 28 px.
    QTest::newRow("margin in pt") << "<p style=\"margin-left: 21pt\">" + text + "</p>" << first
                                  << QList<qreal>{28, 28};
    // Padding of 2em at 14 px is 28 px.
    QTest::newRow("padding in em")
        << "<div style=\"font-size: 14px; padding-left: 2em\">" + text + "</div>" << first
        << QList<qreal>{28, 28};
    // 1rem is the root element's 20 px, not the body's size.
    QTest::newRow("margin in rem, of the root's size")
        << "<html style=\"font-size: 20px\"><body><p style=\"margin-left: 1rem\">" + text
               + "</p></body></html>"
        << first << QList<qreal>{20, 20};
    // 10% of the 304-pixel width is 30.4, expected as 30.
    QTest::newRow("margin in %, of the width around it")
        << "<div style=\"margin-left: 10%\">" + text + "</div>" << first << QList<qreal>{30, 30};
    // The child's −12 pulls back into the parent's 20 of padding, leaving 8.
    QTest::newRow("a negative margin inside padding")
        << "<div style=\"padding-left: 20px\"><div style=\"margin-left: -12px\">" + text
               + "</div></div>"
        << first << QList<qreal>{8, 8};
    // 10 − 30 would put the text 20 pixels left of the page; it is kept at 0.
    QTest::newRow("a negative margin keeps the text on the page")
        << "<div style=\"padding-left: 10px\"><div style=\"margin-left: -30px\">" + text
               + "</div></div>"
        << first << QList<qreal>{0, 0};
    // A hanging list paragraph: a 21pt (28 px) margin with a −21pt indent.
    const QString word = "<style>p.MsoListParagraph{margin-left:21.0pt;text-indent:-21.0pt}"
                         "</style>";
    // The first line starts at 28 − 28 = 0; the rest start at 28.
    QTest::newRow("Word's list paragraph")
        << word + "<p class=MsoListParagraph>W05 " + text + "</p>" << QStringLiteral("W05")
        << QList<qreal>{0, 28};
    // Inside padding of 10 the same paragraph starts at 10 and 38.
    QTest::newRow("Word's list paragraph in the notice's padding")
        << word + "<div style=\"padding: 10px 10px\"><p class=MsoListParagraph>W05 " + text
               + "</p></div>"
        << QStringLiteral("W05") << QList<qreal>{10, 38};
    // A negative first-line indent stops at the block's padding: the first line starts at 10, as
    // the others do.
    QTest::newRow("an indent keeps the first line in its block's padding")
        << "<div style=\"padding-left: 10px\"><p style=\"text-indent: -2em\">" + text + "</p></div>"
        << first << QList<qreal>{10, 10};
    // A percentage indent is of the line's 304 pixels, so 30.4 for the first line only; the second
    // starts at 0.
    QTest::newRow("an indent in % of the line")
        << "<p style=\"text-indent: 10%\">" + text + "</p>" << first << QList<qreal>{30.4, 0};
    // Container padding 12, row margin −12, column padding 12: the text starts at 12.
    QTest::newRow("Bootstrap's row in its container")
        << "<style>.container{padding:0 12px;margin:0 auto}.row{margin:0 -12px}"
           ".col{padding:0 12px}</style>"
           "<div class=container><div class=row><div class=col>"
               + text + "</div></div></div>"
        << first << QList<qreal>{12, 12};
}

void TestWebView::lengthsInEveryUnitAndSign()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QList<qreal>, starts);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    QCOMPARE(lineStarts(view.textBrowser()->document(), text), starts);
}

void TestWebView::hiddenFromTheEyeIsNotShown_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text"); // what shows
    // A screen-reader class: absolutely placed, 1 × 1 pixel, clipped to nothing. Its text must not
    // show.
    const QString bootstrap4 = QStringLiteral(
        "<style>.sr-only{position:absolute;width:1px;height:1px;padding:0;margin:-1px;"
        "overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0}</style>");
    const QString bootstrap5 = QStringLiteral(
        "<style>.visually-hidden{position:absolute!important;width:1px!important;"
        "height:1px!important;padding:0!important;margin:-1px!important;"
        "overflow:hidden!important;clip:rect(0,0,0,0)!important;white-space:nowrap!important;"
        "border:0!important}</style>");
    // A hidden inline span leaves its paragraph's text joined: "一二".
    QTest::newRow(".sr-only") << bootstrap4 + "<p>一<span class=sr-only>读屏</span>二</p>"
                              << "一二";
    QTest::newRow(".visually-hidden")
        << bootstrap5 + "<p>一</p><div class=visually-hidden>读屏</div><p>二</p>"
        << "一\n二";
    // Absolutely placed far left of the page, together with its bold child.
    QTest::newRow("placed left of the page")
        << "<p>一</p><div style=\"position: absolute; left: -9999px\">移开<b>了</b></div>"
           "<p>二</p>"
        << "一\n二";
    QTest::newRow("placed above the page")
        << "<p>一</p><div style=\"position: absolute; top: -500px; height: 100px\">移开</div>"
           "<p>二</p>"
        << "一\n二";
    // No height with its overflow hidden shows nothing.
    QTest::newRow("no room, its overflow hidden")
        << "<p>一</p><div style=\"height: 0; overflow: hidden\">收起</div><p>二</p>"
        << "一\n二";
    // Fully transparent hides the paragraph and its children.
    QTest::newRow("transparent") << "<p>一</p><p style=\"opacity: 0\">透明<b>的</b></p><p>二</p>"
                                 << "一\n二";
    // An inset of 50% clips the box to nothing.
    QTest::newRow("clipped to nothing by its path")
        << "<p>一</p><p style=\"clip-path: inset(50%)\">剪掉</p><p>二</p>"
        << "一\n二";
    // What a browser still shows.
    QTest::newRow("shown: half transparent, room enough, placed on the page, a clip of a "
                  "box not placed, an inline box")
        << "<p style=\"opacity: 0.5\">一</p><div style=\"height: 20px; overflow: hidden\">二"
           "</div><div style=\"position: absolute; left: 10px\">三</div><div style=\"clip: "
           "rect(0,0,0,0)\">四</div><p>五<span style=\"height: 0; overflow: hidden\">六</span>"
           "</p>"
        << "一\n二\n三\n四\n五六";
}

void TestWebView::hiddenFromTheEyeIsNotShown()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    // toPlainText joins blocks with "\n", so each row's expectation also checks that no blank
    // block stands where the hidden element was.
    QCOMPARE(view.toPlainText(), text);
}

void TestWebView::displayMakesTheLines_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("blocks");
    // Inline elements made blocks each get their own line, and the text after them gets another.
    QTest::newRow("display: block on inline elements")
        << "<p><span style=\"display: block\">一</span><a href=\"x.html\" style=\"display: "
           "block\">二</a>三</p>"
        << QStringList{"一", "二", "三"};
    // Blocks made inline run on in one line.
    QTest::newRow("display: inline on blocks")
        << "<div style=\"display: inline\">一</div><p style=\"display: inline\">二</p>三"
        << QStringList{"一二三"};
    // Inline-block list items share one line, before the paragraph's own block.
    QTest::newRow("a menu of inline-block list items")
        << "<style>.menu li{display:inline-block}</style><ul class=menu><li>首页</li><li>新闻"
           "</li><li>通知</li></ul><p>正文</p>"
        << QStringList{"首页新闻通知", "正文"};
    // A list item made a block is an ordinary block, while its sibling stays a list item.
    QTest::newRow("list items as blocks: no markers")
        << "<ul><li style=\"display: block\">一</li><li>二</li></ul>" << QStringList{"一", "二"};
}

void TestWebView::displayMakesTheLines()
{
    QFETCH(QString, html);
    QFETCH(QStringList, blocks);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    QTextDocument *doc = view.textBrowser()->document();
    QCOMPARE(blocksOf(doc).texts, blocks);
    // A list item written as a block draws no marker.
    if (QTest::currentDataTag() == QByteArray("list items as blocks: no markers")) {
        // textList() is null for a block that is not a list item, so no marker is drawn for it.
        QVERIFY(!doc->find(QStringLiteral("一")).block().textList());
        QVERIFY(doc->find(QStringLiteral("二")).block().textList());
    }
}

void TestWebView::listMarkersStandAtTheLinesStart()
{
    WebView view;
    view.resize(320, 480);
    view.show();
    view.loadHTMLString("<ul style=\"text-align: center\"><li>居中的列表</li><li>二</li></ul>"
                        "<ol><li style=\"text-align: right\">右边</li></ol>");
    m_env->advance(0);
    QTextDocument *doc = view.textBrowser()->document();
    // Forces layout so the block rects and lines read below are current.
    doc->documentLayout()->documentSize();
    // Where a marker stands: the rich text's own beside the first line of its item's text;
    // else the marker's text.
    const auto markerAt = [doc](const QString &text, const QString &marker) {
        // The block holding the item's text.
        const QTextBlock block = doc->find(text).block();
        // A real list item: the rich text draws its marker just left of where the first line's
        // text begins, so one pixel left of that start stands for the marker.
        if (block.textList()) {
            const qreal left = doc->documentLayout()->blockBoundingRect(block).x();
            return left + block.layout()->lineAt(0).naturalTextRect().x() - doc->documentMargin()
                   - 1;
        }
        // Otherwise the marker was written as text; the right end of the first line of the block
        // holding it is where it stands.
        const QTextBlock markerBlock = doc->find(marker).block();
        return doc->documentLayout()->blockBoundingRect(markerBlock).x()
               + markerBlock.layout()->lineAt(0).naturalTextRect().right() - doc->documentMargin();
    };
    // The centred item's text starts past 100 pixels while its marker stays within 40 of the left
    // edge.
    const QList<qreal> centred = lineStarts(doc, QStringLiteral("居中的列表"));
    QVERIFY2(centred.first() > 100, qPrintable(QString::number(centred.first())));
    QVERIFY2(markerAt(QStringLiteral("居中的列表"), QStringLiteral("\u2022")) <= 40,
             qPrintable(QString::number(
                 markerAt(QStringLiteral("居中的列表"), QStringLiteral("\u2022")))));
    // Likewise for a right-aligned numbered item: its text starts past 200, its marker within 40.
    QVERIFY(markerAt(QStringLiteral("右边"), QStringLiteral("1.")) <= 40);
    QVERIFY(lineStarts(doc, QStringLiteral("右边")).first() > 200);
    saveScreenshot(&view, QStringLiteral("webview-list-markers"));
}

void TestWebView::quirksModeTablesTakeThePagesFont_data()
{
    QTest::addColumn<QString>("doctype");
    QTest::addColumn<int>("px");       // of the cell's text
    QTest::addColumn<bool>("centred"); // the cell's text
    QTest::addColumn<bool>("bold");
    // In quirks mode a table's cells take the page's default font, unaligned, not bold, with no
    // line height from around them; px 0 stands for the default size.
    QTest::newRow("quirks mode: the page's size, at the start") << QString() << 0 << false << false;
    // With a doctype the cell inherits 20 px, centring, bold and line-height 3 from the div.
    QTest::newRow("standards mode: what is around it")
        << QStringLiteral("<!DOCTYPE html>") << 20 << true << true;
}

void TestWebView::quirksModeTablesTakeThePagesFont()
{
    QFETCH(QString, doctype);
    QFETCH(int, px);
    QFETCH(bool, centred);
    QFETCH(bool, bold);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(doctype
                        + "<div style=\"font-size: 20px; text-align: center; font-weight: bold;"
                          " line-height: 3\">居中<table width=\"100%\"><tr><td>格</td></tr>"
                          "</table></div><div style=\"text-align: center\"><table><tr><td>"
                          "窄表</td></tr></table></div>");
    m_env->advance(0);
    QTextDocument *doc = view.textBrowser()->document();
    const Drawn cell = drawnAt(doc, QStringLiteral("格"));
    // The 0 of the quirks row is compared against the document's default font size.
    QCOMPARE(cell.px, px == 0 ? QFontInfo(doc->defaultFont()).pixelSize() : px);
    QCOMPARE(cell.align == Qt::AlignHCenter, centred);
    QCOMPARE(cell.bold, bold);
    // A line height is present exactly when the cell inherits from the div.
    QCOMPARE(cell.lineHeight.isEmpty(), !centred);
    // A table is centred by no alignment of the text around it.
    QVERIFY2(lineStarts(doc, QStringLiteral("窄表")).first() < 20,
             qPrintable(QString::number(lineStarts(doc, QStringLiteral("窄表")).first())));
}

void TestWebView::longPagesAreCut_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("shortened");
    // `max` counts UTF-16 units of the markup; within it, the page is left as it is.
    QTest::newRow("within") << "<p>正文</p>" << 9 << "<p>正文</p>";
    // The first 6 units are kept and "…" is added.
    QTest::newRow("text cut") << "<p>正文很长</p>" << 6 << "<p>正文很…";
    // A cut at 11 would fall inside the second "<p>", so it moves back to 9, after "</p>".
    QTest::newRow("not inside a tag") << "<p>正文</p><p>二</p>" << 11 << "<p>正文</p>…";
    // A cut inside an unclosed tag moves back to before the "<".
    QTest::newRow("not inside an unclosed tag") << "正文<img src=\"x" << 8 << "正文…";
    // The emoji is a surrogate pair at units 2 and 3; a cut at 3 would split it, so only "ab" is
    // kept.
    QTest::newRow("not inside a character") << QString::fromUtf8("ab😀c") << 3 << "ab…";
}

void TestWebView::longPagesAreCut()
{
    QFETCH(QString, html);
    QFETCH(int, max);
    QFETCH(QString, shortened);
    QCOMPARE(WebHtml::shortened(html, max), shortened);
}

void TestWebView::linksAndHeadsHideNothing_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // Whether the page's style sheet is fetched.
    QTest::addColumn<bool>("sheet");
    const QString sheet = "https://img.example/style.css";
    // An unquoted, unclosed link in the body must not swallow the text after it.
    QTest::newRow("link as HTML5 writes it")
        << "<p>前文</p><link rel=stylesheet href=x.css><p>后文</p>"
        << "前文\n后文" << false;
    QTest::newRow("link closed")
        << "<p>前文</p><link rel=\"stylesheet\" href=\"x.css\"/><p>后文</p>"
        << "前文\n后文" << false;
    // Upper case and a ">" inside a quoted value. The table adds its cell and a blank line to the
    // plain text.
    QTest::newRow("link in capitals, '>' in a value")
        << "<P>前文</P><LINK REL=STYLESHEET TITLE=\"a>b\" HREF=X.CSS><TABLE><TR><TD>格</TD></TR>"
           "</TABLE><P>后文</P>"
        << "前文\n格\n\n后文" << false;
    // A link tag spread over several lines is still read, and its sheet is fetched.
    QTest::newRow("link over several lines, its sheet still read")
        << "<p>前文</p><link\n  rel=\"stylesheet\"\n  type=\"text/css\"\n  href=\"" + sheet
               + "\"\n><p>后文</p>"
        << "前文\n后文" << true;
    // A head inside the body hides only its title.
    QTest::newRow("head in the body") << "<p>前文</p><head><title>题</title></head><p>后文</p>"
                                      << "前文\n后文" << false;
    QTest::newRow("head never closed") << "<p>前文</p><head><p>后文</p>"
                                       << "前文\n后文" << false;
    // A real head hides its title and meta, and its sheet is fetched.
    QTest::newRow("head before the body")
        << "<html><head><title>题</title><link rel=\"stylesheet\" type=\"text/css\" href=\"" + sheet
               + "\"><meta charset=\"utf-8\"></head><body><p>后文</p></body></html>"
        << "后文" << true;
    // Left as they are.
    QTest::newRow("header") << "<p>前文</p><header>页眉</header><p>后文</p>"
                            << "前文\n页眉\n后文" << false;
    // A head tag in a comment and a link tag in a script string are not markup.
    QTest::newRow("in a comment and a script")
        << "<p>前文</p><!-- <head> --><script>var x = '<link>';</script><p>后文</p>"
        << "前文\n后文" << false;
}

void TestWebView::linksAndHeadsHideNothing()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(bool, sheet);
    m_net->serve("https://img.example/style.css", "text/css", "p { color: red; }");
    WebView view;
    view.resize(320, 480);
    // With this base, a relative x.css resolves to an unserved URL, so only style.css is counted.
    view.loadHTMLString(html, QUrl("https://img.example/"));
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(view.toPlainText(), text);
    QCOMPARE(m_net->requested.contains(QUrl("https://img.example/style.css")), sheet);
}

void TestWebView::pagesShowWhatABrowserShows_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // Named references, including ones that decode to two code points; no "&" may remain.
    QTest::newRow("references of HTML5's table")
        << "<p>&Afr;&bigstar;&check; &NotEqualTilde; &fjlig;ord</p>"
        << QStringList{"𝔄★✓", "≂̸", "fjord"} << QStringList{"&"};
    // "&#65" still decodes before "B" without its semicolon. 128 and 0x99 map to "€" and "™" as
    // browsers map them. A value past U+10FFFF and a lone surrogate each become U+FFFD.
    QTest::newRow("numeric references without ';' or out of range")
        << "<p>&#65B &#128;&#x99; &#x110000;&#xD800;|</p>"
        << QStringList{"AB", "€™", QString(2, QChar(0xFFFD)) + "|"} << QStringList{"&#"};
    // A "<" followed by a space or a digit starts no tag and stays text.
    QTest::newRow("a '<' that starts no tag")
        << "<p>车速 < 60 公里</p><p>PM2.5<75</p><p>年龄<18岁</p><p>< link>后文</p>"
        << QStringList{"车速 < 60 公里", "PM2.5<75", "年龄<18岁", "< link>后文"} << QStringList{};
    // "<!-->" and "<!--->" end their comments at once, and "--!>" ends one too. The real comment's
    // text and dashes must not show.
    QTest::newRow("comments that end early")
        << "<p>一<!-->二</p><p>三<!--->四</p><p>五<!-- 注 --!>六</p><!-- <p>注释</p> -->"
        << QStringList{"一二", "三四", "五六"} << QStringList{"注", "-"};
    // An apostrophe in an unquoted value belongs to the value and does not start a quoted string.
    QTest::newRow("an apostrophe in a bare attribute value")
        << "<link href=it's.css><p>后文</p><img alt=it's>尾" << QStringList{"后文", "尾"}
        << QStringList{"'"};
    // An inline display:none hides the paragraph; display:block on another shows it.
    QTest::newRow("display: none inline")
        << "<p style=\"color: red; display:none\">隐藏</p><p style='display: block'>显示</p>"
        << QStringList{"显示"} << QStringList{"隐藏"};
    // Hidden by a class among several, by an id, by element.class, and through an upper-case
    // property with !important. An inline display:block wins over the sheet's rule, and no sheet
    // text shows.
    QTest::newRow("display: none from the page's style sheet")
        << "<style>.secret { display: none } #x, span.y { DISPLAY: NONE !important }</style>"
           "<p class=\"note secret\">隐藏一</p><div id=x>隐藏二</div><span class=y>隐藏三</span>"
           "<span class=z>显示一</span><p class=secret style=\"display: block\">显示二</p>"
        << QStringList{"显示一", "显示二"} << QStringList{"隐藏", "display", "secret"};
    // A print media rule and a :hover rule do not apply to the shown page.
    QTest::newRow("rules that do not apply here")
        << "<style>@media print { .a { display: none } } div .b:hover { display: none }</style>"
           "<p class=a>显示一</p><div><p class=b>显示二</p></div>"
        << QStringList{"显示一", "显示二"} << QStringList{};
    QTest::newRow("the hidden attribute, a template")
        << "<p hidden>隐藏一</p><template><p>隐藏二</p></template><p>显示</p>"
        << QStringList{"显示"} << QStringList{"隐藏"};
    // A script whose string contains "</p>" stays script, so none of it shows.
    QTest::newRow("script, style, title, head")
        << "<html><head><title>标题</title><style>p{}</style></head><body><p>正文</p>"
           "<script>var s = '</p>脚本';</script></body></html>"
        << QStringList{"正文"} << QStringList{"标题", "p{}", "脚本", "var"};
    // Deep unclosed inline elements must not lose the text at the bottom.
    QTest::newRow("40,000 unclosed <b>")
        << QStringLiteral("<b>").repeated(40'000) + "深处" << QStringList{"深处"} << QStringList{};
    QTest::newRow("5,000 nested <div>, tables in tables")
        << QStringLiteral("<div>").repeated(5'000) + "甲"
               + QStringLiteral("<table><tr><td>").repeated(12) + "乙"
        << QStringList{"甲", "乙"} << QStringList{};
}

void TestWebView::pagesShowWhatABrowserShows()
{
    QFETCH(QString, html);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    WebView view;
    view.resize(320, 480);
    bool finished = false;
    view.onDidFinishLoad = [&](WebView *) {
        finished = true;
    };
    view.loadHTMLString(html, QUrl("http://news.example/"));
    m_env->advance(0);
    // Checked without waiting: none of these rows links a style sheet, so the text is written and
    // the load finished within advance(0).
    QVERIFY(finished);
    const QString text = view.toPlainText();
    for (const QString &part : shown)
        QVERIFY2(text.contains(part), qPrintable(part + " not in: " + text.left(200)));
    for (const QString &part : hidden)
        QVERIFY2(!text.contains(part), qPrintable(part + " in: " + text.left(200)));
}

void TestWebView::spansReachOnlyTheTablesCells()
{
    WebView view;
    view.resize(320, 480);
    view.show();
    // A colspan of 99999, colspan 3 with rowspan 9, and rowspan 0, followed by tables nested 12
    // deep.
    view.loadHTMLString(
        "<table border=1><tr><td colspan=\"99999\">标题</td></tr>"
        "<tr><td>甲</td><td colspan=3 rowspan=9>乙</td></tr><tr><td rowspan=0>丙</td></tr>"
        "</table><p>表后的文字</p>"
        + QStringLiteral("<table><tr><td>").repeated(12) + "深");
    m_env->advance(0);
    QTextDocument *doc = view.textBrowser()->document();
    QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    auto *table = qobject_cast<QTextTable *>(frames.value(0));
    QVERIFY(table);
    // The huge colspan is held to the two columns the other rows make, so the header cell spans
    // both.
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    // Colspan 3 in the second column has one column left, so 1. Rowspan 9 stops at the last row,
    // giving 2, and rowspan 0 in the last row is 1.
    QCOMPARE(table->cellAt(1, 1).columnSpan(), 1);
    QCOMPARE(table->cellAt(1, 1).rowSpan(), 2);
    QCOMPARE(table->cellAt(2, 0).rowSpan(), 1);
    // The text after the table is in reach: within the page's width.
    const QTextBlock after = doc->find(QStringLiteral("表后的文字")).block();
    // The text after the table stays within the view's width, so no span widened the page.
    QVERIFY(doc->documentLayout()->blockBoundingRect(after).right() <= view.width());
    QVERIFY(doc->size().width() <= view.textBrowser()->viewport()->width());

    // Tables in tables nest only so deep; the deepest give their text.
    int depth = 0;
    // Walks down first children from the second top-level frame, counting tables: 12 were written,
    // MaxTableNesting are kept.
    for (QTextFrame *frame = frames.value(1); frame; frame = frame->childFrames().value(0))
        depth += qobject_cast<QTextTable *>(frame) ? 1 : 0;
    QCOMPARE(depth, WebHtml::MaxTableNesting);
    QVERIFY(view.toPlainText().contains(QStringLiteral("深")));
}

void TestWebView::linkedStyleSheetsHideWhenTheyCome()
{
    // The sheet hides the ad paragraph once it applies.
    m_net->serve("https://news.example/news/page.css", "text/css", ".ad { display: none }");
    m_net->hold = true;
    WebView view;
    int finished = 0;
    view.onDidFinishLoad = [&](WebView *) {
        ++finished;
    };
    view.loadHTMLString(
        "<link rel=\"Stylesheet\" href=\"page.css\"><p>正文</p><p class=ad>广告</p>",
        QUrl("https://news.example/news/"));
    m_env->advance(0);
    QTRY_COMPARE(m_net->held.size(), 1);
    // Only the sheet has been asked for; it is held.
    QCOMPARE(m_net->requested, QList<QUrl>{QUrl("https://news.example/news/page.css")});
    // The page waits a while for its sheet, then shows without it.
    m_env->advance(WebView::SheetWaitMs - 1);
    // One millisecond short of SheetWaitMs the page is still unwritten and shows nothing.
    // writings() counts how often the document was written.
    QCOMPARE(view.writings(), 0);
    QVERIFY(view.toPlainText().isEmpty());
    // At SheetWaitMs it is written without the sheet, so the ad shows.
    m_env->advance(1);
    QCOMPARE(view.writings(), 1);
    QVERIFY(view.toPlainText().contains(QStringLiteral("广告")));
    // The text shows: the load has finished, while the sheet still comes.
    QCOMPARE(finished, 1);
    // The sheet arrives: the page is written a second time with the ad hidden, and there is no
    // second finish.
    m_net->release();
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(finished, 1);
    QCOMPARE(view.toPlainText(), QStringLiteral("正文"));
    QCOMPARE(view.writings(), 2);
}

void TestWebView::sheetsThatComeTogetherAreWrittenOnce()
{
    // The page's sheets come from the local service.
    m_env.reset();
    // Default options give an environment with a local server to add routes to.
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{});
    DevServer &server = m_env->server();
    // Three sheets: one hides the ad, one colours the lead, one indents paragraphs by 3em.
    const QHash<QString, QByteArray> sheets{{"/zor/sheets/a.css", ".ad { display: none }"},
                                            {"/zor/sheets/b.css", ".lead { color: #cc0000 }"},
                                            {"/zor/sheets/c.css", "p { text-indent: 3em }"}};
    const QString call = QStringLiteral("pageSheet");
    // Every path under the prefix gets its sheet's text; an unknown path gets an empty body from
    // QHash::value.
    server.addRoute("/zor/sheets/", call, [sheets](const RouteRequest &request, DevServer &) {
        CallReply reply;
        reply.contentType = "text/css";
        reply.body = sheets.value(request.path);
        return reply;
    });
    QString html;
    // QHash order is unspecified; the sheets do not conflict, so the order of the link tags does
    // not matter.
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it)
        html += QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">").arg(it.key());
    html += QStringLiteral("<p class=\"lead\">导语</p><p class=\"ad\">广告</p>") + longPage();
    WebView view;
    view.resize(320, 480);
    view.show();
    QTextBrowser *browser = view.textBrowser();
    QTextDocument *doc = browser->document();
    // True only when all three sheets apply: the ad is hidden, the lead is red, and the last
    // paragraph is indented 3em, three default font sizes.
    const auto applied = [&] {
        const int px = QFontInfo(doc->defaultFont()).pixelSize();
        return !view.toPlainText().contains(QStringLiteral("广告"))
               && drawnAt(doc, QStringLiteral("导语")).color == QStringLiteral("#cc0000")
               && drawnAt(doc, QStringLiteral("第150段")).indent == 3 * px;
    };

    // Held and let go together: the page is written once, with all of them.
    server.hold(call);
    // The server's base URL resolves the root-relative hrefs to the local service.
    view.loadHTMLString(html, server.baseUrl());
    m_env->advance(0);
    // All three sheets are held at once, and the page is not written while it waits.
    QTRY_COMPARE(server.heldCount(call), 3);
    QCOMPARE(view.writings(), 0);
    // Released together, the sheets lead to one writing with all of them applied.
    server.release(call);
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(view.writings(), 1);
    QVERIFY(applied());

    // They come after the page was first written: it is written again once, for all of them,
    // where the user had scrolled to.
    server.hold(call);
    // The second round: held past SheetWaitMs, so the page is first written without the sheets.
    view.loadHTMLString(html, server.baseUrl());
    m_env->advance(0);
    QTRY_COMPARE(server.heldCount(call), 3);
    m_env->advance(WebView::SheetWaitMs);
    QCOMPARE(view.writings(), 1);
    QVERIFY(view.toPlainText().contains(QStringLiteral("广告")));
    QScrollBar *bar = browser->verticalScrollBar();
    // The scroll range must exceed 1000 before the test scrolls to 900.
    QVERIFY(QTest::qWaitFor([bar] { return bar->maximum() > 1000; }));
    bar->setValue(900);
    // The block at the top of the viewport after scrolling.
    const QString topLine = browser->cursorForPosition(QPoint(100, 10)).block().text();
    // When the sheets come, the page is written once more for all three together, and the scroll
    // value stays at 900.
    server.release(call);
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(view.writings(), 2);
    QVERIFY(applied());
    QCOMPARE(bar->value(), 900);
    QVERIFY(!topLine.isEmpty());
}

void TestWebView::inheritedValuesReachEveryBlock_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<Drawn>>("drawn"); // of each text
    // Builds a Drawn with px ahead of align, the order the rows read best in; Drawn's own field
    // order differs.
    const auto drawn = [](qreal indent,
                          const QString &lineHeight,
                          int px,
                          Qt::Alignment align = Qt::AlignLeft,
                          bool bold = false,
                          const QString &color = QStringLiteral("#000000")) {
        return Drawn{indent, lineHeight, align, px, bold, color};
    };
    // The body's paragraphs: 2em of 14 is 28, and 1.7 × 14 is 23.8 px.
    const Drawn body = drawn(28, "23.8px", 14);
    // Text after a block stands in a block of no element, whose first line is no element's
    // first line: a browser indents it not.
    QTest::newRow("the notice's body: every block inside it")
        << "<div style=\"text-indent: 2em; font-size: 14px; line-height: 1.7;\"><p>一段</p>"
           "<p>二段</p>三段<div>四段</div><ul><li>五段</li></ul></div>"
        << QStringList{"一段", "二段", "三段", "四段", "五段"}
        << QList<Drawn>{body, body, drawn(0, "23.8px", 14), body, body};
    // A paragraph's own 2em is of the 14 px it inherits: 28.
    QTest::newRow("a paragraph's own em, of the size it inherits")
        << "<div style=\"font-size: 14px\"><p style=\"text-indent: 2em\">一段</p></div>"
        << QStringList{"一段"} << QList<Drawn>{drawn(28, "", 14)};
    // An indent of 2em is worked out at the div's 10 px and inherited as 20, not as 2 × 20.
    QTest::newRow("an indent in em inherits as its length")
        << "<div style=\"font-size: 10px; text-indent: 2em\"><p style=\"font-size: 20px\">一段"
           "</p></div>"
        << QStringList{"一段"} << QList<Drawn>{drawn(20, "", 20)};
    // 1.5em of 14 is 21, and 150% of that is 31.5 px; the span's 50% of 21 is 10.5, drawn at 11.
    // The font shorthand gives 2em = 28, bold, with 1.2 × 28 = 33.6 px. The colour reaches all
    // three.
    QTest::newRow("sizes in em and shares of the parent's")
        << "<div style=\"font-size: 14px; color: #336699\"><p style=\"font-size: 1.5em; "
           "line-height: 150%\">一段<span style=\"font-size: 50%\">二段</span></p>"
           "<p style=\"font: bold 2em/1.2 serif\">三段</p></div>"
        << QStringList{"一段", "二段", "三段"}
        << QList<Drawn>{drawn(0, "31.5px", 21, Qt::AlignLeft, false, "#336699"),
                        drawn(0, "31.5px", 11, Qt::AlignLeft, false, "#336699"),
                        drawn(0, "33.6px", 28, Qt::AlignLeft, true, "#336699")};
    // The h2 is 1.5 × 14 = 21 and bold; the span inside it is 10 and stays bold. Small text in a
    // 20 px paragraph is 17, and the h3 takes its declared 16, bold.
    QTest::newRow("headings and small print inside sized blocks")
        << "<div style=\"font-size: 14px\"><h2>标题<span style=\"font-size: 10px\">小</span></h2>"
           "<p style=\"font-size: 20px\"><small>小号</small></p><h3 style=\"font-size: 16px\">"
           "三级</h3></div>"
        << QStringList{"标题", "小", "小号", "三级"}
        << QList<Drawn>{drawn(0, "", 21, Qt::AlignLeft, true),
                        drawn(0, "", 10, Qt::AlignLeft, true),
                        drawn(0, "", 17),
                        drawn(0, "", 16, Qt::AlignLeft, true)};
    // (In standards mode: in quirks mode a table takes what the page's body has.)
    QTest::newRow("alignment into a table's cells")
        << "<!DOCTYPE html><div style=\"text-align: center; line-height: 2; font-size: 10px\">"
           "<table><tr><td>格</td></tr></table><p>段</p></div><div align=\"right\"><table><tr>"
           "<th>头</th><td>右</td></tr></table></div>"
        << QStringList{"格", "段", "头", "右"}
        << QList<Drawn>{drawn(0, "20px", 10, Qt::AlignHCenter),
                        drawn(0, "20px", 10, Qt::AlignHCenter),
                        drawn(0, "", 0, Qt::AlignHCenter, true),
                        drawn(0, "", 0, Qt::AlignRight)};
    // Cells take no indent from around them; a cell's own 1em of 10 is 10, and the paragraph after
    // gets 2em = 20.
    QTest::newRow("a table's cells take no indent from around it")
        << "<!DOCTYPE html><div style=\"text-indent: 2em; font-size: "
           "10px\"><table><tr><td>格</td><td "
           "style=\"text-indent: 1em\">格二</td></tr></table><p>段</p></div>"
        << QStringList{"格", "格二", "段"}
        << QList<Drawn>{drawn(0, "", 10), drawn(10, "", 10), drawn(20, "", 10)};
    // 0.5rem is half the root's 20 px: 10. Body text outside the paragraph gets the root's 20.
    QTest::newRow("the root's size")
        << "<html style=\"font-size: 20px\"><body><p style=\"font-size: 0.5rem\">一段</p>二段"
           "</body></html>"
        << QStringList{"一段", "二段"} << QList<Drawn>{drawn(0, "", 10), drawn(0, "", 20)};
}

void TestWebView::inheritedValuesReachEveryBlock()
{
    QFETCH(QString, html);
    QFETCH(QStringList, texts);
    QFETCH(QList<Drawn>, drawn);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    QTextDocument *doc = view.textBrowser()->document();
    for (qsizetype k = 0; k < texts.size(); ++k) {
        Drawn expected = drawn.at(k);
        Drawn actual = drawnAt(doc, texts.at(k));
        // A size of 0 is the page's own.
        if (expected.px == 0)
            expected.px = actual.px;
        // On a mismatch the message shows the text with both drawings spelled out.
        QVERIFY2(actual == expected,
                 qPrintable(texts.at(k) + ": " + described(actual) + " instead of "
                            + described(expected)));
    }
}

void TestWebView::blocksEndTheirLines_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("blocks");   // the texts of the blocks, in order ("|": a break)
    QTest::addColumn<QList<qreal>>("margins"); // where each block's lines begin
    QTest::addColumn<QList<qreal>>("tops");    // the space above it (a paragraph keeps its own)
    // The closing div also closes the unclosed span, so the trailing text starts a new block.
    QTest::newRow("text after a closed block")
        << "<div>一<span>二</div>三" << QStringList{"一二", "三"} << QList<qreal>{0, 0}
        << QList<qreal>{0, 0};
    // Text between blocks gets its own blocks inside the parent's padding. The paragraph keeps its
    // own top margin of 12 added to the padding of 10.
    QTest::newRow("the parent's text after a block, inside its padding")
        << "<div style=\"padding: 10px\"><p>一</p>二<div>三</div>四</div>"
        << QStringList{"一", "二", "三", "四"} << QList<qreal>{10, 10, 10, 10}
        << QList<qreal>{12, 0, 0, 0};
    // Blocks inside a bold element split its text into blocks around them, all at the div's margin
    // of 10.
    QTest::newRow("an inline element's text after a block")
        << "<div style=\"margin-left: 10px\"><b>一<p>二</p>三</b>四</div>"
        << QStringList{"一", "二", "三", "四"} << QList<qreal>{10, 10, 10, 10}
        << QList<qreal>{0, 12, 0, 0};
    // Blocks wrapped in inline elements keep the padding of 10; the inner div adds 5, making 15.
    QTest::newRow("blocks inside an inline element, inside padding")
        << "<div style=\"padding: 10px\"><span style=\"color: red\"><p>一</p><p>二</p></span>"
           "<font color=\"blue\"><div style=\"margin-left: 5px\">三</div></font></div>"
        << QStringList{"一", "二", "三"} << QList<qreal>{10, 10, 15} << QList<qreal>{12, 12, 0};
    // A stray </p> does not end the div. Text inside the table but outside its cells moves before
    // the table, joining "二". The cell gets no padding, and "四" returns inside it.
    QTest::newRow("after a stray </p>, moved out of a table, after the table")
        << "<div style=\"padding: 10px 10px\"><div>一</p>二<table>三<tr><td>格</td></tr></table>"
           "四</div></div>"
        << QStringList{"一", "二三", "格", "四"} << QList<qreal>{10, 10, 0, 10}
        << QList<qreal>{10, 0, 0, 0};
    // Past the nesting limit, the blocks are flattened into line breaks inside one block, which
    // appear as "|".
    QTest::newRow("blocks flattened deep down")
        << QStringLiteral("<div>").repeated(WebHtml::MaxNesting - 2)
               + "<div>一</div><b style=\"color: red\"><p>二</p>三<i>四<div>五</div></i></b>"
        << QStringList{"一", "二|三四|五"} << QList<qreal>{0, 0} << QList<qreal>{0, 0};
    // White space between blocks makes no blank block.
    QTest::newRow("white space between blocks")
        << "<div><p>一</p>\n  <p>二</p>\n</div>\n<p>三</p>" << QStringList{"一", "二", "三"}
        << QList<qreal>{0, 0, 0} << QList<qreal>{12, 12, 12};
}

void TestWebView::blocksEndTheirLines()
{
    QFETCH(QString, html);
    QFETCH(QStringList, blocks);
    QFETCH(QList<qreal>, margins);
    QFETCH(QList<qreal>, tops);
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    const Blocks shown = blocksOf(view.textBrowser()->document());
    QCOMPARE(shown.texts, blocks);
    QCOMPARE(shown.margins, margins);
    QCOMPARE(shown.tops, tops);
}

void TestWebView::visibilityHiddenHidesItsText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("blocks");
    // Hidden inline text is removed, and its neighbours join.
    QTest::newRow("inline") << "<p>一<span style=\"visibility: hidden\">隐</span>二</p>"
                            << QStringList{"一二"};
    // Hidden by a rule together with its blocks and inline children; a child set back to visible
    // still shows.
    QTest::newRow("by a rule, and shown again inside")
        << "<style>.h { visibility: hidden }</style><div class=\"h\">隐<p>藏</p><b>起</b>"
           "<span style=\"visibility: visible\">显</span></div><p>后</p>"
        << QStringList{"显", "后"};
    // A hidden block leaves no block for its margin, line break or rule.
    QTest::newRow("a hidden block keeps no room")
        << "<p>一</p><div style=\"visibility: hidden; margin: 30px\">隐<br><hr></div><p>二</p>"
        << QStringList{"一", "二"};
    // The text around a hidden block joins into one block.
    QTest::newRow("between the lines of an anonymous block")
        << "<p>一</p>二<div style=\"visibility: hidden\">隐</div>三" << QStringList{"一", "二三"};
    // Collapse hides like hidden, and the hidden paragraph's picture is not fetched.
    QTest::newRow("its pictures are not fetched")
        << "<p style=\"visibility: collapse\">隐<img src=\"http://img.example/a.png\"></p>"
           "<p>一</p>"
        << QStringList{"一"};
}

void TestWebView::visibilityHiddenHidesItsText()
{
    QFETCH(QString, html);
    QFETCH(QStringList, blocks);
    // The picture is served, so its not being fetched is the view's doing.
    m_net->serve("http://img.example/a.png", "image/png", pngBytes(20));
    WebView view;
    view.resize(320, 480);
    view.loadHTMLString(html);
    m_env->advance(0);
    QTRY_VERIFY(!view.isLoading());
    QTextDocument *doc = view.textBrowser()->document();
    QCOMPARE(blocksOf(doc).texts, blocks);
    // Where it was, nothing is left: no block between those that show.
    QCOMPARE(doc->blockCount(), blocks.size());
    // No row fetches anything; the only picture is hidden.
    QVERIFY(m_net->requested.isEmpty());
}

std::unique_ptr<WebView> TestWebView::showLongPage(WebViewDelegate *delegate)
{
    auto view = std::make_unique<WebView>();
    view->setDelegate(delegate);
    view->resize(320, 480);
    view->show();
    view->loadHTMLString(longPage(), QUrl("http://news.example/"));
    m_env->advance(0);
    // Laid out to its end, as a page is by the time a user drags it (none when it is not).
    QTextBrowser *browser = view->textBrowser();
    // When the page is laid out to its end, the scroll bar's maximum is the document's height less
    // the viewport's.
    const int end = qCeil(browser->document()->size().height()) - browser->viewport()->height();
    // QTest::qWaitFor processes events until the condition holds or its timeout runs out; the
    // callers turn a null result into a failed QVERIFY.
    if (!QTest::qWaitFor([browser, end] { return browser->verticalScrollBar()->maximum() == end; }))
        return nullptr;
    return view;
}

void TestWebView::dragScrollsAndGlides_data()
{
    // Where the page starts (from its top, or from its end when `fromEnd`), how far it has
    // followed the finger when the finger lifts, and where it comes to rest, from there.
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<int>("msPerStep");
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("followed");
    QTest::addColumn<int>("rest");
    // The page follows from where the drag was taken as one, and glides on with the finger's
    // speed over its last 100 ms (up at 250 or 2000 points a second: 75 or 600 points more).
    QTest::newRow("slow, wavering at first")
        << (QList<QPoint>{{40, 400}} + stroke({48, 399}, {48, 159}, 24)) << 40 << false << 0 << 230
        << 305;
    // 32-point steps every 16 ms are 2000 points a second. The page follows 288 of the 320 and
    // glides 600 more, to 888.
    QTest::newRow("flick up") << stroke({160, 420}, {160, 100}, 10) << 16 << false << 0 << 288
                              << 888;
    // The same flick downwards from 1000 follows −288 and glides 600 more, resting at 1000 − 288 −
    // 600 = 112.
    QTest::newRow("flick down") << stroke({160, 100}, {160, 420}, 10) << 16 << false << 1000 << -288
                                << 112;
    // Starting 400 above the end, following brings it to 112 above; 600 more would pass the end,
    // so it stops there, at 0 from the end.
    QTest::newRow("flung past the end")
        << stroke({160, 420}, {160, 100}, 10) << 16 << true << -400 << 288 << 0;
    // 300 − 288 leaves 12, and the glide stops at the top, 0.
    QTest::newRow("flung past the top")
        << stroke({160, 100}, {160, 420}, 10) << 16 << false << 300 << -288 << 0;
    // Left to the side menu and the back swipe.
    QTest::newRow("sideways") << stroke({40, 300}, {280, 220}, 10) << 16 << false << 500 << 0
                              << 500;
}

void TestWebView::dragScrollsAndGlides()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(int, msPerStep);
    QFETCH(bool, fromEnd);
    QFETCH(int, start);
    QFETCH(int, followed);
    QFETCH(int, rest);
    WebRecorder rec;
    const std::unique_ptr<WebView> view = showLongPage(&rec);
    QVERIFY(view);
    rec.events.clear();
    QTextBrowser *browser = view->textBrowser();
    QScrollBar *bar = browser->verticalScrollBar();
    QVERIFY(bar->maximum() > 2000);
    // Rows with fromEnd measure from the bottom of the scroll range.
    const int origin = fromEnd ? bar->maximum() : 0;
    bar->setValue(origin + start);
    const QString topLine = browser->cursorForPosition(QPoint(100, 10)).block().text();

    fingerAlong(*m_env, browser->viewport(), path, msPerStep);
    // When the finger lifts, the page has followed exactly `followed` points.
    QCOMPARE(bar->value(), origin + start + followed);
    // The top line changes exactly when the page moved.
    QCOMPARE(browser->cursorForPosition(QPoint(100, 10)).block().text() != topLine, followed != 0);
    // On its way, then at rest, never past an end.
    m_env->advance(100);
    // Where a glide follows, 100 ms in the page lies between where the finger left it and where it
    // will rest.
    if (rest != start + followed) {
        QVERIFY(bar->value() != origin + start + followed);
        QVERIFY(bar->value() != origin + rest);
    }
    // After 1000 ms more the glide has come to rest.
    m_env->advance(1000);
    QCOMPARE(bar->value(), origin + rest);
    // A drag selects nothing and follows no link.
    QVERIFY(!browser->textCursor().hasSelection());
    QVERIFY(rec.events.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void TestWebView::linksAnswerTapsNotDrags_data()
{
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<bool>("follows");
    // From the link's middle.
    QTest::newRow("tap") << QList<QPoint>{{0, 0}} << true;
    QTest::newRow("trembling tap") << QList<QPoint>{{0, 0}, {3, 2}, {1, 4}} << true;
    QTest::newRow("drag") << stroke({0, 0}, {0, -200}, 10) << false;
    // Dragged away and back: the finger lifts on the link again.
    QTest::newRow("drag and back")
        << stroke({0, 0}, {0, -150}, 5) + stroke({0, -150}, {0, 0}, 5) << false;
}

void TestWebView::linksAnswerTapsNotDrags()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, follows);
    WebRecorder rec;
    const std::unique_ptr<WebView> view = showLongPage(&rec);
    QVERIFY(view);
    rec.events.clear();
    QTextBrowser *browser = view->textBrowser();
    // Finds the link's text; one character in lies inside the link, so its rect's centre is a
    // point on the link.
    QTextCursor onLink = browser->document()->find(QStringLiteral("下一页"));
    onLink.setPosition(onLink.selectionStart() + 1);
    const QPoint link = browser->cursorRect(onLink).center();
    // Confirms the tap point is on the link before the gesture.
    QCOMPARE(browser->anchorAt(link), QStringLiteral("next.html"));
    // Each path is relative to the link's centre.
    for (QPoint &p : path)
        p += link;

    fingerAlong(*m_env, browser->viewport(), path, 16);
    m_env->advance(1000);
    const QUrl next("http://news.example/next.html");
    // A tap asks the delegate only as a clicked link. The default policy then opens the URL
    // outside the view, so no request, start or finish is recorded.
    QCOMPARE(rec.events, follows ? QStringList{"link " + next.toString()} : QStringList());
    QCOMPARE(m_opened, follows ? QList<QUrl>{next} : QList<QUrl>());
    // Neither marks any text.
    QVERIFY(!browser->textCursor().hasSelection());
}

void TestWebView::wheelStillScrolls()
{
    const std::unique_ptr<WebView> view = showLongPage();
    QVERIFY(view);
    QScrollBar *bar = view->textBrowser()->verticalScrollBar();
    QWidget *page = view->textBrowser()->viewport();
    // One 15-degree notch moves the page down.
    turnPageWheel(page, 15);
    const int turned = bar->value();
    QVERIFY(turned > 0);

    // The wheel takes the page from a glide, and the glide ends there.
    m_env->drag(page, {160, 420}, {160, 100}, 10, 16);
    // 100 ms into the glide after the flick.
    m_env->advance(100);
    turnPageWheel(page, 15);
    const int wheeled = bar->value();
    // The glide stopped where the wheel left the page.
    m_env->advance(1000);
    QCOMPARE(bar->value(), wheeled);
}

void TestWebView::glideEndsWithItsPageAndView()
{
    std::unique_ptr<WebView> view = showLongPage();
    QVERIFY(view);
    QScrollBar *bar = view->textBrowser()->verticalScrollBar();
    QWidget *page = view->textBrowser()->viewport();
    m_env->drag(page, {160, 420}, {160, 100}, 10, 16);
    m_env->advance(100);
    // Past the 288 points the finger moved: the page is gliding.
    QVERIFY(bar->value() > 288);
    // A new page starts at its top and stays there.
    view->loadHTMLString(longPage(), QUrl("http://news.example/"));
    // The new load puts the page at its top and ends the old glide.
    m_env->advance(0);
    QCOMPARE(bar->value(), 0);
    m_env->advance(1000);
    QCOMPARE(bar->value(), 0);

    // A view that goes while its page glides leaves nothing running.
    m_env->drag(page, {160, 420}, {160, 100}, 10, 16);
    m_env->advance(100);
    // The glide is the one animation running.
    QCOMPARE(Animator::runningCount(), 1);
    view.reset();
    // Destroying the view stops its glide with it.
    QCOMPARE(Animator::runningCount(), 0);
    m_env->advance(1000);
}

ZOR_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
