#include "focustesting.h"
#include "launchedshell.h"
#include "screenworld.h"
#include "testmain.h"

#include "account/loginviewcontroller.h"
#include "account/settingsscreens.h"
#include "account/zorfeedbackviewcontroller.h"
#include "account/zorsettingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "platform/kits/imagepicker.h"
#include "platform/system/reachability.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/imagecropper.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// Where the keys go once an alert, a sheet or a presented screen is answered by a click, and
// while one shows: to the field the user was in, or to the field of what lies on top. In an
// active window on a real X server, every click and key going through the window as the
// user's do (so a clicked button takes the focus if it would).
class TestModalFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answeredAlertGivesTheFocusBack();
    void refusedRecheckKeepsItsField();
    void revealedAlertTakesItsFieldBack();
    void alertKeepsItsFieldThroughAMinimise();
    void threeStackedModalsGiveEachItsFieldBack();
    void alertStaysAboveAScreenPresentedUnderIt();
    void sheetSlidingOutLeavesTheKeysToThePicker();
    void presentedScreensGiveTheKeysBackStepByStep();
    void rideFormHasNoKeysAfterItsCropper_data();
    void rideFormHasNoKeysAfterItsCropper();

private:
    // An alert with a field of its own and a "确定" button, shown over `screen`.
    static AlertView *formAlert(ViewController *screen, TextField **field);
    // formAlert(), come in, with `text` typed into its field.
    AlertView *typedFormAlert(ViewController *screen, TextField **field, const QString &text);
    // Shows `screen` on the front navigation in an active window.
    bool show(ViewController *screen);
    QWidget *window() const;
    // A click through the window at `at` in `widget` (its middle by default).
    void click(QWidget *widget, std::optional<QPoint> at = std::nullopt);
    // Types `text` into whatever has the window's focus, key by key.
    void type(const QString &text);
    QPushButton *alertButton(AlertView *alert, const QString &title);
    // What every field of the window holds now.
    QHash<QWidget *, QString> texts() const;
    // A screen with one field, `name`.
    static ViewController *screenWithField(const QString &name, TextField **field);

    std::unique_ptr<ScreenWorld> m_world;
};

void TestModalFocus::init()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "run through tests/support/with-xvfb.sh: the focus of a real window is tested");
    m_world = std::make_unique<ScreenWorld>();
    registerSettingsScreens();
    LaunchedShell::launch(*m_world);
    m_world->logIn();
}

void TestModalFocus::cleanup()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    m_world.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *TestModalFocus::window() const
{
    return Application::shared().window();
}

bool TestModalFocus::show(ViewController *screen)
{
    LaunchedShell::frontNavigation()->pushViewController(screen, false);
    if (!m_world->replies())
        return false;
    m_world->settle();
    window()->activateWindow();
    return QTest::qWaitForWindowActive(window());
}

void TestModalFocus::click(QWidget *widget, std::optional<QPoint> at)
{
    // The user reads what came up before clicking it (an alert takes no click as it comes in).
    m_world->env->advance(QApplication::doubleClickInterval());
    const QPoint point = widget->mapTo(window(), at.value_or(widget->rect().center()));
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, point);
}

void TestModalFocus::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window()->windowHandle(), c.toLatin1());
}

AlertView *TestModalFocus::formAlert(ViewController *screen, TextField **field)
{
    auto *alert = new AlertView(QStringLiteral("请输入密码"), QString(), QString(), {});
    auto *content = new QWidget;
    content->setFixedSize(240, 44);
    *field = new TextField(content);
    (*field)->setGeometry(10, 4, 220, 36);
    alert->setContentView(content);
    alert->addButton(QStringLiteral("确定"), AlertView::ButtonType::Default);
    alert->show(screen->view());
    return alert;
}

AlertView *
TestModalFocus::typedFormAlert(ViewController *screen, TextField **field, const QString &text)
{
    AlertView *alert = formAlert(screen, field);
    m_world->settle(0);
    click(*field);
    type(text);
    return alert;
}

QPushButton *TestModalFocus::alertButton(AlertView *alert, const QString &title)
{
    for (int i = 0; i < alert->buttonTitles().size(); ++i) {
        if (alert->buttonTitles().at(i) == title)
            return alert->button(i);
    }
    return nullptr;
}

