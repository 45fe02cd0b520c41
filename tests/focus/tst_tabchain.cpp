#include "focustesting.h"
#include "screenworld.h"
#include "testmain.h"

#include "appointments/huzhengviewcontroller.h"
#include "carmove/carmovingviewcontroller.h"
#include "carmove/chengcheviewcontroller.h"
#include "platform/kits/imagepicker.h"
#include "platform/system/application.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/scrollview.h"
#include "query/switchcityviewcontroller.h"
#include "vehicles/addcarviewcontroller.h"
#include "vehicles/carviewcontroller.h"

#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace TabStops {

struct Form
{
    const char *name;
    // Shows the form over `home` as the application does; gives the screen the fields are on.
    std::function<ViewController *(ViewController *home)> show;
    // Its fields a user sees, in reading order.
    QStringList fields;
};

ViewController *pushed(ViewController *home, ViewController *screen)
{
    home->navigationController()->pushViewController(screen, true);
    return screen;
}

const QList<Form> &forms()
{
    static const QList<Form> list{
        {"violation query",
         [](ViewController *home) { return pushed(home, new CarViewController); },
         {"CheType", "FZJG", "HPHM", "CLSBDH"}},
        {"add vehicle",
         [](ViewController *home) {
             auto *form = new AddCarViewController;
             AddCarViewController::presentFrom(home, form);
             return form;
         },
         {"CheType", "FZJG", "HPHM", "CLSBDH", "FDJH"}},
        {"move my car",
         [](ViewController *home) { return pushed(home, new CarMovingViewController); },
         {"CheType1", "FZJG1", "HPHM1", "CheType2", "FZJG2", "HPHM2"}},
        // Below the fold from the plate on: Tab scrolls the form to each.
        {"ride",
         [](ViewController *home) { return pushed(home, new ChengcheViewController); },
         {"nameTextField",
          "SFZHTextField",
          "CFDTextField",
          "MDDTextField",
          "YATextField",
          "textFieldCPHM",
          "textFieldCarColor",
          "textFieldCarPP",
          "textFieldCarXH",
          "textFieldRemark"}},
        {"booking: bureau and station",
         [](ViewController *home) { return pushed(home, new HuzhengViewController); },
         {"deptField1", "deptField2"}},
        // The office's own field takes no focus.
        {"booking: birth form",
         [](ViewController *home) { return pushed(home, FocusTesting::birthForm()); },
         {"field150", "field151", "field152", "field153", "field154", "field155"}},
        {"department picker",
         [](ViewController *home) { return pushed(home, new switchCityViewController); },
         {"deptField1"}},
    };
    return list;
}

// What every field of the window holds now.
QMap<QWidget *, QString> texts(QWidget *window)
{
    QMap<QWidget *, QString> all;
    for (auto *field : window->findChildren<QLineEdit *>())
        all.insert(field, field->text());
    for (auto *view : window->findChildren<QPlainTextEdit *>())
        all.insert(view, view->toPlainText());
    return all;
}

// The input panels open in the window now.
int openPanels(QWidget *window)
{
    int open = 0;
    for (QWidget *panel : window->findChildren<QWidget *>(QStringLiteral("inputPanel")))
        open += panel->isVisible() ? 1 : 0;
    return open;
}

// Whether the user sees `field`: it shows, and a tap on its middle reaches it (nothing lies
// over it, the picker's panel included, and it is scrolled into sight).
bool seen(QWidget *field)
{
    QWidget *window = field->window();
    const QPoint middle = field->mapTo(window, field->rect().center());
    QWidget *hit = window->childAt(middle);
    return field->isVisible() && window->rect().contains(middle)
           && (hit == field || field->isAncestorOf(hit));
}

} // namespace TabStops

