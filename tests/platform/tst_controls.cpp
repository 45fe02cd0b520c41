#include "testenvironment.h"
#include "testmain.h"
#include "typetext.h"

#include "devserver.h"
#include "platform/kits/imageloader.h"
#include "platform/system/application.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/datepicker.h"
#include "platform/ui/controls/doubletapguard.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/controls/pickerview.h"
#include "platform/ui/controls/picturebutton.h"
#include "platform/ui/controls/segmentedcontrol.h"
#include "platform/ui/controls/switch.h"
#include "platform/ui/controls/textfield.h"
#include "platform/ui/controls/textview.h"
#include "platform/ui/controls/toolbar.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QGlyphRun>
#include <QImage>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QPixmap barImage()
{
    QPixmap pm(40, 64);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(0x23, 0x7b, 0xe8));
    g.setColorAt(1, QColor(0x15, 0x5c, 0xc2));
    p.fillRect(pm.rect(), g);
    return pm;
}

// Every control of the layer on one screen, laid out as a phone form.
class DemoScreen : public ViewController
{
    Q_OBJECT
public:
    KvBtn *button = nullptr;
    TextField *mobile = nullptr;
    TextField *password = nullptr;
    TextField *plate = nullptr;
    PickerView *platePicker = nullptr;
    TextView *notes = nullptr;
    Switch *lockSwitch = nullptr;
    SegmentedControl *segments = nullptr;
    PageControl *pages = nullptr;
    DatePicker *date = nullptr;
    ImageView *image = nullptr;
    Toolbar *toolbar = nullptr;

protected:
    void createViews() override
    {
        setTitle(QStringLiteral("控件演示"));
        QWidget *root = view();
        auto *scroll = new ScrollView(root);
        scroll->setGeometry(0, 0, 320, 460);
        QWidget *c = scroll->contentView();
        int y = 10;
        auto place = [&](QWidget *w, int h, int x = 15, int width = 290) {
            w->setParent(c);
            w->setGeometry(x, y, width, h);
            y += h + 10;
        };
        auto *label = new QLabel(QStringLiteral("手机号"));
        label->setFixedSize(60, 40);
        mobile = new TextField;
        mobile->setPlaceholderText(QStringLiteral("请输入手机号码"));
        mobile->setLeftView(label);
        mobile->setKeyboardType(TextField::Keyboard::NumberPad);
        mobile->setMaximumLength(11);
        place(mobile, 40);
        password = new TextField;
        password->setPlaceholderText(QStringLiteral("请输入密码"));
        password->setSecureTextEntry(true);
        place(password, 40);
        plate = new TextField;
        plate->setPlaceholderText(QStringLiteral("号牌种类"));
        platePicker = new PickerView;
        platePicker->setComponents({{QStringLiteral("小型汽车"),
                                     QStringLiteral("大型汽车"),
                                     QStringLiteral("两、三轮摩托车")}});
        plate->setInputView(platePicker);
        connect(platePicker, &PickerView::didSelectRow, plate, [this](int row, int comp) {
            plate->setText(platePicker->titleForRow(row, comp));
        });
        place(plate, 40);
        notes = new TextView;
        notes->setPlaceholder(QStringLiteral("请输入您的意见和建议"));
        notes->setMaximumLength(200);
        place(notes, 70);
        lockSwitch = new Switch;
        place(lockSwitch, 31, 15, 51);
        segments = new SegmentedControl(
            {QStringLiteral("身份证"), QStringLiteral("出入境"), QStringLiteral("网上办事")});
        segments->setSelectedSegmentIndex(0);
        place(segments, 30);
        image = new ImageView(QPixmap::fromImage(QImage(120, 60, QImage::Format_RGB32)));
        image->setContentMode(ImageView::ContentMode::AspectFit);
        place(image, 60);
        pages = new PageControl;
        pages->setNumberOfPages(5);
        pages->setPageIndicatorTintColor(QColor(200, 200, 200));
        pages->setCurrentPageIndicatorTintColor(QColor(30, 111, 217));
        place(pages, 20);
        button = new KvBtn(QStringLiteral("提交"));
        place(button, 44);
        date = new DatePicker(DatePicker::Mode::Date);
        place(date, 180);
        scroll->setContentSize(QSizeF(320, y));
        toolbar = new Toolbar(root);
        toolbar->setGeometry(0, 460, 320, 44);
        toolbar->setItems({new BarButtonItem(QStringLiteral("上一步")),
                           BarButtonItem::flexibleSpace(),
                           new BarButtonItem(QStringLiteral("下一步"))});
        navigationItem()->setRightBarButtonItem(new BarButtonItem(QStringLiteral("保存")));
    }
};
} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void demonstrationScreen();
    void barsTakeTheDefaultPictureWhenTheyPaint();
    void kvBtnIsGreyOnlyWhilePressed();
    void doubleTapIsOneTap_data();
    void doubleTapIsOneTap();
    void pictureButtonIsOnlyItsPicture_data();
    void pictureButtonIsOnlyItsPicture();
    void textFieldsOfferNoEditMenu();
    void keyboardsAndMaximumLength_data();
    void keyboardsAndMaximumLength();
    void secureFieldMasksWholeCharacters();
    void secureFieldDrawsOneBulletPerCharacter_data();
    void secureFieldDrawsOneBulletPerCharacter();
    void secureFieldTellsNothingOfItsText();
    void secureFieldCursorAndSelectionAreWhereDrawn();
    void pickerInputViewAndItsBar();
    void doneStyleItemsAreBold_data();
    void doneStyleItemsAreBold();
    void pickerOpensOnlyWhenAskedFor_data();
    void pickerOpensOnlyWhenAskedFor();
    void oneFieldEditsAtATime();
    void switchSegmentsAndPages();
    void datePickerKeepsItsBounds();
    void imageViewContentModes();
    void imageLoaderCachesInMemoryAndOnDisk();
    void typedEmojiShowInColour_data();
    void typedEmojiShowInColour();

