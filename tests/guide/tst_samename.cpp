/*
 * Tests the same-name query as reached in the launched shell: the side menu's fifth row opens the
 * screen, a name is typed, the query button is clicked, and the fake service's answer shows as an
 * alert or a toast. SameNameQuery::namesakes and resultMessage are checked on their own against
 * count values. The other tests drive SameNameViewController and its switchCityViewController
 * region picker, whose department levels come from the department call. DevServer can override,
 * refuse, hold and release answers, and the world's env records what was sent, so tests compare
 * the request's guid and name with the chosen region and the typed text. Each test gets a fresh
 * ScreenWorld, with the guide screens registered before the shell launches.
 */
#include "../query/querytesting.h"
#include "launchedshell.h"
#include "testmain.h"

#include "core/sharemodel.h"
#include "devserver.h"
#include "guide/funnysearchesviewcontroller.h"
#include "guide/guidescreens.h"
#include "guide/samenamequery.h"
#include "guide/samenameviewcontroller.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewhelpers.h"
#include "query/deptpicklist.h"
#include "query/switchcityviewcontroller.h"
#include "shell/gates.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// Used both to set the server's answers and to read back the sent requests.
const QString Call = QStringLiteral("name_QuerySameName");
const QString DeptCall = QStringLiteral("dept_selectChildDept");

} // namespace

// The same-name query as a user reaches it: the side menu's "趣查", a name, a region from the
// department picker, and the service's answer.
class TestSameName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void messages_data();
    void messages();
    void openedFromTheMenu();
    void answers_data();
    void answers();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void namesGoAsTyped_data();
    void namesGoAsTyped();
    void regionFromThePicker();
    void pickerHandingBackNothing();
    void longRegionNameEndsInAnEllipsis();
    void focusedNameDoesNotOpenThePicker();
    void tapsOutsideTheFieldEndEditing();
    void closedScreenIgnoresTheReply();
    void funnySearchesTabs();

private:
    // Returns null when the menu row does not yield a SameNameViewController.
    SameNameViewController *open();
    switchCityViewController *openPicker(SameNameViewController *screen);
    // The default of 1000 ms lets pushes and replies finish; picker steps pass 300, and focus
    // checks pass 0 to run only pending events.
    void settle(qint64 ms = 1000) { m_world->settle(ms); }
    // Does not settle: callers wait with QTRY, advance the clock or read the sent request at once.
    void query(SameNameViewController *screen, const QString &name);

    // The shell makes the window: the world shows no root of its own.
    std::unique_ptr<ScreenWorld> m_world;
};

void TestSameName::init()
{
    m_world = std::make_unique<ScreenWorld>();
    Gates::setLoginGate({});
    // Registered before launch, so ScreenRegistry can create the guide screens by name.
    registerGuideScreens();
    LaunchedShell::launch(*m_world);
}

void TestSameName::cleanup()
{
    m_world.reset();
}

SameNameViewController *TestSameName::open()
{
    // The menu's fifth row, "趣查".
    return qobject_cast<SameNameViewController *>(LaunchedShell::chooseInMenu(*m_world, 4));
}

switchCityViewController *TestSameName::openPicker(SameNameViewController *screen)
{
    // The row in section 1 opens the picker inside a navigation controller that becomes the top
    // view controller; either cast failing gives null.
    screen->tableview()->tapRow({1, 0});
    settle();
    auto *nav = qobject_cast<NavigationController *>(Application::shared().topViewController());
    return nav ? qobject_cast<switchCityViewController *>(nav->topViewController()) : nullptr;
}

void TestSameName::query(SameNameViewController *screen, const QString &name)
{
    typeText(screen->textField(), name);
    QTest::mouseClick(screen->queryButton(), Qt::LeftButton);
}

