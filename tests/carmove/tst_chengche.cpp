/*
 * Tests the ride-record form by driving it as a user would: tapping, typing and picking photos
 * inside a simulated world. Each test function gets a fresh CarMoveWorld from init. It opens the
 * form through the screen registry and taps btn00, which sends a start or a stop on recordCall to
 * the local DevServer. The server can hold, refuse, cut or release those replies. Moving the
 * world's clock makes position points on pointCall come due. RideService, RideFile, the upload
 * files and pending reminders are checked after leaving, reopening and restarting.
 */
#include "../vehicles/pickertesting.h"
#include "picturetesting.h"
#include "ridetesting.h"
#include "testmain.h"

#include "carmove/chengcheviewcontroller.h"
#include "carmove/ridefile.h"
#include "platform/kits/map/mapview.h"
#include "platform/system/screenregistry.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/scrollview.h"
#include "widgets/filledkvbtn.h"

#include <QApplication>
#include <QDir>

using namespace RideTesting;

// The ride form driven as a user would, against the local service.
class TestChengche : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void idleFormAndItsInputs_data();
    void idleFormAndItsInputs();
    void startWithPhotoThenStop();
    void emptyFormStartsAndNoNetworkSendsNothing();
    void nameOpensUnselected();
    void refusedStartAndStop();
    void endStopsThePositionAtTheTap_data();
    void endStopsThePositionAtTheTap();
    void doubleTapIsOneTap_data();
    void doubleTapIsOneTap();
    void reopenedFormShowsTheRunningRide();
    void reopenedFormHearsTheEndItSent_data();
    void reopenedFormHearsTheEndItSent();
    void leavingWhileStartOrStopIsOnItsWay();
    void photoSources();
    void photoFromAnyCameraPhoto();
    void voicePrompt();

private:
    ChengcheViewController *open();
    void leave();
    void fill(ChengcheViewController *form);
    // Picks a picture from the library and confirms (or cancels) the cropper.
    void pickPhoto(ChengcheViewController *form, const QColor &color, bool confirm = true);
    // Forwards to CarMoveWorld::settle with a default of 1000 ms. Tests pass 0 right after a click
    // and 5000 after switching the network off.
    void settle(qint64 ms = 1000) { m_world->settle(ms); }
    // Moves the clock and lets the route points that come due reach the service.
    void pass(qint64 ms);

    // Rebuilt by init for every test function and released by cleanup. Every helper reaches the
    // form, server, clock and fakes through it, so none can be called outside a running test.
    std::unique_ptr<CarMoveWorld> m_world;
};

// Each test function starts from a new world. The session values are set again because ShareModel
// is a singleton that cleanup never touches, and a test may have changed them.
void TestChengche::init()
{
    m_world = std::make_unique<CarMoveWorld>();
    ShareModel *session = ShareModel::shareInstance();
    // The form prefills the name and ID fields from these two session values, and several tests
    // compare against them.
    session->setUsername(QStringLiteral("林小雨"));
    session->setIdNum(QStringLiteral("110101199003071234"));
}

// Releases the world that init built; the next init builds another.
void TestChengche::cleanup()
{
    m_world.reset();
}

// Pushes the form animated and settles before reading the top controller. The qobject_cast yields
// null if anything other than the form ends up on top, which idleFormAndItsInputs checks.
ChengcheViewController *TestChengche::open()
{
    // As the home grid opens it: by its class name.
    ViewController *screen = ScreenRegistry::create(QStringLiteral("ChengcheViewController"));
    m_world->nav->pushViewController(screen, true);
    settle();
    return qobject_cast<ChengcheViewController *>(m_world->nav->topViewController());
}

// Pops the top controller animated and settles. In leavingWhileStartOrStopIsOnItsWay this destroys
// the form while its request is still held.
void TestChengche::leave()
{
    m_world->nav->popViewController(true);
    settle();
}

// The move is followed by advance(0) and a wait for every outstanding reply, so sends made due by
// the move are answered before the caller counts pointCall. A failing QVERIFY here only returns
// from this helper: the failure is recorded, but the calling test goes on.
void TestChengche::pass(qint64 ms)
{
    m_world->env->advance(ms);
    m_world->env->advance(0);
    QVERIFY(m_world->env->waitForReplies());
}

