/*
 * Tests the booking chain screen by screen against the local service, each slot on a fresh
 * AppointmentWorld. It covers the bureau, station and unit pickers, the help alert, a station's
 * item list and its failure outcomes, each type's form with its date picker and checks, and the
 * booking itself: held, refused, gated behind login, and pending when its form closes. Helpers
 * open each stage directly: openBureaus creates the first screen by its registered name, openItems
 * pushes an items list for one office and waits for the reply, and openForm goes through Station's
 * items to tap the named one. The server's hold, release, refuse and failWithStatus shape the
 * replies, while env counts and records what was sent.
 */
#include "appointmenttesting.h"
#include "testmain.h"

#include "appointments/huzhengdetailsviewcontroller.h"
#include "appointments/huzhengviewcontroller.h"
#include "appointments/myyuyueviewcontroller.h"
#include "appointments/yuyuedetailsviewcontroller.h"
#include "appointments/yuyueviewcontroller.h"
#include "handlers_appointments.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/controls/datepicker.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "query/deptpicklist.h"
#include "shell/gates.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/emptystatelabel.h"
#include "widgets/filledkvbtn.h"
#include "widgets/searchbar.h"

#include <QJsonArray>
#include <QListWidget>

namespace {
// These are the request names the local service answers, and the keys sentCount and lastSent look
// requests up by.
const QString Items = QStringLiteral("yuyue_getYYItmesByGuid");
const QString AddBill = QStringLiteral("yuyue_addBill");
const QString Levels = QStringLiteral("dept_selectChildDept");
using AppointmentFixture::ServerError;
const QString Station = QStringLiteral("990101000000"); // 澜州市公安局城关派出所
using AppointmentFixture::Mother;

// Returns the first row whose name matches, or -1 when none does; choose turns -1 into a failure
// naming the missing entry.
int rowNamed(const QList<GAModel> &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).ORGNAME == name)
            return i;
    }
    return -1;
}

QStringList names(const QList<GAModel> &list)
{
    QStringList out;
    for (const GAModel &m : list)
        out << m.ORGNAME;
    return out;
}

// Taps the item titled `title` on a toolbar, as a finger would.
void tapBarItem(Toolbar *bar, const QString &title)
{
    // Taps only the first item with that exact title, blanks included; when none matches, the
    // calling test is marked failed.
    for (BarButtonItem *item : bar->items()) {
        if (item->title() == title) {
            QTest::mouseClick(bar->widgetForItem(item), Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no bar item ") + title));
}

// The wheel `component` of an open picker, turned to `row` by a tap.
void tapWheelRow(PickerView *picker, int component, int row)
{
    // The wheels are the picker's QListWidget children, taken in findChildren order as its
    // components.
    const QList<QListWidget *> wheels = picker->findChildren<QListWidget *>();
    QVERIFY(component < wheels.size());
    QListWidget *wheel = wheels.at(component);
    QVERIFY(wheel->isVisible() && row < wheel->count());
    // Scrolling first brings the item into the viewport, so the click lands on its visible
    // rectangle.
    wheel->scrollToItem(wheel->item(row));
    QTest::mouseClick(
        wheel->viewport(), Qt::LeftButton, {}, wheel->visualItemRect(wheel->item(row)).center());
}

// Selects how itemsOutcomes prepares the service before the items list is pushed.
enum class BookingReply { Normal, NoNetwork, Refused, Status500 };
} // namespace

// Lets BookingReply serve as a QTest data column.
Q_DECLARE_METATYPE(BookingReply)

// The booking chain against the local service: the bureau and station, the station's items,
// each appointment type's form, and the booking with what follows it.
class TestBooking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bureauStationAndUnit();
    void queryBeforeAnyPick();
    void guideLinkShowsTheHelp();
    void itemsOfAStation();
    void itemsOutcomes_data();
    void itemsOutcomes();
    void formOfEachType_data();
    void formOfEachType();
    void dateOfBirthFromThePicker();
    void checksStopTheBooking();
    void bookingRoundTrip();
    void refusedBookingKeepsTheEntries();
    void loggedOutUserLogsInFirst();
    void closedFormIgnoresTheReply();

private:
    HuzhengViewController *openBureaus();
    void choose(HuzhengViewController *screen, int level, const QString &name);
    HuZhengDetailsViewController *openItems(const QString &pcs);
    YUYUEViewController *openForm(const QString &itemName);
    void fillApplicant(YUYUEViewController *form);

    std::unique_ptr<AppointmentWorld> w;
};

void TestBooking::init()
{
    w = std::make_unique<AppointmentWorld>();
}

void TestBooking::cleanup()
{
    // The gate is reset before the world goes, so a gate that captures one test's locals by
    // reference, as in loggedOutUserLogsInFirst, does not reach the next test.
    Gates::setLoginGate({});
    w.reset();
}

HuzhengViewController *TestBooking::openBureaus()
{
    // No screen leads here: the chain is reached by its name.
    auto *screen = qobject_cast<HuzhengViewController *>(
        ScreenRegistry::create(QStringLiteral("HuzhengViewController")));
    // Returns null when the name is not registered or the first level never fills; callers turn
    // null into a failure.
    if (!screen)
        return nullptr;
    w->push(screen);
    if (!QTest::qWaitFor([screen] { return !screen->Items1().isEmpty(); }))
        return nullptr;
    w->settle();
    return screen;
}

void TestBooking::choose(HuzhengViewController *screen, int level, const QString &name)
{
    DeptPickList *list = screen->pickList();
    // The row is looked up in the level's data before the picker opens, so a name missing from the
    // fixture fails before anything is tapped.
    const int row = rowNamed(list->levels().items(level), name);
    QVERIFY2(row >= 0, qPrintable(name));
    list->open(level);
    w->settle(300);
    // Opening a level must give its field the input panel; the pick is then made on that level's
    // picker.
    QVERIFY(list->field(level)->isInputPanelVisible());
    QueryTesting::tapPickerRow(list->picker(level), row);
}

HuZhengDetailsViewController *TestBooking::openItems(const QString &pcs)
{
    auto *items = new HuZhengDetailsViewController;
    // The office is set before the push, because the request goes out while the screen is shown.
    items->setPcs(pcs);
    w->push(items);
    // Returns null when the reply never comes, so the caller's check fails instead of reading an
    // empty list.
    if (!w->env->waitForReplies())
        return nullptr;
    w->settle();
    return items;
}

YUYUEViewController *TestBooking::openForm(const QString &itemName)
{
    HuZhengDetailsViewController *items = openItems(Station);
    if (!items)
        return nullptr;
    const QList<HZModel> list = items->resultArry();
    // Items are matched by caseName; with no match, nothing is tapped and null is returned.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).caseName == itemName) {
            items->tableview()->tapRow({0, i});
            w->settle();
            return w->top<YUYUEViewController>();
        }
    }
    return nullptr;
}