// A stop that fails ends the test: the next key would only report the same fault again.
#define TAB_CHECK_STOP(field, where)                                                               \
    do {                                                                                           \
        checkStop(field, where);                                                                   \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Tab and Shift+Tab in an active window on a real X server (run by tests/support/with-xvfb.sh):
// they go through the fields a user sees, in reading order, each once; a picker field they
// reach opens its picker as a tap does, and every key typed lands in the field that shows the
// focus.
class TestTabChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void visitsEveryFieldInReadingOrder_data();
    void visitsEveryFieldInReadingOrder();
    void skipsWhatTheUserCannotReach();
    void staysInsideAnAlertWithFields();
    void goesThroughThePhotoDialog();

private:
    bool activate();
    void settle();
    void press(bool forward);
    // Checks that `field` has the keys, shows it, and takes a key typed now (a picker field
    // takes none, and no other field does).
    void checkStop(QWidget *field, const QString &where);

    std::unique_ptr<ScreenWorld> m_world;
    // How the picker fields look without the focus.
    QHash<QWidget *, QImage> m_unfocused;
};

void TestTabChain::init()
{
    QVERIFY2(FocusTesting::showFormWorld(m_world),
             "no real window (run through tests/support/with-xvfb.sh) or no first replies");
}

void TestTabChain::cleanup()
{
    m_unfocused.clear();
    FocusTesting::endWorld(m_world);
}

void TestTabChain::settle()
{
    QVERIFY(m_world->replies());
    m_world->settle();
}

bool TestTabChain::activate()
{
    QWidget *window = Application::shared().window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    settle();
    return true;
}

void TestTabChain::press(bool forward)
{
    // As the window system hands them over: Shift+Tab comes as a back tab with Shift held.
    QWindow *window = Application::shared().window()->windowHandle();
    if (forward)
        QTest::keyClick(window, Qt::Key_Tab);
    else
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
}

void TestTabChain::checkStop(QWidget *field, const QString &where)
{
    QWidget *window = Application::shared().window();
    const QByteArray text = where.toUtf8();
    const char *at = text.constData();
    QVERIFY2(QApplication::focusWidget() == field,
             qPrintable(where + QStringLiteral(": the focus is on ")
                        + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                       : QStringLiteral("nothing"))));
    QVERIFY2(TabStops::seen(field), at);
    auto *picker = qobject_cast<TextField *>(field);
    const bool opens = picker && picker->inputView();
    QVERIFY2(!opens || picker->isInputPanelVisible(), at);
    // It takes no typed text: no cursor shows it has the keys, its look does.
    if (opens)
        QVERIFY2(picker->grab().toImage() != m_unfocused.value(picker), at);
    QCOMPARE(TabStops::openPanels(window), opens ? 1 : 0);

    const QMap<QWidget *, QString> before = TabStops::texts(window);
    QTest::keyClick(window->windowHandle(), Qt::Key_8);
    settle();
    QMap<QWidget *, QString> expected = before;
    if (!opens)
        expected[field] += QLatin1Char('8');
    QVERIFY2(TabStops::texts(window) == expected, at);
    QVERIFY2(field->hasFocus(), at);
    // Taken out again, so the next round finds the form as it was.
    QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
    settle();
    QVERIFY2(TabStops::texts(window) == before, at);
}

void TestTabChain::visitsEveryFieldInReadingOrder_data()
{
    QTest::addColumn<int>("form");
    for (int i = 0; i < TabStops::forms().size(); ++i)
        QTest::newRow(TabStops::forms().at(i).name) << i;
}

