#include "fakenetwork.h"
#include "pagegenerator.h"
#include "pagelines.h"
#include "referencebrowser.h"
#include "testenvironment.h"
#include "testmain.h"

#include "platform/net/webaddresspolicy.h"
#include "platform/page/view/webview.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>
#include <QTextBrowser>

// Seeded generated pages, each exercising one feature of how pages are read, laid out by the
// reference browser and by the view at the same width in the same font: the words a reader's
// eye finds, the lines they break into, where each block's first line starts and how far
// apart its lines stand must agree (PageLines). One row a feature, naming the pages that
// differ, and how.
class TestChromium : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void feature_data();
    void feature();

private:
    QList<PageGenerator::Page> m_pages;
    QList<QList<PageLine>> m_reference;
    QList<QList<PageLine>> m_view;
};

namespace {
// Pages compared of each feature, and how many seeds are tried for them.
constexpr int PagesPerFeature = 6;
constexpr int SeedsPerFeature = 3 * PagesPerFeature;
const QUrl PagesHost("https://pages.example/");

QUrl pageFolder(qsizetype i)
{
    return PagesHost.resolved(QUrl(QStringLiteral("p/%1/").arg(i)));
}
} // namespace

void TestChromium::initTestCase()
{
    if (ReferenceBrowser::program().isEmpty())
        QFAIL("chromium is not installed (scripts/test installs it with scripts/deps-test)");
    // The pages of each feature, those the README decides on left out by its rule.
    QMap<QString, int> leftOut;
    const QList<PageGenerator::Feature> &features = PageGenerator::features();
    for (qsizetype f = 0; f < features.size(); ++f) {
        int kept = 0;
        for (int s = 1; s <= SeedsPerFeature && kept < PagesPerFeature; ++s) {
            PageGenerator::Page page
                = PageGenerator::page(features.at(f).name, quint32(1000 * (f + 1) + s));
            const QString decision = PageGenerator::deliberateDifference(page);
            if (!decision.isEmpty()) {
                ++leftOut[decision];
                continue;
            }
            m_pages << page;
            ++kept;
        }
    }
    for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it)
        qInfo("left out by the README's decision (%d pages): %s", it.value(), qPrintable(it.key()));

    QString error;
    m_reference = ReferenceBrowser::layOut(m_pages, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The view, as the application has it: the same width, its own font; the pages' sheets
    // come from a public host of the fake network.
    TestEnvironment env(TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto net = std::make_unique<FakeNetwork>();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const PageGenerator::Page &page = m_pages.at(i);
        for (auto it = page.sheets.cbegin(); it != page.sheets.cend(); ++it)
            net->serve(pageFolder(i).resolved(QUrl(it.key())).toString(), "text/css", it.value());
    }
    env.env().setNetwork(std::move(net));
    env.answerPublicHosts({PagesHost.host()});
    // The application's window brings its screens' font, which the view draws with.
    Application::shared().window();
    WebView view;
    // The size a page's "medium" comes to (what a quirks-mode table takes): Chromium's 16
    // pixels, where the view's own is the screens' font's.
    QFont medium = view.textBrowser()->document()->defaultFont();
    medium.setPixelSize(16);
    view.textBrowser()->document()->setDefaultFont(medium);
    view.resize(ReferenceBrowser::Width, ReferenceBrowser::Height);
    view.show();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        view.loadHTMLString(m_pages.at(i).html, pageFolder(i));
        env.advance(0);
        QVERIFY2(QTest::qWaitFor([&view] { return !view.isLoading(); }),
                 qPrintable(QStringLiteral("page %1 did not load").arg(i)));
        m_view << PageLines::ofView(view.textBrowser()->document());
    }
}

void TestChromium::cleanupTestCase()
{
    m_pages.clear();
}

void TestChromium::feature_data()
{
    QTest::addColumn<QString>("name");
    for (const PageGenerator::Feature &f : PageGenerator::features())
        QTest::newRow(qPrintable(f.name)) << f.name;
}

void TestChromium::feature()
{
    QFETCH(QString, name);
    // Pages that differ are written out for a look when ZOR_CHROMIUM_PAGES names a folder.
    const QString folder = qEnvironmentVariable("ZOR_CHROMIUM_PAGES");
    QStringList differing;
    int pages = 0;
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).feature != name)
            continue;
        ++pages;
        const QStringList found = PageLines::differences(m_reference.value(i), m_view.value(i));
        if (found.isEmpty())
            continue;
        differing << QStringLiteral("seed %1: %2").arg(m_pages.at(i).seed).arg(found.join("; "));
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            QFile file(QDir(folder).filePath(QStringLiteral("%1.html").arg(m_pages.at(i).seed)));
            if (file.open(QIODevice::WriteOnly))
                file.write(m_pages.at(i).html.toUtf8());
        }
    }
    QVERIFY(pages > 0);
    QVERIFY2(differing.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 pages differ:\n  %3")
                            .arg(differing.size())
                            .arg(pages)
                            .arg(differing.join(QStringLiteral("\n  ")))));
}

ZOR_TEST_MAIN(TestChromium)
#include "tst_chromium.moc"