void TestBooking::fillApplicant(YUYUEViewController *form)
{
    typeText(form->field(200), QStringLiteral("林晓岚"));
    typeText(form->field(201), Mother);
}

void TestBooking::bureauStationAndUnit()
{
    HuzhengViewController *screen = openBureaus();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QStringLiteral("户政业务预约(请选择办理机关)"));
    // The long title shows whole.
    auto *titleLabel = qobject_cast<QLabel *>(screen->navigationItem()->titleView());
    QVERIFY(titleLabel && titleLabel->isVisible());
    QCOMPARE(titleLabel->text(), screen->title());
    // The label's width must hold the title's full advance in its own font, so the title is not
    // cut short.
    QVERIFY(titleLabel->fontMetrics().horizontalAdvance(screen->title()) <= titleLabel->width());
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("HuzhengView")));
    // The first level's request carries this PBMBH.
    QCOMPARE(w->env->lastSent(Levels).info.value("PBMBH").toString(),
             QStringLiteral("990000000000"));
    // The first level is the city bureaus alone: no province row, nothing chosen yet.
    QCOMPARE(screen->Items1().size(), 13);
    QCOMPARE(screen->Items1().first().ORGNAME, QStringLiteral("澜州市公安局"));
    QVERIFY(!names(screen->Items1()).contains(QStringLiteral("澜禾省")));
    // Before any pick, BJPCS is an empty optional.
    QVERIFY(!screen->BJPCS());
    QVERIFY(screen->textFieldPCS()->isVisible());
    // The third field stays hidden until a pick brings units.
    QVERIFY(!screen->textFidld3()->isVisible());
    QCOMPARE(screen->textFieldPCS()->placeholderText(), QStringLiteral("选择派出所"));
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-bureaus"));

    // "下一项" above the first picker goes on to the second field.
    screen->pickList()->open(0);
    w->settle(300);
    // The first field's accessory view is a Toolbar, and its 下一项 item moves the input panel to the
    // station field.
    tapBarItem(qobject_cast<Toolbar *>(screen->textFieldGAJ()->inputAccessoryView()),
               QStringLiteral("下一项"));
    w->settle(300);
    QVERIFY(screen->textFieldPCS()->isInputPanelVisible());
    // Editing is ended so that the next choose opens its picker from a closed state.
    AccountForm::endEditing(screen->view());
    w->settle(300);

    choose(screen, 0, QStringLiteral("澜州市公安局"));
    // BJPCS follows the last pick, here the bureau's code.
    QCOMPARE(screen->BJPCS().value_or(QString()), QStringLiteral("990100000000"));
    // Typed keys neither change the bureau shown nor the one sent.
    typeText(screen->textFieldGAJ(), QStringLiteral("x禾阳市"));
    QCOMPARE(screen->textFieldGAJ()->text(), QStringLiteral("澜州市公安局"));
    QCOMPARE(screen->BJPCS().value_or(QString()), QStringLiteral("990100000000"));
    screen->textFieldGAJ()->deselect(); // the typing helper selected it all first
    // Picking a bureau fetches its stations, five in the fixture.
    QTRY_COMPARE(screen->Items2().size(), 5);
    w->settle();

    // A station without units: the third field stays hidden.
    choose(screen, 1, QStringLiteral("城关派出所"));
    QCOMPARE(screen->BJPCS().value_or(QString()), Station);
    QVERIFY(w->env->waitForReplies());
    w->settle();
    QVERIFY(!screen->textFidld3()->isVisible());
    // The button's position with the third field hidden is kept to compare the later layouts
    // against.
    const int buttonTop = screen->queryButton()->y();

    // A sub-bureau with stations of its own shows the third field, and what lies below moves.
    choose(screen, 1, QStringLiteral("城东分局"));
    QTRY_COMPARE(screen->Items3().size(), 3);
    w->settle();
    QVERIFY(screen->textFidld3()->isVisible());
    // geometry().bottom() is the last pixel row, so a top at bottom + 11 leaves a 10-pixel gap;
    // the button below drops by 40.
    QCOMPARE(screen->textFidld3()->geometry().top(),
             screen->textFieldPCS()->geometry().bottom() + 11);
    QCOMPARE(screen->queryButton()->y(), buttonTop + 40);
    choose(screen, 2, QStringLiteral("青石派出所"));
    QCOMPARE(screen->textFidld3()->text(), QStringLiteral("青石派出所"));
    QCOMPARE(screen->BJPCS().value_or(QString()), QStringLiteral("990120020000"));
    w->settle();
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-bureau-station-unit"));

    // The third field's arrow opens the second field's picker.
    AccountForm::endEditing(screen->view());
    w->settle(300);
    AppointmentWorld::tap(screen->pickList()->arrowButton(2));
    w->settle(300);
    QVERIFY(screen->textFieldPCS()->isInputPanelVisible());
    QVERIFY(!screen->textFidld3()->isInputPanelVisible());
    AccountForm::endEditing(screen->view());
    w->settle(300);

    // Another bureau: it is the one picked last, while the station, its unit and the third
    // field stay as they were.
    choose(screen, 0, QStringLiteral("禾阳市公安局"));
    // The sent code now follows the new bureau, even though the station and unit fields keep their
    // text.
    QCOMPARE(screen->BJPCS().value_or(QString()), QStringLiteral("990200000000"));
    QVERIFY(w->env->waitForReplies());
    w->settle();
    // The station list is reloaded for the new bureau.
    QCOMPARE(names(screen->Items2()).value(0), QStringLiteral("南桥派出所"));
    QCOMPARE(screen->textFieldPCS()->text(), QStringLiteral("城东分局"));
    QCOMPARE(screen->textFidld3()->text(), QStringLiteral("青石派出所"));
    QVERIFY(screen->textFidld3()->isVisible());
    QCOMPARE(screen->Items3().size(), 3);
    AccountForm::endEditing(screen->view());
    w->settle(300);
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-new-bureau"));

    // "查  询" hands on the organisation picked last.
    AppointmentWorld::tap(screen->queryButton());
    w->settle();
    auto *items = w->top<HuZhengDetailsViewController>();
    QVERIFY(items);
    // The items screen receives the code picked last, and its request sends exactly that code as
    // pcs.
    QCOMPARE(items->pcs().value_or(QString()), QStringLiteral("990200000000"));
    QCOMPARE(w->env->lastSent(Items).info, QJsonObject({{"pcs", "990200000000"}}));
    // Popping back reuses the same bureau screen with its picks.
    w->nav->popViewController(false);
    w->settle();

    // A station of the new bureau without units hides the third field and clears it.
    choose(screen, 1, QStringLiteral("南桥派出所"));
    QVERIFY(w->env->waitForReplies());
    w->settle();
    QVERIFY(!screen->textFidld3()->isVisible());
    // Hiding the third field clears its text and returns the button to its first position.
    QCOMPARE(screen->textFidld3()->text(), QString());
    QCOMPARE(screen->queryButton()->y(), buttonTop);
}