// The feedback text lies below the kind field, so the focus moving on along the window's
// chain would land in the kind field: it must come back to the text.
void TestModalFocus::answeredAlertGivesTheFocusBack()
{
    auto *screen = new ZORFeedbackViewController;
    QVERIFY(show(screen));
    TextView *text = screen->tfContent();
    const QString kind = screen->textfield()->text();
    click(text);
    QVERIFY(text->hasFocus());
    type(QStringLiteral("ab"));

    // A finished download says so over whatever shows.
    QPointer<AlertView> alert = AlertView::show(QStringLiteral("提示"),
                                                QStringLiteral("业务指南数据包更新完毕"),
                                                QStringLiteral("确定"),
                                                {});
    m_world->settle(0);
    type(QStringLiteral("x"));
    click(alertButton(alert, QStringLiteral("确定")));
    m_world->settle(0);
    // An answered alert goes away: it is deleted or at least no longer open.
    QVERIFY(!alert || !alert->isOpen());
    QVERIFY(text->hasFocus());
    type(QStringLiteral("c"));
    QCOMPARE(text->text(), QStringLiteral("abc"));
    QCOMPARE(screen->textfield()->text(), kind);
}

// The re-check alert keeps itself open after a refused try: its password field still takes
// the keys of the next try.
void TestModalFocus::refusedRecheckKeepsItsField()
{
    auto *screen = new ZORSettingViewController;
    QVERIFY(show(screen));
    click(screen->mySwitch2());
    m_world->settle(0);
    QPointer<AlertView> alert = screen->alert();
    QVERIFY(alert && alert->isOpen());
    click(screen->passWord());
    QVERIFY(screen->passWord()->hasFocus());
    type(QStringLiteral("lanhe"));
    // Return in its field tries the password, as "确定" does.
    QTest::keyClick(window()->windowHandle(), Qt::Key_Return);
    QVERIFY(m_world->toastLog().contains(QStringLiteral("密码长度少于六位.")));
    m_world->settle(0);
    QVERIFY(alert && alert->isOpen());
    type(QStringLiteral("999"));
    QCOMPARE(screen->passWord()->text(), QStringLiteral("lanhe999"));

    // Refused by the service: the same.
    click(alertButton(alert, QStringLiteral("确定")));
    QVERIFY(m_world->replies());
    m_world->settle(0);
    QVERIFY(m_world->toastLog().contains(QStringLiteral("密码错误")));
    QVERIFY(alert && alert->isOpen());
    type(QStringLiteral("1"));
    QCOMPARE(screen->passWord()->text(), QStringLiteral("lanhe9991"));
}

// An alert with a field of its own, covered by a newer one: when that is answered, its field
// takes the keys again.
void TestModalFocus::revealedAlertTakesItsFieldBack()
{
    auto *screen = new ZORFeedbackViewController;
    QVERIFY(show(screen));
    click(screen->tfEmail());
    QVERIFY(screen->tfEmail()->hasFocus());
    const QString email = screen->tfEmail()->text();

    TextField *field = nullptr;
    QPointer<AlertView> alert = typedFormAlert(screen, &field, QStringLiteral("ab"));
    QCOMPARE(field->text(), QStringLiteral("ab"));

    m_world->env->reachability().setStatus(Reachability::NotReachable);
    m_world->env->advance(2000);
    QPointer<AlertView> network = AlertView::visibleAlerts().constLast();
    QVERIFY(network != alert);
    QVERIFY(alert && alert->isOpen());
    type(QStringLiteral("x"));
    click(network->button(1));
    m_world->settle(0);
    QVERIFY(!network || !network->isOpen());
    QVERIFY(alert && alert->isVisible());
    type(QStringLiteral("c"));
    QCOMPARE(field->text(), QStringLiteral("abc"));

    // Answered in turn, the screen's field beneath has the keys again.
    click(alertButton(alert, QStringLiteral("确定")));
    m_world->settle(0);
    type(QStringLiteral("d"));
    QCOMPARE(screen->tfEmail()->text(), email + QStringLiteral("d"));
}

// Minimised, the window hides every view in it as the window system's doing: the open
// alert's field still has the keys once the window is back.
void TestModalFocus::alertKeepsItsFieldThroughAMinimise()
{
    auto *screen = new ZORFeedbackViewController;
    QVERIFY(show(screen));
    TextField *field = nullptr;
    QPointer<AlertView> alert = typedFormAlert(screen, &field, QStringLiteral("ab"));
    QCOMPARE(field->text(), QStringLiteral("ab"));

    window()->showMinimized();
    m_world->settle(0);
    QVERIFY(window()->isMinimized());
    window()->showNormal();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    m_world->settle(0);
    type(QStringLiteral("c"));
    QCOMPARE(field->text(), QStringLiteral("abc"));
    QVERIFY(alert && alert->isOpen());
}