void TestSameName::messages_data()
{
    QTest::addColumn<QJsonValue>("count");
    // "-" stands for namesakes returning no value.
    QTest::addColumn<QString>("message"); // "-" for none
    const QString unique = QStringLiteral("你的名字在澜州市公安局的人口库中是独一无二的");
    const QString none = QStringLiteral("你的名字在澜州市公安局的人口库中有0个同名，包括你哦！");
    // Only the empty text is the unique message; a count of 0 is a count.
    QTest::newRow("empty text") << QJsonValue(QString()) << unique;
    // A single space is neither empty nor a number, so it gives no count.
    QTest::newRow("blank text") << QJsonValue(QStringLiteral(" ")) << "-";
    QTest::newRow("zero") << QJsonValue(QStringLiteral("0")) << none;
    // A JSON number 0 gives the same count as the text "0".
    QTest::newRow("zero as a number") << QJsonValue(0) << none;
    QTest::newRow("one") << QJsonValue(QStringLiteral("1"))
                         << QStringLiteral("你的名字在澜州市公安局的人口库中有1个同名，包括你哦！");
    QTest::newRow("fifty-seven") << QJsonValue(QStringLiteral(
        "57")) << QStringLiteral("你的名字在澜州市公安局的人口库中有57个同名，包括你哦！");
    QTest::newRow("a number") << QJsonValue(
        57) << QStringLiteral("你的名字在澜州市公安局的人口库中有57个同名，包括你哦！");
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("很多")) << "-";
    // A negative count gives no value rather than a message.
    QTest::newRow("negative") << QJsonValue(QStringLiteral("-3")) << "-";
    // Null, a missing key and an array all give no value.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "-";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "-";
    QTest::newRow("a list") << QJsonValue(QJsonArray{1}) << "-";
}

void TestSameName::messages()
{
    QFETCH(QJsonValue, count);
    QFETCH(QString, message);
    // namesakes turns the JSON value into an optional count text; resultMessage puts the region
    // before it, so "57" gives the message with 57 and empty text gives the unique message.
    const std::optional<QString> namesakes = SameNameQuery::namesakes(count);
    const QString got = namesakes ? SameNameQuery::resultMessage(QStringLiteral("澜州市公安局"),
                                                                 *namesakes)
                                  : QStringLiteral("-");
    QCOMPARE(got, message);
}

void TestSameName::openedFromTheMenu()
{
    SameNameViewController *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("查同名"));
    // Before the picker is used, the region is the one the screen starts with, both as the id sent
    // and as the label's text.
    QCOMPARE(screen->TMP()->ORGID, QStringLiteral("990000000000"));
    QCOMPARE(screen->regionLabel()->text(), QStringLiteral("澜禾省"));
    // The region's name is the row's detail, in black as the caption is: its strokes are
    // drawn in full black, not grey.
    const QImage region = screen->regionLabel()->grab().toImage();
    // The darkest grey level over the grabbed label; 0 means at least one pixel is pure black,
    // which grey text would never reach.
    int darkest = 255;
    for (int y = 0; y < region.height(); ++y) {
        for (int x = 0; x < region.width(); ++x)
            darkest = qMin(darkest, qGray(region.pixel(x, y)));
    }
    QCOMPARE(darkest, 0);
    QVERIFY(screen->navigationItem()->leftBarButtonItem());
    // No tabs: only the screen's own views.
    QVERIFY(!screen->tabBar()->isVisible());
    // With the tab bar hidden, the table takes the whole view.
    QCOMPARE(screen->tableview()->geometry(), screen->view()->rect());
    QCOMPARE(screen->textField()->placeholderText(), QStringLiteral("请输入要查询的姓名"));
    QVERIFY(!ImageUtil::imageNamed(QStringLiteral("search")).isNull());
    QCOMPARE(screen->textField()->leftView()->size(), QSize(30, 30));
    QCOMPARE(screen->tableview()->rectForRow({0, 0}).height(), 60.0);
    // The name row's frame: half a point of grey, drawn as a faint line.
    QWidget *nameRow = screen->textField()->parentWidget();
    QCOMPARE(ViewProps::border(nameRow).width, 0.5);
    QCOMPARE(ViewProps::border(nameRow).color, QColor(128, 128, 128));
    QWidget *window = Application::shared().window();
    const QPoint top = nameRow->mapTo(window, QPoint(nameRow->width() / 2, 0));
    const QColor edge = window->grab(QRect(top, QSize(1, 1))).toImage().pixelColor(0, 0);
    // One pixel at the middle of the row's top edge: a half-point line of grey 128 shows lighter
    // than its own colour yet not white, so its red lies strictly between 128 and 255.
    QVERIFY2(edge.red() > 128 && edge.red() < 255, qPrintable(edge.name()));
    QCOMPARE(screen->queryButton()->fillColor(), QColor(255, 190, 0));
    // The button row: 30 in from the row's left and right, 5 from its top and bottom.
    const QRect button = screen->queryButton()->geometry();
    const QRect buttonRow = screen->queryButton()->parentWidget()->rect();
    // For a row 320 by 50, the insets give a button at x 30, y 5, sized 260 by 40.
    QCOMPARE(buttonRow.adjusted(30, 5, -30, -5), button);
    typeText(screen->textField(), QStringLiteral("张伟"));
    saveScreenshot(Application::shared().window(), QStringLiteral("samename"));
}