void TestBooking::queryBeforeAnyPick()
{
    HuzhengViewController *screen = openBureaus();
    QVERIFY(screen);
    AppointmentWorld::tap(screen->queryButton());
    auto *items = w->top<HuZhengDetailsViewController>();
    QVERIFY(items);
    // With nothing picked, pcs is an empty optional.
    QVERIFY(!items->pcs());
    // The call goes without a "pcs"; the service asks for an office.
    QCOMPARE(w->env->lastSent(Items).info, QJsonObject());
    // The toast text comes from the service's reply to a request without pcs.
    QTRY_VERIFY(AppointmentWorld::toastShown(QStringLiteral("请选择办理机关")));
    // A refused query does not show the empty-list label.
    QVERIFY(!items->emptyLabel()->isVisible());
}

void TestBooking::guideLinkShowsTheHelp()
{
    HuzhengViewController *screen = openBureaus();
    QVERIFY(screen);
    QCOMPARE(screen->guideLink()->text(), QStringLiteral("户政预约办理指南"));
    QVERIFY(screen->guideLink()->font().underline());
    // The link keeps a margin of 10 from the view's right edge, and the hint fits above the view's
    // bottom.
    QVERIFY(screen->guideLink()->geometry().right() <= screen->view()->width() - 10);
    QVERIFY(screen->hintLabel()->geometry().bottom() < screen->view()->height());
    QTest::mouseClick(screen->guideLink(), Qt::LeftButton);
    w->settle(300);
    AlertView *alert = ScreenWorld::alert();
    QVERIFY(alert);
    // The help alert has a single button.
    QCOMPARE(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    auto *text = alert->findChild<TextView *>(QStringLiteral("helpText"));
    QVERIFY(text);
    QCOMPARE(text->text(), HuzhengViewController::helpText());
    // At its own 280 points inside the alert's box, and tall enough for every line.
    auto *box = alert->findChild<QWidget *>(QStringLiteral("alertBox"));
    // The help text view keeps its own width inside the alert's box, and its height must hold
    // every line of the document.
    QCOMPARE(text->width(), 280);
    QVERIFY(box && text->geometry().left() >= 0 && text->geometry().right() < box->width());
    QVERIFY(text->document()->size().height() * text->fontMetrics().lineSpacing()
            <= text->height());
    QVERIFY(
        text->text().startsWith(QStringLiteral("户政预约目前支持的业务有:\n1、出生登记(2岁以下)")));
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-help"));
    // Closing the alert leaves no alert visible and the bureau screen still on top.
    alert->clickButton(0);
    w->settle(300);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
    QCOMPARE(w->top<HuzhengViewController>(), screen);
}

void TestBooking::itemsOfAStation()
{
    HuZhengDetailsViewController *items = openItems(Station);
    QVERIFY(items);
    QCOMPARE(items->title(), QStringLiteral("业务预约"));
    // The analytics event is recorded when the items query runs.
    QVERIFY(w->analytics->events().contains(QStringLiteral("residents_appointment")));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("HuZhengDetailsView")));
    QCOMPARE(items->tableview()->numberOfRows(0), 6);
    // Each item row is 50 high and ends in a disclosure indicator.
    QCOMPARE(items->tableview()->rectForRow({0, 0}).height(), 50.0);
    QCOMPARE(items->tableview()->cellForRow({0, 0})->textLabel()->text(),
             QStringLiteral("出生登记(2岁以下)"));
    QCOMPARE(items->tableview()->cellForRow({0, 0})->accessoryType(),
             TableViewCell::Accessory::DisclosureIndicator);
    // A type sent as a number reads as one sent as text.
    QCOMPARE(items->resultArry().at(1).type, 5u);
    QVERIFY(!items->emptyLabel()->isVisible());
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-items"));

    items->tableview()->tapRow({0, 1});
    w->settle();
    auto *form = w->top<YUYUEViewController>();
    QVERIFY(form);
    // The form receives the tapped row's item unchanged.
    QCOMPARE(form->data(), items->resultArry().at(1));
    form->navigationController()->popViewController(false);
    w->settle();
    // Back from the form: the same list, no new query.
    QCOMPARE(w->top<HuZhengDetailsViewController>(), items);
    QCOMPARE(items->tableview()->numberOfRows(0), 6);
    // One items request in total: going back does not query again.
    QCOMPARE(w->env->sentCount(Items), 1);
}

