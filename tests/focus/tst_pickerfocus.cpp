#include "focustesting.h"
#include "screenworld.h"
#include "testmain.h"
#include "windowinput.h"

#include "appointments/huzhengviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "home/widgets/popoverview.h"
#include "platform/system/application.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/scrollview.h"
#include "query/switchcityviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/carviewcontroller.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

struct Form
{
    const char *name;
    std::function<ViewController *()> make;
};

const QList<Form> &forms()
{
    static const QList<Form> list{
        {"violation query",
         [] {
             return new CarViewController;
         }},
        {"add vehicle",
         [] {
             return new AddCarViewController;
         }},
        {"move my car",
         [] {
             return new CarMovingViewController;
         }},
        {"ride",
         [] {
             return new ChengcheViewController;
         }},
        {"booking: bureau and station",
         [] {
             return new HuzhengViewController;
         }},
        {"booking: birth form",
         [] {
             return FocusTesting::birthForm();
         }},
        {"department picker",
         [] {
             return new switchCityViewController;
         }},
    };
    return list;
}

// Where the user taps `field`: inside its text, away from the arrow at its right.
QPoint tapPoint(const TextField *field)
{
    return QPoint(10, field->height() / 2);
}

// Whether a tap there reaches the field (it shows, and nothing lies over it).
bool tappable(TextField *field)
{
    QWidget *window = field->window();
    QWidget *hit = window->childAt(field->mapTo(window, tapPoint(field)));
    return field->isVisible() && (hit == field || field->isAncestorOf(hit));
}

void tap(TextField *field)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, tapPoint(field));
}

// Scrolls the form, as the user would, until `field` stands near the top of its scrolling view.
void reveal(TextField *field)
{
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<ScrollView *>(w)) {
            const QPoint at = field->mapTo(scroll->contentView(), QPoint(0, 0));
            scroll->setContentOffset(QPointF(0, qMax(0, at.y() - 40)));
            return;
        }
    }
}

// The fields of `screen` that open a picker and that the user can tap, top to bottom; the
// form is left scrolled to show the first.
QList<TextField *> pickerFields(ViewController *screen)
{
    QList<TextField *> fields;
    for (TextField *field : screen->view()->findChildren<TextField *>()) {
        if (!field->inputView() || !field->isVisible() || field->height() == 0)
            continue;
        if (!tappable(field))
            reveal(field);
        if (tappable(field))
            fields << field;
    }
    QWidget *window = screen->view()->window();
    std::sort(fields.begin(), fields.end(), [window](TextField *a, TextField *b) {
        return a->mapTo(window, QPoint(0, 0)).y() < b->mapTo(window, QPoint(0, 0)).y();
    });
    if (!fields.isEmpty())
        reveal(fields.first());
    return fields;
}

// The input panels open in the window now.
QList<QWidget *> openPanels()
{
    QList<QWidget *> panels;
    for (QWidget *panel :
         Application::shared().window()->findChildren<QWidget *>(QStringLiteral("inputPanel"))) {
        if (panel->isVisible())
            panels << panel;
    }
    return panels;
}

QToolButton *barButton(TextField *field, const QString &title)
{
    QWidget *bar = field->inputAccessoryView();
    if (!bar)
        return nullptr;
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

} // namespace

// Each form whose fields open pickers, shown in an active window on a real X server (run by
// tests/support/with-xvfb.sh): no picker opens until the user taps a field or its arrow, not
// when the form opens nor when the window has its focus back after a dialog or an alert.
class TestPickerFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnlyOnATap_data();
    void opensOnlyOnATap();
    void dragFromAFieldScrollsTheForm_data();
    void dragFromAFieldScrollsTheForm();
    void chosenPrefixMovesOnToThePlateNumber();
    void nothingLiesAboveAnOpenAlert_data();
    void nothingLiesAboveAnOpenAlert();

private:
    ViewController *show(ViewController *screen);
    bool activate(QWidget *window);
    void settle();

    std::unique_ptr<ScreenWorld> m_world;
};

void TestPickerFocus::init()
{
    QVERIFY2(FocusTesting::showFormWorld(m_world),
             "no real window (run through tests/support/with-xvfb.sh) or no first replies");
}

void TestPickerFocus::cleanup()
{
    FocusTesting::endWorld(m_world);
}

void TestPickerFocus::settle()
{
    QVERIFY(m_world->replies());
    m_world->settle();
}

bool TestPickerFocus::activate(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    settle();
    return true;
}

ViewController *TestPickerFocus::show(ViewController *screen)
{
    m_world->nav->pushViewController(screen, true);
    settle();
    return screen;
}

