/*
 * Drives the feedback screen through a ShellWorld that is built anew for each test, and checks the
 * form, the list of kinds and what reaches the server's system_feedBack call. Each test opens the
 * screen with open(), types and taps through the ShellWorld helpers, and then reads back the
 * toasts, the feedback the fake server received, or the environment's count of sent calls. The
 * first test checks TableViewWithBlock on its own, wiring plain callbacks in place of a screen.
 * Tests depend on init() running before each one and cleanup() after it, so no world is shared
 * between them.
 */
#include "settingstesting.h"
#include "testmain.h"

#include "account/selectioncell.h"
#include "account/tableviewwithblock.h"
#include "account/zorfeedbackviewcontroller.h"
#include "handlers_feedback.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/feedback/progressoverlay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

class TestFeedbackScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listHandsItsQuestionsToTheCallbacks();
    void opensFromTheMenu();
    void formChecks_data();
    void formChecks();
    void sendsTheTextUnchanged();
    void textStopsAtItsLimitHoweverItComes();
    void pickingAKindSendsItsType();
    void refusalAndFailureKeepTheText_data();
    void refusalAndFailureKeepTheText();
    void doubleTapSendsOnce();
    void contactStartsWithTheMobileWhenLoggedIn();

private:
    // Returns the feedback screen as ShellWorld::choose gives it for the argument 5; only
    // opensFromTheMenu checks it for null before use.
    ZORFeedbackViewController *open();
    // One world per test, so sessions, server and analytics seen by a test come only from that
    // test.
    std::unique_ptr<ShellWorld> w;
};

void TestFeedbackScreen::init()
{
    // Builds the world before every test slot runs.
    w = std::make_unique<ShellWorld>();
}

void TestFeedbackScreen::cleanup()
{
    // Destroys the world after each test so the next init() never finds the previous one.
    w.reset();
}

ZORFeedbackViewController *TestFeedbackScreen::open()
{
    return w->choose<ZORFeedbackViewController>(5);
}

void TestFeedbackScreen::listHandsItsQuestionsToTheCallbacks()
{
    // The three callbacks answer the row count, the cell for a path and the tap on a path; section
    // 0 has three rows and every other section none.
    TableViewWithBlock table;
    table.resize(300, 200);
    QList<IndexPath> selected;
    table.initTableViewDataSourceAndDelegate(
        [](TableView *, int section) { return section == 0 ? 3 : 0; },
        [](TableView *t, const IndexPath &path) -> TableViewCell * {
            // A reused cell is taken when one is free; otherwise a new SelectionCell is made with
            // the same identifier so later dequeues can find it.
            TableViewCell *cell = t->dequeueReusableCell(QStringLiteral("SelectionCell"));
            if (!cell)
                cell = new SelectionCell(TableViewCell::Style::Default,
                                         QStringLiteral("SelectionCell"));
            cell->textLabel()->setText(QString::number(path.row));
            return cell;
        },
        [&selected](TableView *, const IndexPath &path) { selected << path; });
    // The table is its own data source and delegate and forwards each question to the matching
    // callback.
    QCOMPARE(table.dataSource(), &table);
    QCOMPARE(table.delegate(), &table);
    QCOMPARE(table.numberOfRows(0), 3);
    QCOMPARE(table.cellForRow({0, 2})->textLabel()->text(), QStringLiteral("2"));
    // With no height callback the row takes SelectionCell's default height.
    QCOMPARE(table.rectForRow({0, 1}).height(), qreal(SelectionCell::DefaultHeight));
    // The tap must reach the third callback with the same path, recorded exactly once.
    table.tapRow({0, 1});
    QCOMPARE(selected, QList<IndexPath>({{0, 1}}));

    // Without a cell callback there is nothing to show and rows take no room.
    TableViewWithBlock empty;
    // Default-constructed callbacks for the cell and the tap leave only the row count.
    empty.initTableViewDataSourceAndDelegate([](TableView *, int) { return 2; }, {}, {});
    // Two rows are reported, yet with no cell callback each row's height is 0.
    QCOMPARE(empty.heightForRow(&empty, {0, 0}), 0.0);
}

