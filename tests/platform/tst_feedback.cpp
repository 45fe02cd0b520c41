#include "testenvironment.h"
#include "testmain.h"
#include "toasttesting.h"
#include "windowinput.h"

#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/actionsheet.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/feedback/modalstack.h"
#include "platform/ui/feedback/progressoverlay.h"
#include "platform/ui/feedback/toast.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

class TestFeedback : public QObject, public AlertViewDelegate
{
    Q_OBJECT
public:
    void alertViewClickedButtonAtIndex(AlertView *alert, int index) override
    {
        m_delegateCalls << qMakePair(alert->tag(), index);
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void alertButtonIndices_data();
    void alertButtonIndices();
    void alertShowsServerTextPlainAndReportsOnce();
    void alertDelegateAndTag();
    void typedButtonsCanKeepTheAlertOpen();
    void alertDimsTheWindowAndHidesWhatIsBehindItsPanel_data();
    void alertDimsTheWindowAndHidesWhatIsBehindItsPanel();
    void alertHoldsItsContentViewAtItsOwnWidth_data();
    void alertHoldsItsContentViewAtItsOwnWidth();
    void alertsShowOneAtATime_data();
    void alertsShowOneAtATime();
    void actionSheetIndices();
    void modalTakesNoClickAsItComesIn_data();
    void modalTakesNoClickAsItComesIn();
    void answeredModalTakesTheClicksOfItsGoing_data();
    void answeredModalTakesTheClicksOfItsGoing();
    void coveredModalClosedByTheProgramHoldsNoClick_data();
    void coveredModalClosedByTheProgramHoldsNoClick();
    void refusedClickMakesNoDoubleClick();
    void clockSetBackMakesNothingJustNow_data();
    void clockSetBackMakesNothingJustNow();
    void modalsLieInTheStacksOrder_data();
    void modalsLieInTheStacksOrder();
    void sheetKeepsItsBackdropAfterAnAlert();
    void toastFadesInAndOutOnTheClock();
    void toastsAtOnceStandApart();
    void repeatedToastShowsOnce();
    void toastLandsInTheMiddleOfItsView_data();
    void toastLandsInTheMiddleOfItsView();
    void toastStandsWhereItsScreenShows_data();
    void toastStandsWhereItsScreenShows();
    void feedbackStaysAboveTheViewsOwnChildren_data();
    void feedbackStaysAboveTheViewsOwnChildren();
    void toastShowsAboveAnOpenAlert();
    void repeatedToastShowsAboveAScreenPresentedSince();
    void toastLetsTapsThrough();
    void misplacedToastsAreFound_data();
    void misplacedToastsAreFound();
    void overlayHidesAnimated();
    void windowOverlayLiesBeneathAnOpenAlert_data();
    void windowOverlayLiesBeneathAnOpenAlert();

private:
    // Lets the alert or sheet that just showed come in: it takes clicks from now on.
    void letItComeIn() { m_env->advance(QApplication::doubleClickInterval()); }
    // The user's mouse on the window, its clicks stamped by the manual clock.
    WindowInput::TimedMouse mouse()
    {
        return {m_window->windowHandle(), [this] {
                    return m_env->clock().now().toMSecsSinceEpoch();
                }};
    }
    // A screen of one strong colour filling the window, to tell what is dimmed.
    QWidget *showColouredScreen(const QColor &colour);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_window;
    QList<QPair<int, int>> m_delegateCalls;
};

void TestFeedback::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 568);
    m_window->show();
    m_delegateCalls.clear();
}

void TestFeedback::cleanup()
{
    m_window.reset();
    m_env.reset();
}

QWidget *TestFeedback::showColouredScreen(const QColor &colour)
{
    auto *screen = new QWidget(m_window.get());
    screen->setGeometry(m_window->rect());
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, colour);
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
    screen->show();
    return screen;
}

void TestFeedback::alertButtonIndices_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("index");
    QTest::newRow("cancel") << "取消" << QStringList{"确定"} << "取消" << 0;
    QTest::newRow("other") << "取消" << QStringList{"确定"} << "确定" << 1;
    QTest::newRow("second other") << "取消" << QStringList{"拍照", "相册"} << "相册" << 2;
    QTest::newRow("no cancel") << "" << QStringList{"知道了"} << "知道了" << 0;
}

void TestFeedback::alertButtonIndices()
{
    QFETCH(QString, cancel);
    QFETCH(QStringList, others);
    QFETCH(QString, pressed);
    QFETCH(int, index);
    int got = -1;
    AlertView *alert = AlertView::show(
        QStringLiteral("提示"),
        QStringLiteral("确定删除吗？"),
        cancel,
        others,
        [&](int i) { got = i; },
        m_window.get());
    QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>{alert});
    QPushButton *button = nullptr;
    for (QPushButton *b : alert->findChildren<QPushButton *>()) {
        if (b->text() == pressed)
            button = b;
    }
    QVERIFY(button);
    letItComeIn();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(got, index);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
}

void TestFeedback::alertShowsServerTextPlainAndReportsOnce()
{
    int calls = 0;
    AlertView *alert = AlertView::show(
        QString(),
        QStringLiteral("<b>粗体</b>"),
        QStringLiteral("确定"),
        {},
        [&](int) { ++calls; },
        m_window.get());
    bool plain = false;
    for (QLabel *l : alert->findChildren<QLabel *>()) {
        if (l->text() == QStringLiteral("<b>粗体</b>"))
            plain = l->textFormat() == Qt::PlainText;
    }
    QVERIFY(plain);
    QPointer<AlertView> guard(alert);
    alert->clickButton(0);
    alert->clickButton(0);
    QCOMPARE(calls, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

void TestFeedback::alertDelegateAndTag()
{
    auto *alert = new AlertView(QStringLiteral("提示"),
                                QStringLiteral("退出登录？"),
                                QStringLiteral("取消"),
                                {QStringLiteral("退出")});
    alert->setTag(7);
    alert->setDelegate(this);
    int block = -1;
    alert->show(m_window.get(), [&](int i) { block = i; });
    // A second show without a completion keeps the first.
    alert->show(m_window.get());
    alert->clickButton(1);
    QCOMPARE(m_delegateCalls, (QList<QPair<int, int>>{{7, 1}}));
    QCOMPARE(block, 1);
}

void TestFeedback::typedButtonsCanKeepTheAlertOpen()
{
    auto *alert = new AlertView(QStringLiteral("修改昵称"), QString(), QString(), {});
    auto *field = new QLineEdit;
    alert->setContentView(field);
    int checks = 0;
    QList<int> reported;
    alert->addButton(QStringLiteral("取消"), AlertView::ButtonType::Cancel);
    const int save = alert->addButton(
        QStringLiteral("保存"), AlertView::ButtonType::Default, [&] { ++checks; }, false);
    const int del = alert->addButton(QStringLiteral("删除"), AlertView::ButtonType::Destructive);
    QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "保存", "删除"}));
    QCOMPARE(alert->cancelButtonIndex(), 0);
    alert->show(m_window.get(), [&](int i) { reported << i; });
    QVERIFY(field->isVisible());
    letItComeIn();
    QTest::mouseClick(alert->button(save), Qt::LeftButton);
    QCOMPARE(checks, 1);
    QVERIFY(reported.isEmpty());
    QVERIFY(alert->isVisible());
    alert->clickButton(del);
    QCOMPARE(reported, QList<int>{2});
}

