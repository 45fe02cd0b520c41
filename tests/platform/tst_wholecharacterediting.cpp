#include "testmain.h"

#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textlimit.h"
#include "platform/ui/controls/textview.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <QTextCursor>

// What a user counts as one character (a grapheme) is typed, refused at a limit and deleted
// whole, in every text input: a full input refuses what would join the character before the
// cursor and keeps that character; Backspace and Delete take the whole character; what the
// input remembers of a refused character ends as the cursor moves or the text changes.
class TestWholeCharacterEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedAndDeletedWhole_data();
    void typedAndDeletedWhole();
    void refusedCharacterStaysOut_data();
    void refusedCharacterStaysOut();
    void refusalEndsWithAMoveOrAChange_data();
    void refusalEndsWithAMoveOrAChange();
    void shiftArrowShowsTheSelection_data();
    void shiftArrowShowsTheSelection();
};

namespace {

// A field, a secure field or a text view, shown in a window of its own.
class Input
{
public:
    Input(const QString &kind, int limit)
    {
        m_window.resize(320, 120);
        if (kind == QLatin1String("view")) {
            m_view = new TextView(&m_window);
            m_view->setGeometry(10, 10, 300, 100);
            m_view->setMaximumLength(limit);
        } else {
            m_field = new TextField(&m_window);
            m_field->setGeometry(10, 10, 300, 30);
            m_field->setSecureTextEntry(kind == QLatin1String("secure field"));
            m_field->setMaximumLength(limit);
        }
        m_window.show();
    }

    QWidget *widget() const { return m_view ? static_cast<QWidget *>(m_view) : m_field; }
    QString text() const { return m_view ? m_view->text() : m_field->text(); }
    int cursor() const
    {
        return m_view ? m_view->textCursor().position() : m_field->cursorPosition();
    }
    QString selected() const
    {
        return m_view ? m_view->textCursor().selectedText() : m_field->selectedText();
    }
    void setText(const QString &text)
    {
        if (m_view) {
            m_view->setText(text);
            m_view->moveCursor(QTextCursor::End);
        } else {
            m_field->setText(text);
        }
    }

    // One key whose text is `text`, as a keyboard sends a character (a phone's emoji keyboard
    // sends a toned emoji as one key).
    void key(const QString &text) const
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget(), &release);
    }
    void keys(const QStringList &keys) const
    {
        for (const QString &k : keys)
            key(k);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(widget(), key, modifiers);
    }
    // Committed at once by the input method.
    void commit(const QString &text) const
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(widget(), &event);
    }

    // The pixels drawn in the selection's colour.
    int selectionPixels() const
    {
        const QImage shot = widget()->grab().toImage();
        const QPalette palette = widget()->palette();
        const QRgb colours[] = {palette.color(QPalette::Active, QPalette::Highlight).rgb(),
                                palette.color(QPalette::Inactive, QPalette::Highlight).rgb()};
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                count += pixel == colours[0] || pixel == colours[1];
            }
        }
        return count;
    }

private:
    QWidget m_window;
    TextField *m_field = nullptr;
    TextView *m_view = nullptr;
};

const char *const Kinds[] = {"field", "secure field", "view"};

const QString Joiner = QStringLiteral("\u200d");

} // namespace

void TestWholeCharacterEditing::typedAndDeletedWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("limited");
    // The character's keys, as a keyboard sends them one by one.
    QTest::addColumn<QStringList>("keys");
    // A key that would join the character (a mark, a joiner, a modifier).
    QTest::addColumn<QString>("joins");
    struct Character
    {
        const char *name;
        QStringList keys;
        QString joins;
    };
    const Character characters[] = {
        {"flag", {QStringLiteral("🇨"), QStringLiteral("🇳")}, QStringLiteral("\ufe0f")},
        {"toned emoji", {QStringLiteral("👍"), QStringLiteral("🏽")}, QStringLiteral("🏾")},
        {"family",
         {QStringLiteral("👨"), Joiner, QStringLiteral("👩"), Joiner, QStringLiteral("👧")},
         Joiner},
        {"keycap",
         {QStringLiteral("1"), QStringLiteral("\ufe0f"), QStringLiteral("\u20e3")},
         QStringLiteral("\u20e3")},
        {"combining accents",
         {QStringLiteral("e"), QStringLiteral("\u0301"), QStringLiteral("\u0302")},
         QStringLiteral("\u0301")},
        {"Hangul jamo",
         {QStringLiteral("\u1112"), QStringLiteral("\u1161"), QStringLiteral("\u11ab")},
         QStringLiteral("\u11ab")},
        {"Devanagari cluster",
         {QStringLiteral("\u0915"),
          QStringLiteral("\u094d"),
          QStringLiteral("\u0937"),
          QStringLiteral("\u093f")},
         QStringLiteral("\u0902")},
    };
    for (const char *kind : Kinds) {
        for (const bool limited : {false, true}) {
            for (const Character &c : characters) {
                QTest::addRow("%s, %s: %s", kind, limited ? "full" : "no limit", c.name)
                    << QString::fromLatin1(kind) << limited << c.keys << c.joins;
            }
        }
    }
}