void TestBooking::itemsOutcomes_data()
{
    QTest::addColumn<QString>("pcs");
    QTest::addColumn<BookingReply>("reply");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("emptyLabel");
    QTest::addColumn<int>("sent");

    QTest::newRow("a bureau offers two")
        << "990100000000" << BookingReply::Normal << "" << false << 1;
    QTest::newRow("a sub-bureau offers none")
        << "990120000000" << BookingReply::Normal << "" << true << 1;
    // Without network the query is never sent, so no overlay and no analytics event appear.
    QTest::newRow("no network") << Station << BookingReply::NoNetwork
                                << "网络不可用，请检查网络连接。" << false << 0;
    // The service refuses with errCode 1, and the refusal's message becomes the toast.
    QTest::newRow("refused") << Station << BookingReply::Refused << "系统维护中" << false << 1;
    // A status 500 reply shows the shared server error text.
    QTest::newRow("status 500") << Station << BookingReply::Status500 << ServerError << false << 1;
}

void TestBooking::itemsOutcomes()
{
    QFETCH(QString, pcs);
    QFETCH(BookingReply, reply);
    QFETCH(QString, toast);
    QFETCH(bool, emptyLabel);
    QFETCH(int, sent);
    // The service is prepared before the push, because the request goes out during the push.
    switch (reply) {
    case BookingReply::Normal:
        break;
    case BookingReply::NoNetwork:
        w->session()->setNetWorking(false);
        break;
    case BookingReply::Refused:
        w->server().refuse(Items, QStringLiteral("1"), toast);
        break;
    case BookingReply::Status500:
        w->server().failWithStatus(Items, 500);
        break;
    }
    auto *items = new HuZhengDetailsViewController;
    items->setPcs(pcs);
    w->nav->pushViewController(items, false);
    // Checked right after the push, with no settle, because sending happens inside the push.
    QCOMPARE(w->env->sentCount(Items), sent);
    // The event counts the queries sent.
    QCOMPARE(w->analytics->events().contains(QStringLiteral("residents_appointment")), sent > 0);
    if (sent > 0) {
        // While a request is out, the screen carries a loading overlay.
        QCOMPARE(ProgressOverlay::overlaysOn(items->view()).value(0)->text(),
                 QStringLiteral("正在加载中..."));
        QVERIFY(w->env->waitForReplies());
        w->env->advance(0);
    } else {
        QVERIFY(ProgressOverlay::overlaysOn(items->view()).isEmpty());
    }
    if (!toast.isEmpty())
        QVERIFY(AppointmentWorld::toastShown(toast));
    // Each outcome shows at most one toast, and the successful ones show none.
    QCOMPARE(AppointmentWorld::toastCount(), toast.isEmpty() ? 0 : 1);
    w->settle();
    // Only the sub-bureau's successful but empty reply shows the empty label.
    QCOMPARE(items->emptyLabel()->isVisible(), emptyLabel);
    if (emptyLabel) {
        QCOMPARE(items->emptyLabel()->text(), QStringLiteral("抱歉，暂时没有可以预约的事项..."));
        saveScreenshot(Application::shared().window(), QStringLiteral("booking-items-empty"));
    }
    // Only the bureau's code yields rows, two of them; every other outcome leaves the table empty.
    QCOMPARE(items->tableview()->numberOfRows(0), pcs == QLatin1String("990100000000") ? 2 : 0);
}