private:
    std::unique_ptr<TestEnvironment> m_env;
    DemoScreen *showDemo();

    // What a focused secure field draws: its bullets, left to right, as runs [start, end) of
    // dark pixels along the middle of its line, and the column of its cursor (the one that
    // changes as it blinks; -1 where none is drawn).
    struct DrawnBullets
    {
        QList<std::pair<int, int>> bullets;
        int cursor = -1;
        QImage shot; // with the cursor shown
    };
    DrawnBullets drawnBullets(QWidget *field);
    // A secure field holding `text`, 200 × 30 at (10, 10) of `window`.
    static TextField *secureField(QWidget &window, const QString &text);
    // Shows `window` active and taps `field` in it, as a user gives a field the keys.
    static bool showAndTap(QWidget &window, TextField *field);
};

void TestControls::init()
{
    m_env = std::make_unique<TestEnvironment>();
    Animator::setInstant(false);
}

void TestControls::cleanup()
{
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TextField *TestControls::secureField(QWidget &window, const QString &text)
{
    window.resize(320, 120);
    auto *field = new TextField(&window);
    field->setSecureTextEntry(true);
    field->setGeometry(10, 10, 200, 30);
    field->setText(text);
    return field;
}

bool TestControls::showAndTap(QWidget &window, TextField *field)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    QTest::mouseClick(field, Qt::LeftButton);
    return field->hasFocus();
}

TestControls::DrawnBullets TestControls::drawnBullets(QWidget *field)
{
    DrawnBullets drawn;
    const int half = QApplication::cursorFlashTime() / 2;
    drawn.shot = field->grab().toImage();
    m_env->advance(half);
    const QImage unlit = field->grab().toImage();
    m_env->advance(half);
    for (int x = 0; x < unlit.width() && drawn.cursor < 0; ++x) {
        for (int y = 0; y < unlit.height(); ++y) {
            if (unlit.pixel(x, y) != drawn.shot.pixel(x, y)) {
                drawn.cursor = x;
                break;
            }
        }
    }
    // Inside the frame, which a focused field draws in a dark colour.
    const int middle = unlit.height() / 2;
    const int inside = 3;
    const auto dark = [&unlit, middle, inside](int x) {
        return x < unlit.width() - inside && unlit.pixelColor(x, middle).lightness() < 128;
    };
    for (int x = inside; x < unlit.width() - inside; ++x) {
        if (!dark(x))
            continue;
        const int start = x;
        while (dark(x))
            ++x;
        drawn.bullets.append({start, x});
    }
    return drawn;
}

DemoScreen *TestControls::showDemo()
{
    auto *demo = new DemoScreen;
    auto *nav = new NavigationController(demo);
    nav->navigationBar()->setBackgroundImage(barImage());
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    m_env->advance(0);
    return demo;
}

void TestControls::demonstrationScreen()
{
    DemoScreen *demo = showDemo();
    QWidget *window = Application::shared().window();
    QCOMPARE(window->size(), QSize(320, 568));
    QVERIFY(demo->button->isVisible());
    saveScreenshot(window, QStringLiteral("platform_demo"));
    Toast::show(demo->view(), QStringLiteral("网络不可用，请检查网络连接。"));
    m_env->advance(600);
    saveScreenshot(window, QStringLiteral("platform_demo_toast"));
    AlertView *alert = AlertView::show(QStringLiteral("提示"),
                                       QStringLiteral("确定要删除该车辆吗？"),
                                       QStringLiteral("取消"),
                                       {QStringLiteral("确定")},
                                       {},
                                       demo->view());
    saveScreenshot(window, QStringLiteral("platform_demo_alert"));
    alert->clickButton(0);
    auto *sheet = new ActionSheet(QString(),
                                  QStringLiteral("取消"),
                                  QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    sheet->show(demo->view());
    m_env->advance(300);
    saveScreenshot(window, QStringLiteral("platform_demo_sheet"));
    sheet->clickButton(2);
    m_env->advance(300);
}

void TestControls::barsTakeTheDefaultPictureWhenTheyPaint()
{
    // The application names the picture before it is read: bars built meanwhile ask for it
    // when they paint, and it is made once for all of them.
    int made = 0;
    NavigationBar::setDefaultBackgroundImage([&made] {
        ++made;
        return barImage();
    });
    auto *first = new DemoScreen;
    auto *nav = new NavigationController(first);
    NavigationBar *bar = nav->navigationBar();
    NavigationBar other;
    QCOMPARE(made, 0);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    m_env->advance(0);
    QVERIFY(QTest::qWaitForWindowExposed(Application::shared().window()));
    bar->grab();
    QCOMPARE(made, 1);
    QCOMPARE(bar->backgroundImage().toImage(), barImage().toImage());
    QCOMPARE(other.backgroundImage().toImage(), barImage().toImage());
    QCOMPARE(made, 1);
    // A bar given a picture of its own keeps it.
    QPixmap own(8, 8);
    own.fill(Qt::red);
    other.setBackgroundImage(own);
    QCOMPARE(other.backgroundImage().toImage(), own.toImage());
    NavigationBar::setDefaultBackgroundImage({});
}

void TestControls::pictureButtonIsOnlyItsPicture_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("focused");
    QTest::newRow("at rest") << false << false;
    QTest::newRow("pressed") << true << false;
    QTest::newRow("focused") << false << true;
}

