/*
 * Tests how SearchGJJViewController reads housing-fund pages: pulling paragraph texts out of HTML,
 * turning GB 18030 bytes into UTF-8, and fetching a page from the local dev server. The paragraphs
 * test is data-driven, one row per page shape. The sample Page is encoded with gb18030() so the
 * converted text can be checked against known characters. fetchedPage gets its result through a
 * callback, so it polls with QTRY_VERIFY.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "devserver.h"
#include "guide/searchgjjviewcontroller.h"

#include <QTest>

#include <iconv.h>

namespace {

// A page as the housing-fund site writes it: a header, the paragraphs, a clearing block and
// a footer with paragraphs of its own.
const QString Page = QStringLiteral(
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>公积金</title></head><body><div class=\"nav\"><a>首页</a></div>"
    "<p>缴存比例为5%至12%。</p><p></p><p>提取需本人身份证 &amp; 银行卡。</p>"
    "<p>咨询电话：<b>12329</b></p>"
    "<div class=\"clear\"></div><p>版权所有</p></body></html>");

QByteArray gb18030(const QString &text)
{
    // Encodes through iconv from the UTF-8 form of the text.
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    QByteArray in = text.toUtf8();
    // A two-byte UTF-8 character can take four bytes in GB 18030, so twice the input size plus
    // slack leaves room for the whole result.
    QByteArray out(in.size() * 2 + 8, Qt::Uninitialized);
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // outLeft is the room iconv left unwritten, so cutting it off leaves exactly the encoded
    // bytes.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

} // namespace

// Reading a page's paragraphs.
class TestSearchGJJ : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paragraphs_data();
    void paragraphs();
    void gbPagesBecomeUtf8();
    void fetchedPage();
};

void TestSearchGJJ::paragraphs_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("texts");
    // Only the paragraphs between the nav header and the clear div count: the empty paragraph is
    // dropped, the footer's paragraph is left out, the entity is decoded and the inline bold is
    // flattened to its text.
    QTest::newRow("between the markers")
        << Page
        << QStringList{"缴存比例为5%至12%。", "提取需本人身份证 & 银行卡。", "咨询电话：12329"};
    QTest::newRow("no clearing block: to the end")
        << QStringLiteral("<p>一</p><div><p>二</p></div>") << QStringList{"一", "二"};
    QTest::newRow("no paragraph") << QStringLiteral("<div>公积金</div>") << QStringList();
    // An unclosed or stray tag does not merge paragraphs: each opening <p> starts a new text.
    QTest::newRow("not well-formed") << QStringLiteral(
        "<p>未闭合的段落<p>第二段 <b>加粗<p>第三段</i></div><div class=\"clear\"></div>")
                                     << QStringList{"未闭合的段落", "第二段 加粗", "第三段"};
    QTest::newRow("entities and scripts stay text")
        << QStringLiteral("<p>&lt;script&gt;alert(1)&lt;/script&gt;</p><p><!-- 注释 -->正文</p>")
        << QStringList{"<script>alert(1)</script>", "正文"};
    QTest::newRow("empty page") << QString() << QStringList();
}

void TestSearchGJJ::paragraphs()
{
    QFETCH(QString, page);
    QFETCH(QStringList, texts);
    QCOMPARE(SearchGJJViewController::paragraphs(page), texts);
}

void TestSearchGJJ::gbPagesBecomeUtf8()
{
    const std::optional<QByteArray> page = SearchGJJViewController::toUTF8(gb18030(Page));
    QVERIFY(page);
    const QString text = QString::fromUtf8(*page);
    QVERIFY(text.contains(QStringLiteral("缴存比例为5%至12%。")));
    // The charset declaration is rewritten to UTF-8, so a browser reading the converted bytes does
    // not decode them as GB 2312 again.
    QVERIFY(text.contains(QStringLiteral(
        "<meta http-equiv=\"Content-Type\" content=\"text/html\"; charset=\"UTF-8\">")));
    QVERIFY(!text.contains(QStringLiteral("gb2312")));
    // Bytes that are no GB 18030 text give nothing.
    QVERIFY(!SearchGJJViewController::toUTF8(QByteArray("\x81\x20\xff", 3)));
}

void TestSearchGJJ::fetchedPage()
{
    TestEnvironment env;
    env.server().addFile(QStringLiteral("gjj.html"), Page.toUtf8(), "text/html; charset=utf-8");
    QObject context;
    std::optional<QStringList> got;
    const QUrl url(env.server().baseUrl().toString() + QStringLiteral("/zor/files/gjj.html"));
    SearchGJJViewController::AnalyticalCont(
        url, &context, [&](const QStringList &texts) { got = texts; });
    QTRY_VERIFY(got.has_value());
    QCOMPARE(got->size(), 3);
    QCOMPARE(got->last(), QStringLiteral("咨询电话：12329"));

    // A page that is not there, and an address that is no web page, give no paragraphs.
    const QStringList addresses{env.server().baseUrl().toString()
                                    + QStringLiteral("/zor/files/missing.html"),
                                QStringLiteral("file:///etc/passwd")};
    // Even on failure the callback comes, with an empty list. That is why the loop can wait for
    // got to be set before checking that it is empty.
    for (const QString &address : addresses) {
        got.reset();
        SearchGJJViewController::AnalyticalCont(
            QUrl(address), &context, [&](const QStringList &t) { got = t; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->isEmpty());
    }
}

ZOR_TEST_MAIN(TestSearchGJJ)
#include "tst_searchgjj.moc"