// From the first field, Tab goes through every field once and back to the first; Shift+Tab
// goes the other way round.
void TestTabChain::visitsEveryFieldInReadingOrder()
{
    QFETCH(int, form);
    const TabStops::Form &f = TabStops::forms().at(form);
    ViewController *screen = f.show(m_world->home);
    settle();
    QVERIFY(activate());
    QList<QWidget *> fields;
    for (const QString &name : f.fields) {
        auto *field = screen->view()->findChild<QWidget *>(name);
        QVERIFY2(field, qPrintable(name));
        fields << field;
    }
    for (QWidget *field : std::as_const(fields))
        m_unfocused.insert(field, field->grab().toImage());
    // The user starts in the first field.
    auto *first = qobject_cast<TextField *>(fields.first());
    QVERIFY(first);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(10, first->height() / 2));
    settle();
    TAB_CHECK_STOP(first, f.fields.first());

    const qsizetype n = fields.size();
    for (qsizetype i = 1; i <= n; ++i) {
        press(true);
        TAB_CHECK_STOP(fields.at(i % n), QStringLiteral("Tab to ") + f.fields.at(i % n));
    }
    for (qsizetype i = n - 1; i >= 0; --i) {
        press(false);
        TAB_CHECK_STOP(fields.at(i), QStringLiteral("Shift+Tab to ") + f.fields.at(i));
    }
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("tab_")
                       + QString::fromLatin1(f.name).remove(':').replace(' ', '_'));
}

// A form of its own whose fields were made out of reading order, with fields a user cannot
// reach beside them: one hidden, one disabled, one under a view that lies over it, one that
// taps pass by, one laid out beyond the window's edge, one on a page of a pager that does not
// show. One below the fold of a scrolling form is reached, and the form scrolls to show it.
void TestTabChain::skipsWhatTheUserCannotReach()
{
    auto *screen = new ViewController;
    QWidget *root = m_world->push(screen)->view();
    const auto field = [](QWidget *parent, const char *name, QRect where) {
        auto *f = new TextField(parent);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(where);
        f->show();
        return f;
    };
    auto *scroll = new ScrollView(root);
    scroll->setGeometry(0, 0, root->width(), 200);
    QWidget *content = scroll->contentView();
    content->resize(root->width(), 900);
    scroll->setContentSize(QSizeF(content->size()));
    scroll->show();
    // Made bottom up; the right one of a row before the left.
    TextField *below = field(content, "below", {10, 800, 300, 40});
    TextField *right = field(content, "right", {170, 60, 140, 40});
    TextField *left = field(content, "left", {10, 62, 140, 36});
    TextField *top = field(content, "top", {10, 10, 300, 40});
    field(content, "hidden", {10, 110, 300, 40})->hide();
    field(content, "beyondTheEdge", {330, 110, 300, 40});
    field(content, "disabled", {10, 210, 300, 40})->setEnabled(false);
    // As an alert that slides away lets taps go past.
    auto *passedBy = new QWidget(content);
    passedBy->setAttribute(Qt::WA_TransparentForMouseEvents);
    passedBy->setGeometry(0, 110, root->width(), 40);
    passedBy->show();
    field(passedBy, "passedBy", {10, 0, 300, 40});
    TextField *covered = field(content, "covered", {10, 150, 300, 40});
    auto *cover = new QWidget(content);
    cover->setGeometry(0, 140, root->width(), 60);
    cover->setAutoFillBackground(true);
    cover->show();
    auto *pager = new ScrollView(root);
    pager->setPagingEnabled(true);
    pager->setGeometry(0, 210, root->width(), 60);
    pager->contentView()->resize(2 * root->width(), 60);
    pager->setContentSize(QSizeF(pager->contentView()->size()));
    pager->show();
    TextField *page = field(pager->contentView(), "firstPage", {10, 10, 300, 40});
    auto *picker = new PickerView;
    picker->setComponents({{QStringLiteral("一"), QStringLiteral("二")}});
    page->setInputView(picker);
    m_unfocused.insert(page, page->grab().toImage());
    field(pager->contentView(), "secondPage", {root->width() + 10, 10, 300, 40});
    auto *note = new TextView(root);
    note->setObjectName(QStringLiteral("note"));
    note->setGeometry(10, 280, 300, 60);
    note->show();
    settle();
    QVERIFY(activate());
    // What lies over it takes a tap meant for it.
    QVERIFY(!TabStops::seen(covered));

    const QList<QWidget *> chain{top, left, right, below, page, note};
    // Tab with no field in use starts at the first; Shift+Tab at the last.
    press(true);
    TAB_CHECK_STOP(top, QStringLiteral("first"));
    for (qsizetype i = 1; i <= chain.size(); ++i) {
        press(true);
        TAB_CHECK_STOP(chain.at(i % chain.size()), chain.at(i % chain.size())->objectName());
    }
    top->clearFocus();
    press(false);
    TAB_CHECK_STOP(note, QStringLiteral("last"));
    // The text view takes Tab as a move too, never as a character.
    press(false);
    TAB_CHECK_STOP(page, QStringLiteral("back from the text view"));
    QVERIFY(note->toPlainText().isEmpty());
    // A row of the picker touched takes the keys; Tab still goes on from its field, and the
    // picker closes.
    auto *wheel = picker->findChild<QListWidget *>();
    QTest::mouseClick(
        wheel->viewport(), Qt::LeftButton, {}, wheel->visualItemRect(wheel->item(1)).center());
    settle();
    QVERIFY(wheel->hasFocus());
    press(true);
    TAB_CHECK_STOP(note, QStringLiteral("on from the picker"));
    QVERIFY(!page->isEditing());
    press(false);
    TAB_CHECK_STOP(page, QStringLiteral("back to the picker"));
    press(false);
    TAB_CHECK_STOP(below, QStringLiteral("back below the fold"));
}