void TestSameName::answers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("override"); // how the service answers instead of its fixtures
    QTest::addColumn<QString>("alert");    // the result alert's message, or "" for none
    QTest::addColumn<QString>("toast");
    // With no override the service answers from its fixtures, and the region is the province the
    // screen starts with, so the counts are those the fixtures hold for each name.
    QTest::newRow("namesakes in the province") << "张伟"
                                               << ""
                                               << "你的名字在澜禾省的人口库中有57个同名，包括你哦！"
                                               << "";
    QTest::newRow("one namesake") << "林晓岚"
                                  << ""
                                  << "你的名字在澜禾省的人口库中有1个同名，包括你哦！"
                                  << "";
    QTest::newRow("a count of 0") << "王芳"
                                  << ""
                                  << "你的名字在澜禾省的人口库中有0个同名，包括你哦！"
                                  << "";
    QTest::newRow("an empty count") << "欧阳清"
                                    << ""
                                    << "你的名字在澜禾省的人口库中是独一无二的"
                                    << "";
    // A count that is not a number ends in the server-error toast, not an alert.
    QTest::newRow("a count that is no number") << "张伟"
                                               << "notanumber"
                                               << ""
                                               << "服务器异常，请稍后再试。";
    QTest::newRow("refused") << "张伟"
                             << "refuse"
                             << ""
                             << "今日查询次数已用完";
    QTest::newRow("no usable reply") << "张伟"
                                     << "notjson"
                                     << ""
                                     << "服务器异常，请稍后再试。";
}

void TestSameName::answers()
{
    QFETCH(QString, name);
    QFETCH(QString, override);
    QFETCH(QString, alert);
    QFETCH(QString, toast);
    // The override is set before the screen opens; an empty one leaves the fixtures in place.
    if (override == QLatin1String("notanumber"))
        m_world->server().replyWith(Call, DevServer::success(QStringLiteral("许多")));
    else if (override == QLatin1String("refuse"))
        m_world->server().refuse(Call, QStringLiteral("1"), QStringLiteral("今日查询次数已用完"));
    else if (override == QLatin1String("notjson"))
        m_world->server().replyNotJson(Call);
    SameNameViewController *screen = open();
    query(screen, name);
    // Read straight after the click with no settle, so the click itself must have recorded the
    // request.
    const SentRequest sent = m_world->env->lastSent(Call);
    QCOMPARE(sent.info.value(QStringLiteral("guid")).toString(), QStringLiteral("990000000000"));
    QCOMPARE(sent.info.value(QStringLiteral("name")).toString(), name);
    // The alert path: title, message and a single button, and clicking that button leaves no
    // alert.
    if (!alert.isEmpty()) {
        QTRY_VERIFY(ScreenWorld::alert());
        QCOMPARE(ScreenWorld::alert()->title(), QStringLiteral("查询结果"));
        QCOMPARE(ScreenWorld::alert()->message(), alert);
        QCOMPARE(ScreenWorld::alert()->buttonTitles(), QStringList({"确定"}));
        ScreenWorld::alert()->clickButton(0);
        QVERIFY(!ScreenWorld::alert());
    } else {
        // On the toast path no alert may appear as well.
        QTRY_VERIFY(ScreenWorld::toastShown(toast));
        QVERIFY(!ScreenWorld::alert());
    }
}