void TestFeedbackScreen::opensFromTheMenu()
{
    ZORFeedbackViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("反馈"));
    // The menu button in place of "返回", and no map.
    QVERIFY(screen->navigationItem()->leftBarButtonItem());
    // An item with no title is what stands for the menu button here.
    QVERIFY(screen->navigationItem()->leftBarButtonItem()->title().isEmpty());
    QVERIFY(screen->mapView()->isHidden());
    QCOMPARE(screen->textfield()->placeholderText(), QStringLiteral("功能意见"));
    // The drop-down button is placed as the text field's right view rather than as a separate
    // control.
    QCOMPARE(screen->textfield()->rightView(), screen->dorpDownBtn());
    QCOMPARE(screen->tfContent()->placeholderText(), QStringLiteral(" 请输入反馈内容"));
    QCOMPARE(screen->tfEmail()->placeholderText(), QStringLiteral("请输入联系方式"));
    QCOMPARE(screen->submitButton()->text(), QStringLiteral("反  馈"));
    // Logged out: no contact preset.
    QVERIFY(screen->tfEmail()->text().isEmpty());
    // The kind starts at "1", which is also the type sent when none is picked.
    QCOMPARE(screen->index(), QStringLiteral("1"));
    QVERIFY(!screen->isOpened());
    // Opening records both an analytics event and the start of the page.
    QVERIFY(w->analytics->events().contains(QStringLiteral("feedback")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("ZORFeedbackView")));
    saveScreenshot(Application::shared().window(), QStringLiteral("feedback"));

    // A tap outside the fields hides the keyboard.
    screen->tfContent()->setFocus();
    QVERIFY(screen->tfContent()->hasFocus());
    // The click at (160, 500) in the screen's view falls on no field, so focus leaves the text
    // view.
    QTest::mouseClick(screen->view(), Qt::LeftButton, {}, QPoint(160, 500));
    QVERIFY(!screen->tfContent()->hasFocus());
}

void TestFeedbackScreen::formChecks_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toast");
    // Without a network the network toast wins even though there is text to send.
    QTest::newRow("no network") << false << "好用"
                                << "网络不可用，请检查网络连接。";
    QTest::newRow("nothing written") << true << ""
                                     << "请输入更多的反馈信息";
    // Text made only of spaces counts as nothing written.
    QTest::newRow("only spaces") << true << "    "
                                 << "请输入更多的反馈信息";
}

void TestFeedbackScreen::formChecks()
{
    QFETCH(bool, network);
    QFETCH(QString, text);
    QFETCH(QString, toast);
    ZORFeedbackViewController *screen = open();
    // The network state is set after the screen opens, so the check happens when submitting, not
    // when opening.
    w->session()->setNetWorking(network);
    ShellWorld::type(screen->tfContent(), text);
    ShellWorld::tap(screen->submitButton());
    QVERIFY(ScreenWorld::toastShown(toast));
    // Gives any delayed send 100 ms to happen before the count is read, so a late send would still
    // fail the test.
    w->settle(100);
    QCOMPARE(w->env->sentCount(QStringLiteral("system_feedBack")), 0);
    // A refused submit leaves the text as typed, spaces included.
    QCOMPARE(screen->tfContent()->text(), text);
}

void TestFeedbackScreen::sendsTheTextUnchanged()
{
    ZORFeedbackViewController *screen = open();
    // Quotes, plus and equals signs, an ampersand, a percent escape, a newline, an emoji and angle
    // brackets together catch any escaping or re-encoding on the way to the server.
    const QString text = QStringLiteral("\"引号\" 'single' a+b=c & d%20e\n第二行 😀 <ok>");
    ShellWorld::type(screen->tfContent(), text);
    QCOMPARE(screen->tfContent()->text(), text);
    ShellWorld::tap(screen->submitButton());
    // The progress overlay appears during the tap itself, before any reply.
    QVERIFY(!ProgressOverlay::overlaysOn(screen->view()).isEmpty());
    QCOMPARE(ProgressOverlay::overlaysOn(screen->view()).first()->text(),
             QStringLiteral("正在提交中..."));
    // QTRY waits for the reply instead of settling for a fixed time.
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("提交成功，感谢您的反馈！")));
    const QList<FeedbackService::Feedback> received = FeedbackService::received(w->server());
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().context, text);
    // Without a pick the type is the starting kind "1".
    QCOMPARE(received.first().type, QStringLiteral("1"));
    // An empty contact goes as an empty text.
    QCOMPARE(received.first().contact, QString());
    const CallRequest request = w->server().lastRequest(QStringLiteral("system_feedBack"));
    QVERIFY(request.authOk);
    // The contact key is present as a string even when nothing was typed.
    QVERIFY(request.info.value(QStringLiteral("contact")).isString());
    // Sent: the text goes, the kind and the contact stay.
    QVERIFY(screen->tfContent()->text().isEmpty());
    QCOMPARE(screen->index(), QStringLiteral("1"));
}