// Two alerts with fields and a sheet over them: each that shows again takes back its own
// field, and the field a reply focused beneath them all while they showed has the keys once
// they are answered.
void TestModalFocus::threeStackedModalsGiveEachItsFieldBack()
{
    auto *screen = new ZORFeedbackViewController;
    QVERIFY(show(screen));
    click(screen->tfEmail());
    const QString email = screen->tfEmail()->text();
    TextView *content = screen->tfContent();
    TextField *first = nullptr;
    QPointer<AlertView> firstAlert = typedFormAlert(screen, &first, QStringLiteral("1"));
    TextField *second = nullptr;
    QPointer<AlertView> secondAlert = typedFormAlert(screen, &second, QStringLiteral("2"));
    QPointer<ActionSheet> sheet
        = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
    sheet->show(screen->view());
    m_world->settle(300);
    content->setFocus(Qt::OtherFocusReason);
    type(QStringLiteral("x"));
    QCOMPARE(content->toPlainText(), QString());

    click(sheet->findChildren<QPushButton *>().constLast());
    m_world->settle(300);
    type(QStringLiteral("3"));
    QCOMPARE(second->text(), QStringLiteral("23"));
    click(alertButton(secondAlert, QStringLiteral("确定")));
    m_world->settle(0);
    type(QStringLiteral("4"));
    QCOMPARE(first->text(), QStringLiteral("14"));
    click(alertButton(firstAlert, QStringLiteral("确定")));
    m_world->settle(0);
    type(QStringLiteral("5"));
    QCOMPARE(content->toPlainText(), QStringLiteral("5"));
    QCOMPARE(screen->tfEmail()->text(), email);
}

// A screen presented while an alert is open goes beneath it: the alert keeps the taps and the
// keys, and the screen takes them once the alert is answered.
void TestModalFocus::alertStaysAboveAScreenPresentedUnderIt()
{
    auto *screen = new ZORFeedbackViewController;
    QVERIFY(show(screen));
    click(screen->tfEmail());
    type(QStringLiteral("a"));
    const QString email = screen->tfEmail()->text();
    m_world->env->reachability().setStatus(Reachability::NotReachable);
    m_world->env->advance(2000);
    QPointer<AlertView> network = AlertView::visibleAlerts().constLast();
    QVERIFY(network && network->isOpen());

    auto *login = new LoginViewController;
    auto *nav = new NavigationController(login);
    screen->present(nav, false);
    m_world->settle(0);
    QCOMPARE(ModalStack::top(window()), network.data());
    QVERIFY(network->isVisible());
    saveScreenshot(window(), QStringLiteral("modal_alert_over_presented_screen"));
    click(login->account());
    QVERIFY(!login->account()->hasFocus());
    type(QStringLiteral("139"));
    QCOMPARE(login->account()->text(), QString());
    QCOMPARE(screen->tfEmail()->text(), email);

    click(network->button(1));
    m_world->settle(0);
    QCOMPARE(ModalStack::top(window()), nav->view());
    click(login->account());
    QVERIFY(login->account()->hasFocus());
    type(QStringLiteral("139"));
    QCOMPARE(login->account()->text(), QStringLiteral("139"));

    nav->dismiss(false);
    m_world->settle(0);
    QVERIFY(!ModalStack::top(window()));
    type(QStringLiteral("b"));
    QCOMPARE(screen->tfEmail()->text(), email + QStringLiteral("b"));
}

// The picker a sheet's answer opens takes the keys while the sheet still slides away: its
// file-name field has them as it opens.
void TestModalFocus::sheetSlidingOutLeavesTheKeysToThePicker()
{
    ScreenWorld::Options options;
    options.instantAnimations = false;
    m_world.reset();
    m_world = std::make_unique<ScreenWorld>(options);
    LaunchedShell::launch(*m_world);
    auto *screen = new ZORFeedbackViewController;
    QVERIFY(show(screen));
    click(screen->tfEmail());
    QVERIFY(screen->tfEmail()->hasFocus());
    const QString email = screen->tfEmail()->text();

    QPointer<ActionSheet> sheet
        = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"从相册选择"});
    QPointer<ImagePicker> picker;
    sheet->show(screen->view(), [&picker, screen](int index) {
        if (index != 0)
            return;
        picker = ImagePicker::create(screen);
        picker->present(screen->view());
    });
    m_world->settle(300);
    QPushButton *choice = nullptr;
    for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("从相册选择"))
            choice = button;
    }
    QVERIFY(choice);
    click(choice);
    m_world->settle(50);
    // Still on its way out.
    QVERIFY(sheet && sheet->isVisible());
    auto *dialog = window()->findChild<QFileDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(ModalStack::top(window()), dialog);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QVERIFY(name->hasFocus());
    type(QStringLiteral("car"));
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(name->text(), QStringLiteral("car"));
    QCOMPARE(screen->tfEmail()->text(), email);

    // Cancelled, the picker gives the keys back to the field the user was in.
    QTest::keyClick(window()->windowHandle(), Qt::Key_Escape);
    m_world->settle(500);
    QVERIFY(!ModalStack::top(window()));
    type(QStringLiteral("d"));
    QCOMPARE(screen->tfEmail()->text(), email + QStringLiteral("d"));
}