void TestBooking::formOfEachType_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("placeholders");
    // The birth form's last placeholder is empty because the office field shows text instead.
    QTest::newRow("birth") << "出生登记(2岁以下)"
                           << QStringList{"请输入父亲姓名",
                                          "请输入母亲姓名",
                                          "请输入婴儿姓名",
                                          "请输入婴儿出生时间",
                                          "请输入父亲身份证号码",
                                          "请输入母亲身份证号码",
                                          ""};
    // The couple form's fifth placeholder is the station name.
    QTest::newRow("couple") << "市外迁入(夫妻投靠)"
                            << QStringList{"请输入男方姓名:",
                                           "请输入女方姓名:",
                                           "请输入男方身份证号:",
                                           "请输入女方身份证号:",
                                           "澜州市公安局城关派出所"};
    QTest::newRow("applicant") << "迁往市外"
                               << QStringList{"请输入办理者姓名:", "请输入办理者身份证号:"};
}

void TestBooking::formOfEachType()
{
    QFETCH(QString, item);
    QFETCH(QStringList, placeholders);
    YUYUEViewController *form = openForm(item);
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("预约手续"));
    QVERIFY(w->analytics->pagesBegun().contains(QStringLiteral("YUYUEView")));
    QStringList shown;
    int bottom = 0;
    // tags() lists the form's fields in order. Each is 40 high and 20 narrower than the view, and
    // since bottom() is inclusive, y >= bottom + 10 leaves at least 9 free pixel rows between
    // fields.
    for (int tag : form->tags()) {
        TextField *field = form->field(tag);
        QVERIFY(field->isVisible());
        QCOMPARE(field->height(), 40);
        QCOMPARE(field->width(), form->view()->width() - 20);
        QVERIFY(field->y() >= bottom + 10);
        bottom = field->geometry().bottom();
        shown << field->placeholderText();
    }
    QCOMPARE(shown, placeholders);
    QCOMPARE(form->submitButton()->text(), QStringLiteral("立即预约"));
    // The submit button sits below the last field with a gap and stays inside the view.
    QVERIFY(form->submitButton()->y() > bottom + 10);
    QVERIFY(form->submitButton()->geometry().bottom() < form->view()->height());
    if (form->kind() == YuYueForm::Kind::Birth) {
        // The office shows, and takes no edits.
        TextField *office = form->field(156);
        QCOMPARE(office->text(), QStringLiteral("澜州市公安局城关派出所"));
        QVERIFY(office->isReadOnly());
        QVERIFY(office->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("booking-form-") + QTest::currentDataTag());
}