void TestFeedbackScreen::textStopsAtItsLimitHoweverItComes()
{
    ZORFeedbackViewController *screen = open();
    const int limit = ZORFeedbackViewController::MaxContentLength;
    TextView *content = screen->tfContent();
    // Committed by the input method in one piece: the text keeps the first `limit` of it.
    content->setFocus();
    QInputMethodEvent commit;
    // One commit of 100000 copies of a single character goes far over the limit, so the truncation
    // of a single input-method commit is tested.
    commit.setCommitString(QString(100000, QChar(0x6587)));
    QCoreApplication::sendEvent(content, &commit);
    QCOMPARE(content->text().size(), limit);
    // Nothing more goes in, typed or pasted.
    ShellWorld::type(content, QStringLiteral("多"));
    QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
    content->paste();
    // The text holds only `limit` copies of the committed character, with nothing typed or pasted
    // appended.
    QCOMPARE(content->text(), QString(limit, QChar(0x6587)));
    ShellWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(QStringLiteral("提交成功，感谢您的反馈！")));
    // The server-side length equals the limit, so nothing is added or lost between the view and
    // the request.
    QCOMPARE(w->env->lastSent(QStringLiteral("system_feedBack"))
                 .info.value(QStringLiteral("context"))
                 .toString()
                 .size(),
             limit);
}

void TestFeedbackScreen::pickingAKindSendsItsType()
{
    ZORFeedbackViewController *screen = open();
    ShellWorld::tap(screen->dorpDownBtn());
    // settle(0) lets the queued work of the tap run before the list is checked.
    w->settle(0);
    QVERIFY(screen->isOpened());
    QVERIFY(screen->tb()->isVisible());
    QCOMPARE(screen->tb()->height(), ZORFeedbackViewController::ListOpenHeight);
    // The open list lies over the text view, framed in light grey two pixels wide, drawn
    // over its rows.
    const QRect list = screen->tb()->geometry();
    // The list must overlap the text view, which is where the frame is checked.
    const QRect over = list.intersected(screen->tfContent()->geometry());
    QVERIFY(!over.isEmpty());
    QCOMPARE(screen->tb()->numberOfRows(0), 6);
    QWidget *window = Application::shared().window();
    const QImage shot
        = window->grab(QRect(screen->view()->mapTo(window, list.topLeft()), list.size())).toImage();
    const QColor grey(170, 170, 170);
    // A row through the middle of the overlap, in the list's own coordinates.
    const int y = over.center().y() - list.top();
    const int last = list.width() - 1;
    // Columns 0 and 1 and the last two columns give the two-pixel side borders; the middle of the
    // first and last rows gives the top and bottom.
    for (const QPoint edge : {QPoint(0, y),
                              QPoint(1, y),
                              QPoint(last - 1, y),
                              QPoint(last, y),
                              QPoint(last / 2, 0),
                              QPoint(last / 2, list.height() - 1)})
        QCOMPARE(shot.pixelColor(edge), grey);
    // Column 2 is already white, so the left border is exactly two pixels wide.
    QCOMPARE(shot.pixelColor(2, y), QColor(Qt::white));
    saveScreenshot(Application::shared().window(), QStringLiteral("feedback-list"));

    // Row 4 gives kind "5": the kind is the row number plus one.
    screen->tb()->tapRow({0, 4});
    w->settle(0);
    QCOMPARE(screen->textfield()->text(), QStringLiteral("流量问题"));
    QCOMPARE(screen->index(), QStringLiteral("5"));
    QVERIFY(!screen->isOpened());
    QVERIFY(screen->tb()->isHidden());

    ShellWorld::type(screen->tfEmail(), QStringLiteral("a@b.cn"));
    ShellWorld::type(screen->tfContent(), QStringLiteral("流量太大"));
    ShellWorld::tap(screen->submitButton());
    // QTRY waits until the fake server has stored the feedback.
    QTRY_COMPARE(FeedbackService::received(w->server()).size(), 1);
    const FeedbackService::Feedback sent = FeedbackService::received(w->server()).first();
    QCOMPARE(sent.type, QStringLiteral("5"));
    QCOMPARE(sent.contact, QStringLiteral("a@b.cn"));

    // Opening and closing again by the button.
    ShellWorld::tap(screen->dorpDownBtn());
    w->settle(0);
    QVERIFY(screen->isOpened());
    ShellWorld::tap(screen->dorpDownBtn());
    w->settle(0);
    QVERIFY(!screen->isOpened());
    // Closing without a pick keeps the earlier choice.
    QCOMPARE(screen->textfield()->text(), QStringLiteral("流量问题"));
}