void TestControls::pictureButtonIsOnlyItsPicture()
{
    QFETCH(bool, pressed);
    QFETCH(bool, focused);
    QWidget window;
    window.setFixedSize(60, 60);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *button = new PictureButton(&window);
    button->setGeometry(10, 10, 25, 25);
    QPixmap picture(15, 15);
    picture.fill(Qt::red);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    window.show();
    if (focused)
        button->setFocus();
    button->setDown(pressed);
    const QImage shot = window.grab().toImage();
    // The picture centred in the button (10 + 5 .. 10 + 19) ...
    QCOMPARE(shot.pixelColor(10 + 5, 10 + 5), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(10 + 19, 10 + 19), QColor(Qt::red));
    // ... and nothing else: no frame, panel or focus ring around it.
    for (const QPoint &p : {QPoint(10, 10),
                            QPoint(10 + 24, 10 + 24),
                            QPoint(10 + 12, 10 + 2),
                            QPoint(10 + 2, 10 + 12),
                            QPoint(10 + 22, 10 + 12)})
        QCOMPARE(shot.pixelColor(p), QColor(Qt::white));
}

void TestControls::kvBtnIsGreyOnlyWhilePressed()
{
    KvBtn button(QStringLiteral("登录"));
    button.resize(100, 40);
    button.show();
    QCOMPARE(button.currentBackground(), QColor(Qt::transparent));
    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(button.currentBackground(), QColor::fromRgbF(0.6, 0.6, 0.6));
    QCOMPARE(button.grab().toImage().pixelColor(2, 2), QColor::fromRgbF(0.6, 0.6, 0.6));
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(button.currentBackground(), QColor(Qt::transparent));
}

void TestControls::doubleTapIsOneTap_data()
{
    // When each tap comes (ms after the first), and the taps that act.
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QList<int>>("acting");
    const int interval = QApplication::doubleClickInterval();
    QTest::newRow("double tap") << QList<int>{0, 70} << QList<int>{0};
    QTest::newRow("counted from the tap that acted")
        << QList<int>{0, 70, interval - 1, interval, interval + 70} << QList<int>{0, interval};
    QTest::newRow("clock set back") << QList<int>{0, -1000} << QList<int>{0, -1000};
}

void TestControls::doubleTapIsOneTap()
{
    QFETCH(QList<int>, taps);
    QFETCH(QList<int>, acting);
    KvBtn button(QStringLiteral("开始"));
    button.resize(100, 40);
    button.show();
    const QDateTime first = m_env->clock().now();
    int now = 0;
    QList<int> acted;
    DoubleTapGuard::connect(&button, &button, [&acted, &now] { acted << now; });
    for (int at : taps) {
        now = at;
        m_env->clock().setNow(first.addMSecs(at));
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    QCOMPARE(acted, acting);
}

void TestControls::textFieldsOfferNoEditMenu()
{
    QWidget window;
    auto *field = new TextField(&window);
    auto *other = new TextField(&window);
    auto *text = new TextView(&window);
    window.show();
    field->setText(QStringLiteral("13800138000"));
    QCOMPARE(field->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(text->contextMenuPolicy(), Qt::NoContextMenu);
    // No copy or paste from the keyboard either.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(other, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(other->text().isEmpty());
    QContextMenuEvent menu(
        QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &menu);
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void TestControls::keyboardsAndMaximumLength_data()
{
    QTest::addColumn<int>("keyboard");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << int(TextField::Keyboard::NumberPad) << 11 << "138a0013-80001234"
                            << "13800138000";
    QTest::newRow("decimal") << int(TextField::Keyboard::DecimalPad) << 32 << "12.5元"
                             << "12.5";
    QTest::newRow("phone") << int(TextField::Keyboard::PhonePad) << 32 << "+86 110#"
                           << "+86110#";
    QTest::newRow("default") << int(TextField::Keyboard::Default) << 6 << "浙A12345"
                             << "浙A1234";
    // A character beyond the first plane counts as one and goes in whole or not at all.
    QTest::newRow("emoji at the limit") << int(TextField::Keyboard::Default) << 6 << "浙A123😀"
                                        << "浙A123😀";
    QTest::newRow("emoji past the limit") << int(TextField::Keyboard::Default) << 6 << "浙A1234😀"
                                          << "浙A1234";
    QTest::newRow("emoji on the number pad")
        << int(TextField::Keyboard::NumberPad) << 11 << "1380013800😀"
        << "1380013800";
}

void TestControls::keyboardsAndMaximumLength()
{
    QFETCH(int, keyboard);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TextField field;
    field.setKeyboardType(TextField::Keyboard(keyboard));
    field.setMaximumLength(maxLength);
    field.show();
    // Typed as the keyboard sends it, Chinese characters and emoji included.
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const qsizetype n = typed.at(i).isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed.mid(i, n));
        QApplication::sendEvent(&field, &press);
        i += n - 1;
    }
    QCOMPARE(field.text(), expected);
    // What was refused took nothing of the undo history with it: the typing is undone.
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(field.text().isEmpty());
}

void TestControls::secureFieldMasksWholeCharacters()
{
    QWidget window;
    TextField *field = secureField(window, QStringLiteral("a👍🏽b"));
    // The line edit's own look, with as many characters of one UTF-16 unit each (the thumb
    // with its skin tone is one), and one fewer.
    auto *same = new QLineEdit(QStringLiteral("abc"), &window);
    auto *fewer = new QLineEdit(QStringLiteral("ab"), &window);
    for (QLineEdit *line : {same, fewer}) {
        line->setEchoMode(QLineEdit::Password);
        line->setGeometry(field->geometry());
    }
    window.show();
    // One bullet a character, drawn as the line edit draws them, framed or with a style sheet.
    for (const QString &sheet :
         {QString(),
          QStringLiteral("border: 1px solid rgb(204, 204, 204); border-radius: 5px;"
                         " background: white; padding-left: 2px;")}) {
        for (QLineEdit *line : {static_cast<QLineEdit *>(field), same, fewer})
            line->setStyleSheet(sheet);
        const QImage shown = field->grab().toImage();
        QCOMPARE(shown, same->grab().toImage());
        QVERIFY(shown != fewer->grab().toImage());
    }
    field->setStyleSheet({});
    const QImage shown = field->grab().toImage();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The cursor steps over the emoji whole, selecting or not, and a tap between the bullets
    // puts it between the characters they stand for.
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(field->cursorPosition(), 5);
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(field->cursorPosition(), 1);
    QTest::keyClick(field, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(field->selectionStart(), 1);
    QCOMPARE(field->selectionLength(), 4);
    // The bullets' right edges, left to right, along the middle of the line.
    QList<int> edges;
    for (int x = 1; x < shown.width(); ++x) {
        const auto dark = [&shown](int at) {
            return shown.pixelColor(at, shown.height() / 2).lightness() < 128;
        };
        if (dark(x - 1) && !dark(x))
            edges.append(x);
    }
    QCOMPARE(edges.size(), 3);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(edges.at(1) + 1, field->height() / 2));
    QVERIFY(field->hasFocus());
    QCOMPARE(field->cursorPosition(), 5);
    // Put inside it from code, the cursor stands before it.
    field->setCursorPosition(3);
    QCOMPARE(field->cursorPosition(), 1);
    // The delete and backspace keys take the emoji whole.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(field->text(), QStringLiteral("ab"));
    field->setText(QStringLiteral("a👍🏽b"));
    field->setCursorPosition(5);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("ab"));
    QCOMPARE(field->cursorPosition(), 1);

    // The cursor it draws blinks on the clock, and a move shows it at once, for a whole half.
    const int half = QApplication::cursorFlashTime() / 2;
    const QImage lit = field->grab().toImage();
    m_env->advance(half);
    QVERIFY(field->grab().toImage() != lit);
    m_env->advance(half);
    QCOMPARE(field->grab().toImage(), lit);
    // A move just before it would go.
    m_env->advance(half - 1);
    QTest::keyClick(field, Qt::Key_Left);
    const QImage moved = field->grab().toImage();
    m_env->advance(1);
    QCOMPARE(field->grab().toImage(), moved);
    m_env->advance(half - 1);
    QVERIFY(field->grab().toImage() != moved);
}

