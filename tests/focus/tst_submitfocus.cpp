#include "devserver.h"
#include "focustesting.h"
#include "launchedshell.h"
#include "screenworld.h"
#include "testmain.h"

#include "account/changepwdviewcontroller.h"
#include "account/loginviewcontroller.h"
#include "account/zhuceviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/alertview.h"
#include "usercentre/addcardviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "widgets/accountform.h"
#include "widgets/borderedbutton.h"
#include "widgets/filledkvbtn.h"
#include "widgets/platepickers.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// A form whose submit the user taps while typing in one of its fields, and which refuses it;
// or another tap that keeps the form open.
struct FormTap
{
    const char *name;
    std::function<ViewController *()> make;
    // Shown as it is in the application: presented in a navigation of its own, else pushed.
    bool presented;
    // A field that is not the form's first, and what the user taps.
    std::function<TextField *(ViewController *)> field;
    std::function<QWidget *(ViewController *)> tapped;
    // The service's refusal, for a form that checks nothing itself (the call, its message).
    QString refusedCall;
};

template<typename T>
T *as(ViewController *screen)
{
    return qobject_cast<T *>(screen);
}

addCardViewController *cardForm(const QString &type)
{
    auto *form = new addCardViewController;
    form->setCardType(type);
    return form;
}

const QList<FormTap> &formTaps()
{
    static const QList<FormTap> list{
        {"ID card: the service refuses",
         [] { return cardForm(QStringLiteral("身份证")); },
         true,
         [](ViewController *s) { return as<addCardViewController>(s)->idNumberField(); },
         [](ViewController *s) { return as<addCardViewController>(s)->confirmButton(); },
         QStringLiteral("card_addCard")},
        {"password change: the second password missing",
         [] { return new ChangePWDViewController(ChangePWDViewController::Mode::Change); },
         false,
         [](ViewController *s) {
             return as<ChangePWDViewController>(s)->fieldWithTag(
                 ChangePWDViewController::NewPasswordTag);
         },
         [](ViewController *s) { return as<ChangePWDViewController>(s)->submitButton(); },
         {}},
        {"move my car: the validation alert",
         [] { return new CarMovingViewController; },
         false,
         [](ViewController *s) {
             return as<CarMovingViewController>(s)->otherPlate()->plateNumberField();
         },
         [](ViewController *s) { return as<CarMovingViewController>(s)->submitButton(); },
         {}},
        {"ride: the service refuses the start",
         [] { return new ChengcheViewController; },
         false,
         [](ViewController *s) { return as<ChengcheViewController>(s)->CFDTextField(); },
         [](ViewController *s) { return as<ChengcheViewController>(s)->btn00(); },
         QStringLiteral("record_updateRecord")},
        {"login: no mobile",
         [] { return new LoginViewController; },
         true,
         [](ViewController *s) { return as<LoginViewController>(s)->password(); },
         [](ViewController *s) { return as<LoginViewController>(s)->loginButton(); },
         {}},
        {"registration: code asked without a mobile",
         [] { return new ZhuCeViewController; },
         false,
         [](ViewController *s) { return as<ZhuCeViewController>(s)->password01(); },
         [](ViewController *s) { return as<ZhuCeViewController>(s)->getCodeBtn(); },
         {}},
        // A tap on the help link is no tap on the form's background: editing goes on.
        {"add vehicle: the help link",
         [] { return new AddCarViewController; },
         true,
         [](ViewController *s) { return as<AddCarViewController>(s)->CLSBDH(); },
         [](ViewController *s) { return as<AddCarViewController>(s)->hintLink(); },
         {}},
    };
    return list;
}

} // namespace

// Where the keys go after a tap on a form's submit that is refused, in an active window on a
// real X server, every click and key going through the window as the user's do: the tap
// leaves them in the field the user was typing in, through the toast or the alert that
// answers it. A form that opens gives no field the keys before the user taps one.
class TestSubmitFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tapLeavesTheKeysInTheField_data();
    void tapLeavesTheKeysInTheField();
    void openedFormTakesNoKeys_data();
    void openedFormTakesNoKeys();

private:
    // Shows `screen` in an active window: pushed on the front navigation, or presented.
    bool show(ViewController *screen, bool presented);
    QWidget *window() const;
    void click(QWidget *widget, QPoint at);
    void type(const QString &text);

    std::unique_ptr<ScreenWorld> m_world;
};

void TestSubmitFocus::init()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "run through tests/support/with-xvfb.sh: the focus of a real window is tested");
    m_world = std::make_unique<ScreenWorld>();
    // Nowhere located: move-my-car refuses a request without a place.
    FocusTesting::installFormKits(*m_world);
    LaunchedShell::launch(*m_world);
    m_world->logIn(QStringLiteral("10003"), QStringLiteral("qwerty12"));
}

