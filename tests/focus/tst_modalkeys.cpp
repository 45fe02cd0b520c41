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

#include <QLineEdit>
#include <QTest>
#include <QWindow>

// An open alert or sheet is modal for the keyboard too: the keys typed while it shows reach
// nothing beneath it (a field of its own takes them), and the field that had the focus takes
// them again once it is answered.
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

private:
    // Types `text` into whatever the window's focus is on, key by key.
    static void typeIntoWindow(QWidget *window, const QString &text);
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
    LaunchedShell::launch(*m_world);
    m_world->logIn();
    auto *screen = new MyYuYueViewController;
    LaunchedShell::frontNavigation()->pushViewController(screen, false);
    QVERIFY(m_world->replies());
    m_world->settle();
    QWidget *window = screen->view()->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    TextField *field = screen->searchText();
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->hasFocus());
    typeIntoWindow(window, QStringLiteral("YY1"));
    QCOMPARE(field->text(), QStringLiteral("YY1"));
    m_world->settle();
    m_world->clearToastLog();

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
        auto *alert = new AlertView(QStringLiteral("请输入密码"), QString(), QString(), {});
        auto *content = new QWidget;
        content->resize(240, 44);
        formField = new QLineEdit(content);
        formField->setGeometry(10, 4, 220, 36);
        alert->setContentView(content);
        alert->addButton(QStringLiteral("确定"), AlertView::ButtonType::Default);
        alert->show(screen->view());
        shown = alert;
    }
    m_world->settle(0);
    QVERIFY(shown && shown->isVisible());
    if (formField) {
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
        alert->clickButton(modal == QLatin1String("network") ? 1 : 0);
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

ZOR_TEST_MAIN(TestModalKeys)
#include "tst_modalkeys.moc"