// An alert with fields of its own keeps Tab among them, in reading order, and lets none reach
// the form beneath it.
void TestTabChain::staysInsideAnAlertWithFields()
{
    auto *screen = m_world->push(new CarViewController);
    settle();
    QVERIFY(activate());
    auto *alert = new AlertView(QStringLiteral("请输入"), QString(), QStringLiteral("取消"), {});
    auto *content = new QWidget;
    content->setFixedSize(240, 140);
    // Made bottom up, with a hidden one between.
    const auto field = [content](const char *name, int y) {
        auto *f = new TextField(content);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(10, y, 220, 36);
        return f;
    };
    TextField *lower = field("lower", 96);
    TextField *middle = field("middle", 52);
    field("hidden", 70)->hide();
    TextField *upper = field("upper", 8);
    alert->setContentView(content);
    alert->show(screen->view());
    settle();
    QTest::mouseClick(upper, Qt::LeftButton);
    settle();
    TAB_CHECK_STOP(upper, QStringLiteral("tapped"));
    const QList<QWidget *> chain{upper, middle, lower};
    for (qsizetype i = 1; i <= chain.size(); ++i) {
        press(true);
        TAB_CHECK_STOP(chain.at(i % chain.size()), QStringLiteral("Tab in the alert"));
    }
    press(false);
    TAB_CHECK_STOP(lower, QStringLiteral("Shift+Tab round the alert"));
}

// The photo dialog, laid inside the window over the screens, keeps Tab among its own lists
// and fields, in reading order: the folder, its files, the name, the kind.
void TestTabChain::goesThroughThePhotoDialog()
{
    m_world->env->env().setKit<ImagePickerKit>(std::make_unique<ImagePickerKit>());
    ViewController *screen = m_world->push(new CarViewController);
    settle();
    QVERIFY(activate());
    ImagePicker::create(screen)->present(screen->view());
    settle();
    auto *dialog = Application::shared().window()->findChild<QFileDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QList<QWidget *> chain;
    for (const char *name : {"lookInCombo", "listView", "fileNameEdit", "fileTypeCombo"}) {
        chain << dialog->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(chain.last(), name);
    }
    // The keys are in the name as it opens.
    QCOMPARE(QApplication::focusWidget(), chain.at(2));
    for (qsizetype i = 3; i <= chain.size() + 2; ++i) {
        press(true);
        QCOMPARE(QApplication::focusWidget(), chain.at(i % chain.size()));
    }
    press(false);
    QCOMPARE(QApplication::focusWidget(), chain.at(1));
}

ZOR_TEST_MAIN(TestTabChain)
#include "tst_tabchain.moc"
