/*
 * Checks the field's shouldBeginEditing callback. Each test gets a fresh screen holding a
 * TextField with a PickerView input view and a plain QLineEdit; init gives the line edit focus, so
 * the field starts unfocused with its panel closed. Tests then try to start editing by a tap or by
 * becomeFirstResponder and check focus, the input panel, the editing signals and how often the
 * callback is asked.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/viewcontroller.h"

#include <QSignalSpy>
#include <QTest>

// A field asks whether editing may begin: a refusal keeps it from editing and its input view
// closed, however the edit was asked for.
class TestTextFieldHook : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answerDecides_data();
    void answerDecides();
    void askedOncePerAttempt();

private:
    std::unique_ptr<TestEnvironment> m_env;
    TextField *m_field = nullptr;
    QLineEdit *m_other = nullptr;
};

void TestTextFieldHook::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    Animator::setInstant(true);
    auto *screen = new ViewController;
    Application::shared().setRootViewController(screen);
    Application::shared().showWindow();
    m_field = new TextField(screen->view());
    m_field->setGeometry(10, 100, 300, 40);
    // A PickerView input view is what isInputPanelVisible reports as shown or not.
    m_field->setInputView(new PickerView);
    m_field->show();
    m_other = new QLineEdit(screen->view());
    m_other->setGeometry(10, 200, 300, 40);
    m_other->show();
    // The window's first field would take the focus when the window shows.
    m_other->setFocus();
    m_env->advance(300);
    QVERIFY(!m_field->hasFocus());
    QVERIFY(!m_field->isInputPanelVisible());
}

void TestTextFieldHook::cleanup()
{
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTextFieldHook::answerDecides_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("byTap");
    // Each answer is tried both by a tap and by a call from code.
    QTest::newRow("refused tap") << false << true;
    QTest::newRow("refused call") << false << false;
    QTest::newRow("allowed tap") << true << true;
    QTest::newRow("allowed call") << true << false;
}

void TestTextFieldHook::answerDecides()
{
    QFETCH(bool, answer);
    QFETCH(bool, byTap);
    m_field->setShouldBeginEditing([answer] { return answer; });
    QSignalSpy began(m_field, &TextField::editingDidBegin);
    QSignalSpy ended(m_field, &TextField::editingDidEnd);
    if (byTap)
        QTest::mouseClick(m_field, Qt::LeftButton);
    else
        m_field->becomeFirstResponder();
    m_env->advance(300);
    QCOMPARE(m_field->isInputPanelVisible(), answer);
    QCOMPARE(began.size(), answer ? 1 : 0);
    // editingDidEnd never fires here, refused or allowed, since nothing ends the editing.
    QCOMPARE(ended.size(), 0);
    QCOMPARE(m_field->hasFocus(), answer);
}

void TestTextFieldHook::askedOncePerAttempt()
{
    int asked = 0;
    bool allow = false;
    // Counts every ask; allow decides the answer.
    m_field->setShouldBeginEditing([&] {
        ++asked;
        return allow;
    });
    QTest::mouseClick(m_field, Qt::LeftButton);
    // A refused tap asks once.
    QCOMPARE(asked, 1);
    allow = true;
    m_field->becomeFirstResponder();
    QCOMPARE(asked, 2);
    // Already editing: not asked again.
    m_field->becomeFirstResponder();
    QTest::mouseClick(m_field, Qt::LeftButton);
    QCOMPARE(asked, 2);
    // Focus moving to the other field ends the editing and closes the picker.
    m_other->setFocus();
    m_env->advance(300);
    QVERIFY(!m_field->isInputPanelVisible());
}

ZOR_TEST_MAIN(TestTextFieldHook)
#include "tst_textfieldhook.moc"