void TestControls::secureFieldDrawsOneBulletPerCharacter_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("characters");
    QTest::newRow("an emoji") << QStringLiteral("a😀b") << 3;
    QTest::newRow("a skin tone") << QStringLiteral("👍🏽") << 1;
    QTest::newRow("an accent of its own") << QStringLiteral("e\u0301t\u0301") << 2;
    QTest::newRow("a flag") << QStringLiteral("🇨🇳1") << 2;
    QTest::newRow("joined code points") << QStringLiteral("👨‍👩‍👧") << 1;
    QTest::newRow("right to left") << QStringLiteral("שלום") << 4;
}

void TestControls::secureFieldDrawsOneBulletPerCharacter()
{
    QFETCH(QString, password);
    QFETCH(int, characters);
    QWidget window;
    TextField *field = secureField(window, password);
    // The line edit's own look with as many characters of one unit each, and with one more.
    auto *same = new QLineEdit(QString(characters, QLatin1Char('a')), &window);
    auto *more = new QLineEdit(QString(characters + 1, QLatin1Char('a')), &window);
    for (QLineEdit *line : {same, more}) {
        line->setEchoMode(QLineEdit::Password);
        line->setGeometry(field->geometry());
    }
    window.show();
    const QImage shown = field->grab().toImage();
    QCOMPARE(shown, same->grab().toImage());
    QVERIFY(shown != more->grab().toImage());
    // What it says it shows is those bullets.
    const QChar bullet(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
    QCOMPARE(field->shownText(), QString(characters, bullet));
}

void TestControls::secureFieldTellsNothingOfItsText()
{
    QWidget window;
    const QString password = QStringLiteral("Hehe_2026👍🏽");
    TextField *field = secureField(window, password);
    // Asked for while it was not yet secure, as a screen reader may ask while a screen builds.
    field->setSecureTextEntry(false);
    QVERIFY(QAccessible::queryAccessibleInterface(field));
    field->setSecureTextEntry(true);
    QVERIFY(showAndTap(window, field));
    // Text before, in and after the selection, the cursor in the middle.
    field->setSelection(0, 4);
    const auto holdsNone = [&password](const QVariant &answer) {
        const QString text = answer.toString();
        return std::none_of(
            password.begin(), password.end(), [&text](QChar c) { return text.contains(c); });
    };

    // The input method, asked by event or through the focus object, learns nothing of it,
    // and still treats it as a password.
    for (const Qt::InputMethodQuery query : {Qt::ImSurroundingText,
                                             Qt::ImCurrentSelection,
                                             Qt::ImTextBeforeCursor,
                                             Qt::ImTextAfterCursor}) {
        QInputMethodQueryEvent asked(query);
        QApplication::sendEvent(field, &asked);
        QVERIFY2(holdsNone(asked.value(query)), qPrintable(asked.value(query).toString()));
        const QVariant focused = QInputMethod::queryFocusObject(query, {});
        QVERIFY2(holdsNone(focused), qPrintable(focused.toString()));
    }
    QInputMethodQueryEvent hints(Qt::ImHints | Qt::ImCursorPosition | Qt::ImSurroundingText);
    QApplication::sendEvent(field, &hints);
    const auto given = Qt::InputMethodHints(hints.value(Qt::ImHints).toInt());
    QVERIFY(given.testFlags(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText));
    QVERIFY(hints.value(Qt::ImCursorPosition).toInt()
            <= hints.value(Qt::ImSurroundingText).toString().size());

    // Accessibility reads a password field of ten bullets, and nothing more. It offers no
    // text interface: the line edit announces each change with the characters typed or
    // removed, and the desktop's bridge passes those on for an object that has one.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().passwordEdit);
    QCOMPARE(accessible->text(QAccessible::Value), field->shownText());
    QCOMPARE(field->shownText().size(), 10);
    for (const QAccessible::Text text :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        QVERIFY(holdsNone(accessible->text(text)));
    QVERIFY(!accessible->textInterface());
    QVERIFY(!accessible->editableTextInterface());
}

void TestControls::secureFieldCursorAndSelectionAreWhereDrawn()
{
    QWidget window;
    TextField *field = secureField(window, QStringLiteral("a👍🏽b"));
    QVERIFY(showAndTap(window, field));
    // The cursor is drawn in the gap between the bullets it stands between (-1 and their
    // count: before the first, after the last), and the input method is told that place.
    const auto cursorOffGap = [this, field](int before, int after) {
        const DrawnBullets drawn = drawnBullets(field);
        const QList<std::pair<int, int>> &b = drawn.bullets;
        QInputMethodQueryEvent asked(Qt::ImCursorRectangle);
        QApplication::sendEvent(field, &asked);
        const QRect told = asked.value(Qt::ImCursorRectangle).toRect();
        const bool inGap = drawn.cursor >= 0
                           && (before < 0 || b.value(before).second <= drawn.cursor)
                           && (after >= b.size() || drawn.cursor < b.value(after).first);
        const bool toldIt
            = told.left() <= drawn.cursor && drawn.cursor <= told.right() && told.height() > 0;
        return inGap && toldIt ? QString()
                               : QStringLiteral("drawn at %1 of %2 bullets, told %3-%4")
                                     .arg(drawn.cursor)
                                     .arg(b.size())
                                     .arg(told.left())
                                     .arg(told.right());
    };
    QTest::keyClick(field, Qt::Key_End);
    QCOMPARE(drawnBullets(field).bullets.size(), 3);
    QCOMPARE(cursorOffGap(2, 3), QString());
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(cursorOffGap(1, 2), QString());
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(cursorOffGap(0, 1), QString());
    QTest::keyClick(field, Qt::Key_Home);
    QCOMPARE(cursorOffGap(-1, 0), QString());

    // The selection is drawn over the bullets of the characters selected, and only those.
    const QList<std::pair<int, int>> bullets = drawnBullets(field).bullets;
    QCOMPARE(bullets.size(), 3);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("👍🏽b"));
    const QImage selected = drawnBullets(field).shot;
    const QColor highlight = field->palette().color(QPalette::Highlight);
    int from = selected.width();
    int to = -1;
    for (int x = 0; x < selected.width(); ++x) {
        for (int y = 0; y < selected.height(); ++y) {
            if (selected.pixelColor(x, y) == highlight) {
                from = qMin(from, x);
                to = qMax(to, x);
            }
        }
    }
    QVERIFY2(bullets.at(0).second <= from && from <= bullets.at(1).first
                 && bullets.at(2).second <= to + 1 && to < bullets.at(2).second + 4,
             qPrintable(QStringLiteral("%1-%2").arg(from).arg(to)));

    // A password written right to left is drawn left to right like any other: an arrow moves
    // the cursor the way it points.
    field->setText(QStringLiteral("שלום"));
    QCOMPARE(cursorOffGap(3, 4), QString());
    QTest::keyClick(field, Qt::Key_Left);
    QCOMPARE(field->cursorPosition(), 3);
    QCOMPARE(cursorOffGap(2, 3), QString());
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Right);
    QCOMPARE(field->cursorPosition(), 1);
    QCOMPARE(cursorOffGap(0, 1), QString());

    // One wider than the field scrolls to keep the cursor in sight, the bullets beside it.
    field->setText(QString(60, QLatin1Char('x')));
    const auto inSight = [this, field](bool atEnd) {
        const DrawnBullets drawn = drawnBullets(field);
        if (drawn.cursor < 2 || drawn.cursor > field->width() - 3 || drawn.bullets.isEmpty())
            return false;
        return atEnd ? drawn.bullets.last().second <= drawn.cursor
                           && drawn.cursor - drawn.bullets.last().second < 4
                     : drawn.cursor < drawn.bullets.first().first
                           && drawn.bullets.first().first - drawn.cursor < 4;
    };
    QVERIFY(inSight(true));
    QTest::keyClick(field, Qt::Key_Home);
    QVERIFY(inSight(false));
    QCOMPARE(cursorOffGap(-1, 0), QString());
    QTest::keyClick(field, Qt::Key_End);
    QVERIFY(inSight(true));
}