void TestBooking::dateOfBirthFromThePicker()
{
    YUYUEViewController *form = openForm(QStringLiteral("出生登记(2岁以下)"));
    QVERIFY(form);
    TextField *date = form->textCSSJ();
    // The date field is the one under DateTag, and its input view is the form's date picker.
    QCOMPARE(date, form->field(YuYueForm::DateTag));
    QCOMPARE(date->inputView(), form->datePicker());

    // Typing writes nothing: only the picker does.
    typeText(date, QStringLiteral("1999-01-01"));
    QCOMPARE(date->text(), QString());

    // "取消" without a turn of the wheels fills in today, as "确定" does.
    QTest::mouseClick(date, Qt::LeftButton);
    w->settle(300);
    QVERIFY(date->isInputPanelVisible());
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-date-picker"));
    // The cancel item's title starts with blanks and the confirm item's title ends with them;
    // tapBarItem matches them exactly.
    tapBarItem(form->dateBar(), QStringLiteral("   取消"));
    w->settle(300);
    QVERIFY(!date->isInputPanelVisible());
    QCOMPARE(date->text(), QStringLiteral("2026-12-13"));

    // The wheels run from 2000 to today; "确定" writes the picked day.
    QTest::mouseClick(date, Qt::LeftButton);
    w->settle(300);
    // The first wheel is the years, starting at 2000.
    auto *years = form->datePicker()->picker()->findChildren<QListWidget *>().value(0);
    QVERIFY(years);
    QCOMPARE(years->item(0)->text(), QStringLiteral("2000年"));
    QCOMPARE(years->item(years->count() - 1)->text(), QStringLiteral("2026年"));
    // Row 25 counted from 2000 is the year 2025; the month and day stay as the wheels showed them.
    tapWheelRow(form->datePicker()->picker(), 0, 25);
    tapBarItem(form->dateBar(), QStringLiteral("确定   "));
    w->settle(300);
    QCOMPARE(date->text(), QStringLiteral("2025-12-13"));
    QCOMPARE(form->datePicker()->date().date(), QDate(2025, 12, 13));

    // "取消" after a turn writes the wheel's day too.
    QTest::mouseClick(date, Qt::LeftButton);
    w->settle(300);
    // Row 3 gives the year 2003, written even though cancel is tapped.
    tapWheelRow(form->datePicker()->picker(), 0, 3);
    tapBarItem(form->dateBar(), QStringLiteral("   取消"));
    w->settle(300);
    QVERIFY(!date->isInputPanelVisible());
    QCOMPARE(date->text(), QStringLiteral("2003-12-13"));
}