// Fills every ride field except name and ID, which stay as the session prefilled them. Later tests
// expect these exact values back after reopening or restarting.
void TestChengche::fill(ChengcheViewController *form)
{
    typeText(form->CFDTextField(), QStringLiteral("澜东站"));
    typeText(form->MDDTextField(), QStringLiteral("省公安厅"));
    // The first prefix, as the picker opens on it.
    form->YATextField()->becomeFirstResponder();
    // The picker is confirmed without turning, so the prefix becomes DY().first(), which the
    // reopened form shows again.
    pressAccessory(form->YATextField(), QStringLiteral("确定"));
    // Typed in lower case: the field keeps "A12345", and the start request's recordVehicleNum
    // joins prefix and plate, giving the value compared in startWithPhotoThenStop.
    typeText(form->textFieldCPHM(), QStringLiteral("a12345"));
    typeText(form->textFieldCarColor(), QStringLiteral("白色"));
    typeText(form->textFieldCarPP(), QStringLiteral("大众"));
    typeText(form->textFieldCarXH(), QStringLiteral("朗逸"));
    typeText(form->textFieldRemark(), QStringLiteral("夜间搭车"));
}

// Works for both outcomes: after confirm or cancel, the cropper must be gone from the top.
// startWithPhotoThenStop uses the cancel case to show that the ride's photo is kept.
void TestChengche::pickPhoto(ChengcheViewController *form, const QColor &color, bool confirm)
{
    m_world->picker->queueImage(CarMoveWorld::picture(color));
    CarMoveWorld::tap(form->photoLibraryButton());
    settle();
    auto *cropper
        = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    QVERIFY(cropper);
    // The crop frame is a square as wide as the form's view, 100 down from the top. Its zoom limit
    // of 3 is the factor photoFromAnyCameraPhoto zooms by.
    QCOMPARE(cropper->cropFrame(), QRectF(0, 100, form->view()->width(), form->view()->width()));
    QCOMPARE(cropper->limitScaleRatio(), 3.0);
    if (confirm)
        cropper->confirm();
    else
        cropper->cancel();
    settle();
    QVERIFY(!qobject_cast<ImageCropViewController *>(Application::shared().topViewController()));
}

// Each row names a TextField by objectName, what is typed into it and what it must keep.
void TestChengche::idleFormAndItsInputs_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Eight characters typed: upper-cased and cut to the first six, so "ab12345x" keeps "AB1234".
    QTest::newRow("plate: upper case, six") << "textFieldCPHM"
                                            << "ab12345x"
                                            << "AB1234";
    // Nineteen characters typed: the lower-case x becomes upper case and the nineteenth is
    // dropped.
    QTest::newRow("ID: upper case, eighteen") << "SFZHTextField"
                                              << "11010119900307123x9"
                                              << "11010119900307123X";
    // 320 copies of one character, so the row shows that the remark has no length cap.
    const QString remark = QString(320, QChar(0x5b57));
    QTest::newRow("remark: no limit") << "textFieldRemark" << remark << remark;
}

void TestChengche::idleFormAndItsInputs()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ChengcheViewController *form = open();
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("搭(乘)车自主备案"));
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    QCOMPARE(form->voiceButton()->text(), QStringLiteral("播放提示"));
    QCOMPARE(form->nameTextField()->text(), QStringLiteral("林小雨"));
    QCOMPARE(form->SFZHTextField()->text(), QStringLiteral("110101199003071234"));
    QVERIFY(!form->showsCarPhoto());
    // The form reports its page under this name to analytics when it opens.
    QVERIFY(m_world->analytics->pagesBegun().contains(QStringLiteral("chengCheView")));

    // The prefixes of the reference database; the placeholder is no value.
    QCOMPARE(form->DY().size(), 32);
    QCOMPARE(form->DY().first(), QStringLiteral("岚"));
    // The placeholder is the province's character, as the picker offers it.
    QCOMPARE(form->YATextField()->placeholderText(), form->DY().first());
    QVERIFY(form->YATextField()->text().isEmpty());
    form->YATextField()->becomeFirstResponder();
    // Turning the wheel updates the field while it is still open. Two rows down gives the third
    // prefix before any confirm.
    turnPicker(form->pickerView(), 2);
    QCOMPARE(form->YATextField()->text(), QStringLiteral("津"));
    // A row chosen directly, then confirmed with the accessory, replaces the text and moves focus
    // on to the plate field.
    form->pickerView()->selectRow(5, 0);
    pressAccessory(form->YATextField(), QStringLiteral("确定"));
    QCOMPARE(form->YATextField()->text(), QStringLiteral("蒙"));
    QVERIFY(form->textFieldCPHM()->hasFocus());

    // Looked up by objectName, so each data row's field string must match the widget's objectName
    // exactly.
    auto *edited = form->view()->findChild<TextField *>(field);
    QVERIFY(edited);
    typeText(edited, typed);
    QCOMPARE(edited->text(), kept);
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_idle"));
}