void TestFeedback::alertDimsTheWindowAndHidesWhatIsBehindItsPanel_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("name");
    QTest::newRow("message") << false << QString();
    QTest::newRow("custom content") << true << QString();
    // Screens name their alerts to find them again; the look must not depend on the name.
    QTest::newRow("custom content, named") << true << QStringLiteral("recheckAlert");
}

void TestFeedback::alertDimsTheWindowAndHidesWhatIsBehindItsPanel()
{
    QFETCH(bool, custom);
    QFETCH(QString, name);
    const QColor behind(220, 0, 0);
    showColouredScreen(behind);
    auto *alert = new AlertView(QString(),
                                custom ? QString() : QStringLiteral("确定清除吗？"),
                                QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    QWidget *content = nullptr;
    if (custom) {
        // Transparent but for its one field, as a form in an alert is.
        content = new QWidget;
        content->setFixedSize(280, 90);
        auto *field = new QLineEdit(content);
        field->setGeometry(10, 50, 260, 40);
        alert->setContentView(content);
    }
    if (!name.isEmpty())
        alert->setObjectName(name);
    alert->show(m_window.get());
    const QImage shot = m_window->grab().toImage();
    saveScreenshot(m_window.get(), QStringLiteral("platform_alert_") + QTest::currentDataTag());

    // Outside the panel the window is dimmed, not hidden.
    const QColor corner = shot.pixelColor(5, 5);
    QVERIFY2(corner.red() < behind.red() - 40 && corner.red() > 40, qPrintable(corner.name()));

    // Inside the panel nothing of the window shows, also where the content draws nothing.
    QWidget *panel = alert->findChild<QWidget *>(QStringLiteral("alertBox"));
    QVERIFY(panel);
    const QRect box(panel->mapTo(m_window.get(), QPoint(0, 0)), panel->size());
    QList<QPoint> inside{box.center() + QPoint(0, -box.height() / 4),
                         QPoint(box.left() + 6, box.center().y())};
    if (content)
        inside << content->mapTo(m_window.get(), QPoint(100, 20));
    for (const QPoint &p : std::as_const(inside)) {
        const QColor c = shot.pixelColor(p);
        QVERIFY2(qAbs(c.red() - c.green()) < 10 && c.lightness() > 200,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(p.x()).arg(p.y())));
    }
    // An edge sets the panel off from the dimmed window.
    const QColor edge = shot.pixelColor(box.left(), box.center().y());
    const QColor fill = shot.pixelColor(box.left() + 6, box.center().y());
    QVERIFY2(edge.lightness() < fill.lightness() - 20, qPrintable(edge.name()));
}

void TestFeedback::alertHoldsItsContentViewAtItsOwnWidth_data()
{
    QTest::addColumn<int>("contentWidth"); // 0: a plain alert with a message
    QTest::addColumn<int>("boxWidth");
    QTest::newRow("message") << 0 << 270;
    QTest::newRow("form of 280") << 280 << 280;
    QTest::newRow("picture of 236") << 236 << 270;
}

void TestFeedback::alertHoldsItsContentViewAtItsOwnWidth()
{
    QFETCH(int, contentWidth);
    QFETCH(int, boxWidth);
    auto *alert = new AlertView(QString(),
                                contentWidth ? QString() : QStringLiteral("确定清除吗？"),
                                QStringLiteral("取消"),
                                {QStringLiteral("确定")});
    QWidget *content = nullptr;
    if (contentWidth) {
        content = new QWidget;
        content->setFixedSize(contentWidth, 90);
        alert->setContentView(content);
    }
    alert->show(m_window.get());
    QWidget *box = alert->findChild<QWidget *>(QStringLiteral("alertBox"));
    QVERIFY(box);
    QCOMPARE(box->width(), boxWidth);
    // In the middle of the window, with some of the dimmed window on either side.
    QCOMPARE(box->geometry().center().x(), m_window->rect().center().x());
    if (content) {
        QCOMPARE(content->width(), contentWidth);
        const QRect inBox(content->mapTo(box, QPoint(0, 0)), content->size());
        QVERIFY(box->rect().contains(inBox));
        QCOMPARE(inBox.left(), box->width() - inBox.right() - 1);
    }
    // The buttons keep a plain alert's insets, whatever the content.
    for (int i = 0; i < 2; ++i) {
        QPushButton *button = alert->button(i);
        const QRect inBox(button->mapTo(box, QPoint(0, 0)), button->size());
        QCOMPARE(i == 0 ? inBox.left() : box->width() - inBox.right() - 1, 16);
    }
}

void TestFeedback::alertsShowOneAtATime_data()
{
    QTest::addColumn<QString>("leaves"); // how the alert on top goes
    QTest::newRow("answered") << "answered";
    QTest::newRow("dismissed") << "dismissed";
    QTest::newRow("deleted") << "deleted";
}

void TestFeedback::alertsShowOneAtATime()
{
    QFETCH(QString, leaves);
    auto *screen = new QWidget(m_window.get());
    screen->setGeometry(0, 64, 320, 504);
    screen->show();
    const auto tap = [this](QPushButton *button) {
        // Through the window, as a finger lands: on whatever is drawn there.
        const QPoint at = button->mapTo(m_window.get(), button->rect().center());
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
    };
    QList<int> offerAnswers;
    QList<int> networkAnswers;
    AlertView *offer = AlertView::show(
        QStringLiteral("更新提示"),
        QStringLiteral("业务指南数据包更新"),
        QString(),
        {QStringLiteral("暂不更新"), QStringLiteral("现在更新")},
        [&](int i) { offerAnswers << i; },
        m_window.get());
    QPointer<AlertView> network = AlertView::show(
        QString(),
        QStringLiteral("请为众安行打开网络服务"),
        QString(),
        {QStringLiteral("设置"), QStringLiteral("取消")},
        [&](int i) {
            networkAnswers << i;
            // What the answer has to say reads above the alert that shows next.
            Toast::show(screen, QStringLiteral("请在系统设置中打开网络"));
        },
        m_window.get());
    QCOMPARE(AlertView::visibleAlerts(), (QList<AlertView *>{offer, network}));
    QVERIFY(network->isVisible());
    QVERIFY2(!offer->isVisible(), "the alert beneath still shows");
    saveScreenshot(m_window.get(), QStringLiteral("platform_alert_second"));
    // A toast of the screen, read above the alert that shows.
    Toast::show(screen, QStringLiteral("网络不可用，请检查网络连接。"));
    QCOMPARE(shownToasts(), QStringList{"网络不可用，请检查网络连接。"});

    // Where the offer's "现在更新" was drawn, the network alert takes the taps.
    QWidget *under = m_window->childAt(offer->button(1)->mapTo(m_window.get(), QPoint(5, 5)));
    QVERIFY(under && (under == network || network->isAncestorOf(under)));
    if (leaves == QLatin1String("answered")) {
        letItComeIn();
        tap(network->button(1));
        QCOMPARE(networkAnswers, QList<int>{1});
    } else if (leaves == QLatin1String("dismissed")) {
        network->dismiss();
    } else {
        delete network.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!network);

    // The offer is back as it was, with its own buttons and answer.
    QCOMPARE(AlertView::visibleAlerts(), QList<AlertView *>{offer});
    QVERIFY(offer->isVisible());
    QCOMPARE(offer->title(), QStringLiteral("更新提示"));
    QCOMPARE(offer->buttonTitles(), (QStringList{"暂不更新", "现在更新"}));
    // Each toast still reads, now above the offer (every toast looked at is checked).
    QCOMPARE(shownToasts().size(), leaves == QLatin1String("answered") ? 2 : 1);
    m_env->advance(Toast::FadeInMs);
    saveScreenshot(m_window.get(), QStringLiteral("platform_alert_first_again_") + leaves);
    tap(offer->button(1));
    QCOMPARE(offerAnswers, QList<int>{1});
    QCOMPARE(networkAnswers.size(), leaves == QLatin1String("answered") ? 1 : 0);
    QVERIFY(AlertView::visibleAlerts().isEmpty());
}

