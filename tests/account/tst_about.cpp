/*
 * Tests the about screen and its link-finding label. productText is checked line by line. Opening
 * the screen is checked for its analytics, its label layout and the single link it finds. A tap on
 * the address goes to the application's URL opener, and when the opener fails an alert gives the
 * address instead. AttributedLabel::detect is run on one sample for each kind of link. The screen
 * tests start a ScreenWorld with no local service and swap in their own URL opener before tapping.
 */
#include "screenworld.h"
#include "testmain.h"

#include "account/aboutviewcontroller.h"
#include "account/gesturescreens.h"
#include "core/nshelper.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"

#include <QLabel>
#include <QTest>
#include <QUrl>

class TestAbout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textHasTheVersionAndTheQuotedName();
    void tappingTheAddressOpensTheBrowser();
    void withoutABrowserTheAddressIsGiven();
    void labelFindsEachKindOfItem_data();
    void labelFindsEachKindOfItem();
};

void TestAbout::textHasTheVersionAndTheQuotedName()
{
    const QString text = AboutViewController::productText(QStringLiteral("1.2.3"),
                                                          QStringLiteral("http://a.example/"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 7);
    // Together with the next check, this requires an indent of exactly three spaces: it starts
    // with three spaces but not with four.
    QVERIFY(lines.at(0).startsWith(QStringLiteral("   \"澜禾众安行\"是澜禾公安")));
    QVERIFY(!lines.at(0).startsWith(QStringLiteral("    ")));
    // The quoted name appears three times in the whole text, not just on the first two lines.
    QCOMPARE(text.count(QStringLiteral("\"澜禾众安行\"")), 3);
    QCOMPARE(lines.at(1), QStringLiteral("\"澜禾众安行\"热门业务包括:"));
    QCOMPARE(lines.at(5), QStringLiteral("版本: v1.2.3"));
    QCOMPARE(lines.at(6), QStringLiteral("官网: http://a.example/"));
    // With no trailing newline, the version and website lines are the last two of the seven lines.
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
}

void TestAbout::tappingTheAddressOpensTheBrowser()
{
    // No local service: the about screen sends nothing.
    ScreenWorld w(ScreenWorld::Options{.environment = {.startServer = false}});
    QList<QUrl> opened;
    // The opener records each URL and reports success, so the screen has no reason to show its
    // fallback alert.
    Application::shared().setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });

    registerGestureScreens();
    w.showRoot();
    auto *about = w.open<AboutViewController>(QStringLiteral("AboutViewController"));
    QVERIFY(about);
    w.settle();
    QCOMPARE(about->title(), QStringLiteral("关于"));
    // Opening the screen logs exactly one "about" event and begins exactly one page.
    QCOMPARE(w.analytics->names(QStringLiteral("event")), QStringList{QStringLiteral("about")});
    QCOMPARE(w.analytics->pagesBegun(), QStringList{QStringLiteral("AboutView")});
    QCOMPARE(about->titleLabel()->text(), QStringLiteral("澜禾众安行"));
    // The title 20 below the view's top and 20 in from its sides, 40 high; the text 10 below
    // the title, as wide, 290 high.
    QCOMPARE(about->titleLabel()->parentWidget(), about->view());
    QCOMPARE(about->emojiLabel()->parentWidget(), about->view());
    const int width = about->view()->width();
    const QRect title = about->titleLabel()->geometry();
    // For a 320-wide view the title is (20, 20, 280, 40), and the text then starts at y 70 with
    // the same width.
    QCOMPARE(title, QRect(20, 20, width - 2 * 20, 40));
    QCOMPARE(about->emojiLabel()->geometry(),
             QRect(20, title.y() + title.height() + 10, width - 2 * 20, 290));

    AttributedLabel *label = about->emojiLabel();
    const QString website = AboutViewController::websiteAddress();
    QVERIFY(website.startsWith(QStringLiteral("http://")) && website.endsWith(QLatin1Char('/')));
    // The version line ends in a newline, so the website address starts on a line of its own.
    QVERIFY(label->text().contains(QStringLiteral("版本: v") + NSHelper::appVersion() + '\n'));
    // Only the address is found as an item; nothing else in the text (the version digits included)
    // counts as a link.
    QCOMPARE(label->items().size(), 1);
    QCOMPARE(label->items().first().kind, AttributedLabel::LinkKind::Url);
    QCOMPARE(label->items().first().text, website);
    saveScreenshot(Application::shared().window(), QStringLiteral("about"));

    // Plain text does nothing; the address opens in the browser.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(opened.isEmpty());
    QTest::mouseClick(label, Qt::LeftButton, {}, label->itemPosition(0).toPoint());
    QCOMPARE(opened, QList<QUrl>{QUrl(website)});
    // Opening the browser leaves the navigation alone: the about screen stays on top.
    QCOMPARE(w.top<AboutViewController>(), about);
}

void TestAbout::withoutABrowserTheAddressIsGiven()
{
    ScreenWorld w(ScreenWorld::Options{.environment = {.startServer = false}});
    // An opener that reports failure makes the screen log a warning and show the alert.
    Application::shared().setUrlOpener([](const QUrl &) { return false; });
    registerGestureScreens();
    w.showRoot();
    auto *about = w.open<AboutViewController>(QStringLiteral("AboutViewController"));
    QVERIFY(about);
    w.settle();
    const QString website = AboutViewController::websiteAddress();
    // The expected warning is registered before the tap that logs it; QTest also fails the test if
    // that warning never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("no browser could be started for ") + website));
    AttributedLabel *label = about->emojiLabel();
    QTest::mouseClick(label, Qt::LeftButton, {}, label->itemPosition(0).toPoint());
    w.settle();
    AlertView *alert = ScreenWorld::alert();
    QVERIFY(alert);
    QCOMPARE(alert->title(), QStringLiteral("澜禾众安行"));
    QCOMPARE(alert->message(), QStringLiteral("无法打开网页，请在浏览器中打开：\n") + website);
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    saveScreenshot(Application::shared().window(), QStringLiteral("about-no-browser"));
    alert->clickButton(0);
    w.settle();
    // The alert's only button dismisses it, and no alert is left visible afterwards.
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    QCOMPARE(w.top<AboutViewController>(), about);
}

void TestAbout::labelFindsEachKindOfItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("item");
    // Each row holds one text with exactly one item; the kind is stored as an int for the data
    // column and compared as an int.
    QTest::newRow("url") << "官网: http://x.example/a/ 好" << int(AttributedLabel::LinkKind::Url)
                         << "http://x.example/a/";
    QTest::newRow("mobile") << "电话13812345678。" << int(AttributedLabel::LinkKind::PhoneNumber)
                            << "13812345678";
    QTest::newRow("email") << "写信 a.b@x.example 吧" << int(AttributedLabel::LinkKind::Email)
                           << "a.b@x.example";
    QTest::newRow("mention") << "问@警官 好" << int(AttributedLabel::LinkKind::At) << "@警官";
    QTest::newRow("topic") << "看#路况#了" << int(AttributedLabel::LinkKind::Poundsign) << "#路况#";
}

void TestAbout::labelFindsEachKindOfItem()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, item);
    const auto items = AttributedLabel::detect(text, true);
    QCOMPARE(items.size(), 1);
    QCOMPARE(int(items.first().kind), kind);
    QCOMPARE(items.first().text, item);
    // start and length index the text that was passed in, so cutting them out gives back the
    // item's text.
    QCOMPARE(text.mid(items.first().start, items.first().length), item);
}

ZOR_TEST_MAIN(TestAbout)
#include "tst_about.moc"
