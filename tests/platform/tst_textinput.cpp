#include "testmain.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/controls/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>

#include <functional>

// The text inputs take no pasted text, whichever way it comes, and their length caps hold
// for every way text enters, counting whole characters.
class TestTextInput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void viewTakesNothingPasted();
    void selectAllThenTypingReplaces_data();
    void selectAllThenTypingReplaces();
    void viewCapHoldsForEveryEntry();
    void fieldTakesNoDropAndKeepsItsCap();
    void fieldCapKeepsTheUndoHistory();
    void limitKeepsWholeCharacters_data();
    void limitKeepsWholeCharacters();
    void characterOfSeveralGoesInWhole_data();
    void characterOfSeveralGoesInWhole();
    void replacedTextKeepsTheCursor_data();
    void replacedTextKeepsTheCursor();
    void replacedTextIsUndoneWithTheTyping();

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
    // One key for each code point, as a keyboard (or a program typing) sends them.
    static void typeKeys(QWidget *target, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString key = text.mid(i, n);
            i += n - 1;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(target, &release);
        }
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

void TestTextInput::selectAllThenTypingReplaces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("field") << "field";
    QTest::newRow("secure field") << "secure";
    QTest::newRow("view") << "view";
}

void TestTextInput::selectAllThenTypingReplaces()
{
    QFETCH(QString, kind);
    QWidget window;
    TextField field(&window);
    TextView view(&window);
    QWidget *input = &field;
    std::function<QString()> text = [&field] {
        return field.text();
    };
    if (kind == QLatin1String("view")) {
        input = &view;
        text = [&view] {
            return view.text();
        };
    }
    field.setSecureTextEntry(kind == QLatin1String("secure"));
    window.show();
    QApplication::clipboard()->setText(QStringLiteral("剪贴板"));

    QTest::keyClicks(input, QStringLiteral("abc"));
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    // Selected, but neither copied nor cut.
    QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("剪贴板"));
    // What is typed next takes the place of all of it; nothing is pasted over it either.
    QTest::keyClicks(input, QStringLiteral("xy"));
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(), QStringLiteral("xy"));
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
    // A character outside the basic plane counts as one and is never cut in two.
    view.setText(QStringLiteral("abcde"));
    view.moveCursor(QTextCursor::End);
    commit(&view, QStringLiteral("😀😁"));
    QCOMPARE(view.text(), QStringLiteral("abcde😀"));
    QCOMPARE(view.textCursor().position(), view.text().size());
    // Typed in the middle, past the cap: what came in goes, not the emoji before it.
    view.setText(QStringLiteral("ab😀def"));
    cursor = view.textCursor();
    cursor.setPosition(4);
    view.setTextCursor(cursor);
    commit(&view, QStringLiteral("XY"));
    QCOMPARE(view.text(), QStringLiteral("ab😀def"));
    // A cap set later holds at once.
    view.setMaximumLength(2);
    QCOMPARE(view.text(), QStringLiteral("ab"));
}