void TestFeedback::actionSheetIndices()
{
    auto *sheet = new ActionSheet(QStringLiteral("选择照片"),
                                  QStringLiteral("取消"),
                                  QStringLiteral("删除"),
                                  {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    QCOMPARE(sheet->buttonTitles(), (QStringList{"删除", "拍照", "从相册选择", "取消"}));
    QCOMPARE(sheet->destructiveButtonIndex(), 0);
    QCOMPARE(sheet->cancelButtonIndex(), 3);
    int got = -1;
    sheet->show(m_window.get(), [&](int i) { got = i; });
    letItComeIn();
    QPushButton *camera = nullptr;
    for (QPushButton *b : sheet->findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("拍照"))
            camera = b;
    }
    QTest::mouseClick(camera, Qt::LeftButton);
    QCOMPARE(got, 1);
    QVERIFY(ActionSheet::visibleSheets().isEmpty());
}

void TestFeedback::modalTakesNoClickAsItComesIn_data()
{
    // What the confirmation's "确定" brings up, and the clicks of the user from that first
    // click on: each step waits its ms, then clicks, double clicks, presses or releases where
    // the confirmation's "确定" was ("here") or on the sheet's choice ("choice"). None of
    // them answers what came up; a click there once it has been in a while does.
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("answer"); // the button the late click presses
    const QList<std::tuple<const char *, QString, QStringList, int>> rows{
        {"alert, clicked again after 70 ms", "alert", {"0 click here", "70 click here"}, 0},
        {"alert, clicked again after 200 ms", "alert", {"0 click here", "200 click here"}, 0},
        {"alert, a double click", "alert", {"0 double here"}, 0},
        {"alert, pressed early, released late",
         "alert",
         {"0 click here", "70 press here", "700 release here"},
         0},
        {"alert shown again", "covered alert", {"0 click here", "70 click here"}, 0},
        {"sheet, its backdrop", "sheet", {"0 click here", "70 click here"}, 1},
        {"sheet, its backdrop pressed early, released late",
         "sheet",
         {"0 click here", "70 press here", "700 release here"},
         1},
        {"sheet, its choice", "sheet", {"0 click here", "70 click choice"}, 0},
    };
    for (const auto &[name, shows, steps, answer] : rows)
        QTest::newRow(name) << shows << steps << answer;
}

void TestFeedback::modalTakesNoClickAsItComesIn()
{
    QFETCH(QString, shows);
    QFETCH(QStringList, steps);
    QFETCH(int, answer);
    QList<int> answers;
    const auto record = [&answers](int index) {
        answers << index;
    };
    QPointer<QWidget> shown;
    QPushButton *button = nullptr;
    const auto showAlert = [&](const QString &message) {
        AlertView *alert = AlertView::show(
            QString(), message, QStringLiteral("确定"), {}, record, m_window.get());
        shown = alert;
        button = alert->button(0);
    };
    if (shows == QLatin1String("covered alert"))
        showAlert(QStringLiteral("挪车失败"));
    AlertView *confirmation = AlertView::show(
        QString(),
        QStringLiteral("确认提交挪车？"),
        QStringLiteral("取消"),
        {QStringLiteral("确定")},
        [&](int index) {
            if (index != 1 || shows == QLatin1String("covered alert"))
                return;
            if (shows == QLatin1String("alert")) {
                showAlert(QStringLiteral("短信已发送至车主"));
            } else {
                auto *sheet
                    = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
                sheet->show(m_window.get(), record);
                shown = sheet;
                button = sheet->findChildren<QPushButton *>().constFirst();
            }
        },
        m_window.get());
    const QPoint here = confirmation->button(1)->mapTo(m_window.get(), QPoint(10, 10));
    // Read a while, as a user does.
    m_env->advance(700);
    QWindow *window = m_window->windowHandle();
    for (const QString &step : std::as_const(steps)) {
        const QStringList words = step.split(' ');
        m_env->advance(words.at(0).toInt());
        const QPoint at = words.at(2) == QLatin1String("here")
                              ? here
                              : button->mapTo(m_window.get(), button->rect().center());
        const QString action = words.at(1);
        if (action == QLatin1String("click"))
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        else if (action == QLatin1String("double"))
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        else if (action == QLatin1String("press"))
            QTest::mousePress(window, Qt::LeftButton, {}, at);
        else
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }
    QVERIFY(shown);
    if (shows != QLatin1String("sheet")) {
        // The second click came where the new alert's button is.
        QVERIFY(QRect(button->mapTo(m_window.get(), QPoint(0, 0)), button->size()).contains(here));
    }
    QCOMPARE(answers, QList<int>());
    QCOMPARE(ModalStack::top(m_window.get()), shown.data());
    // Not even held down by the clicks that came too early.
    QVERIFY(!button->isDown());

    m_env->advance(700);
    const QPoint at = steps.constLast().endsWith(QLatin1String("choice"))
                          ? button->mapTo(m_window.get(), button->rect().center())
                          : here;
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    QCOMPARE(answers, QList<int>{answer});
    m_env->advance(300);
    QVERIFY(!ModalStack::top(m_window.get()));
}

void TestFeedback::answeredModalTakesTheClicksOfItsGoing_data()
{
    // An alert or a sheet over a button that fills the window, and the user's clicks on the
    // alert's "确定" or the sheet's "取消" from the moment it shows: each step waits its ms,
    // then clicks there ("click") or the program closes it ("dismiss"). Clicks within the
    // double-click interval make Qt's double click. None of them reaches the button beneath.
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("answered");
    const QList<std::tuple<const char *, QString, QStringList, bool>> rows{
        {"alert, double click 70 ms apart", "alert", {"700 click", "70 click"}, true},
        {"alert, double click 200 ms apart", "alert", {"700 click", "200 click"}, true},
        {"sheet, double click 70 ms apart", "sheet", {"700 click", "70 click"}, true},
        {"sheet, double click 200 ms apart", "sheet", {"700 click", "200 click"}, true},
        // The first click comes as it slides in; the second, a double click to Qt, is the
        // user's next click, and answers it.
        {"sheet, a click as it comes in, the next once in",
         "sheet",
         {"300 click", "200 click"},
         true},
        {"alert closed by the program, clicked 70 ms after",
         "alert",
         {"700 dismiss", "70 click"},
         false},
    };
    for (const auto &[name, shows, steps, answered] : rows)
        QTest::newRow(name) << shows << steps << answered;
}

void TestFeedback::answeredModalTakesTheClicksOfItsGoing()
{
    QFETCH(QString, shows);
    QFETCH(QStringList, steps);
    QFETCH(bool, answered);
    auto *beneath = new QPushButton(QStringLiteral("提    交"), m_window.get());
    beneath->setGeometry(m_window->rect());
    beneath->show();
    int pressed = 0;
    connect(beneath, &QPushButton::clicked, this, [&pressed] { ++pressed; });
    QList<int> answers;
    const auto record = [&answers](int index) {
        answers << index;
    };
    QPointer<QWidget> modal;
    QPushButton *answer = nullptr;
    int index = 0;
    if (shows == QLatin1String("alert")) {
        AlertView *alert = AlertView::show(QString(),
                                           QStringLiteral("确认提交挪车？"),
                                           QStringLiteral("确定"),
                                           {},
                                           record,
                                           m_window.get());
        modal = alert;
        answer = alert->button(0);
    } else {
        auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
        sheet->show(m_window.get(), record);
        modal = sheet;
        answer = sheet->findChildren<QPushButton *>().constLast();
        QCOMPARE(answer->text(), QStringLiteral("取消"));
        index = sheet->cancelButtonIndex();
    }
    WindowInput::TimedMouse user = mouse();
    // The mouse stays where the answer lay at the first step (a sheet slides in).
    QPoint at;
    for (const QString &step : std::as_const(steps)) {
        m_env->advance(step.section(' ', 0, 0).toInt());
        if (at.isNull())
            at = answer->mapTo(m_window.get(), answer->rect().center());
        if (step.endsWith(QLatin1String("dismiss")))
            qobject_cast<AlertView *>(modal.data())->dismiss();
        else
            user.click(at);
    }
    QCOMPARE(answers, answered ? QList<int>{index} : QList<int>());
    QVERIFY(!ModalStack::top(m_window.get()));
    QCOMPARE(pressed, 0);
    QVERIFY(!beneath->isDown());

    // Once it has gone a while, a click reaches the button.
    m_env->advance(700);
    QCOMPARE(m_window->childAt(at), beneath);
    user.click(at);
    QCOMPARE(pressed, 1);
    QCOMPARE(answers.size(), answered ? 1 : 0);
}

void TestFeedback::coveredModalClosedByTheProgramHoldsNoClick_data()
{
    // An alert or a sheet ("beneath") covered by another ("above"), both in a while; the
    // program closes the one beneath: an alert's dismiss() ("dismiss"), or deleted ("delete").
    // Nothing the user saw went: the one above takes the next click at once.
    QTest::addColumn<QString>("beneath");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("closed");
    const QList<std::tuple<const char *, QString, QString, QString>> rows{
        {"alert beneath an alert, dismissed", "alert", "alert", "dismiss"},
        {"alert beneath an alert, deleted", "alert", "alert", "delete"},
        {"alert beneath a sheet, dismissed", "alert", "sheet", "dismiss"},
        {"sheet beneath an alert, deleted", "sheet", "alert", "delete"},
    };
    for (const auto &[name, beneath, above, closed] : rows)
        QTest::newRow(name) << beneath << above << closed;
}

void TestFeedback::coveredModalClosedByTheProgramHoldsNoClick()
{
    QFETCH(QString, beneath);
    QFETCH(QString, above);
    QFETCH(QString, closed);
    QList<int> answers;
    const auto record = [&answers](int index) {
        answers << index;
    };
    // Shows an alert or a sheet, and the button that answers it with index 0.
    const auto show = [&](const QString &kind) -> std::pair<QWidget *, QPushButton *> {
        if (kind == QLatin1String("alert")) {
            AlertView *alert = AlertView::show(QString(),
                                               QStringLiteral("确认提交挪车？"),
                                               QStringLiteral("确定"),
                                               {},
                                               record,
                                               m_window.get());
            return {alert, alert->button(0)};
        }
        auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
        sheet->show(m_window.get(), record);
        return {sheet, sheet->findChildren<QPushButton *>().constFirst()};
    };
    QPointer<QWidget> lower = show(beneath).first;
    letItComeIn();
    const auto [upper, answer] = show(above);
    // In, and a sheet slid into place.
    m_env->advance(700);
    const QPoint at = answer->mapTo(m_window.get(), answer->rect().center());
    if (closed == QLatin1String("delete"))
        delete lower;
    else
        qobject_cast<AlertView *>(lower.data())->dismiss();
    QCOMPARE(ModalStack::open(m_window.get()), QList<QWidget *>{upper});

    m_env->advance(70);
    mouse().click(at);
    QCOMPARE(answers, QList<int>{0});
    QVERIFY(!ModalStack::top(m_window.get()));
}

namespace {
// A view that keeps the clicks that reach it: "press", "release", "double".
class ClickLog final : public QWidget
{
public:
    using QWidget::QWidget;
    QStringList events;

protected:
    void mousePressEvent(QMouseEvent *) override { events << QStringLiteral("press"); }
    void mouseReleaseEvent(QMouseEvent *) override { events << QStringLiteral("release"); }
    void mouseDoubleClickEvent(QMouseEvent *) override { events << QStringLiteral("double"); }
};
} // namespace

// Qt makes a double click of two clicks within the interval: a widget takes press, release,
// double click, release (the second press is held back). A click refused as an alert comes in
// is none of it: the next click reaches the alert as a click of its own.
void TestFeedback::refusedClickMakesNoDoubleClick()
{
    auto *plain = new ClickLog(m_window.get());
    plain->setGeometry(m_window->rect());
    plain->show();
    WindowInput::TimedMouse user = mouse();
    const QPoint at(160, 284);
    user.click(at);
    m_env->advance(70);
    user.click(at);
    QCOMPARE(plain->events, (QStringList{"press", "release", "double", "release"}));

    m_env->advance(700);
    auto *content = new ClickLog;
    content->setFixedSize(240, 100);
    auto *alert = new AlertView(QString(), QString(), QStringLiteral("确定"), {});
    alert->setContentView(content);
    alert->show(m_window.get());
    const QPoint inside = content->mapTo(m_window.get(), content->rect().center());
    m_env->advance(300);
    user.click(inside);
    QCOMPARE(content->events, QStringList());
    m_env->advance(200);
    user.click(inside);
    QCOMPARE(content->events, (QStringList{"press", "release"}));
    // A double click of the user's own, once it is in, reaches it as Qt makes it.
    content->events.clear();
    m_env->advance(700);
    user.click(inside);
    m_env->advance(70);
    user.click(inside);
    QCOMPARE(content->events, (QStringList{"press", "release", "double", "release"}));
    QVERIFY(alert->isOpen());
    QCOMPARE(plain->events.size(), 4);
}

void TestFeedback::clockSetBackMakesNothingJustNow_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("an alert shown") << false;
    QTest::newRow("an alert answered") << true;
}