void TestWholeCharacterEditing::typedAndDeletedWhole()
{
    QFETCH(QString, kind);
    QFETCH(bool, limited);
    QFETCH(QStringList, keys);
    QFETCH(QString, joins);
    const QString character = keys.join(QString());
    const QString whole = QStringLiteral("ab") + character + QStringLiteral("c");
    // Limited, the field is full once the character and the letter after it are in.
    Input input(kind, limited ? int(TextLimit::characterCount(whole)) : 0);
    input.keys(QStringList{QStringLiteral("a"), QStringLiteral("b")} + keys
               + QStringList{QStringLiteral("c")});
    QCOMPARE(input.text(), whole);
    const int after = int(2 + character.size());
    input.press(Qt::Key_Left);
    QCOMPARE(input.cursor(), after);
    if (limited) {
        // What would join the character before the cursor is refused, and the character
        // stays as it was.
        input.key(joins);
        QCOMPARE(input.text(), whole);
        QCOMPARE(input.cursor(), after);
    }
    // Backspace takes the whole character.
    input.press(Qt::Key_Backspace);
    QCOMPARE(input.text(), QStringLiteral("abc"));
    QCOMPARE(input.cursor(), 2);
    // Typed again in the middle, it goes in whole; the arrow steps back over it, and Delete
    // takes the whole of it.
    input.keys(keys);
    QCOMPARE(input.text(), whole);
    QCOMPARE(input.cursor(), after);
    input.press(Qt::Key_Left);
    QCOMPARE(input.cursor(), 2);
    input.press(Qt::Key_Delete);
    QCOMPARE(input.text(), QStringLiteral("abc"));
    QCOMPARE(input.cursor(), 2);
}

void TestWholeCharacterEditing::refusedCharacterStaysOut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("first"); // committed by the input method
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("kept");
    const QString family = QStringLiteral("👨\u200d👩");
    for (const char *kind : Kinds) {
        // Room for two: the first two members of a family, committed together, do not fit,
        // and the members typed after them only carry that family on: they are refused with
        // it, though each would fit on its own.
        QTest::addRow("%s: family committed, then typed", kind)
            << QString::fromLatin1(kind) << QStringLiteral("1234") << family
            << QStringList{Joiner, QStringLiteral("👧")} << QStringLiteral("1234");
        // Room for four, each member a key with its tone: the man and his joiner go in, the
        // woman does not fit, and the girl after her is part of the family left out.
        QTest::addRow("%s: toned members typed key by key", kind)
            << QString::fromLatin1(kind) << QStringLiteral("12") << QString()
            << QStringList{QStringLiteral("👨🏽"),
                           Joiner,
                           QStringLiteral("👩🏽"),
                           Joiner,
                           QStringLiteral("👧")}
            << QStringLiteral("12👨🏽\u200d");
    }
}

void TestWholeCharacterEditing::refusedCharacterStaysOut()
{
    QFETCH(QString, kind);
    QFETCH(QString, start);
    QFETCH(QString, first);
    QFETCH(QStringList, keys);
    QFETCH(QString, kept);
    Input input(kind, 6);
    input.setText(start);
    if (!first.isEmpty())
        input.commit(first);
    input.keys(keys);
    QCOMPARE(input.text(), kept);
    QCOMPARE(input.cursor(), kept.size());
    // A character of its own goes in where there is room.
    input.key(QStringLiteral("x"));
    QCOMPARE(input.text(), kept + QStringLiteral("x"));
}

void TestWholeCharacterEditing::refusalEndsWithAMoveOrAChange_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("kept");
    for (const char *kind : Kinds) {
        const auto row = [kind](const char *then, const QString &kept) {
            QTest::addRow("%s: %s", kind, then)
                << QString::fromLatin1(kind) << QString::fromLatin1(then) << kept;
        };
        // Typed where the family was refused, the joiner only carries it on.
        row("nothing", QStringLiteral("1234"));
        // Once the cursor has moved, it is a character of its own, and it fits.
        row("Left, Right", QStringLiteral("1234\u200d"));
        row("Home, End", QStringLiteral("1234\u200d"));
        row("Backspace", QStringLiteral("123\u200d"));
    }
}

void TestWholeCharacterEditing::refusalEndsWithAMoveOrAChange()
{
    QFETCH(QString, kind);
    QFETCH(QString, then);
    QFETCH(QString, kept);
    Input input(kind, 6);
    input.setText(QStringLiteral("1234"));
    input.commit(QStringLiteral("👨\u200d👩"));
    QCOMPARE(input.text(), QStringLiteral("1234"));
    const QStringList moves = then.split(QStringLiteral(", "));
    for (const QString &move : moves) {
        if (move == QLatin1String("Left"))
            input.press(Qt::Key_Left);
        else if (move == QLatin1String("Right"))
            input.press(Qt::Key_Right);
        else if (move == QLatin1String("Home"))
            input.press(Qt::Key_Home);
        else if (move == QLatin1String("End"))
            input.press(Qt::Key_End);
        else if (move == QLatin1String("Backspace"))
            input.press(Qt::Key_Backspace);
    }
    input.key(Joiner);
    QCOMPARE(input.text(), kept);
}

void TestWholeCharacterEditing::shiftArrowShowsTheSelection_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : Kinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestWholeCharacterEditing::shiftArrowShowsTheSelection()
{
    QFETCH(QString, kind);
    Input input(kind, 0);
    input.keys({QStringLiteral("a"), QStringLiteral("👍🏽"), QStringLiteral("c")});
    QCOMPARE(input.selectionPixels(), 0);
    // Each Shift+Left selects one more character, whole, and the input shows it selected.
    input.press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(input.cursor(), 5);
    QCOMPARE(input.selected(), QStringLiteral("c"));
    const int one = input.selectionPixels();
    QVERIFY(one > 0);
    input.press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(input.cursor(), 1);
    QCOMPARE(input.selected(), QStringLiteral("👍🏽c"));
    QVERIFY(input.selectionPixels() > one);
    // Shift+Right gives one back.
    input.press(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(input.selected(), QStringLiteral("c"));
    QCOMPARE(input.selectionPixels(), one);
}

ZOR_TEST_MAIN(TestWholeCharacterEditing)
#include "tst_wholecharacterediting.moc"