void TestFeedbackScreen::refusalAndFailureKeepTheText_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("toast");
    // A refusal with code "3" shows the server's own message as the toast.
    QTest::newRow("refused") << true << "反馈过于频繁";
    QTest::newRow("server error") << false << "服务器异常，请稍后再试。";
}

void TestFeedbackScreen::refusalAndFailureKeepTheText()
{
    QFETCH(bool, refuse);
    QFETCH(QString, toast);
    // The server is set up before the screen opens so the first submit meets it.
    if (refuse)
        w->server().refuse(QStringLiteral("system_feedBack"), QStringLiteral("3"), toast);
    else
        w->server().failWithStatus(QStringLiteral("system_feedBack"), 500);
    ZORFeedbackViewController *screen = open();
    ShellWorld::type(screen->tfContent(), QStringLiteral("建议"));
    ShellWorld::tap(screen->submitButton());
    QTRY_VERIFY(ScreenWorld::toastShown(toast));
    // Refused or failed, the text stays so it can be sent again.
    QCOMPARE(screen->tfContent()->text(), QStringLiteral("建议"));
    QVERIFY(FeedbackService::received(w->server()).isEmpty());
}

void TestFeedbackScreen::doubleTapSendsOnce()
{
    ZORFeedbackViewController *screen = open();
    ShellWorld::type(screen->tfContent(), QStringLiteral("两次"));
    // Two clicks in a row with no event processing between them; only one call may leave.
    screen->submitButton()->click();
    screen->submitButton()->click();
    QTRY_COMPARE(FeedbackService::received(w->server()).size(), 1);
    // The screen has the reply once it empties the text.
    QTRY_VERIFY(screen->tfContent()->text().isEmpty());
    // 100 ms more lets a second send show up if one was queued.
    w->settle(100);
    QCOMPARE(w->env->sentCount(QStringLiteral("system_feedBack")), 1);

    // Once the reply is in, the next feedback goes.
    ShellWorld::type(screen->tfContent(), QStringLiteral("三次"));
    screen->submitButton()->click();
    QTRY_COMPARE(FeedbackService::received(w->server()).size(), 2);
}

void TestFeedbackScreen::contactStartsWithTheMobileWhenLoggedIn()
{
    // Logging in before opening is what lets the screen fill in the contact.
    w->logIn();
    ZORFeedbackViewController *screen = open();
    QCOMPARE(screen->tfEmail()->text(), ShellWorld::Mobile);
    ShellWorld::type(screen->tfContent(), QStringLiteral("登录后的反馈"));
    ShellWorld::tap(screen->submitButton());
    QTRY_COMPARE(FeedbackService::received(w->server()).size(), 1);
    QCOMPARE(FeedbackService::received(w->server()).first().contact, ShellWorld::Mobile);
    // A logged-in send carries a user id.
    QVERIFY(!FeedbackService::received(w->server()).first().userId.isEmpty());
}

ZOR_TEST_MAIN(TestFeedbackScreen)
#include "tst_feedbackscreen.moc"