void TestControls::pickerInputViewAndItsBar()
{
    DemoScreen *demo = showDemo();
    int ended = 0;
    connect(demo->plate, &TextField::editingDidEnd, this, [&] { ++ended; });
    demo->plate->becomeFirstResponder();
    m_env->advance(300);
    QVERIFY(demo->plate->isInputPanelVisible());
    QWidget *panel = demo->platePicker->parentWidget();
    QCOMPARE(panel->geometry().bottom(), Application::shared().window()->height() - 1);
    // A field given no bar shows the picker alone.
    QCOMPARE(panel->height(), demo->platePicker->sizeHint().height());
    QVERIFY(panel->findChildren<QToolButton *>().isEmpty());
    saveScreenshot(Application::shared().window(), QStringLiteral("platform_demo_picker"));
    demo->platePicker->selectRow(1, 0);
    Q_EMIT demo->platePicker->didSelectRow(1, 0);
    QCOMPARE(demo->plate->text(), QStringLiteral("大型汽车"));
    // The picker stands in place of the keyboard: keys typed on the desktop change nothing.
    typeText(demo->plate, QStringLiteral("x澜禾省"));
    QTest::keyClick(demo->plate, Qt::Key_Delete);
    QCOMPARE(demo->plate->text(), QStringLiteral("大型汽车"));
    demo->plate->resignFirstResponder();
    m_env->advance(300);
    QVERIFY(!demo->plate->isInputPanelVisible());
    QCOMPARE(ended, 1);

    // A screen pushed over the field's one takes the picker away with the field.
    demo->plate->becomeFirstResponder();
    m_env->advance(300);
    QVERIFY(demo->plate->isInputPanelVisible());
    demo->navigationController()->pushViewController(new ViewController, false);
    m_env->advance(300);
    QVERIFY(!demo->plate->isInputPanelVisible());
    QCOMPARE(ended, 2);

    // The bar a screen gives goes above the picker; its button ends editing here.
    auto *field = new TextField(demo->view());
    field->setGeometry(15, 10, 290, 40);
    auto *picker = new PickerView;
    picker->setComponents({{QStringLiteral("岚A"), QStringLiteral("岚B")}});
    field->setInputView(picker);
    auto *bar = new Toolbar;
    bar->setItems({BarButtonItem::flexibleSpace(bar),
                   new BarButtonItem(
                       QStringLiteral("确定"), [field] { field->resignFirstResponder(); }, bar)});
    bar->setFixedHeight(Toolbar::Height);
    field->setInputAccessoryView(bar);
    demo->navigationController()->popViewController(false);
    m_env->advance(300);
    field->show();
    field->becomeFirstResponder();
    m_env->advance(300);
    QCOMPARE(picker->parentWidget()->height(), Toolbar::Height + picker->sizeHint().height());
    QToolButton *done = bar->findChild<QToolButton *>();
    QVERIFY(done);
    QCOMPARE(done->text(), QStringLiteral("确定"));
    QTest::mouseClick(done, Qt::LeftButton);
    m_env->advance(300);
    QVERIFY(!field->isInputPanelVisible());
}