void TestTextInput::fieldTakesNoDropAndKeepsItsCap()
{
    TextField field;
    field.show();
    field.setMaximumLength(11);
    QVERIFY(!field.acceptDrops());
    QApplication::clipboard()->setText(QStringLiteral("13800138000"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(&field, Qt::MiddleButton);
    QVERIFY(field.text().isEmpty());
    commit(&field, QString(40, QLatin1Char('1')));
    QCOMPARE(field.text(), QString(11, QLatin1Char('1')));
    // Committed at once: the first characters stay, the emoji whole, the cursor after them.
    field.clear();
    commit(&field, QStringLiteral("1234567890😀😁"));
    QCOMPARE(field.text(), QStringLiteral("1234567890😀"));
    QCOMPARE(field.cursorPosition(), field.text().size());
    // Committed in the middle with room for one: what came in last gives way, the emoji
    // stays whole, the cursor after it.
    field.setText(QStringLiteral("1234567890"));
    field.setCursorPosition(2);
    commit(&field, QStringLiteral("😁X"));
    QCOMPARE(field.text(), QStringLiteral("12😁34567890"));
    QCOMPARE(field.cursorPosition(), 4);
    // Set from code, and a cap set later.
    field.setText(QStringLiteral("一二三四五六七八九十百千"));
    QCOMPARE(field.text(), QStringLiteral("一二三四五六七八九十百"));
    field.setMaximumLength(3);
    QCOMPARE(field.text(), QStringLiteral("一二三"));
}

void TestTextInput::fieldCapKeepsTheUndoHistory()
{
    TextField field;
    field.show();
    field.setMaximumLength(6);
    field.setText(QStringLiteral("1234")); // where the history starts
    const auto undo = [&field] {
        QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    };
    // Committed past the limit: the emoji at the limit goes in whole, the one after it not at
    // all, and the undo takes the commit back.
    commit(&field, QStringLiteral("5😀😁"));
    QCOMPARE(field.text(), QStringLiteral("12345😀"));
    undo();
    QCOMPARE(field.text(), QStringLiteral("1234"));
    // At the limit, an emoji committed and a key typed are refused whole; the typing before
    // them is undone still.
    QTest::keyClicks(&field, QStringLiteral("56"));
    commit(&field, QStringLiteral("😀"));
    QTest::keyClicks(&field, QStringLiteral("7"));
    QCOMPARE(field.text(), QStringLiteral("123456"));
    undo();
    QCOMPARE(field.text(), QStringLiteral("1234"));

    // A handler of the edit that makes the text longer (upper-cased, "ß" is "SS") is cut as
    // code is, the text within the limit.
    connect(&field, &QLineEdit::textEdited, &field, [&field](const QString &text) {
        field.setText(text.toUpper());
    });
    QTest::keyClicks(&field, QStringLiteral("ß"));
    QCOMPARE(field.text(), QStringLiteral("1234SS"));
    QTest::keyClicks(&field, QStringLiteral("5"));
    QCOMPARE(field.text(), QStringLiteral("1234SS"));
    field.setText(QStringLiteral("12345"));
    QTest::keyClicks(&field, QStringLiteral("ß"));
    QCOMPARE(field.text(), QStringLiteral("12345S"));
    QVERIFY(field.hasAcceptableInput());
}

void TestTextInput::limitKeepsWholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("characters");
    QTest::newRow("shorter") << "澜A12" << 5 << "澜A12" << 4;
    QTest::newRow("longer") << "澜A12345" << 5 << "澜A123" << 7;
    QTest::newRow("emoji at the limit") << "12345😀" << 6 << "12345😀" << 6;
    QTest::newRow("emoji past the limit") << "123456😀" << 6 << "123456" << 7;
    QTest::newRow("emoji before the limit") << "1234😀56" << 6 << "1234😀5" << 7;
    QTest::newRow("emoji only") << "😀😁😂" << 2 << "😀😁" << 3;
    QTest::newRow("no limit") << "😀😁😂" << 0 << "😀😁😂" << 3;
    QTest::newRow("empty") << "" << 6 << "" << 0;
    // A lone surrogate counts as one character, as the field shows it.
    const QString lone = QStringLiteral("1") + QChar(0xD83D);
    QTest::newRow("lone surrogate") << QString(lone + QStringLiteral("23")) << 2 << lone << 4;
    // A character of several code points is kept whole or left out whole.
    QTest::newRow("flag") << "12345🇨🇳" << 6 << "12345" << 7;
    QTest::newRow("flag that fits") << "12345🇨🇳" << 7 << "12345🇨🇳" << 7;
    QTest::newRow("skin tone") << "12345👍🏽" << 6 << "12345" << 7;
    QTest::newRow("family") << "12👨\u200d👩\u200d👧" << 6 << "12" << 7;
    QTest::newRow("accent") << "12345e\u0301" << 6 << "12345" << 7;
}

void TestTextInput::limitKeepsWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    QFETCH(int, characters);
    QCOMPARE(TextLimit::left(text, limit), kept);
    QCOMPARE(TextLimit::characterCount(text), characters);
}

void TestTextInput::characterOfSeveralGoesInWhole_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("kept");
    struct Character
    {
        const char *name;
        QString text;
    };
    const Character characters[] = {
        {"flag", QStringLiteral("🇨🇳")},
        {"skin tone", QStringLiteral("👍🏽")},
        {"family", QStringLiteral("👨\u200d👩\u200d👧")},
        {"accent", QStringLiteral("e\u0301")},
    };
    // Typed a code point a key, each piece of a character goes in while there is room, a
    // character of its own as it comes; what no longer fits is refused, and what went in
    // stays.
    const auto typed = [](const QString &entry, int room) {
        qsizetype end = 0;
        for (; room > 0 && end < entry.size(); --room)
            end += entry.at(end).isHighSurrogate() ? 2 : 1;
        return entry.left(end);
    };
    for (const char *input : {"field", "view"}) {
        for (const char *way : {"keys", "commit", "code"}) {
            const bool keys = qstrcmp(way, "keys") == 0;
            const auto row
                = [&](const QString &name, const QString &entry, int room, const QString &kept) {
                      QTest::addRow("%s, %s: %s, room for %d", input, way, qPrintable(name), room)
                          << QString::fromLatin1(input) << QString::fromLatin1(way) << entry << room
                          << (keys ? typed(entry, room) : kept);
                  };
            for (const Character &c : characters) {
                const int size = int(TextLimit::characterCount(c.text));
                // No room for all of it: none of it goes in at once, however little is missing.
                row(c.name, c.text, 1, QString());
                if (size > 2)
                    row(c.name, c.text, size - 1, QString());
                row(c.name, c.text, size, c.text);
            }
            // What fits before it goes in.
            row(QStringLiteral("a digit and a flag"),
                QStringLiteral("9🇨🇳"),
                2,
                QStringLiteral("9"));
            row(QStringLiteral("a digit and a family"),
                QStringLiteral("9👨\u200d👩\u200d👧"),
                5,
                QStringLiteral("9"));
        }
    }
}

