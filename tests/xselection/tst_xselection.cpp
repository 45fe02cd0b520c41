#include "testmain.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <memory>

namespace {
const QString Outside = QStringLiteral("OUTSIDE");
const QString FieldText = QStringLiteral("beijing 110105198803150029");
const QString ViewText = QStringLiteral("beijing\n110105198803150029");
const QString Number = QStringLiteral("110105198803150029");

// What the X selection `name` ("primary", "clipboard") holds, as another program reads it;
// empty while nobody holds it.
QString readSelection(const QString &name)
{
    QProcess reader;
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-selection"), name, QStringLiteral("-o")});
    // The event loop runs meanwhile: were the selection this program's own, it answers.
    if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, 10000)) {
        reader.kill();
        reader.waitForFinished();
        return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// `count` clicks of the left button at `at` of `window`, as quick as a triple click is: the
// test clicks put the double-click interval between any two.
void clicks(QWindow *window, QPoint at, int count)
{
    const QPointF global = window->mapToGlobal(QPointF(at));
    int time = QTest::lastMouseTimestamp;
    for (int i = 0; i < count; ++i) {
        ++time;
        qt_handleMouseEvent(window,
                            at,
                            global,
                            Qt::LeftButton,
                            Qt::LeftButton,
                            QEvent::MouseButtonPress,
                            Qt::NoModifier,
                            time);
        qt_handleMouseEvent(window,
                            at,
                            global,
                            Qt::NoButton,
                            Qt::LeftButton,
                            QEvent::MouseButtonRelease,
                            Qt::NoModifier,
                            time);
    }
    QTest::lastMouseTimestamp = time + QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}
} // namespace

// What a user selects in a field or a text view stays there: no key, drag or click puts it on
// X11's primary selection (which a middle click pastes in any other program) or on the
// clipboard, which another program holds meanwhile. The selection still shows, and typing or
// Backspace replaces it.
class TestXSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void selectionStaysInTheInput_data();
    void selectionStaysInTheInput();

private:
    // Starts another program that holds the X selection `name` with "OUTSIDE" until it loses
    // it; whether it holds it.
    static bool holdOutside(const QString &name, std::unique_ptr<QProcess> &holder);
    static void stop(std::unique_ptr<QProcess> &holder);
    static void perform(QWidget *input, const QString &step);
    // Where the line of text of `input` lies, from its start to its end, in window coordinates.
    static QPoint textStart(QWidget *input);
    static QPoint textEnd(QWidget *input);
    static QPoint inNumber(QWidget *input);

    std::unique_ptr<QProcess> m_primary;
    std::unique_ptr<QProcess> m_clipboard;
};

void TestXSelection::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(),
             "xclip is not installed (scripts/deps installs it)");
}

void TestXSelection::init()
{
    QVERIFY(holdOutside(QStringLiteral("primary"), m_primary));
    QVERIFY(holdOutside(QStringLiteral("clipboard"), m_clipboard));
}

void TestXSelection::cleanup()
{
    stop(m_primary);
    stop(m_clipboard);
}

bool TestXSelection::holdOutside(const QString &name, std::unique_ptr<QProcess> &holder)
{
    holder = std::make_unique<QProcess>();
    // (It tells of every request it answers.)
    holder->setStandardErrorFile(QProcess::nullDevice());
    // In the foreground (-quiet), so that it stays this test's own child until it is stopped.
    holder->start(
        QStringLiteral("xclip"),
        {QStringLiteral("-quiet"), QStringLiteral("-selection"), name, QStringLiteral("-i")});
    if (!holder->waitForStarted())
        return false;
    holder->write(Outside.toUtf8());
    holder->closeWriteChannel();
    return QTest::qWaitFor([&name] { return readSelection(name) == Outside; }, 10000);
}

