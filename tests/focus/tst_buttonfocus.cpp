#include "screenworld.h"
#include "testmain.h"

#include "account/gesturepasswordview.h"
#include "account/gesturescreens.h"
#include "account/verifygesturepasswordviewcontroller.h"
#include "core/gesturepasswordstore.h"
#include "core/sharemodel.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/gates.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Buttons in an active window, as the phone has them: a button takes no keyboard focus, so no
// key press reaches it and it draws no focus frame; text fields keep their focus, and Tab goes
// from field to field past the buttons.
class TestButtonFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void gestureCheckIgnoresKeys();
    void textFieldsKeepTheirFocus();

private:
    bool activate();
    std::unique_ptr<ScreenWorld> m_world;
};

void TestButtonFocus::init()
{
    m_world = std::make_unique<ScreenWorld>(
        ScreenWorld::Options{.environment = {.startServer = false}});
    registerGestureScreens();
    m_world->showRoot();
    m_world->settle(0);
}

void TestButtonFocus::cleanup()
{
    m_world.reset();
}

bool TestButtonFocus::activate()
{
    QWidget *window = m_world->nav->view()->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    m_world->settle(0);
    return true;
}

void TestButtonFocus::gestureCheckIgnoresKeys()
{
    ShareModel::shareInstance()->setOnline(true);
    QVERIFY(GesturePasswordStore::enableWithPattern(QStringLiteral("01258")));
    auto *nav = qobject_cast<NavigationController *>(
        Gates::presentGestureVerification(m_world->home, QString()));
    m_world->settle(0);
    auto *verify = qobject_cast<VerifyGesturePasswordViewController *>(nav->topViewController());
    QVERIFY(verify);
    QPushButton *forget = verify->gesturePasswordView()->forgetButton();
    QVERIFY(activate());
    int asked = 0;
    connect(forget, &QPushButton::pressed, this, [&asked] { ++asked; });
    const QImage untouched = forget->grab().toImage();

    // The window's first focus is not the button, and the keyboard used (Tab would give a
    // desktop button the focus and have the window draw focus frames) reaches nothing there:
    // the button acts on no key and draws as it was.
    QWidget *window = forget->window();
    QVERIFY(!forget->hasFocus());
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_A})
        QTest::keyClick(window->windowHandle(), key);
    m_world->settle(0);
    saveScreenshot(window, QStringLiteral("focus_gesture_check"));
    QVERIFY(!forget->hasFocus());
    QCOMPARE(asked, 0);
    QCOMPARE(forget->grab().toImage(), untouched);
}

void TestButtonFocus::textFieldsKeepTheirFocus()
{
    QWidget *view = m_world->home->view();
    auto *field = new QLineEdit(view);
    field->setGeometry(20, 100, 280, 40);
    auto *button = new QPushButton(QStringLiteral("查询"), view);
    button->setGeometry(20, 160, 280, 40);
    auto *second = new QLineEdit(view);
    second->setGeometry(20, 220, 280, 40);
    field->show();
    button->show();
    second->show();
    QVERIFY(activate());
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("A1234"));
    QCOMPARE(field->text(), QStringLiteral("A1234"));
    // A tap on the button leaves the keys in the field.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(field->hasFocus());
    // Tab goes on to the next field, past the button.
    QTest::keyClick(field->window(), Qt::Key_Tab);
    QVERIFY(second->hasFocus());
}

ZOR_TEST_MAIN(TestButtonFocus)
#include "tst_buttonfocus.moc"
