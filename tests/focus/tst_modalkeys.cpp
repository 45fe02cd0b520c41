#include "launchedshell.h"
#include "screenworld.h"
#include "testmain.h"

#include "appointments/myyuyueviewcontroller.h"
#include "platform/system/reachability.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/modalstack.h"
#include "widgets/searchbar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

// An open alert or sheet is modal for the keyboard too: the keys typed while it shows reach
// nothing beneath it (a field of its own takes them), Return and Escape answer it, and the
// field that had the focus takes them again once it is answered.
// In an active window on a real X server, with the keys coming through the window as the
// user's do.
class TestModalKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void keysUnderAModalReachNothingBeneath_data();
    void keysUnderAModalReachNothingBeneath();
    void returnAndEscapeAnswer_data();
    void returnAndEscapeAnswer();
    void heldReturnAnswersOneAlert();

private:
    // Types `text` into whatever the window's focus is on, key by key.
    static void typeIntoWindow(QWidget *window, const QString &text);
    // The appointments screen in an active window, "YY1" typed into its search field.
    MyYuYueViewController *showSearch();
    // Puts a field in `alert`, as a form inside an alert has, with a "确定" after its buttons.
    static QLineEdit *addFormField(AlertView *alert);
    std::unique_ptr<ScreenWorld> m_world;
};

void TestModalKeys::init()
{
    m_world = std::make_unique<ScreenWorld>();
}

void TestModalKeys::cleanup()
{
    m_world.reset();
}

void TestModalKeys::typeIntoWindow(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window->windowHandle(), c.toLatin1());
}

MyYuYueViewController *TestModalKeys::showSearch()
{
    LaunchedShell::launch(*m_world);
    m_world->logIn();
    auto *screen = new MyYuYueViewController;
    LaunchedShell::frontNavigation()->pushViewController(screen, false);
    if (!m_world->replies())
        return nullptr;
    m_world->settle();
    QWidget *window = screen->view()->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    TextField *field = screen->searchText();
    QTest::mouseClick(field, Qt::LeftButton);
    typeIntoWindow(window, QStringLiteral("YY1"));
    m_world->settle();
    m_world->clearToastLog();
    return field->hasFocus() && field->text() == QLatin1String("YY1") ? screen : nullptr;
}

QLineEdit *TestModalKeys::addFormField(AlertView *alert)
{
    auto *content = new QWidget;
    content->setFixedSize(240, 44);
    auto *field = new QLineEdit(content);
    field->setGeometry(10, 4, 220, 36);
    alert->setContentView(content);
    alert->addButton(QStringLiteral("确定"), AlertView::ButtonType::Default);
    return field;
}

void TestModalKeys::keysUnderAModalReachNothingBeneath_data()
{
    QTest::addColumn<QString>("modal");
    QTest::newRow("the network alert") << QStringLiteral("network");
    QTest::newRow("an action sheet") << QStringLiteral("sheet");
    // A form inside an alert takes the keys, Tab included.
    QTest::newRow("an alert with a field") << QStringLiteral("form");
}

void TestModalKeys::keysUnderAModalReachNothingBeneath()
{
    QFETCH(QString, modal);
    MyYuYueViewController *screen = showSearch();
    QVERIFY(screen);
    QWidget *window = screen->view()->window();
    TextField *field = screen->searchText();

    QPointer<QWidget> shown;
    QLineEdit *formField = nullptr;
    if (modal == QLatin1String("network")) {
        m_world->env->reachability().setStatus(Reachability::NotReachable);
        m_world->env->advance(2000);
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        shown = AlertView::visibleAlerts().constFirst();
    } else if (modal == QLatin1String("sheet")) {
        auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
        sheet->show(screen->view());
        shown = sheet;
    } else {
        // Two buttons: Return leaves it open.
        auto *alert
            = new AlertView(QStringLiteral("请输入密码"), QString(), QStringLiteral("取消"), {});
        formField = addFormField(alert);
        alert->show(screen->view());
        shown = alert;
    }
    m_world->settle(0);
    QVERIFY(shown && shown->isVisible());
    if (formField) {
        // A click comes once the alert has been in a while.
        m_world->settle(QApplication::doubleClickInterval());
        QTest::mouseClick(formField, Qt::LeftButton);
        QVERIFY(formField->hasFocus());
    }
    saveScreenshot(window, QStringLiteral("modal_keys_") + modal);

    // Letters, a character the search field warns about, Tab, Return, Backspace.
    typeIntoWindow(window, QStringLiteral("ab-"));
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Backspace})
        QTest::keyClick(window->windowHandle(), key);
    m_world->settle();
    QCOMPARE(field->text(), QStringLiteral("YY1"));
    QCOMPARE(m_world->toastLog(), QStringList());
    QVERIFY(shown);
    if (formField)
        QCOMPARE(formField->text(), QStringLiteral("ab"));

    // Answered, the keys go to the search field again.
    if (auto *alert = qobject_cast<AlertView *>(shown))
        alert->clickButton(1);
    else
        qobject_cast<ActionSheet *>(shown)->clickButton(1);
    m_world->settle();
    QVERIFY(!ModalStack::top(window));
    // The focus never left the search field, unless the user moved it into the alert.
    if (formField)
        QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->hasFocus());
    typeIntoWindow(window, QStringLiteral("2"));
    QCOMPARE(field->text(), QStringLiteral("YY12"));
}