// The clock set back, before the time an alert showed or was answered: it has not just done
// so, and a click is taken.
void TestFeedback::clockSetBackMakesNothingJustNow()
{
    QFETCH(bool, answered);
    auto *beneath = new QPushButton(QStringLiteral("提    交"), m_window.get());
    beneath->setGeometry(m_window->rect());
    beneath->show();
    int pressed = 0;
    connect(beneath, &QPushButton::clicked, this, [&pressed] { ++pressed; });
    QList<int> answers;
    AlertView *alert = AlertView::show(
        QString(),
        QStringLiteral("确认提交挪车？"),
        QStringLiteral("确定"),
        {},
        [&answers](int index) { answers << index; },
        m_window.get());
    const QPoint at = alert->button(0)->mapTo(m_window.get(), QPoint(10, 10));
    if (answered) {
        letItComeIn();
        alert->clickButton(0);
    }
    m_env->clock().setNow(m_env->clock().now().addSecs(-3600));
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(answers, QList<int>{0});
    QCOMPARE(pressed, answered ? 1 : 0);
}

void TestFeedback::modalsLieInTheStacksOrder_data()
{
    // Each step shows a modal ("-" answers it), then the modals that show, from the bottom
    // up: the last one is on top.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a screen presented while an alert is open")
        << QStringList{"alert: alert", "screen: screen alert", "-alert: screen"};
    QTest::newRow("a newer alert answered over a screen") << QStringList{
        "alert: alert", "screen: screen alert", "alert2: screen alert2", "-alert2: screen alert"};
    QTest::newRow("a screen over a screen, beneath an alert")
        << QStringList{"screen: screen", "alert: screen alert", "screen2: screen2 alert"};
    QTest::newRow("an alert shown again beneath a sheet") << QStringList{
        "alert: alert", "sheet: alert sheet", "alert2: sheet alert2", "-alert2: alert sheet"};
    QTest::newRow("a screen presented while a sheet is open")
        << QStringList{"sheet: sheet", "screen: screen sheet", "-sheet: screen"};
}