void TestControls::doneStyleItemsAreBold_data()
{
    QTest::addColumn<bool>("inToolbar");
    QTest::addColumn<bool>("done");
    QTest::newRow("toolbar, done") << true << true;
    QTest::newRow("toolbar, plain") << true << false;
    QTest::newRow("navigation bar, done") << false << true;
    QTest::newRow("navigation bar, plain") << false << false;
}

void TestControls::doneStyleItemsAreBold()
{
    QFETCH(bool, inToolbar);
    QFETCH(bool, done);
    DemoScreen *demo = showDemo();
    auto *item = new BarButtonItem(QStringLiteral("确定"),
                                   done ? BarButtonItem::Style::Done : BarButtonItem::Style::Plain);
    QWidget *button = nullptr;
    if (inToolbar) {
        demo->toolbar->setItems({BarButtonItem::flexibleSpace(), item});
        button = demo->toolbar->widgetForItem(item);
    } else {
        demo->navigationItem()->setRightBarButtonItem(item);
        button = demo->navigationController()->navigationBar()->widgetForItem(item);
    }
    QVERIFY(button);
    // As the bar draws it: its style sheet's size, the item's weight.
    button->ensurePolished();
    QCOMPARE(button->font().bold(), done);
    QCOMPARE(button->font().pixelSize(), 16);
    saveScreenshot(Application::shared().window(),
                   QStringLiteral("platform_bar_item_%1_%2")
                       .arg(inToolbar ? "toolbar" : "navigation", done ? "done" : "plain"));
}

void TestControls::pickerOpensOnlyWhenAskedFor_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a tap") << int(Qt::MouseFocusReason) << true;
    QTest::newRow("the window active again") << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("passed on as by tab") << int(Qt::TabFocusReason) << false;
    QTest::newRow("passed back") << int(Qt::BacktabFocusReason) << false;
    QTest::newRow("a pop-up closing") << int(Qt::PopupFocusReason) << false;
    QTest::newRow("given by code") << int(Qt::OtherFocusReason) << false;
}