void TestSameName::refusedBeforeSending_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no network") << false << "张伟"
                                << "网络不可用，请检查网络连接。";
    QTest::newRow("no name") << true << ""
                             << "请输入要查询的姓名";
    QTest::newRow("blanks only") << true << "   "
                                 << "请输入要查询的姓名";
}

void TestSameName::refusedBeforeSending()
{
    QFETCH(bool, network);
    QFETCH(QString, name);
    QFETCH(QString, toast);
    SameNameViewController *screen = open();
    // The network flag is set after the screen opens and before the query, so it is read at send
    // time.
    ShareModel::shareInstance()->setNetWorking(network);
    query(screen, name);
    QVERIFY(ScreenWorld::toastShown(toast));
    // Even after time passes nothing was sent, so the refusal is not just a delayed send.
    m_world->env->advance(200);
    QCOMPARE(m_world->env->sentCount(Call), 0);
}

void TestSameName::namesGoAsTyped_data()
{
    QTest::addColumn<QString>("name");
    // Quotes, emoji, surrounding blanks, fifty copies of one character, and characters that mean
    // something in a query string: each must reach the service unchanged.
    QTest::newRow("quotes") << QStringLiteral("O'Neil \"张\"");
    QTest::newRow("emoji") << QStringLiteral("李😀");
    QTest::newRow("blanks around") << QStringLiteral(" 张伟 ");
    QTest::newRow("fifty characters") << QString(50, QChar(0x5F20));
    QTest::newRow("plus and ampersand") << QStringLiteral("a+b&c=d");
}

void TestSameName::namesGoAsTyped()
{
    QFETCH(QString, name);
    SameNameViewController *screen = open();
    query(screen, name);
    // What the client recorded and what the server received are both compared with the typed name.
    QCOMPARE(m_world->env->lastSent(Call).info.value(QStringLiteral("name")).toString(), name);
    // The alert follows the reply, so by then the server has the request to report.
    QTRY_VERIFY(ScreenWorld::alert());
    const CallRequest served = m_world->server().lastRequest(Call);
    QCOMPARE(served.info.value(QStringLiteral("name")).toString(), name);
    // The request also passed the server's authentication check.
    QVERIFY(served.authOk);
}

void TestSameName::regionFromThePicker()
{
    SameNameViewController *screen = open();
    switchCityViewController *picker = openPicker(screen);
    QVERIFY(picker);
    auto *pickerNav
        = qobject_cast<NavigationController *>(Application::shared().topViewController());
    QCOMPARE(pickerNav->navigationBar()->barTintColor(), QColor(Qt::white));
    // The first level loads asynchronously, hence the wait; the fixtures give 14 units.
    QTRY_COMPARE(picker->Items1().size(), 14);
    DeptPickList *list = picker->pickList();
    // Level 0 is opened and its row 1 chosen, which shows the second field; level 1 row 3 then
    // gives the unit named below.
    list->open(0);
    settle(300);
    QueryTesting::tapPickerRow(list->picker(0), 1);
    QTRY_VERIFY(picker->textFieldPCS()->isVisible());
    list->open(1);
    settle(300);
    QueryTesting::tapPickerRow(list->picker(1), 3);
    QCOMPARE(picker->textFieldPCS()->text(), QStringLiteral("城东分局"));
    // Confirming pops the picker, sets the label and changes the guid sent with the next query.
    picker->navigationItem()->rightBarButtonItem()->trigger();
    settle();
    QVERIFY(!qobject_cast<NavigationController *>(Application::shared().topViewController())
                 ->topViewController()
                 ->inherits("switchCityViewController"));
    QCOMPARE(screen->regionLabel()->text(), QStringLiteral("城东分局"));
    query(screen, QStringLiteral("张伟"));
    QCOMPARE(m_world->env->lastSent(Call).info.value(QStringLiteral("guid")).toString(),
             QStringLiteral("990120000000"));
    QTRY_VERIFY(ScreenWorld::alert());
    QCOMPARE(ScreenWorld::alert()->message(),
             QStringLiteral("你的名字在城东分局的人口库中有4个同名，包括你哦！"));
}