void TestBooking::checksStopTheBooking()
{
    w->logIn();
    YUYUEViewController *form = openForm(QStringLiteral("市外迁入(夫妻投靠)"));
    QVERIFY(form);
    // A name of blanks only makes the form incomplete.
    typeText(form->field(100), QStringLiteral("   "));
    typeText(form->field(101), QStringLiteral("沈月"));
    // These numbers fail the ID check, so once the name is filled, the next tap meets the ID text.
    typeText(form->field(102), QStringLiteral("310104199007120035"));
    typeText(form->field(103), QStringLiteral("310104199208150047"));
    AppointmentWorld::tap(form->submitButton());
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("请完善信息,重新提交。")));
    // The long settle separates one toast from the next before the following tap.
    w->settle(3000);
    typeText(form->field(100), QStringLiteral("周禾"));
    AppointmentWorld::tap(form->submitButton());
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("请输入有效的身份证号码。")));
    w->settle(3000);
    // The ID numbers are still invalid, yet the network text shows, so networking is checked first
    // here too.
    w->session()->setNetWorking(false);
    AppointmentWorld::tap(form->submitButton());
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    // None of the three attempts sent a booking, and the entries stay as typed.
    QCOMPARE(w->env->sentCount(AddBill), 0);
    QCOMPARE(form->field(103)->text(), QStringLiteral("310104199208150047"));
}

void TestBooking::bookingRoundTrip()
{
    w->logIn();
    YUYUEViewController *form = openForm(QStringLiteral("迁往市外"));
    QVERIFY(form);
    fillApplicant(form);

    // While the booking is on its way the button rests, and a second tap sends nothing.
    w->server().hold(AddBill);
    AppointmentWorld::tap(form->submitButton());
    QCOMPARE(w->env->sentCount(AddBill), 1);
    QCOMPARE(ProgressOverlay::overlaysOn(form->view()).value(0)->text(),
             QStringLiteral("正在提交中..."));
    QVERIFY(!form->submitButton()->isEnabled());
    // The submit slot is called directly, standing in for a tap on the disabled button; the count
    // stays at 1.
    form->yuyueshenfenzheng();
    QCOMPARE(w->env->sentCount(AddBill), 1);
    // apptype and guid come from the tapped item, the mobile and userId from the default login,
    // and the names from the applicant's two fields.
    const QJsonObject expected{{"apptype", "14"},
                               {"guid", "99010100000014"},
                               {"mobile", "13900000001"},
                               {"pcs1", "澜州市公安局城关派出所"},
                               {"userId", "10001"},
                               {"xm1", "林晓岚"},
                               {"sfzh1", Mother}};
    QCOMPARE(w->env->lastSent(AddBill).info, expected);
    // Waits until the held request has actually reached the server before releasing it.
    QTRY_COMPARE(w->server().heldCount(AddBill), 1);
    w->server().release(AddBill);

    // Accepted: the user's appointments open over the form and list the new one.
    QTRY_VERIFY(w->top<MyYuYueViewController>());
    auto *list = w->top<MyYuYueViewController>();
    QTRY_VERIFY(!list->refreshHeader()->isRefreshing());
    // Three rows: the account's two earlier bills plus the new one, matching the server's count
    // below.
    QTRY_COMPARE(list->tableview()->numberOfRows(0), 3);
    w->settle();
    // The new booking is the list's last row.
    const YuYueModel booked = list->YuYueArray().last();
    QVERIFY(booked.billId.startsWith(QStringLiteral("YY")));
    QCOMPARE(booked.appInfo.value("sfzh1").toString(), Mother);
    QCOMPARE(booked.appInfo.value("pcs1").toString(), QStringLiteral("澜州市公安局城关派出所"));
    QCOMPARE(AppointmentService::billsOf(w->server(), QStringLiteral("10001")).size(), 3);
    saveScreenshot(Application::shared().window(), QStringLiteral("booking-list-after"));

    // Found by its number too.
    typeText(list->searchText(), booked.billId);
    AppointmentWorld::tap(list->searchBar()->button());
    QTRY_VERIFY(w->top<YuYueDetailsViewController>());
    w->settle();
    QCOMPARE(w->top<YuYueDetailsViewController>()->NumLab()->text(), booked.billId);

    // Back on the form, the same booking does not go again.
    w->nav->popViewController(false);
    w->settle();
    w->nav->popViewController(false);
    w->settle();
    QCOMPARE(w->top<YUYUEViewController>(), form);
    QCOMPARE(form->field(200)->text(), QStringLiteral("林晓岚"));
    // With the entries unchanged, the button stays disabled and a direct call sends nothing.
    QVERIFY(!form->submitButton()->isEnabled());
    form->yuyueshenfenzheng();
    w->settle();
    QCOMPARE(w->env->sentCount(AddBill), 1);
    QCOMPARE(w->top<YUYUEViewController>(), form);

    // Another applicant is another booking.
    typeText(form->field(200), QStringLiteral("林晓"));
    QVERIFY(form->submitButton()->isEnabled());
    AppointmentWorld::tap(form->submitButton());
    QCOMPARE(w->env->sentCount(AddBill), 2);
    QTRY_COMPARE(AppointmentService::billsOf(w->server(), QStringLiteral("10001")).size(), 4);
}