void TestChengche::startWithPhotoThenStop()
{
    ChengcheViewController *form = open();
    fill(form);
    pickPhoto(form, QColor(40, 120, 200));
    QVERIFY(form->showsCarPhoto());
    // Confirming the crop writes two upload files: the cropped car photo and the picked picture.
    QVERIFY(uploadFileExists(RideService::photoFileName()));
    QVERIFY(uploadFileExists(RideService::pickedFileName()));
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_photo"));

    // The reply is held so the form can be examined while the start is in flight.
    m_world->server().hold(recordCall);
    CarMoveWorld::tap(form->btn00());
    // The request is sent during the tap itself, before any event loop turn.
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    // The overlay covers the whole window: the bar's back button cannot be reached.
    QWidget *window = form->view()->window();
    QCOMPARE(ProgressOverlay::overlaysOn(window).size(), 1);
    ProgressOverlay *overlay = ProgressOverlay::overlaysOn(window).first();
    // The overlay's geometry equals the window's rect.
    QCOMPARE(overlay->geometry(), window->rect());
    QWidget *back = m_world->nav->navigationBar()->backButton();
    QVERIFY(back && back->isVisible());
    const QPoint backAt = back->mapTo(window, back->rect().center());
    // A hit test at the back button's centre must land on the overlay or one of its children. The
    // real click that follows must leave the form on top.
    QWidget *hit = window->childAt(backAt);
    QVERIFY(hit == overlay || overlay->isAncestorOf(hit));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, backAt);
    settle(0);
    QCOMPARE(m_world->nav->topViewController(), form);
    QCOMPARE(m_world->analytics->events(), QStringList{"riding_record"});
    const SentRequest start = m_world->env->lastSent(recordCall);
    QCOMPARE(start.info.value(QStringLiteral("recordVehicleNum")).toString(),
             QStringLiteral("岚A12345"));
    QCOMPARE(start.info.value(QStringLiteral("recordMemo")).toString(), QStringLiteral("夜间搭车"));
    // Exactly one file goes with the start.
    QCOMPARE(start.files.size(), 1);
    // QTRY because the server registers the held request asynchronously.
    QTRY_COMPARE(m_world->server().heldCount(recordCall), 1);
    m_world->server().release(recordCall);
    QTRY_VERIFY(CarMoveWorld::toastShown(QStringLiteral("成功提交，开始备案")));
    settle();
    // The overlay is removed only once the held reply has been released and handled.
    QVERIFY(ProgressOverlay::overlaysOn(window).isEmpty());
    QCOMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    QVERIFY(!form->recordGuid().isEmpty());
    QVERIFY(RideService::shared()->isRunning());
    QVERIFY(form->mapView()->showsUserLocation());
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_running"));
    form->scrollView()->setContentOffset(form->scrollView()->maximumOffset());
    settle();
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_running_map"));
    form->scrollView()->setContentOffset(QPointF(0, 400));
    settle();
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_running_car"));

    // A cancelled crop keeps the photo the ride has.
    const QByteArray photo = [] {
        QFile f(NSHelper::readDocumentsWithFileName(RideService::photoFileName()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    pickPhoto(form, Qt::red, false);
    QFile kept(NSHelper::readDocumentsWithFileName(RideService::photoFileName()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), photo);

    // The end: the button offers a new ride at the tap; once the end is accepted the
    // passenger stays, the ride's fields and photo go.
    m_world->server().hold(recordCall);
    CarMoveWorld::tap(form->btn00());
    QCOMPARE(m_world->env->sentCount(recordCall), 2);
    // The title flips to start at the tap, before the reply, and stays enabled while the stop is
    // in flight.
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    QVERIFY(form->btn00()->isEnabled());
    QTRY_COMPARE(m_world->server().heldCount(recordCall), 1);
    m_world->server().release(recordCall);
    QTRY_VERIFY(CarMoveWorld::toastShown(QStringLiteral("结束备案")));
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    QCOMPARE(form->nameTextField()->text(), QStringLiteral("林小雨"));
    QCOMPARE(form->SFZHTextField()->text(), QStringLiteral("110101199003071234"));
    // Every ride field is cleared, the prefix included; objectName in the message names the field
    // that failed.
    for (TextField *f : {form->CFDTextField(),
                         form->MDDTextField(),
                         form->YATextField(),
                         form->textFieldCPHM(),
                         form->textFieldCarColor(),
                         form->textFieldCarPP(),
                         form->textFieldCarXH(),
                         form->textFieldRemark()})
        QVERIFY2(f->text().isEmpty(), qPrintable(f->objectName()));
    QVERIFY(!form->showsCarPhoto());
    QVERIFY(!uploadFileExists(RideService::photoFileName()));
    // An accepted end also removes the saved ride file.
    QVERIFY(!QFile::exists(RideFile::path()));
}

void TestChengche::emptyFormStartsAndNoNetworkSendsNothing()
{
    // Nothing is checked: every field empty, the start goes and the ride runs.
    ChengcheViewController *form = open();
    // Clearing the two prefilled fields leaves every field empty.
    typeText(form->nameTextField(), QString());
    typeText(form->SFZHTextField(), QString());
    CarMoveWorld::tap(form->btn00());
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    const QJsonObject sent = m_world->env->lastSent(recordCall).info;
    // The start always carries 15 keys, each a string.
    QCOMPARE(sent.size(), 15);
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        static const QStringList filled{"recordStartTime", "recordStatus", "recordUserId"};
        QVERIFY2(it.value().isString(), qPrintable(it.key()));
        // The != makes the rule two-sided: the three listed keys must be non-empty and every other
        // key must be empty.
        QVERIFY2(filled.contains(it.key()) != it.value().toString().isEmpty(),
                 qPrintable(it.key()));
    }
    QTRY_VERIFY(CarMoveWorld::toastShown(QStringLiteral("成功提交，开始备案")));
    QVERIFY(RideService::shared()->isRunning());
    settle();
    CarMoveWorld::tap(form->btn00());
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    // Uses the world's waitUntil rather than QTRY; the next tests use it too wherever replies come
    // through the simulated environment.
    QVERIFY(m_world->env->waitUntil(
        [] { return CarMoveWorld::toastShown(QStringLiteral("结束备案")); }));
    QVERIFY(!RideService::shared()->hasRide());
    // Resets the sent counters, so the counts below start at zero here.
    m_world->env->clearSent();

    typeText(form->nameTextField(), QStringLiteral("林小雨"));
    ShareModel::shareInstance()->setNetWorking(false);
    // Five seconds are given after the switch before tapping.
    settle(5000);
    CarMoveWorld::tap(form->btn00());
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    QCOMPARE(m_world->env->sentCount(recordCall), 0);

    // A running ride is not ended without the network either.
    ShareModel::shareInstance()->setNetWorking(true);
    settle();
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    ShareModel::shareInstance()->setNetWorking(false);
    settle(5000);
    CarMoveWorld::tap(form->btn00());
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("网络不可用，请检查网络连接。")));
    // The one counted call is the start sent above; the refused stop added none.
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    QCOMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    QVERIFY(RideService::shared()->isRunning());
}