void TestFeedback::modalsLieInTheStacksOrder()
{
    QFETCH(QStringList, steps);
    auto root = std::make_unique<ViewController>();
    root->view()->setParent(m_window.get());
    root->view()->setGeometry(m_window->rect());
    root->view()->show();
    QHash<QString, QPointer<QWidget>> modals;
    QHash<QString, QPointer<ViewController>> screens;
    for (const QString &step : std::as_const(steps)) {
        const QString name = step.section(QStringLiteral(": "), 0, 0);
        const QStringList expected
            = step.section(QStringLiteral(": "), 1).split(' ', Qt::SkipEmptyParts);
        if (name.startsWith('-')) {
            QWidget *modal = modals.value(name.mid(1));
            if (auto *alert = qobject_cast<AlertView *>(modal))
                alert->clickButton(0);
            else if (auto *sheet = qobject_cast<ActionSheet *>(modal))
                sheet->clickButton(sheet->cancelButtonIndex());
            else
                screens.value(name.mid(1))->dismiss(false);
        } else if (name.startsWith(QLatin1String("alert"))) {
            modals[name]
                = AlertView::show(QString(), name, QStringLiteral("确定"), {}, {}, m_window.get());
        } else if (name == QLatin1String("sheet")) {
            auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
            sheet->show(m_window.get());
            modals[name] = sheet;
        } else {
            auto *screen = new ViewController;
            root->present(screen, false);
            screens[name] = screen;
            modals[name] = screen->view();
        }
        m_env->advance(300);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList shown;
        for (const QObject *child : m_window->children()) {
            for (auto it = modals.cbegin(); it != modals.cend(); ++it) {
                if (it.value().data() == child && it.value()->isVisible())
                    shown << it.key();
            }
        }
        QVERIFY2(shown == expected, qPrintable(step + QStringLiteral(" → ") + shown.join(' ')));
        QCOMPARE(ModalStack::top(m_window.get()), modals.value(expected.constLast()).data());
    }
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
}

// The sheet's backdrop dims the window again once an alert shown over it is answered.
void TestFeedback::sheetKeepsItsBackdropAfterAnAlert()
{
    const QColor behind(220, 0, 0);
    showColouredScreen(behind);
    auto *sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(), {"拍照"});
    sheet->show(m_window.get());
    m_env->advance(300);
    const QColor dimmed = m_window->grab().toImage().pixelColor(5, 5);
    QVERIFY2(dimmed.red() < behind.red() - 40, qPrintable(dimmed.name()));
    AlertView *alert = AlertView::show(
        QString(), QStringLiteral("请先登录"), QStringLiteral("确定"), {}, {}, m_window.get());
    m_env->advance(0);
    alert->clickButton(0);
    m_env->advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    saveScreenshot(m_window.get(), QStringLiteral("platform_sheet_after_alert"));
    QCOMPARE(m_window->grab().toImage().pixelColor(5, 5), dimmed);
    sheet->clickButton(sheet->cancelButtonIndex());
    m_env->advance(300);
}

void TestFeedback::toastFadesInAndOutOnTheClock()
{
    auto *view = new QWidget(m_window.get());
    view->setGeometry(0, 0, 320, 568);
    view->show();
    QPointer<QLabel> toast = Toast::show(view, QStringLiteral("网络不可用，请检查网络连接。"));
    QCOMPARE(toast->size(), QSize(230, 50));
    QCOMPARE(QRectF(toast->geometry()).center(), QPointF(160, 284));
    QCOMPARE(toast->textFormat(), Qt::PlainText);
    QCOMPARE(ViewProps::alpha(toast), 0.0);
    m_env->advance(250);
    QVERIFY(ViewProps::alpha(toast) > 0.2 && ViewProps::alpha(toast) < 0.8);
    m_env->advance(270);
    QCOMPARE(ViewProps::alpha(toast), 1.0);
    m_env->advance(1000);
    QVERIFY(ViewProps::alpha(toast) < 1.0);
    m_env->advance(900);
    QVERIFY(toast);
    m_env->advance(200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!toast);
}