void TestBooking::refusedBookingKeepsTheEntries()
{
    w->logIn();
    YUYUEViewController *form = openForm(QStringLiteral("迁往市外"));
    QVERIFY(form);
    fillApplicant(form);
    // The service refuses with errCode 4, and its message becomes the toast.
    w->server().refuse(AddBill, QStringLiteral("4"), QStringLiteral("该时段预约已满"));
    AppointmentWorld::tap(form->submitButton());
    QVERIFY(w->env->waitForReplies());
    w->env->advance(0);
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("该时段预约已满")));
    w->settle(3000);
    QCOMPARE(w->top<YUYUEViewController>(), form);
    QCOMPARE(form->field(201)->text(), Mother);
    // After a refusal the form keeps its entries and its enabled button.
    QVERIFY(form->submitButton()->isEnabled());

    // A refused booking may be tried again.
    w->server().failWithStatus(AddBill, 500);
    AppointmentWorld::tap(form->submitButton());
    QCOMPARE(w->env->sentCount(AddBill), 2);
    QVERIFY(w->env->waitForReplies());
    w->env->advance(0);
    QVERIFY(AppointmentWorld::toastShown(ServerError));
    QVERIFY(form->submitButton()->isEnabled());
    QCOMPARE(AppointmentService::billsOf(w->server(), QStringLiteral("10001")).size(), 2);
}

void TestBooking::loggedOutUserLogsInFirst()
{
    // The gate stands for the login screen: it keeps the completion until the user is in.
    int gateRuns = 0;
    Gates::Completion loggedIn;
    // The gate captures gateRuns and loggedIn by reference; cleanup clears it before these locals
    // go.
    Gates::setLoginGate([&](ViewController *, Gates::Completion completion) {
        ++gateRuns;
        loggedIn = std::move(completion);
    });
    YUYUEViewController *form = openForm(QStringLiteral("迁往市外"));
    QVERIFY(form);
    fillApplicant(form);

    // The checks come first: a bad entry shows its text and asks for no login.
    typeText(form->field(201), QStringLiteral("123"));
    AppointmentWorld::tap(form->submitButton());
    QVERIFY(AppointmentWorld::toastShown(QStringLiteral("请输入有效的身份证号码。")));
    QCOMPARE(gateRuns, 0);
    w->settle(3000);

    // Not logged in: the login comes first, and nothing goes without its owner.
    typeText(form->field(201), Mother);
    AppointmentWorld::tap(form->submitButton());
    QCOMPARE(gateRuns, 1);
    // While the gate holds the completion, no booking is sent.
    QCOMPARE(w->env->sentCount(AddBill), 0);

    // Logged in (the gesture pattern declined): the booking goes, with its owner.
    w->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
    // Calling the completion sends the booking at once, under the account that has just logged in,
    // with that account's mobile.
    loggedIn(false);
    QCOMPARE(w->env->sentCount(AddBill), 1);
    QCOMPARE(w->env->lastSent(AddBill).info.value("userId").toString(), QStringLiteral("10003"));
    QCOMPARE(w->env->lastSent(AddBill).info.value("mobile").toString(),
             QStringLiteral("15800000003"));
    QTRY_VERIFY(w->top<MyYuYueViewController>());
    QCOMPARE(AppointmentService::billsOf(w->server(), QStringLiteral("10003")).size(), 1);
}

void TestBooking::closedFormIgnoresTheReply()
{
    w->logIn();
    YUYUEViewController *form = openForm(QStringLiteral("迁往市外"));
    QVERIFY(form);
    // The QPointer turns null when the form is deleted, which shows that the pop destroyed it.
    QPointer<YUYUEViewController> guard(form);
    fillApplicant(form);
    w->server().hold(AddBill);
    AppointmentWorld::tap(form->submitButton());
    QTRY_COMPARE(w->server().heldCount(AddBill), 1);
    w->nav->popViewController(false);
    w->settle();
    QVERIFY(!guard);
    // The reply arrives after the form is gone, and the two settles let it and anything it queues
    // run.
    w->server().release(AddBill);
    w->settle();
    w->settle();
    QVERIFY(w->top<HuZhengDetailsViewController>());
    // The items screen stays on top, and no toast appears from the orphaned reply.
    QCOMPARE(AppointmentWorld::toastCount(), 0);
}

ZOR_TEST_MAIN(TestBooking)
#include "tst_booking.moc"