void TestChengche::nameOpensUnselected()
{
    // The first focus of the form arrives by itself (as the desktop gives it by the tab key):
    // the prefilled name keeps its text, and a key typed goes after it.
    ChengcheViewController *form = open();
    TextField *name = form->nameTextField();
    QCOMPARE(name->text(), QStringLiteral("林小雨"));
    // Sent directly with the tab reason, so only the form's handling of a focus that arrives by
    // itself is exercised.
    QFocusEvent arrives(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(name, &arrives);
    QVERIFY(!name->hasSelectedText());
    // The cursor must sit at the end of the prefilled text.
    QCOMPARE(name->cursorPosition(), int(name->text().size()));
    QTest::keyClicks(name, QStringLiteral("x"));
    QCOMPARE(name->text(), QStringLiteral("林小雨x"));
}

void TestChengche::refusedStartAndStop()
{
    ChengcheViewController *form = open();
    // A start that got no reply does not follow the user on the map; a reply does.
    m_world->server().closeMidBody(recordCall);
    CarMoveWorld::tap(form->btn00());
    QVERIFY(m_world->env->waitUntil(
        [] { return CarMoveWorld::toastShown(ServiceCall::serverErrorText()); }));
    // With no reply, the map's tracking stays at None; after a refused reply below it becomes
    // Follow.
    QCOMPARE(form->mapView()->userTrackingMode(), UserTrackingMode::None);
    settle();
    // The reply's message, or the server-error text where it is blank.
    const QList<QPair<QString, QString>> refusals{
        {QStringLiteral("备案服务暂停"), QStringLiteral("备案服务暂停")},
        {QStringLiteral("\u3000 "), ServiceCall::serverErrorText()},
    };
    for (const auto &[msg, shown] : refusals) {
        m_world->server().refuse(recordCall, QStringLiteral("1"), msg);
        CarMoveWorld::tap(form->btn00());
        // A refused start shows an untitled alert with the message. A refused end below shows a
        // toast instead.
        QTRY_VERIFY(CarMoveWorld::alert());
        QVERIFY(CarMoveWorld::alert()->title().isEmpty());
        QVERIFY(CarMoveWorld::answerAlert(shown, 0));
        QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
        QVERIFY(!RideService::shared()->hasRide());
        QCOMPARE(form->mapView()->userTrackingMode(), UserTrackingMode::Follow);
        settle();
    }

    // A refused end keeps the ride's file; a tap on "开始备案" then starts a new ride whose
    // file replaces it, and the older record gets no second stop.
    m_world->server().clearOverrides();
    fill(form);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    const QString first = form->recordGuid();
    settle();
    m_world->server().refuse(recordCall, QStringLiteral("1"), QStringLiteral("请稍后结束"));
    CarMoveWorld::tap(form->btn00());
    QTRY_VERIFY(CarMoveWorld::toastShown(QStringLiteral("请稍后结束")));
    // The title flips at the tap even though the end was refused, but the fields and the ride file
    // still hold the first ride.
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    QCOMPARE(form->CFDTextField()->text(), QStringLiteral("澜东站"));
    QCOMPARE(RideFile::read().state.recordGuid, first);

    settle();
    m_world->server().clearOverrides();
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    const SentRequest start = m_world->env->lastSent(recordCall);
    // A start carries recordStatus "1" and the departure kept from the refused ride's fields.
    QCOMPARE(start.info.value(QStringLiteral("recordStatus")).toString(), QStringLiteral("1"));
    QCOMPARE(start.info.value(QStringLiteral("recordDeparture")).toString(),
             QStringLiteral("澜东站"));
    const RideFile::Read read = RideFile::read();
    QCOMPARE(read.state.recordGuid, form->recordGuid());
    QVERIFY(read.state.recordGuid != first);
    QVERIFY(!read.state.endRequested);
    QVERIFY(RideService::shared()->isRunning());
    // Six recordCalls: the cut start, two refused starts, the accepted start, the refused end and
    // the new start.
    QCOMPARE(m_world->env->sentCount(recordCall), 6);
    // The older record stays un-ended on the server; no second stop was sent for it.
    QVERIFY(!RideRecords::ride(m_world->server(), first)->ended);
}

void TestChengche::endStopsThePositionAtTheTap_data()
{
    // How the end's reply goes ("" for a ride never asked to end), and the toast it shows.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("toast");
    const QString serverError = ServiceCall::serverErrorText();
    QTest::newRow("never asked") << QString() << QString();
    QTest::newRow("accepted") << "accepted"
                              << "结束备案";
    QTest::newRow("refused") << "refused"
                             << "该备案已结束";
    // The end's reply is cut, yet the server has taken it, as the check on ended below shows.
    QTest::newRow("cut after the end") << "cut" << serverError;
    QTest::newRow("no answer") << "timeout" << serverError;
    QTest::newRow("blank message") << "blank" << serverError;
}

void TestChengche::endStopsThePositionAtTheTap()
{
    QFETCH(QString, reply);
    QFETCH(QString, toast);
    // asked decides whether the end is tapped at all. accepted decides whether the ride file, the
    // reminder and the form's fields go.
    const bool asked = !reply.isEmpty();
    const bool accepted = reply == QLatin1String("accepted");
    ChengcheViewController *form = open();
    fill(form);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    const QString guid = form->recordGuid();
    // pass(0) sends the first point; by 20 s after the start no second point has gone.
    pass(0);
    pass(20'000);
    QCOMPARE(m_world->env->sentCount(pointCall), 1);

    DevServer &server = m_world->server();
    if (reply == QLatin1String("refused"))
        server.refuse(recordCall, QStringLiteral("1"), QStringLiteral("该备案已结束"));
    else if (reply == QLatin1String("cut"))
        server.closeMidBody(recordCall);
    else if (reply == QLatin1String("blank"))
        server.refuse(recordCall, QStringLiteral("1"), QStringLiteral("\u3000 "));
    if (asked) {
        // The reply is held while the next cycle comes due: no point goes after the tap.
        server.hold(recordCall);
        CarMoveWorld::tap(form->btn00());
        QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
        QCOMPARE(m_world->env->sentCount(recordCall), 2);
        QTRY_COMPARE(server.heldCount(recordCall), 1);
        // (A point would be recorded as it is sent; its reply is not waited for.)
        m_world->env->advance(14'000);
        // Given up at 15 seconds, or answered; a reply after the time-out is dropped.
        if (reply == QLatin1String("timeout"))
            m_world->env->advance(1'000);
        server.release(recordCall);
        QVERIFY(m_world->env->waitUntil([&] { return CarMoveWorld::toastShown(toast); }));
        if (reply == QLatin1String("refused"))
            saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_end_refused"));
        // 90 more seconds without a second point: position sending stopped at the tap whatever the
        // reply.
        for (int i = 0; i < 3; ++i)
            pass(30'000);
        QCOMPARE(m_world->env->sentCount(pointCall), 1);
        QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
        // Only an accepted end removes the ride file and the pending reminder.
        QCOMPARE(QFile::exists(RideFile::path()), !accepted);
        QCOMPARE(pendingReminders().size(), accepted ? 0 : 1);
        // The service took the end in every row but the refused ones.
        QCOMPARE(RideRecords::ride(server, guid)->ended,
                 reply != QLatin1String("refused") && reply != QLatin1String("blank"));
    }

    // The next run: only a ride never asked to end goes on sending its position; the others
    // show the end to send again.
    server.clearOverrides();
    // Restart and log in again to stand for the next app run, which reads the saved ride file.
    m_world->restart();
    m_world->logInDriver();
    form = open();
    pass(0);
    for (int i = 0; i < 3; ++i)
        pass(30'000);
    if (accepted) {
        QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
        QVERIFY(form->CFDTextField()->text().isEmpty());
        QCOMPARE(m_world->env->sentCount(pointCall), 0);
        return;
    }
    QCOMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    QCOMPARE(form->CFDTextField()->text(), QStringLiteral("澜东站"));
    QCOMPARE(form->textFieldCPHM()->text(), QStringLiteral("A12345"));
    // The never-asked ride sends 4 points: one at pass(0) and one for each 30-second pass. Rides
    // whose end was asked send none.
    QCOMPARE(m_world->env->sentCount(pointCall), asked ? 0 : 4);
    const int points = m_world->env->sentCount(pointCall);
    saveScreenshot(Application::shared().window(), QStringLiteral("ride_form_end_restored"));

    CarMoveWorld::tap(form->btn00());
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    // The only recordCall since the restart: the stop resent for the saved guid with recordStatus
    // "2".
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    const QJsonObject stop = m_world->env->lastSent(recordCall).info;
    QCOMPARE(stop.value(QStringLiteral("recordStatus")).toString(), QStringLiteral("2"));
    QCOMPARE(stop.value(QStringLiteral("recordGuid")).toString(), guid);
    QVERIFY(m_world->env->waitUntil(
        [] { return CarMoveWorld::toastShown(QStringLiteral("结束备案")); }));
    QVERIFY(!QFile::exists(RideFile::path()));
    // After the stop is accepted, a further minute adds no points.
    pass(60'000);
    QCOMPARE(m_world->env->sentCount(pointCall), points);
}

void TestChengche::doubleTapIsOneTap_data()
{
    // The tap doubled: a start (its reply in before the second tap) or an end; both flip the
    // button's title.
    QTest::addColumn<bool>("running");
    QTest::newRow("start") << false;
    QTest::newRow("end") << true;
}

void TestChengche::doubleTapIsOneTap()
{
    QFETCH(bool, running);
    // The second tap comes 70 ms after the first, so the platform's double-click interval must be
    // longer for that tap to fall inside it.
    const int interval = QApplication::doubleClickInterval();
    QVERIFY(interval > 70);
    ChengcheViewController *form = open();
    fill(form);
    // In the end row a ride is started first, and its first point is sent before the counters are
    // cleared.
    if (running) {
        CarMoveWorld::tap(form->btn00());
        QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
        pass(0);
        settle();
    }
    m_world->env->clearSent();
    const auto status = [this] {
        const SentRequest sent = m_world->env->lastSent(recordCall);
        return sent.info.value(QStringLiteral("recordStatus")).toString();
    };

    CarMoveWorld::tap(form->btn00());
    // The first tap's reply is in before the second tap, as the data comment requires for the
    // start row.
    QVERIFY(m_world->env->waitForReplies());
    m_world->env->advance(70);
    CarMoveWorld::tap(form->btn00());
    // A start sent by the second tap would have its reply and its first point by now.
    pass(0);
    QCOMPARE(m_world->env->sentCount(recordCall), 1);
    QCOMPARE(status(), QString::fromLatin1(running ? "2" : "1"));
    // In the start row the first point follows the accepted start; in the end row the stopped ride
    // sends none.
    QCOMPARE(m_world->env->sentCount(pointCall), running ? 0 : 1);
    QCOMPARE(form->btn00()->text(),
             running ? QStringLiteral("开始备案") : QStringLiteral("结束备案"));
    QCOMPARE(RideService::shared()->hasRide(), !running);

    // A tap once the interval has passed is the user's next choice.
    m_world->env->advance(interval - 70);
    CarMoveWorld::tap(form->btn00());
    QCOMPARE(m_world->env->sentCount(recordCall), 2);
    QCOMPARE(status(), QString::fromLatin1(running ? "1" : "2"));
}

void TestChengche::reopenedFormShowsTheRunningRide()
{
    ChengcheViewController *form = open();
    fill(form);
    pickPhoto(form, Qt::darkGreen);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    leave();

    // The reopened form shows the running ride's name, not the session's new one.
    ShareModel::shareInstance()->setUsername(QStringLiteral("别人"));
    form = open();
    QCOMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    QCOMPARE(form->nameTextField()->text(), QStringLiteral("林小雨"));
    QCOMPARE(form->CFDTextField()->text(), QStringLiteral("澜东站"));
    // The prefix that fill picked by confirming the unturned picker.
    QCOMPARE(form->YATextField()->text(), QStringLiteral("岚"));
    QCOMPARE(form->textFieldCPHM()->text(), QStringLiteral("A12345"));
    QCOMPARE(form->textFieldCarXH()->text(), QStringLiteral("朗逸"));
    QCOMPARE(form->textFieldRemark()->text(), QStringLiteral("夜间搭车"));
    QVERIFY(form->showsCarPhoto());
    QCOMPARE(form->recordGuid(), RideService::shared()->ride()->recordGuid);
}

void TestChengche::reopenedFormHearsTheEndItSent_data()
{
    // How the service answers the end sent from the form that closed and the end sent again
    // from the form opened after it ("" accepts, else the refusal's message), and what the
    // open form shows.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("shown");
    const QString ended = QStringLiteral("结束备案");
    QTest::newRow("both accepted") << QString() << QString() << ended;
    // The second end is refused as already ended, yet the toast is the accepted end's, because the
    // first end succeeded.
    QTest::newRow("first accepted") << QString() << QStringLiteral("该备案已结束") << ended;
    QTest::newRow("both refused") << QStringLiteral("请稍后结束") << QStringLiteral("请稍后再结束")
                                  << QStringLiteral("请稍后再结束");
}

void TestChengche::reopenedFormHearsTheEndItSent()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shown);
    // Only the accepted toast means the ride ended; the both-refused row keeps the ride and its
    // fields.
    const bool ended = shown == QStringLiteral("结束备案");
    DevServer &server = m_world->server();
    ChengcheViewController *form = open();
    fill(form);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    settle();

    // The refusal, if any, is set before the tap, and the request is held so the form can be
    // closed with it in flight.
    server.hold(recordCall);
    if (!first.isEmpty())
        server.refuse(recordCall, QStringLiteral("1"), first);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(server.heldCount(recordCall), 1);
    leave();
    // Replaces the first override, so the reopened form's end gets the second answer.
    server.clearOverrides();
    if (!second.isEmpty())
        server.refuse(recordCall, QStringLiteral("1"), second);

    // The end is not confirmed: the new form offers to send it again.
    form = open();
    QCOMPARE(form->btn00()->text(), QStringLiteral("结束备案"));
    // Clears earlier toasts, so the log holds only what the replies bring.
    m_world->clearToastLog();
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(server.heldCount(recordCall), 2);
    // The replies come in the order the service sent them, the closed form's first.
    server.releaseFirst(recordCall);
    // Waits until the closed form's reply is handled and only the reopened form's is awaited, then
    // releases that one.
    QTRY_COMPARE(m_world->env->repliesAwaited(), 1);
    server.release(recordCall);
    QVERIFY(m_world->replies());
    // Exactly one toast: the closed form's reply shows nothing, and the open form shows its own
    // reply's outcome.
    QCOMPARE(m_world->toastLog(), QStringList{shown});
    QCOMPARE(form->btn00()->text(), QStringLiteral("开始备案"));
    QCOMPARE(form->CFDTextField()->text().isEmpty(), ended);
    QCOMPARE(RideService::shared()->hasRide(), !ended);
    saveScreenshot(Application::shared().window(),
                   ended ? QStringLiteral("ride_form_reopened_ended")
                         : QStringLiteral("ride_form_reopened_refused"));
}

void TestChengche::leavingWhileStartOrStopIsOnItsWay()
{
    ChengcheViewController *form = open();
    m_world->server().hold(recordCall);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(m_world->server().heldCount(recordCall), 1);
    // QPointer becomes null when the form is deleted. QTRY is used because the deletion may come
    // after the pop returns.
    QPointer<ChengcheViewController> gone(form);
    leave();
    QTRY_VERIFY(!gone);
    m_world->server().release(recordCall);
    QVERIFY(m_world->env->waitForReplies());
    settle();
    // The ride started all the same; the closed form heard nothing.
    QVERIFY(RideService::shared()->isRunning());
    // The file records a running ride and one reminder is pending, although no form was there to
    // hear the reply.
    QCOMPARE(RideFile::read().status, RideFile::Read::Ride);
    QCOMPARE(pendingReminders().size(), 1);
    QVERIFY(!CarMoveWorld::toastShown(QStringLiteral("成功提交，开始备案")));
    // The first point goes once the clock is nudged after the reply.
    m_world->env->advance(0);
    QVERIFY(m_world->env->waitForReplies());
    QCOMPARE(m_world->env->sentCount(pointCall), 1);

    // The reverse case: a stop in flight while leaving still ends the ride, removes the file and
    // clears the reminder.
    form = open();
    m_world->server().hold(recordCall);
    CarMoveWorld::tap(form->btn00());
    QTRY_COMPARE(m_world->server().heldCount(recordCall), 1);
    leave();
    m_world->server().release(recordCall);
    QVERIFY(m_world->env->waitForReplies());
    settle();
    QVERIFY(!RideService::shared()->isRunning());
    QVERIFY(!QFile::exists(RideFile::path()));
    QVERIFY(pendingReminders().isEmpty());
}

void TestChengche::photoSources()
{
    ChengcheViewController *form = open();
    // No camera on this machine.
    CarMoveWorld::tap(form->cameraButton());
    QVERIFY(CarMoveWorld::toastShown(QStringLiteral("设备不支持相机功能")));
    QVERIFY(m_world->picker->presentedPickers().isEmpty());

    // A camera: the picture taken sideways stands upright, fitted into the screen less 40.
    m_world->picker->cameraAvailable = true;
    QImage tall(400, 1000, QImage::Format_RGB32);
    tall.fill(Qt::gray);
    // Queued with orientation Right, so the cropper gets the image turned: 400×1000 arrives as
    // 1000×400.
    m_world->picker->queueImage(tall, ImageOrientation::Right);
    CarMoveWorld::tap(form->cameraButton());
    QVERIFY(m_world->picker->lastPicker());
    QCOMPARE(m_world->picker->lastPicker()->sourceType(), ImagePicker::SourceType::Camera);
    settle();
    auto *cropper
        = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    QVERIFY(cropper);
    QCOMPARE(cropper->originalImage().size(), QSize(1000, 400));
    cropper->confirm();
    settle();
    const QImage saved(NSHelper::readDocumentsWithFileName(RideService::photoFileName()));
    QVERIFY(!saved.isNull());
    // The saved photo is square and at most 280 wide.
    QVERIFY(saved.width() <= 280);
    QCOMPARE(saved.width(), saved.height());
}

void TestChengche::photoFromAnyCameraPhoto()
{
    ChengcheViewController *form = open();
    pickPhoto(form, Qt::red);
    const auto bytesOf = [](const QString &name) {
        QFile file(NSHelper::readDocumentsWithFileName(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray car = bytesOf(RideService::photoFileName());
    const QByteArray picked = bytesOf(RideService::pickedFileName());
    QVERIFY(!car.isEmpty() && !picked.isEmpty());
    const auto cropper = [] {
        return qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    };
    // What cannot be read is said so; the photo shown and its files stay.
    for (const auto &[what, file] : PickedFiles::unusable(m_world->env->root())) {
        m_world->clearToastLog();
        m_world->picker->queueFile(file);
        CarMoveWorld::tap(form->photoLibraryButton());
        settle();
        QVERIFY2(!cropper(), qPrintable(what));
        QCOMPARE(m_world->toastLog(), QStringList{QStringLiteral("无法读取该图片")});
        QVERIFY(form->showsCarPhoto());
        QCOMPARE(bytesOf(RideService::photoFileName()), car);
        QCOMPARE(bytesOf(RideService::pickedFileName()), picked);
    }

    // A 48-megapixel photo reaches the cropper, read reduced; zoomed in all the way, the car
    // photo is still as large as from any photo.
    m_world->picker->queueFile(PickedFiles::cameraPhoto(m_world->env->root()));
    CarMoveWorld::tap(form->photoLibraryButton());
    settle();
    QVERIFY(cropper());
    // The large file arrives at the cropper reduced to 2000×1500.
    QCOMPARE(cropper()->originalImage().size(), QSize(2000, 1500));
    // Zoomed by 3, the cropper's limit, at the frame's centre. The saved photo is still 280×280,
    // the size a square photo gets.
    cropper()->zoomBy(3, cropper()->cropFrame().center());
    cropper()->confirm();
    settle();
    QVERIFY(!cropper());
    QCOMPARE(QImage(NSHelper::readDocumentsWithFileName(RideService::photoFileName())).size(),
             QSize(280, 280));
}

void TestChengche::voicePrompt()
{
    // The sound's bundle path. The test creates the file later, so it is absent when the form
    // first opens.
    const QString sound
        = m_world->env->env().paths().bundleFile(QStringLiteral("record_voice.mp3"));
    QVERIFY(!QFile::exists(sound));
    ChengcheViewController *form = open();
    // The player comes with the first prompt, not with the form; a prompt that cannot play
    // is only logged.
    QVERIFY(m_world->audio->created.isEmpty());
    CarMoveWorld::tap(form->voiceButton());
    QCOMPARE(m_world->audio->created, QStringList{sound});
    QVERIFY(m_world->audio->played.isEmpty());
    // The failed prompt leaves the form on top, with no alert over it.
    QCOMPARE(m_world->top<ChengcheViewController>(), form);

    QFile file(sound);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ID3");
    file.close();
    CarMoveWorld::tap(form->voiceButton());
    // The second tap reuses the player created by the first and plays once the file exists.
    QCOMPARE(m_world->audio->created, QStringList{sound});
    QCOMPARE(m_world->audio->played, QStringList{sound});
    // playMusic is recorded only after the player's full duration has passed on the world's clock.
    QVERIFY(!m_world->analytics->events().contains(QStringLiteral("playMusic")));
    m_world->env->advance(m_world->audio->durationMs);
    QVERIFY(m_world->analytics->events().contains(QStringLiteral("playMusic")));
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc output included after this
// line must be compiled here for its slots to run as test functions.
ZOR_TEST_MAIN(TestChengche)
#include "tst_chengche.moc"