void TestModalKeys::returnAndEscapeAnswer_data()
{
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<bool>("form"); // a field of its own has the keys, "确定" after the others
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer"); // the button pressed; -1: none
    const QString ok = QStringLiteral("确定");
    const QString cancel = QStringLiteral("取消");
    const QStringList network{QStringLiteral("设置"), cancel};
    const QStringList camera{QStringLiteral("拍照")};
    const QList<std::tuple<const char *, bool, QString, QStringList, bool, Qt::Key, int>> rows{
        {"one button, Return", false, ok, {}, false, Qt::Key_Return, 0},
        {"one button, Escape", false, ok, {}, false, Qt::Key_Escape, 0},
        {"cancel and other, Return", false, cancel, {ok}, false, Qt::Key_Return, -1},
        {"cancel and other, Escape", false, cancel, {ok}, false, Qt::Key_Escape, 0},
        {"no cancel, Return", false, {}, network, false, Qt::Key_Return, -1},
        // An ordinary "取消" cancels all the same.
        {"no cancel, Escape", false, {}, network, false, Qt::Key_Escape, 1},
        {"取消 first of the others, Escape", false, {}, {cancel, ok}, false, Qt::Key_Escape, 0},
        {"no 取消, Escape",
         false,
         {},
         {QStringLiteral("暂不更新"), QStringLiteral("现在更新")},
         false,
         Qt::Key_Escape,
         -1},
        {"a form, Return", false, {}, {}, true, Qt::Key_Return, 0},
        {"a sheet, Escape", true, cancel, camera, false, Qt::Key_Escape, 1},
        {"a sheet, Return", true, cancel, camera, false, Qt::Key_Return, -1},
        {"a sheet without cancel, Escape", true, {}, camera, false, Qt::Key_Escape, -1},
        {"a sheet with a 取消 choice, Escape",
         true,
         {},
         {QStringLiteral("从相册选择"), cancel},
         false,
         Qt::Key_Escape,
         1},
    };
    for (const auto &[name, sheet, cancelTitle, others, form, key, answer] : rows)
        QTest::newRow(name) << sheet << cancelTitle << others << form << int(key) << answer;
}

void TestModalKeys::returnAndEscapeAnswer()
{
    QFETCH(bool, sheet);
    QFETCH(QString, cancel);
    QFETCH(QStringList, others);
    QFETCH(bool, form);
    QFETCH(int, key);
    QFETCH(int, answer);
    MyYuYueViewController *screen = showSearch();
    QVERIFY(screen);
    QWidget *window = screen->view()->window();
    TextField *field = screen->searchText();

    QList<int> answers;
    const auto record = [&answers](int index) {
        answers << index;
    };
    QPointer<QWidget> shown;
    QLineEdit *formField = nullptr;
    if (sheet) {
        auto *actions = new ActionSheet(QString(), cancel, QString(), others);
        actions->show(screen->view(), record);
        shown = actions;
    } else {
        auto *alert = new AlertView(QString(), QStringLiteral("提示"), cancel, others);
        if (form)
            formField = addFormField(alert);
        alert->show(screen->view(), record);
        shown = alert;
    }
    // Keys are not held back while it comes in (a click would be).
    m_world->settle(100);
    if (formField) {
        m_world->settle(QApplication::doubleClickInterval());
        QTest::mouseClick(formField, Qt::LeftButton);
        QVERIFY(formField->hasFocus());
    }

    QTest::keyClick(window->windowHandle(), Qt::Key(key));
    m_world->settle(300);
    QCOMPARE(answers, answer < 0 ? QList<int>() : QList<int>{answer});
    QCOMPARE(field->text(), QStringLiteral("YY1"));
    QCOMPARE(m_world->toastLog(), QStringList());
    if (answer < 0) {
        QCOMPARE(ModalStack::top(window), shown.data());
        if (auto *alert = qobject_cast<AlertView *>(shown))
            alert->dismiss();
        else
            qobject_cast<ActionSheet *>(shown)->clickButton(0);
        m_world->settle(300);
        return;
    }
    // Answered, it is gone and the keys go to the search field again.
    QVERIFY(!ModalStack::top(window));
    QVERIFY(field->hasFocus());
    typeIntoWindow(window, QStringLiteral("2"));
    QCOMPARE(field->text(), QStringLiteral("YY12"));
}

void TestModalKeys::heldReturnAnswersOneAlert()
{
    MyYuYueViewController *screen = showSearch();
    QVERIFY(screen);
    QWidget *window = screen->view()->window();
    QList<QString> answered;
    for (const QString &message : {QStringLiteral("第一"), QStringLiteral("第二")}) {
        auto *alert = new AlertView(QString(), message, QStringLiteral("确定"), {});
        alert->show(screen->view(), [&answered, message](int) { answered << message; });
    }
    m_world->settle(300);

    // The key held down repeats: the press answers the alert on top, the repeats nothing.
    const auto press = [window](bool repeat) {
        QKeyEvent event(
            QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
        QGuiApplication::sendEvent(window->windowHandle(), &event);
    };
    press(false);
    press(true);
    press(true);
    m_world->settle(300);
    QCOMPARE(answered, QList<QString>{QStringLiteral("第二")});
    QCOMPARE(AlertView::visibleAlerts().size(), 1);
    press(false);
    m_world->settle(300);
    QCOMPARE(answered, (QList<QString>{QStringLiteral("第二"), QStringLiteral("第一")}));
}

ZOR_TEST_MAIN(TestModalKeys)
#include "tst_modalkeys.moc"
