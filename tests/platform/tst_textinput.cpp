#include "testmain.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

// The text inputs take no pasted text, whichever way it comes, and a view's length cap holds
// for every way text enters.
class TestTextInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewTakesNothingPasted();
    void viewCapHoldsForEveryEntry();
    void fieldTakesNoDropAndKeepsItsCap();

private:
    static void drop(QWidget *target, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }
    static void commit(QWidget *target, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    }
};

void TestTextInput::viewTakesNothingPasted()
{
    TextView view;
    view.resize(200, 100);
    view.show();
    view.setText(QStringLiteral("原文"));
    QApplication::clipboard()->setText(QStringLiteral("剪贴板"));
    // The paste key, the paste the middle button makes from the selection, and a drop all
    // come the same way.
    view.paste();
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    drop(view.viewport(), QStringLiteral("拖入"));
    QCOMPARE(view.text(), QStringLiteral("原文"));
}

void TestTextInput::viewCapHoldsForEveryEntry()
{
    TextView view;
    view.resize(200, 100);
    view.show();
    view.setMaximumLength(6);
    // Text set from code.
    view.setText(QStringLiteral("一二三四五六七八"));
    QCOMPARE(view.text(), QStringLiteral("一二三四五六"));
    // Typed in the middle at the cap: refused, the rest stays.
    view.setText(QStringLiteral("abcdef"));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(3);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, QStringLiteral("X"));
    QCOMPARE(view.text(), QStringLiteral("abcdef"));
    // Committed by the input method: as much as there is room for.
    view.setText(QStringLiteral("ab"));
    view.moveCursor(QTextCursor::End);
    commit(&view, QStringLiteral("澜禾省公安厅"));
    QCOMPARE(view.text(), QStringLiteral("ab澜禾省公"));
    // A character outside the basic plane is never cut in two.
    view.setText(QStringLiteral("abcde"));
    view.moveCursor(QTextCursor::End);
    commit(&view, QStringLiteral("😀"));
    QCOMPARE(view.text(), QStringLiteral("abcde"));
    // A cap set later holds at once.
    view.setMaximumLength(2);
    QCOMPARE(view.text(), QStringLiteral("ab"));
}

void TestTextInput::fieldTakesNoDropAndKeepsItsCap()
{
    TextField field;
    field.show();
    field.setMaxLength(11);
    QVERIFY(!field.acceptDrops());
    QApplication::clipboard()->setText(QStringLiteral("13800138000"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(&field, Qt::MiddleButton);
    QVERIFY(field.text().isEmpty());
    commit(&field, QString(40, QLatin1Char('1')));
    QCOMPARE(field.text(), QString(11, QLatin1Char('1')));
}

ZOR_TEST_MAIN(TestTextInput)
#include "tst_textinput.moc"