void TestXSelection::stop(std::unique_ptr<QProcess> &holder)
{
    if (!holder)
        return;
    if (holder->state() != QProcess::NotRunning) {
        holder->kill();
        holder->waitForFinished();
    }
    holder.reset();
}

QPoint TestXSelection::textStart(QWidget *input)
{
    if (auto *view = qobject_cast<TextView *>(input)) {
        QTextCursor cursor(view->document());
        cursor.setPosition(int(ViewText.indexOf(Number)));
        return view->viewport()->mapTo(input->window(), view->cursorRect(cursor).center());
    }
    return input->mapTo(input->window(), QPoint(8, input->height() / 2));
}

QPoint TestXSelection::textEnd(QWidget *input)
{
    if (auto *view = qobject_cast<TextView *>(input)) {
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        return view->viewport()->mapTo(input->window(), view->cursorRect(cursor).center());
    }
    const int end = 8 + input->fontMetrics().horizontalAdvance(FieldText);
    return input->mapTo(input->window(), QPoint(end, input->height() / 2));
}

QPoint TestXSelection::inNumber(QWidget *input)
{
    // Within the number, on its line: a double click there would select it.
    const QPoint start = textStart(input);
    const QPoint end = textEnd(input);
    return QPoint(end.x() - (end.x() - start.x()) / 4, end.y());
}

void TestXSelection::perform(QWidget *input, const QString &step)
{
    QWindow *window = input->window()->windowHandle();
    if (step == QLatin1String("read-only")) {
        if (auto *field = qobject_cast<TextField *>(input))
            field->setReadOnly(true);
        else
            qobject_cast<TextView *>(input)->setReadOnly(true);
    } else if (step == QLatin1String("drag")) {
        QTest::mousePress(window, Qt::LeftButton, {}, textStart(input));
        QTest::mouseMove(window, (textStart(input) + textEnd(input)) / 2);
        QTest::mouseMove(window, textEnd(input));
        QTest::mouseRelease(window, Qt::LeftButton, {}, textEnd(input));
    } else if (step == QLatin1String("double-click")) {
        clicks(window, inNumber(input), 2);
    } else if (step == QLatin1String("triple-click")) {
        clicks(window, inNumber(input), 3);
    } else if (step == QLatin1String("middle-click")) {
        QTest::mouseClick(window, Qt::MiddleButton, {}, inNumber(input));
    } else if (step.size() == 1) {
        QTest::keyClick(window, step.at(0).toLatin1());
    } else {
        const QKeyCombination key = QKeySequence::fromString(step)[0];
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
    }
}