void TestControls::pickerOpensOnlyWhenAskedFor()
{
    QFETCH(int, reason);
    QFETCH(bool, opens);
    Animator::setInstant(true);
    DemoScreen *demo = showDemo();
    QSignalSpy began(demo->plate, &TextField::editingDidBegin);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::FocusReason(reason));
    QApplication::sendEvent(demo->plate, &focusIn);
    m_env->advance(300);
    QCOMPARE(demo->plate->isInputPanelVisible(), opens);
    QCOMPARE(began.size(), opens ? 1 : 0);
    // A field without a picker edits whatever brought the focus, but for the first focus of a
    // window that becomes active: that goes back, unless the field had the focus as the
    // window went inactive.
    QSignalSpy typing(demo->password, &TextField::editingDidBegin);
    QApplication::sendEvent(demo->password, &focusIn);
    const bool windowBack = reason == int(Qt::ActiveWindowFocusReason);
    QCOMPARE(typing.size(), windowBack ? 0 : 1);
    if (windowBack) {
        QFocusEvent windowGone(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(demo->password, &windowGone);
        QApplication::sendEvent(demo->password, &focusIn);
        QCOMPARE(typing.size(), 1);
    }
}

void TestControls::oneFieldEditsAtATime()
{
    Animator::setInstant(true);
    DemoScreen *demo = showDemo();
    QSignalSpy ended(demo->plate, &TextField::editingDidEnd);
    demo->plate->becomeFirstResponder();
    m_env->advance(300);
    QVERIFY(demo->plate->isEditing());
    // The focus went into the picker (a row was touched): the next field still ends it.
    demo->platePicker->findChild<QListWidget *>()->setFocus(Qt::MouseFocusReason);
    QVERIFY(demo->plate->isInputPanelVisible());
    demo->mobile->becomeFirstResponder();
    m_env->advance(300);
    QVERIFY(demo->mobile->isEditing());
    QVERIFY(!demo->plate->isEditing());
    QVERIFY(!demo->plate->isInputPanelVisible());
    QCOMPARE(ended.size(), 1);
}

void TestControls::switchSegmentsAndPages()
{
    QWidget window;
    auto *sw = new Switch(&window);
    sw->resize(60, 30);
    QPixmap on(10, 10);
    on.fill(Qt::green);
    QPixmap off(10, 10);
    off.fill(Qt::blue);
    sw->setOnImage(on);
    sw->setOffImage(off);
    const QColor tint = QColor::fromRgbF(0.98f, 0.231f, 0.201f);
    sw->setOnTintColor(tint);
    QList<bool> values;
    connect(sw, &Switch::valueChanged, this, [&](bool v) { values << v; });
    window.show();
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2
               && qAbs(a.blue() - b.blue()) <= 2;
    };
    // Off: a light grey track, the knob on the left, the off picture on the right.
    QImage drawn = sw->grab().toImage();
    QVERIFY(near(drawn.pixelColor(55, 15), QColor(230, 230, 230)));
    QCOMPARE(drawn.pixelColor(15, 15), QColor(Qt::white));
    QCOMPARE(drawn.pixelColor(43, 15), QColor(Qt::blue));
    // On: the track in the on colour, the knob on the right, the on picture on the left.
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(values, QList<bool>{true});
    m_env->advance(300);
    drawn = sw->grab().toImage();
    QVERIFY(near(drawn.pixelColor(5, 15), tint));
    QCOMPARE(drawn.pixelColor(45, 15), QColor(Qt::white));
    QCOMPARE(drawn.pixelColor(16, 15), QColor(Qt::green));
    sw->setOn(false);
    QCOMPARE(values.size(), 1); // set by code: no report

    SegmentedControl seg({QStringLiteral("一"), QStringLiteral("二")});
    QList<int> picked;
    connect(&seg, &SegmentedControl::valueChanged, this, [&](int i) { picked << i; });
    seg.show();
    QCOMPARE(seg.selectedSegmentIndex(), -1);
    QTest::mouseClick(seg.segment(1), Qt::LeftButton);
    QTest::mouseClick(seg.segment(1), Qt::LeftButton);
    QCOMPARE(picked, QList<int>{1});

    PageControl pc;
    pc.resize(100, 20);
    pc.setNumberOfPages(3);
    pc.setCurrentPage(7);
    QCOMPARE(pc.currentPage(), 2);
    QTest::mouseClick(&pc, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(pc.currentPage(), 1);
}