void TestFeedback::repeatedToastShowsOnce()
{
    auto *view = new QWidget(m_window.get());
    view->setGeometry(0, 0, 320, 568);
    view->show();
    auto *other = new QWidget(m_window.get());
    other->setGeometry(0, 0, 320, 568);
    other->show();
    const QString refused = QStringLiteral("输入字符无效");
    // Seven refused edits in a row, at a typist's pace, the last while the first fades out.
    QPointer<QLabel> first = Toast::show(view, refused);
    for (int edit = 1; edit < 7; ++edit) {
        m_env->advance(edit == 6 ? 1500 : 150);
        QCOMPARE(Toast::show(view, refused), first.data());
    }
    QCOMPARE(Toast::shownOn(view), QStringList{refused});
    m_env->advance(520);
    QCOMPARE(ViewProps::alpha(first), 1.0);
    // It goes one toast's time after the last edit.
    m_env->advance(1900);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    m_env->advance(200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);

    // Other words, or the same over another view, still show each.
    QPointer<QLabel> a = Toast::show(view, refused);
    QPointer<QLabel> b = Toast::show(view, QStringLiteral("请输入正确的身份证号"));
    QPointer<QLabel> c = Toast::show(other, refused);
    QVERIFY(a && b && c && a != b && a != c);
    QCOMPARE(Toast::shownOn(view), (QStringList{refused, QStringLiteral("请输入正确的身份证号")}));
    QVERIFY(!b->geometry().intersects(a->geometry()));
}