QHash<QWidget *, QString> TestModalFocus::texts() const
{
    QHash<QWidget *, QString> all;
    for (auto *field : window()->findChildren<QLineEdit *>())
        all.insert(field, field->text());
    for (auto *view : window()->findChildren<TextView *>())
        all.insert(view, view->toPlainText());
    return all;
}

ViewController *TestModalFocus::screenWithField(const QString &name, TextField **field)
{
    auto *screen = new ViewController;
    *field = new TextField(screen->view());
    (*field)->setObjectName(name);
    (*field)->setGeometry(20, 120, 280, 40);
    return screen;
}

// A screen presented over a form takes no keys until the user taps one of its fields; one
// presented over it in turn neither. Dismissed, each gives the keys back to the field that
// held them as it was presented.
void TestModalFocus::presentedScreensGiveTheKeysBackStepByStep()
{
    auto *form = new ZORFeedbackViewController;
    QVERIFY(show(form));
    click(form->tfEmail());
    QVERIFY(form->tfEmail()->hasFocus());
    const QString email = form->tfEmail()->text();

    TextField *first = nullptr;
    QPointer<ViewController> a = screenWithField(QStringLiteral("first"), &first);
    form->present(a, false);
    m_world->settle();
    QHash<QWidget *, QString> before = texts();
    type(QStringLiteral("x"));
    QCOMPARE(texts(), before);
    click(first);
    QVERIFY(first->hasFocus());
    type(QStringLiteral("a"));

    TextField *second = nullptr;
    QPointer<ViewController> b = screenWithField(QStringLiteral("second"), &second);
    a->present(b, false);
    m_world->settle();
    before = texts();
    type(QStringLiteral("x"));
    QCOMPARE(texts(), before);
    click(second);
    type(QStringLiteral("b"));
    QCOMPARE(second->text(), QStringLiteral("b"));

    b->dismiss(false);
    m_world->settle();
    QVERIFY(!b);
    type(QStringLiteral("c"));
    QCOMPARE(first->text(), QStringLiteral("ac"));
    a->dismiss(false);
    m_world->settle();
    QVERIFY(!a);
    type(QStringLiteral("d"));
    QCOMPARE(form->tfEmail()->text(), email + QStringLiteral("d"));
}

void TestModalFocus::rideFormHasNoKeysAfterItsCropper_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("确定") << true;
    QTest::newRow("取消") << false;
}

// The ride form makes no field active. A car photo picked in the photo dialog goes through
// the cropper; once the cropper closes, either way, the form has no field in use still.
void TestModalFocus::rideFormHasNoKeysAfterItsCropper()
{
    QFETCH(bool, confirm);
    // The form's kits; the photo comes from the dialog, as on the desktop.
    Environment &env = m_world->env->env();
    env.setKit<AudioPlayerKit>(std::make_unique<FakeAudioPlayerKit>());
    env.setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>(QList<TrackPoint>()));
    installBundledReferenceDb();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("car.png"));
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QVERIFY(picture.save(file));

    auto *form = new ChengcheViewController;
    QVERIFY(show(form));
    QVERIFY(!QApplication::focusWidget());
    click(form->photoLibraryButton());
    m_world->settle(0);
    auto *dialog = window()->findChild<QFileDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name && name->hasFocus());
    for (const QChar c : file)
        QTest::keyClick(window()->windowHandle(), c.toLatin1());
    QTest::keyClick(window()->windowHandle(), Qt::Key_Return);
    m_world->settle();
    auto *cropper
        = qobject_cast<ImageCropViewController *>(Application::shared().topViewController());
    QVERIFY(cropper);
    click(confirm ? cropper->confirmButton() : cropper->cancelButton());
    m_world->settle();
    QVERIFY(!ModalStack::top(window()));
    QCOMPARE(form->showsCarPhoto(), confirm);
    saveScreenshot(window(),
                   QStringLiteral("ride_form_after_cropper_")
                       + (confirm ? "confirmed" : "cancelled"));

    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(!focus, qPrintable(focus ? focus->objectName() : QString()));
    const QHash<QWidget *, QString> before = texts();
    type(QStringLiteral("ab"));
    QCOMPARE(texts(), before);
    QCOMPARE(form->nameTextField()->text(), before.value(form->nameTextField()));
}

ZOR_TEST_MAIN(TestModalFocus)
#include "tst_modalfocus.moc"