void TestControls::datePickerKeepsItsBounds()
{
    DatePicker picker(DatePicker::Mode::Date);
    picker.setMinimumDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    picker.setMaximumDate(QDateTime(QDate(2030, 12, 31), QTime(0, 0)));
    picker.setDate(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    QList<QDateTime> changes;
    connect(&picker, &DatePicker::valueChanged, this, [&](const QDateTime &d) { changes << d; });
    // February has no 31st: the day falls back to the month's last.
    picker.picker()->selectRow(1, 1);
    Q_EMIT picker.picker()->didSelectRow(1, 1);
    QCOMPARE(picker.date().date(), QDate(2026, 2, 28));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(picker.picker()->numberOfRows(2), 28);
    picker.setDate(QDateTime(QDate(2040, 1, 1), QTime(0, 0)));
    QCOMPARE(picker.date().date(), QDate(2030, 12, 31));
}

void TestControls::imageViewContentModes()
{
    ImageView view(QPixmap::fromImage(QImage(200, 100, QImage::Format_RGB32)));
    view.resize(100, 100);
    view.setContentMode(ImageView::ContentMode::AspectFit);
    QCOMPARE(view.imageRect(), QRectF(0, 25, 100, 50));
    view.setContentMode(ImageView::ContentMode::AspectFill);
    QCOMPARE(view.imageRect(), QRectF(-50, 0, 200, 100));
    view.setContentMode(ImageView::ContentMode::Center);
    QCOMPARE(view.imageRect(), QRectF(-50, 0, 200, 100));
    view.setContentMode(ImageView::ContentMode::ScaleToFill);
    QCOMPARE(view.imageRect(), QRectF(0, 0, 100, 100));

    // Rounded to a circle, the edge is smooth: pixels on it are partly covered, none beyond.
    QPixmap red(90, 90);
    red.fill(Qt::red);
    ImageView round(red);
    round.resize(90, 90);
    round.setCornerRadius(45);
    QImage drawn(90, 90, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    round.render(&drawn, {}, {}, QWidget::DrawChildren);
    QCOMPARE(qAlpha(drawn.pixel(45, 45)), 255);
    QCOMPARE(qAlpha(drawn.pixel(2, 2)), 0);
    int partial = 0;
    for (int x = 0; x < 45; ++x) {
        const int alpha = qAlpha(drawn.pixel(x, 20));
        partial += alpha > 0 && alpha < 255 ? 1 : 0;
    }
    QVERIFY(partial >= 1);
}

void TestControls::imageLoaderCachesInMemoryAndOnDisk()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    m_env->server().addFile(QStringLiteral("avatar.png"), png, "image/png");
    const QUrl url
        = m_env->server().baseUrl().resolved(QUrl(QStringLiteral("/zor/files/avatar.png")));

    auto *view = new ImageView;
    QPixmap placeholder(8, 8);
    placeholder.fill(Qt::gray);
    view->setImageUrl(url, placeholder);
    QCOMPARE(view->image().toImage().pixelColor(0, 0), QColor(Qt::gray));
    QTRY_COMPARE(view->image().toImage().pixelColor(0, 0), QColor(Qt::red));
    ImageLoader &loader = ImageLoader::shared();
    QVERIFY(loader.diskCacheSize() > 0);
    loader.clearMemory();
    QCOMPARE(loader.cachedImage(url).pixelColor(0, 0), QColor(Qt::red)); // from disk
    loader.clearMemory();
    loader.clearDisk();
    QCOMPARE(loader.diskCacheSize(), 0);
    QVERIFY(loader.cachedImage(url).isNull());

    // A screen closed before the image arrives hears nothing.
    bool called = false;
    auto *context = new QObject;
    loader.load(url, context, [&](const QImage &) { called = true; });
    delete context;
    int done = 0;
    loader.load(url, nullptr, [&](const QImage &) { ++done; });
    QTRY_COMPARE(done, 1);
    QVERIFY(!called);
    // No local files through the loader.
    QImage local(QStringLiteral("x"));
    loader.load(
        QUrl(QStringLiteral("file:///etc/hostname")), nullptr, [&](const QImage &i) { local = i; });
    QVERIFY(local.isNull());
    delete view;

    // An image that does not come is given up on the clock, once for every waiter.
    const QString stalled = QStringLiteral("image_stalled");
    m_env->server().hold(stalled);
    const QUrl slow
        = m_env->server().baseUrl().resolved(QUrl(QStringLiteral("/zor/app/") + stalled));
    int given = 0;
    loader.load(slow, nullptr, [&](const QImage &i) { given += i.isNull() ? 1 : 100; });
    loader.load(slow, nullptr, [&](const QImage &i) { given += i.isNull() ? 1 : 100; });
    QTRY_COMPARE(m_env->server().heldCount(stalled), 1);
    m_env->advance(14999);
    QCOMPARE(given, 0);
    m_env->advance(1);
    QCOMPARE(given, 2);
    m_env->server().release(stalled);
    QVERIFY(m_env->waitForReplies());
    m_env->advance(0);
    QCOMPARE(given, 2);
}

void TestControls::typedEmojiShowInColour_data()
{
    QTest::addColumn<QString>("emoji");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("a face") << QStringLiteral("😀") << true;
    QTest::newRow("a skin tone") << QStringLiteral("👍🏽") << true;
    // The colour font draws families in shades of grey.
    QTest::newRow("a family of joined code points")
        << QStringLiteral("👨‍👩‍👧") << false;
    QTest::newRow("a flag") << QStringLiteral("🇨🇳") << true;
}

void TestControls::typedEmojiShowInColour()
{
    QFETCH(QString, emoji);
    QFETCH(bool, coloured);
    DemoScreen *demo = showDemo();
    auto *field = new TextField(demo->view());
    field->setGeometry(15, 10, 290, 40);
    field->show();
    // Dark text on white is grey, and so is a box or a black-and-white drawing: the colour
    // the emoji adds to the field (whose focused frame has colour of its own) is its picture.
    const auto colourIn = [field] {
        const QImage shot = field->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                const int spread = std::max({c.red(), c.green(), c.blue()})
                                   - std::min({c.red(), c.green(), c.blue()});
                count += spread > 60 ? 1 : 0;
            }
        }
        return count;
    };
    typeText(field, QStringLiteral("留言"));
    const int without = colourIn();
    typeText(field, QStringLiteral("留言") + emoji);
    QCOMPARE(field->text(), QStringLiteral("留言") + emoji);
    saveScreenshot(Application::shared().window(), QStringLiteral("platform_typed_emoji"));

    // The whole emoji is one picture of the colour font, not a box per code point.
    QTextLayout layout(emoji, field->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().rawFont().familyName(), QStringLiteral("Noto Color Emoji"));
    QCOMPARE(runs.first().glyphIndexes().size(), 1);
    if (coloured) {
        const int with = colourIn();
        QVERIFY2(with - without > 20, qPrintable(QStringLiteral("%1 / %2").arg(with).arg(without)));
    }
}

ZOR_TEST_MAIN(TestControls)
#include "tst_controls.moc"