void TestFeedback::toastsAtOnceStandApart()
{
    auto *view = new QWidget(m_window.get());
    view->setGeometry(0, 100, 320, 400);
    view->show();
    QPointer<QLabel> first = Toast::show(view, QStringLiteral("一"));
    m_env->advance(600);
    QPointer<QLabel> second = Toast::show(view, QStringLiteral("二"));
    QCOMPARE(QRectF(first->geometry()).center(), QPointF(160, 200));
    // Both read: the newer one stands just clear of the older, in the middle across.
    QVERIFY(!second->geometry().intersects(first->geometry()));
    QCOMPARE(second->geometry().center().x(), first->geometry().center().x());
    QCOMPARE(second->geometry().top(), first->geometry().bottom() + 1 + 8);
    QVERIFY(view->rect().contains(second->geometry()));
    QCOMPARE(view->children().last(), second.data());
    // A third stands clear of both, on the other side where the first side has no room.
    QPointer<QLabel> third = Toast::show(view, QStringLiteral("三"));
    QVERIFY(view->rect().contains(third->geometry()));
    QVERIFY(!third->geometry().intersects(first->geometry()));
    QVERIFY(!third->geometry().intersects(second->geometry()));
    QCOMPARE(third->geometry().bottom(), first->geometry().top() - 8 - 1);
    saveScreenshot(m_window.get(), QStringLiteral("platform_toasts_at_once"));
    third->deleteLater();
    // Found on the view and on the window around it, oldest first; other labels are not toasts.
    new QLabel(QStringLiteral("标题"), view);
    QCOMPARE(Toast::shownOn(view), (QStringList{"一", "二", "三"}));
    QCOMPARE(Toast::shownOn(m_window.get()), (QStringList{"一", "二", "三"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_env->advance(1920);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QVERIFY(second);
    QCOMPARE(Toast::shownOn(m_window.get()), QStringList{"二"});
    // A toast on a view that has been hidden is not shown.
    view->hide();
    QVERIFY(Toast::shownOn(m_window.get()).isEmpty());
    view->show();
    m_env->advance(600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
    QVERIFY(Toast::shownOn(view).isEmpty());
    {
        // More than the view holds at once: the oldest give way, and none lies over another.
        auto *small = new QWidget(m_window.get());
        small->setGeometry(0, 100, 320, 200);
        small->show();
        QList<QPointer<QLabel>> many;
        for (int i = 0; i < 4; ++i)
            many << Toast::show(small, QString::number(i));
        QVERIFY(many.first()->isHidden());
        QVERIFY(!many.last()->isHidden());
        QCOMPARE(Toast::shownOn(small), (QStringList{"1", "2", "3"}));
        delete small;
    }
}

void TestFeedback::toastLandsInTheMiddleOfItsView_data()
{
    QTest::addColumn<QRect>("asked");    // the view's frame when the toast is asked for
    QTest::addColumn<QRect>("resting");  // where the view then comes to rest
    QTest::addColumn<QPointF>("centre"); // the toast's centre in the window
    // Views under no navigation bar (screens under a bar: toastStandsWhereItsScreenShows).
    QTest::newRow("the window") << QRect() << QRect() << QPointF(160, 284);
    QTest::newRow("a view lower in the window")
        << QRect(0, 64, 320, 504) << QRect(0, 64, 320, 504) << QPointF(160, 316);
    QTest::newRow("a page below a tab strip")
        << QRect(0, 108, 320, 460) << QRect(0, 108, 320, 460) << QPointF(160, 338);
    QTest::newRow("a view still sliding in")
        << QRect(320, 64, 320, 504) << QRect(0, 64, 320, 504) << QPointF(160, 316);
    // Asked for while the view fills the window, it follows the view as it shrinks.
    QTest::newRow("a view settling lower")
        << QRect(0, 0, 320, 568) << QRect(0, 64, 320, 504) << QPointF(160, 316);
}

void TestFeedback::toastLandsInTheMiddleOfItsView()
{
    QFETCH(QRect, asked);
    QFETCH(QRect, resting);
    QFETCH(QPointF, centre);
    // Wherever the window stands on the desktop.
    m_window->move(500, 300);
    QWidget *view = m_window.get();
    if (asked.isValid()) {
        view = new QWidget(m_window.get());
        view->setGeometry(asked);
        view->show();
    }
    QLabel *toast = Toast::show(view, QStringLiteral("保存成功"));
    if (resting.isValid())
        view->setGeometry(resting);
    const QRectF inWindow(toast->mapTo(m_window.get(), QPoint(0, 0)), QSizeF(toast->size()));
    QCOMPARE(inWindow.center(), centre);
    QCOMPARE(toastPlacementProblem(toast), QString());
}

void TestFeedback::toastStandsWhereItsScreenShows_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("the root screen") << "screen";
    QTest::newRow("a pushed screen") << "pushed";
    // The login screen: a screen in a navigation controller of its own, presented.
    QTest::newRow("a presented screen") << "presented";
    // The registration's success goes to the navigation controller's view, to outlive the
    // screen: it stands where the login screen's own toasts do.
    QTest::newRow("its navigation controller") << "navigation";
    QTest::newRow("the window") << "window";
}

// A screen's view lies below its bar, but its toasts stand at the window's middle, as on the
// phone, where the view reaches up under the bar; with the bar hidden or shown again too.
void TestFeedback::toastStandsWhereItsScreenShows()
{
    QFETCH(QString, host);
    auto *root = new ViewController;
    auto *nav = new NavigationController(root);
    nav->view()->setParent(m_window.get());
    nav->view()->setGeometry(m_window->rect());
    nav->view()->show();
    NavigationController *holder = nav;
    QWidget *view = host == QLatin1String("navigation") ? nav->view()
                    : host == QLatin1String("window")   ? m_window.get()
                                                        : root->view();
    // Asked for while the screen slides in: it comes to rest there with its screen.
    if (host == QLatin1String("pushed")) {
        auto *pushed = new ViewController;
        nav->pushViewController(pushed, true);
        view = pushed->view();
    } else if (host == QLatin1String("presented")) {
        auto *login = new ViewController;
        holder = new NavigationController(login);
        root->present(holder, true);
        view = login->view();
    }
    const auto centre = [this](const QLabel *toast) {
        return QRectF(toast->mapTo(m_window.get(), QPoint(0, 0)), QSizeF(toast->size())).center();
    };
    QLabel *toast = Toast::show(view, QStringLiteral("注册成功"));
    m_env->advance(Toast::FadeInMs);
    QVERIFY(view->isVisible());
    QCOMPARE(centre(toast), QPointF(160, 284));
    QCOMPARE(toastPlacementProblem(toast), QString());
    saveScreenshot(m_window.get(), QStringLiteral("platform_toast_") + host);
    // Without its bar the screen fills the window: the same middle.
    holder->setNavigationBarHidden(true, false);
    QCOMPARE(Toast::visibleArea(view).height(), 568);
    QCOMPARE(centre(toast), QPointF(160, 284));
    holder->setNavigationBarHidden(false, false);
    QCOMPARE(centre(toast), QPointF(160, 284));
    QCOMPARE(toastPlacementProblem(toast), QString());
    if (host == QLatin1String("screen")) {
        // A part of the screen at its top is no screen: a toast over it keeps to its middle.
        auto *header = new QWidget(view);
        header->setGeometry(0, 0, 320, 200);
        header->show();
        QCOMPARE(centre(Toast::show(header, QStringLiteral("获取失败"))), QPointF(160, 164));
    }
    delete nav;
}

void TestFeedback::feedbackStaysAboveTheViewsOwnChildren_data()
{
    QTest::addColumn<QString>("later"); // what the view does after the toast showed
    QTest::newRow("adds a label") << "add";
    QTest::newRow("shows and raises a hidden label") << "show";
    QTest::newRow("raises a child") << "raise";
}

void TestFeedback::feedbackStaysAboveTheViewsOwnChildren()
{
    QFETCH(QString, later);
    auto *view = new QWidget(m_window.get());
    view->setGeometry(0, 64, 320, 504);
    view->show();
    // An empty list's text, hidden until the list is known to be empty.
    auto *empty = new QLabel(QStringLiteral("抱歉，暂时没有新闻数据。"), view);
    empty->setGeometry(0, 237, 320, 30);
    empty->hide();
    auto *list = new QWidget(view);
    list->setGeometry(view->rect());
    list->show();
    ProgressOverlay *overlay = ProgressOverlay::show(view, QStringLiteral("刷新中..."));
    QLabel *toast = Toast::show(view, QStringLiteral("获取失败"));
    QWidget *top = nullptr;
    if (later == QLatin1String("add")) {
        top = new QLabel(QStringLiteral("抱歉，暂时没有警情数据。"), view);
        top->setGeometry(0, 237, 320, 30);
        top->show();
    } else if (later == QLatin1String("show")) {
        top = empty;
        empty->raise();
        empty->show();
    } else {
        top = list;
        list->raise();
    }
    const QObjectList &order = view->children();
    QVERIFY(order.indexOf(overlay) > order.indexOf(top));
    QVERIFY(order.indexOf(toast) > order.indexOf(overlay));
    QCOMPARE(toastPlacementProblem(toast), QString());
    m_env->advance(Toast::FadeInMs);
    saveScreenshot(m_window.get(), QStringLiteral("platform_feedback_on_top"));
}

void TestFeedback::toastShowsAboveAnOpenAlert()
{
    auto *screen = new QWidget(m_window.get());
    screen->setGeometry(0, 64, 320, 504);
    screen->show();
    // One shown before the alert opens, one while it is open: both read above it, and
    // neither hides the alert's box, whose buttons take the taps that go through a toast.
    QLabel *first = Toast::show(screen, QStringLiteral("一"));
    QCOMPARE(QRectF(first->geometry()).center(), QPointF(160, 252));
    AlertView *alert = AlertView::show(
        QString(), QStringLiteral("提示"), QStringLiteral("确定"), {}, {}, m_window.get());
    QLabel *second = Toast::show(screen, QStringLiteral("密码错误"));
    const QObjectList &order = m_window->children();
    QVERIFY(order.indexOf(second) > order.indexOf(alert));
    const auto inWindow = [this](const QWidget *widget) {
        return QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
    };
    const QRect box = inWindow(alert->findChild<QWidget *>(QStringLiteral("alertBox")));
    QVERIFY(box.contains(inWindow(alert->button(0))));
    for (const QLabel *toast : {first, second}) {
        QVERIFY2(!inWindow(toast).intersects(box), qPrintable(toast->text()));
        QVERIFY(m_window->rect().contains(inWindow(toast)));
        // Still in the middle across, where the screen's own toasts stand.
        QCOMPARE(QRectF(inWindow(toast)).center().x(), 160.0);
    }
    QVERIFY(!inWindow(first).intersects(inWindow(second)));
    // The screen's toasts still; once each.
    QCOMPARE(Toast::shownOn(screen), (QStringList{"一", "密码错误"}));
    QCOMPARE(Toast::shownOn(m_window.get()).size(), 2);
    QVERIFY(Toast::shownOn(alert).isEmpty());
    m_env->advance(Toast::FadeInMs);
    saveScreenshot(m_window.get(), QStringLiteral("platform_toast_over_alert"));
    // One of the alert's own stays on it, clear of its box too.
    QLabel *own = Toast::show(alert, QStringLiteral("请输入密码"));
    QCOMPARE(own->parentWidget(), alert);
    QVERIFY(!inWindow(own).intersects(box));
    QVERIFY(!inWindow(own).intersects(inWindow(first)));
    QVERIFY(!inWindow(own).intersects(inWindow(second)));
    alert->dismiss();
}

// A screen presented over the view since the toast first showed: the same words again show
// above the screen, where a new toast would, not beneath it.
void TestFeedback::repeatedToastShowsAboveAScreenPresentedSince()
{
    auto root = std::make_unique<ViewController>();
    root->view()->setParent(m_window.get());
    root->view()->setGeometry(m_window->rect());
    root->view()->show();
    const QString text = QStringLiteral("网络不可用，请检查网络连接。");
    QPointer<QLabel> toast = Toast::show(root->view(), text);
    auto *screen = new ViewController;
    root->present(screen, false);
    m_env->advance(0);
    QCOMPARE(Toast::show(root->view(), text), toast.data());
    const QObjectList &order = m_window->children();
    QCOMPARE(toast->parentWidget(), m_window.get());
    QVERIFY(order.indexOf(toast) > order.indexOf(screen->view()));
    QCOMPARE(toastPlacementProblem(toast), QString());
    QCOMPARE(QRectF(toast->geometry()).center(), QPointF(160, 284));
}

void TestFeedback::toastLetsTapsThrough()
{
    auto *button = new QPushButton(QStringLiteral("反馈"), m_window.get());
    button->setGeometry(60, 264, 200, 40);
    button->show();
    int clicked = 0;
    connect(button, &QPushButton::clicked, this, [&clicked] { ++clicked; });
    QLabel *toast = Toast::show(m_window.get(), QStringLiteral("请输入更多的反馈信息"));
    QVERIFY(toast->geometry().contains(QPoint(160, 284)));
    // Through the window, as a finger lands: on whatever takes touches there.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(160, 284));
    QCOMPARE(clicked, 1);
}

void TestFeedback::misplacedToastsAreFound_data()
{
    QTest::addColumn<QString>("problem"); // what the finding starts with; "" for none
    const QList<QPair<const char *, QString>> rows{
        {"well placed", {}},
        {"off the window", QStringLiteral("lies outside the window")},
        {"cut off", QStringLiteral("is cut off by QWidget \"narrow\"")},
        {"taking taps", QStringLiteral("takes the taps")},
        // Shown while an alert is open, or before: it lies above the alert.
        {"over an alert", {}},
        {"beneath an alert", {}},
        {"under an alert", QStringLiteral("lies under the open alert")},
        {"covered in its view", QStringLiteral("is covered by QLabel \"cover\"")},
        {"on the alert", {}},
        {"over the alert's box", QStringLiteral("lies over the box of the alert that shows")},
        {"over another toast", QStringLiteral("lies over the toast \"一\"")},
        // It went with its screen, which slid off the side.
        {"screen gone", {}},
    };
    for (const auto &[situation, problem] : rows)
        QTest::newRow(situation) << problem;
}

void TestFeedback::misplacedToastsAreFound()
{
    const QString situation = QString::fromLatin1(QTest::currentDataTag());
    QFETCH(QString, problem);
    auto *screen = new QWidget(m_window.get());
    screen->setGeometry(0, 64, 320, 504);
    screen->show();
    QLabel *toast = nullptr;
    if (situation == QLatin1String("off the window")) {
        toast = Toast::show(m_window.get(), QStringLiteral("一"));
        toast->move(200, toast->y());
    } else if (situation == QLatin1String("cut off")) {
        auto *narrow = new QWidget(screen);
        narrow->setObjectName(QStringLiteral("narrow"));
        narrow->setGeometry(100, 100, 120, 40);
        narrow->show();
        toast = Toast::show(narrow, QStringLiteral("一"));
    } else if (situation == QLatin1String("taking taps")) {
        toast = Toast::show(screen, QStringLiteral("一"));
        toast->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    } else if (situation == QLatin1String("over an alert")) {
        AlertView::show(
            QString(), QStringLiteral("提示"), QStringLiteral("确定"), {}, {}, m_window.get());
        toast = Toast::show(m_window.get(), QStringLiteral("一"));
    } else if (situation == QLatin1String("beneath an alert")) {
        toast = Toast::show(screen, QStringLiteral("一"));
        AlertView::show(
            QString(), QStringLiteral("提示"), QStringLiteral("确定"), {}, {}, m_window.get());
    } else if (situation == QLatin1String("under an alert")) {
        toast = Toast::show(screen, QStringLiteral("一"));
        AlertView *alert = AlertView::show(
            QString(), QStringLiteral("提示"), QStringLiteral("确定"), {}, {}, m_window.get());
        toast->stackUnder(alert);
    } else if (situation == QLatin1String("covered in its view")) {
        toast = Toast::show(screen, QStringLiteral("一"));
        auto *cover = new QLabel(QStringLiteral("抱歉，暂时没有新闻数据。"), screen);
        cover->setObjectName(QStringLiteral("cover"));
        cover->setGeometry(0, 200, 320, 100);
        cover->show();
        toast->lower();
    } else if (situation == QLatin1String("on the alert")) {
        AlertView *alert = AlertView::show(
            QString(), QStringLiteral("提示"), QStringLiteral("确定"), {}, {}, m_window.get());
        toast = Toast::show(alert, QStringLiteral("一"));
    } else if (situation == QLatin1String("over the alert's box")) {
        AlertView *alert = AlertView::show(
            QString(), QStringLiteral("提示"), QStringLiteral("确定"), {}, {}, m_window.get());
        toast = Toast::show(screen, QStringLiteral("一"));
        const QRect box(alert->findChild<QWidget *>(QStringLiteral("alertBox"))
                            ->mapTo(m_window.get(), QPoint(0, 0)),
                        QSize(1, 1));
        toast->move(toast->parentWidget()->mapFrom(m_window.get(), box.topLeft()));
    } else if (situation == QLatin1String("over another toast")) {
        QLabel *first = Toast::show(screen, QStringLiteral("一"));
        toast = Toast::show(screen, QStringLiteral("二"));
        toast->move(first->pos() + QPoint(0, 10));
    } else if (situation == QLatin1String("screen gone")) {
        toast = Toast::show(screen, QStringLiteral("一"));
        screen->move(320, screen->y());
    } else {
        toast = Toast::show(screen, QStringLiteral("一"));
    }
    const QString found = toastPlacementProblem(toast);
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.startsWith(problem), qPrintable(found));
    for (AlertView *alert : AlertView::visibleAlerts())
        alert->dismiss();
}

void TestFeedback::overlayHidesAnimated()
{
    ProgressOverlay *overlay = ProgressOverlay::show(m_window.get(), QStringLiteral("正在查询..."));
    QCOMPARE(overlay->text(), QStringLiteral("正在查询..."));
    QCOMPARE(overlay->geometry(), m_window->rect());
    QCOMPARE(ProgressOverlay::overlaysOn(m_window.get()).size(), 1);
    saveScreenshot(m_window.get(), QStringLiteral("platform_overlay"));
    QPointer<ProgressOverlay> guard(overlay);
    overlay->hide(true);
    QVERIFY(ProgressOverlay::overlaysOn(m_window.get()).isEmpty());
    m_env->advance(100);
    QVERIFY(guard && guard->isVisible());
    m_env->advance(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

void TestFeedback::windowOverlayLiesBeneathAnOpenAlert_data()
{
    QTest::addColumn<bool>("overlayFirst");
    QTest::newRow("an alert over the overlay") << true;
    QTest::newRow("an overlay while an alert is open") << false;
}

// An overlay over the whole window (the ride's upload) leaves an alert answerable.
void TestFeedback::windowOverlayLiesBeneathAnOpenAlert()
{
    QFETCH(bool, overlayFirst);
    const QString busy = QStringLiteral("备案上传中...");
    ProgressOverlay *overlay = overlayFirst ? ProgressOverlay::show(m_window.get(), busy) : nullptr;
    QList<int> answers;
    AlertView *alert = AlertView::show(
        QString(),
        QStringLiteral("网络不可用，请检查网络连接。"),
        QStringLiteral("确定"),
        {},
        [&answers](int index) { answers << index; },
        m_window.get());
    if (!overlayFirst)
        overlay = ProgressOverlay::show(m_window.get(), busy);
    QLabel *toast = Toast::show(m_window.get(), QStringLiteral("一"));
    letItComeIn();
    saveScreenshot(m_window.get(), QStringLiteral("platform_alert_over_overlay"));
    const QObjectList &order = m_window->children();
    QVERIFY(order.indexOf(alert) < order.indexOf(toast));
    QPushButton *ok = alert->button(0);
    QTest::mouseClick(
        m_window->windowHandle(), Qt::LeftButton, {}, ok->mapTo(m_window.get(), QPoint(20, 20)));
    QCOMPARE(answers, QList<int>{0});
    overlay->hide(false);
}

ZOR_TEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