void TestPickerFocus::opensOnlyOnATap_data()
{
    QTest::addColumn<int>("form");
    for (int i = 0; i < forms().size(); ++i)
        QTest::newRow(forms().at(i).name) << i;
}

void TestPickerFocus::opensOnlyOnATap()
{
    QFETCH(int, form);
    QWidget *window = Application::shared().window();
    ViewController *screen = show(forms().at(form).make());
    QVERIFY(activate(window));
    const QList<TextField *> fields = pickerFields(screen);
    QVERIFY(!fields.isEmpty());
    // The form opens with its window active: nothing open over it.
    QVERIFY(openPanels().isEmpty());

    // A tap on the first field opens its picker; the window's focus leaving for a dialog
    // closes it, and coming back opens nothing.
    TextField *first = fields.first();
    tap(first);
    settle();
    QVERIFY(first->isInputPanelVisible());
    {
        QWidget dialog;
        dialog.setWindowTitle(QStringLiteral("选择照片"));
        dialog.resize(300, 200);
        dialog.show();
        QVERIFY(activate(&dialog));
    }
    QVERIFY(activate(window));
    QVERIFY(openPanels().isEmpty());

    // An alert answered: the focus comes back to the field the user was in, its picker as it
    // was, and no other opens.
    tap(first);
    settle();
    QVERIFY(first->isInputPanelVisible());
    const QList<QWidget *> open = openPanels();
    AlertView *alert
        = AlertView::show(QString(), QStringLiteral("提示"), QStringLiteral("确定"), {});
    settle();
    QTest::mouseClick(alert->button(0), Qt::LeftButton);
    settle();
    QVERIFY(first->hasFocus());
    QCOMPARE(openPanels(), open);
    // One with a field of its own that the user types in closes the picker; answered, it
    // gives the focus back to the field, and the field opens its picker again.
    auto *asking = new AlertView(QStringLiteral("请输入密码"), QString(), QString(), {});
    auto *content = new QWidget;
    content->setFixedSize(240, 44);
    auto *password = new TextField(content);
    password->setGeometry(10, 4, 220, 36);
    asking->setContentView(content);
    asking->addButton(QStringLiteral("确定"), AlertView::ButtonType::Default);
    asking->show(screen->view());
    settle();
    QTest::mouseClick(password, Qt::LeftButton);
    settle();
    QVERIFY(password->hasFocus());
    QVERIFY(openPanels().isEmpty());
    QTest::mouseClick(asking->button(0), Qt::LeftButton);
    settle();
    QVERIFY(first->hasFocus());
    QCOMPARE(openPanels(), open);
    first->resignFirstResponder();
    settle();
    QVERIFY(openPanels().isEmpty());

    // Every picker field opens on a tap, one at a time.
    for (TextField *field : fields) {
        if (!tappable(field))
            reveal(field);
        tap(field);
        settle();
        QVERIFY2(field->isInputPanelVisible(), qPrintable(field->objectName()));
        QCOMPARE(openPanels().size(), 1);
        // Done with it, as a tap beside the fields ends editing.
        field->resignFirstResponder();
        settle();
    }
}

void TestPickerFocus::dragFromAFieldScrollsTheForm_data()
{
    opensOnlyOnATap_data();
}