void TestSameName::pickerHandingBackNothing()
{
    SameNameViewController *screen = open();
    // With the department call held, the picker has no units, so confirming hands back nothing.
    m_world->server().hold(DeptCall);
    switchCityViewController *picker = openPicker(screen);
    QVERIFY(picker);
    picker->selectInformation();
    settle();
    // No region is kept and the label is empty, so the query is refused with a toast and nothing
    // is sent.
    QVERIFY(!screen->TMP().has_value());
    QCOMPARE(screen->regionLabel()->text(), QString());
    query(screen, QStringLiteral("张伟"));
    QVERIFY(ScreenWorld::toastShown(QStringLiteral("请选择要查询的范围")));
    m_world->env->advance(200);
    QCOMPARE(m_world->env->sentCount(Call), 0);
    // Released at the end so no held call outlives the test.
    m_world->server().release(DeptCall);
}

void TestSameName::longRegionNameEndsInAnEllipsis()
{
    const QString name
        = QStringLiteral("澜禾省澜州市公安局出入境管理支队城东区户籍与证件综合服务大厅");
    m_world->server().replyWith(DeptCall,
                                DevServer::success(QJsonArray{QJsonObject{
                                    {QStringLiteral("key"), QStringLiteral("990199000000")},
                                    {QStringLiteral("value"), name}}}));
    SameNameViewController *screen = open();
    switchCityViewController *picker = openPicker(screen);
    QVERIFY(picker);
    QTRY_VERIFY(!picker->Items1().isEmpty());
    // Reads the picker's units afresh each call.
    const auto names = [picker] {
        QStringList all;
        for (const GAModel &unit : picker->Items1())
            all << unit.ORGNAME;
        return all;
    };
    // indexOf gives -1 when the long name is missing, which the next check catches.
    const int row = int(names().indexOf(name));
    QVERIFY(row >= 0);
    DeptPickList *list = picker->pickList();
    list->open(0);
    settle(300);
    QueryTesting::tapPickerRow(list->picker(0), row);
    picker->navigationItem()->rightBarButtonItem()->trigger();
    settle();

    // The whole name is kept; one line shows its beginning and ends in "…" inside the row.
    auto *label = qobject_cast<TruncatingLabel *>(screen->regionLabel());
    QVERIFY(label);
    QCOMPARE(label->text(), name);
    const QString shown = label->shownText();
    // The shown text ends in U+2026 and begins with the name's start, while the label's text keeps
    // the whole name.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY2(shown.startsWith(name.left(3)), qPrintable(shown));
    // The shown text fits the label's width in the font actually used, and the label stays inside
    // its row.
    QVERIFY(QFontMetrics(label->shownFont()).horizontalAdvance(shown) <= label->width());
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
    QVERIFY(label->alignment() & Qt::AlignRight);
    saveScreenshot(Application::shared().window(), QStringLiteral("samename-long-region"));
}

void TestSameName::focusedNameDoesNotOpenThePicker()
{
    SameNameViewController *screen = open();
    typeText(screen->textField(), QStringLiteral("张伟"));
    QVERIFY(screen->textField()->hasFocus());
    // Held after typing, so the picker opens with its first level still pending while the name
    // field has focus.
    m_world->server().hold(DeptCall);
    switchCityViewController *picker = openPicker(screen);
    QVERIFY(picker);
    settle(300);
    // The first level is still on its way: nothing opened by itself, so no "暂无数据".
    QVERIFY(!ScreenWorld::alert());
    // The picker's first field does not take the input panel.
    QVERIFY(!picker->textFieldGAJ()->isInputPanelVisible());
    saveScreenshot(Application::shared().window(), QStringLiteral("samename_picker"));
    m_world->server().release(DeptCall);
}