void TestSubmitFocus::cleanup()
{
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
    m_world.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *TestSubmitFocus::window() const
{
    return Application::shared().window();
}

bool TestSubmitFocus::show(ViewController *screen, bool presented)
{
    if (presented)
        LaunchedShell::front()->present(new NavigationController(screen), false);
    else
        LaunchedShell::frontNavigation()->pushViewController(screen, false);
    if (!m_world->replies())
        return false;
    m_world->settle();
    window()->activateWindow();
    if (!QTest::qWaitForWindowActive(window()))
        return false;
    m_world->settle(0);
    return true;
}

void TestSubmitFocus::click(QWidget *widget, QPoint at)
{
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window(), at));
}

void TestSubmitFocus::type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window()->windowHandle(), c.toLatin1());
}

void TestSubmitFocus::tapLeavesTheKeysInTheField_data()
{
    QTest::addColumn<int>("form");
    for (int i = 0; i < formTaps().size(); ++i)
        QTest::newRow(formTaps().at(i).name) << i;
}

void TestSubmitFocus::tapLeavesTheKeysInTheField()
{
    QFETCH(int, form);
    const FormTap &row = formTaps().at(form);
    ViewController *screen = row.make();
    QVERIFY(show(screen, row.presented));
    if (!row.refusedCall.isEmpty())
        m_world->server().refuse(row.refusedCall, QStringLiteral("1"), QStringLiteral("暂停受理"));

    TextField *field = row.field(screen);
    QVERIFY(field && field->isVisible());
    const QString before = field->text();
    // At the end of what it holds, where the cursor lands.
    click(field, QPoint(field->width() - 8, field->height() / 2));
    QVERIFY(field->hasFocus());
    type(QStringLiteral("12"));
    QCOMPARE(field->text(), before + QStringLiteral("12"));

    m_world->clearToastLog();
    QWidget *tapped = row.tapped(screen);
    click(tapped, tapped->rect().center());
    QVERIFY(m_world->replies());
    m_world->settle(0);
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    if (!alerts.isEmpty()) {
        QPushButton *ok = alerts.constLast()->button(0);
        QCOMPARE(ok->text(), QStringLiteral("确定"));
        // Read first: an alert takes no click as it comes in.
        m_world->settle(QApplication::doubleClickInterval());
        click(ok, ok->rect().center());
        m_world->settle(0);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    } else {
        QVERIFY(!m_world->toastLog().isEmpty());
    }
    saveScreenshot(window(), QStringLiteral("submit_focus_") + QString::number(form));

    type(QStringLiteral("34"));
    QCOMPARE(field->text(), before + QStringLiteral("1234"));
}

void TestSubmitFocus::openedFormTakesNoKeys_data()
{
    QTest::addColumn<bool>("licence");
    QTest::newRow("licence form, presented") << true;
    QTest::newRow("ride form, pushed") << false;
}

// Opened by a tap on a button of the screen in front, as the home screen and the documents
// list open them, then with the window gone inactive and back.
void TestSubmitFocus::openedFormTakesNoKeys()
{
    QFETCH(bool, licence);
    ViewController *front = LaunchedShell::front();
    auto *opener = new QPushButton(QStringLiteral("打开"), front->view());
    opener->setGeometry(20, 100, 280, 40);
    opener->show();
    ViewController *screen = licence
                                 ? static_cast<ViewController *>(cardForm(QStringLiteral("驾驶证")))
                                 : new ChengcheViewController;
    connect(opener, &QPushButton::clicked, this, [screen, licence] {
        if (licence)
            LaunchedShell::front()->present(new NavigationController(screen), false);
        else
            LaunchedShell::frontNavigation()->pushViewController(screen, false);
    });
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    click(opener, opener->rect().center());
    QVERIFY(m_world->replies());
    m_world->settle();
    QVERIFY(screen->view()->isVisible());
    QHash<TextField *, QString> texts;
    for (TextField *field : screen->view()->findChildren<TextField *>())
        texts.insert(field, field->text());
    QVERIFY(!texts.isEmpty());
    const auto noFieldTookTheKeys = [&texts] {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            if (it.key()->hasFocus() || it.key()->text() != it.value())
                return false;
        }
        return true;
    };
    type(QStringLiteral("12"));
    m_world->settle(0);
    QVERIFY(noFieldTookTheKeys());

    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    m_world->settle(0);
    type(QStringLiteral("34"));
    m_world->settle(0);
    QVERIFY(noFieldTookTheKeys());
}

ZOR_TEST_MAIN(TestSubmitFocus)
#include "tst_submitfocus.moc"