// A finger that goes down on a field and drags moves the form, as on the phone: the field
// neither takes the focus nor opens its picker; a tap then still opens it.
void TestPickerFocus::dragFromAFieldScrollsTheForm()
{
    QFETCH(int, form);
    QWidget *window = Application::shared().window();
    ViewController *screen = show(forms().at(form).make());
    QVERIFY(activate(window));
    const QList<TextField *> fields = pickerFields(screen);
    QVERIFY(!fields.isEmpty());
    for (TextField *field : fields) {
        if (!tappable(field))
            reveal(field);
        ScrollView *scroll = nullptr;
        for (QWidget *w = field->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<ScrollView *>(w);
        const QPointF before = scroll ? scroll->contentOffset() : QPointF();
        qreal moved = 0;
        // Up the screen where the form has room below, else down.
        const bool up = scroll && scroll->contentOffset().y() < scroll->maximumOffset().y();
        const QPoint from = tapPoint(field);
        WindowInput::drag(field, from, from + QPoint(0, up ? -80 : 80), 8, [&] {
            m_world->env->advance(16);
            if (scroll)
                moved = qMax(moved, qAbs(scroll->contentOffset().y() - before.y()));
        });
        settle();
        QVERIFY2(openPanels().isEmpty(), qPrintable(field->objectName()));
        QVERIFY2(!field->hasFocus() && !field->isEditing(), qPrintable(field->objectName()));
        if (scroll)
            QVERIFY2(moved >= 40, qPrintable(QString::number(moved)));

        if (!tappable(field))
            reveal(field);
        tap(field);
        settle();
        QVERIFY2(field->isInputPanelVisible(), qPrintable(field->objectName()));
        field->resignFirstResponder();
        settle();
    }
}

void TestPickerFocus::chosenPrefixMovesOnToThePlateNumber()
{
    QWidget *window = Application::shared().window();
    auto *screen = qobject_cast<CarViewController *>(show(new CarViewController));
    QVERIFY(activate(window));
    TextField *prefix = screen->FZJG();
    // The arrow at the field's right opens it too.
    QTest::mouseClick(prefix->rightView(), Qt::LeftButton);
    settle();
    QVERIFY(prefix->isInputPanelVisible());
    // The user picks a row on the wheel, which takes the focus, then "确定".
    auto *wheel = prefix->inputView()->findChild<QListWidget *>();
    QVERIFY(wheel);
    const QRect row = wheel->visualItemRect(wheel->item(2));
    QTest::mouseClick(wheel->viewport(), Qt::LeftButton, {}, row.center());
    settle();
    QCOMPARE(prefix->text(), wheel->item(2)->text());
    QToolButton *done = barButton(prefix, QStringLiteral("确定"));
    QVERIFY(done);
    QTest::mouseClick(done, Qt::LeftButton);
    settle();
    QVERIFY(screen->HPHM()->hasFocus());
    QVERIFY(openPanels().isEmpty());
}

void TestPickerFocus::nothingLiesAboveAnOpenAlert_data()
{
    QTest::addColumn<QString>("comes");
    QTest::newRow("a picker's panel, its field focused by a reply") << "panel";
    QTest::newRow("a new root screen") << "root";
    QTest::newRow("the city pop-over") << "pop-over";
}

// Something that comes up while an alert is open lies beneath it: a click on it reaches the
// alert, which stays open, and it takes clicks once the alert is answered.
void TestPickerFocus::nothingLiesAboveAnOpenAlert()
{
    QFETCH(QString, comes);
    QWidget *window = Application::shared().window();
    auto *screen = qobject_cast<CarViewController *>(show(new CarViewController));
    QVERIFY(activate(window));
    QList<int> answers;
    QPointer<AlertView> alert = AlertView::show(
        QString(),
        QStringLiteral("网络不可用，请检查网络连接。"),
        QStringLiteral("确定"),
        {},
        [&answers](int index) { answers << index; },
        window);
    settle();

    // Where the user clicks it, and whether it took the click.
    QPoint at;
    std::function<bool()> took;
    int clicked = 0;
    if (comes == QLatin1String("panel")) {
        TextField *prefix = screen->FZJG();
        prefix->becomeFirstResponder();
        settle();
        QVERIFY(prefix->isInputPanelVisible());
        auto *wheel = prefix->inputView()->findChild<QListWidget *>();
        QVERIFY(wheel);
        const QString row = wheel->item(2)->text();
        QVERIFY(prefix->text() != row);
        at = wheel->viewport()->mapTo(window, wheel->visualItemRect(wheel->item(2)).center());
        took = [prefix, row] {
            return prefix->text() == row;
        };
    } else if (comes == QLatin1String("root")) {
        auto *root = new ViewController;
        auto *button = new QPushButton(QStringLiteral("进入"), root->view());
        button->setGeometry(0, 80, 320, 60);
        connect(button, &QPushButton::clicked, root, [&clicked] { ++clicked; });
        m_world->showRoot(root);
        at = button->mapTo(window, button->rect().center());
        took = [&clicked] {
            return clicked > 0;
        };
    } else {
        auto *menu = new PopoverView(QPoint(160, 64),
                                     {QStringLiteral("澜禾市"), QStringLiteral("青岚市")});
        menu->setSelectRowAtIndex([&clicked](int) { ++clicked; });
        menu->show();
        const QRect box = menu->getViewFrame();
        at = QPoint(box.center().x(), box.top() + PopoverView::ArrowHeight + 22);
        took = [&clicked] {
            return clicked > 0;
        };
    }
    settle();
    saveScreenshot(window, QStringLiteral("alert_over_") + comes);
    QCOMPARE(ModalStack::top(window), alert.data());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    settle();
    QVERIFY(!took());
    QVERIFY(alert && alert->isOpen());
    QWidget *hit = window->childAt(at);
    QVERIFY(hit && (hit == alert || alert->isAncestorOf(hit)));

    QPushButton *ok = alert->button(0);
    QTest::mouseClick(
        window->windowHandle(), Qt::LeftButton, {}, ok->mapTo(window, ok->rect().center()));
    settle();
    QCOMPARE(answers, QList<int>{0});
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    settle();
    QVERIFY(took());
}

ZOR_TEST_MAIN(TestPickerFocus)
#include "tst_pickerfocus.moc"