void TestTextInput::characterOfSeveralGoesInWhole()
{
    QFETCH(QString, input);
    QFETCH(QString, way);
    QFETCH(QString, entry);
    QFETCH(int, room);
    QFETCH(QString, kept);
    constexpr int Limit = 8;
    const QString before(Limit - room, u'1');
    TextField field;
    TextView view;
    QWidget *target = &field;
    std::function<QString()> text = [&field] {
        return field.text();
    };
    std::function<int()> cursor = [&field] {
        return field.cursorPosition();
    };
    if (input == QLatin1String("view")) {
        target = &view;
        text = [&view] {
            return view.text();
        };
        cursor = [&view] {
            return view.textCursor().position();
        };
    }
    field.setMaximumLength(Limit);
    view.setMaximumLength(Limit);
    target->show();
    field.setText(before);
    view.setText(before);
    view.moveCursor(QTextCursor::End);

    if (way == QLatin1String("keys"))
        typeKeys(target, entry);
    else if (way == QLatin1String("commit"))
        commit(target, entry);
    else if (input == QLatin1String("view"))
        view.setText(before + entry);
    else
        field.setText(before + entry);
    QCOMPARE(text(), before + kept);
    // Typed or committed, the cursor stands after what went in.
    if (way != QLatin1String("code"))
        QCOMPARE(cursor(), text().size());
    // A character of its own is no part of the one left out: it goes in where there is room.
    if (TextLimit::characterCount(kept) < room) {
        typeKeys(target, QStringLiteral("x"));
        QCOMPARE(text(), before + kept + QStringLiteral("x"));
    }
}

void TestTextInput::replacedTextKeepsTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<int>("kept");
    // Typed in the middle: the cursor stays after what was typed.
    QTest::newRow("typed in the middle") << "ab😀cd" << 2 << "AB😀C" << 2;
    // Typed at the end: the cursor goes to the end of what was kept.
    QTest::newRow("typed at the end") << "ab😀cd" << 6 << "AB😀" << 4;
    // Upper-cased, "ß" is two characters: the cursor after the emoji would stand inside it
    // and steps past it.
    QTest::newRow("inside a surrogate pair") << "ß😀b" << 3 << "SS😀B" << 4;
}

void TestTextInput::replacedTextKeepsTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, replaced);
    QFETCH(int, kept);
    QLineEdit field;
    field.setText(text);
    field.setCursorPosition(cursor);
    TextLimit::replaceText(&field, replaced);
    QCOMPARE(field.text(), replaced);
    QCOMPARE(field.cursorPosition(), kept);
}

void TestTextInput::replacedTextIsUndoneWithTheTyping()
{
    // As a plate field takes what is typed: upper-cased, and cut at seven characters.
    TextField field;
    field.show();
    field.setText(QStringLiteral("京")); // where the history starts
    connect(&field, &QLineEdit::textEdited, &field, [&field](const QString &text) {
        TextLimit::replaceText(&field, TextLimit::left(text.toUpper(), 7));
    });
    QTest::keyClicks(&field, QStringLiteral("ab"));
    QCOMPARE(field.text(), QStringLiteral("京AB"));
    QTest::keyClicks(&field, QStringLiteral("cdef"));
    QCOMPARE(field.text(), QStringLiteral("京ABCDEF"));
    // An accent at the end would join the last letter, which the cut would take with it: it
    // is refused, and the letter stays; the rest of that character typed after it too.
    typeKeys(&field, QStringLiteral("\u0301\u0302"));
    QCOMPARE(field.text(), QStringLiteral("京ABCDEF"));
    QCOMPARE(field.cursorPosition(), field.text().size());
    // Redone, it is refused again.
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field.text(), QStringLiteral("京ABCDEF"));
    // A letter of its own is cut off at the end.
    QTest::keyClicks(&field, QStringLiteral("g"));
    QCOMPARE(field.text(), QStringLiteral("京ABCDEF"));
    QCOMPARE(field.cursorPosition(), field.text().size());
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field.text(), QStringLiteral("京"));
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field.text(), QStringLiteral("京ABCDEF"));
    // Typed in the middle, the change of case and the cut are taken back with the key.
    field.setCursorPosition(1);
    QTest::keyClicks(&field, QStringLiteral("x"));
    QCOMPARE(field.text(), QStringLiteral("京XABCDE"));
    QCOMPARE(field.cursorPosition(), 2);
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field.text(), QStringLiteral("京ABCDEF"));
}

ZOR_TEST_MAIN(TestTextInput)
#include "tst_textinput.moc"