void TestSameName::tapsOutsideTheFieldEndEditing()
{
    SameNameViewController *screen = open();
    typeText(screen->textField(), QStringLiteral("张"));
    QVERIFY(screen->textField()->hasFocus());
    // On the name row beside the field: the row's content, editing goes on.
    QWidget *content = screen->tableview()->cellForRow({0, 0})->contentView();
    // A point on the row's content beside the field keeps the field focused.
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(20, 30));
    settle(0);
    QVERIFY(screen->textField()->hasFocus());
    // Below the rows, on the table's background: editing ends.
    const QPoint below(160, screen->tableview()->height() - 40);
    QWidget *target = screen->tableview()->childAt(below);
    QTest::mouseClick(target ? target : screen->tableview(),
                      Qt::LeftButton,
                      {},
                      target ? target->mapFrom(screen->tableview(), below) : below);
    settle(0);
    QVERIFY(!screen->textField()->hasFocus());
}

void TestSameName::closedScreenIgnoresTheReply()
{
    SameNameViewController *screen = open();
    // The QPointer turns null once the screen is destroyed.
    QPointer<SameNameViewController> guard(screen);
    m_world->server().hold(Call);
    query(screen, QStringLiteral("张伟"));
    // Waiting until the server holds the request ensures it was sent before the screen closes.
    QTRY_COMPARE(m_world->server().heldCount(Call), 1);
    // The user goes back to the home screen from the menu.
    QVERIFY(LaunchedShell::chooseInMenu(*m_world, 0));
    // Choosing the home row destroyed the screen.
    QVERIFY(!guard);
    m_world->server().release(Call);
    // The held reply is delivered after the screen is gone, and no alert follows.
    QVERIFY(m_world->replies());
    QVERIFY(!ScreenWorld::alert());
}

void TestSameName::funnySearchesTabs()
{
    // Created by name and pushed without animation onto the front navigation.
    auto *screen = qobject_cast<FunnySearchesViewController *>(
        ScreenRegistry::create(QStringLiteral("FunnySearchesViewController")));
    QVERIFY(screen);
    LaunchedShell::frontNavigation()->pushViewController(screen, false);
    settle();
    QCOMPARE(screen->title(), QStringLiteral("趣查"));
    QCOMPARE(screen->tabCount(), 2);
    QCOMPARE(qobject_cast<QLabel *>(screen->tabView(0))->text(), QStringLiteral("同名"));
    QCOMPARE(qobject_cast<QLabel *>(screen->tabView(1))->text(), QStringLiteral("同生日"));
    // The tab's font is 13 pixels, its button 160 wide, and the indicator red at 0.64 alpha.
    QCOMPARE(qobject_cast<QLabel *>(screen->tabView(1))->font().pixelSize(), 13);
    QCOMPARE(screen->tabButton(1)->width(), 160);
    QCOMPARE(screen->selectedIndex(), 0);
    QCOMPARE(screen->indicator()->palette().color(QPalette::Window),
             QColor::fromRgbF(1, 0, 0, 0.64));
    // Showing the screen records its analytics event and begins its page.
    QVERIFY(m_world->analytics->events().contains(QStringLiteral("bussiness_guid")));
    QVERIFY(m_world->analytics->pagesBegun().contains(QStringLiteral("YewuView")));
    // Each page is a same-name query; its own loading names it "查同名".
    QCOMPARE(screen->Views().at(1)->title(), QStringLiteral("同生日"));
    QTest::mouseClick(screen->tabButton(1), Qt::LeftButton);
    settle(0);
    auto *page = qobject_cast<SameNameViewController *>(screen->Views().at(1));
    QVERIFY(page && page->view()->isVisible());
    QCOMPARE(page->title(), QStringLiteral("查同名"));
    QCOMPARE(page->regionLabel()->text(), QStringLiteral("澜禾省"));
    saveScreenshot(Application::shared().window(), QStringLiteral("funnysearches"));
}

ZOR_TEST_MAIN(TestSameName)
#include "tst_samename.moc"