void TestXSelection::selectionStaysInTheInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    const QString field = QStringLiteral("field");
    const QString view = QStringLiteral("view");
    const QString typedOver = QStringLiteral("11010519880315002X");
    const QString twoDeleted = QStringLiteral("1101051988031500");
    const QString oneDeleted = QStringLiteral("11010519880315002");
    const auto row = [](const QString &kind,
                        const QString &steps,
                        const QString &text,
                        const QString &selected) {
        QTest::newRow(qPrintable(kind + QLatin1String(": ") + steps))
            << kind << steps.split(QStringLiteral(", ")) << text << selected;
    };

    // Keys select, and the selection shows; typing and Backspace replace it.
    row(field, QStringLiteral("Shift+Left"), FieldText, QStringLiteral("9"));
    row(field, QStringLiteral("Shift+Home"), FieldText, FieldText);
    row(field, QStringLiteral("Home, Shift+End"), FieldText, FieldText);
    row(field, QStringLiteral("Ctrl+Shift+Left"), FieldText, Number);
    row(field, QStringLiteral("Shift+Left, X"), QStringLiteral("beijing ") + typedOver, QString());
    row(field,
        QStringLiteral("Shift+Left, Shift+Left, Backspace"),
        QStringLiteral("beijing ") + twoDeleted,
        QString());
    // Ctrl+K deletes from the cursor to the end, Ctrl+U all of it; neither copies it.
    row(field,
        QStringLiteral("Shift+Left, Ctrl+K"),
        QStringLiteral("beijing ") + oneDeleted,
        QString());
    row(field,
        QStringLiteral("Home, Ctrl+Shift+Right, Ctrl+K"),
        QStringLiteral("beijing "),
        QString());
    row(field, QStringLiteral("Shift+Left, Ctrl+U"), QString(), QString());
    // An undo brings the selection back; keys that leave it standing leave it in the field.
    row(field, QStringLiteral("Shift+Left, X, Ctrl+Z"), FieldText, QStringLiteral("9"));
    row(field, QStringLiteral("Shift+Left, Ctrl+Up"), FieldText, QStringLiteral("9"));
    row(field, QStringLiteral("read-only, Shift+Left, Backspace"), FieldText, QStringLiteral("9"));
    // The field selects nothing by mouse, and the middle button pastes nothing.
    row(field, QStringLiteral("drag"), FieldText, QString());
    row(field, QStringLiteral("double-click"), FieldText, QString());
    row(field, QStringLiteral("triple-click"), FieldText, QString());
    row(field, QStringLiteral("middle-click"), FieldText, QString());

    row(view, QStringLiteral("Shift+Left"), ViewText, QStringLiteral("9"));
    row(view, QStringLiteral("Shift+Home"), ViewText, Number);
    row(view, QStringLiteral("Home, Shift+End"), ViewText, Number);
    row(view, QStringLiteral("Ctrl+Shift+Left"), ViewText, Number);
    row(view, QStringLiteral("Shift+Up"), ViewText, QStringLiteral("\n") + Number);
    row(view, QStringLiteral("Shift+Left, X"), QStringLiteral("beijing\n") + typedOver, QString());
    row(view,
        QStringLiteral("Shift+Left, Shift+Left, Backspace"),
        QStringLiteral("beijing\n") + twoDeleted,
        QString());
    // Ctrl+K deletes from the cursor to the end of its line; Ctrl+U is no key of the view.
    row(view,
        QStringLiteral("Shift+Left, Ctrl+K"),
        QStringLiteral("beijing\n") + oneDeleted,
        QString());
    row(view, QStringLiteral("Shift+Left, Ctrl+U"), ViewText, QStringLiteral("9"));
    // The mouse selects a stretch, a word, a line; the middle button pastes nothing.
    row(view, QStringLiteral("drag"), ViewText, Number);
    row(view, QStringLiteral("double-click"), ViewText, Number);
    row(view, QStringLiteral("triple-click"), ViewText, Number);
    row(view, QStringLiteral("middle-click"), ViewText, QString());
    row(view, QStringLiteral("read-only, drag"), ViewText, Number);
    row(view, QStringLiteral("read-only, double-click"), ViewText, Number);
}

void TestXSelection::selectionStaysInTheInput()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QWidget window;
    window.resize(360, 240);
    TextField field(&window);
    field.setGeometry(10, 10, 340, 40);
    field.setText(FieldText);
    TextView view(&window);
    view.setGeometry(10, 60, 340, 160);
    view.setText(ViewText);
    view.moveCursor(QTextCursor::End);
    QWidget *input = kind == QLatin1String("field") ? static_cast<QWidget *>(&field) : &view;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    input->setFocus();
    QVERIFY(input->hasFocus());

    for (const QString &step : steps)
        perform(input, step);
    QString selection = field.selectedText();
    if (input == &view) {
        QCOMPARE(view.text(), text);
        selection = view.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    } else {
        QCOMPARE(field.text(), text);
    }
    QCOMPARE(selection, selected);
    // Another program still holds both, unchanged.
    QCOMPARE(readSelection(QStringLiteral("primary")), Outside);
    QCOMPARE(readSelection(QStringLiteral("clipboard")), Outside);
}

ZOR_TEST_MAIN(TestXSelection)
#include "tst_xselection.moc"
