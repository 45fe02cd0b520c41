/*
 * Checks the tab strips and the long one-line values on the screens that have them, each screen
 * reached as the user reaches it within one launched world. tabScreens and longValues are tables;
 * the _data slots turn them into test rows by index or by key, and each test goes home, reaches
 * the screen through the row's lambda and compares what it finds with the row. initTestCase
 * launches once, without the introduction, and declines the update offer, so every row shares that
 * world and starts from the home screen. The long-value test gives the value through a service
 * reply or the session, then clears the replies and puts the session's name and mobile back.
 */
#include "testmain.h"
#include "tourworld.h"

#include "devserver.h"

#include "core/sharemodel.h"
#include "platform/system/application.h"
#include "platform/ui/controls/truncatinglabel.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/tabpagecontroller.h"
#include "usercentre/myzorviewcontroller.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using Reach = std::function<ViewController *(TourWorld &)>;

// Opens menu row 1, the user centre, then the row at the title's place in rowTitles; a title that
// is not there gives index −1.
ViewController *centreRow(TourWorld &t, const QString &title)
{
    t.menuRow(1);
    return t.row(int(MyZORViewController::rowTitles().indexOf(title)));
}

// A tabbed screen as the user opens it, and what its Part gives its strip.
struct TabScreen
{
    QString title;
    Reach reach;
    // Tabs the strip must have.
    int tabs;
    // Compared with the title font's pixelSize().
    int titlePointSize;
    // Each tab button's width, checked to within 1.
    qreal tabWidth;
};

QList<TabScreen> tabScreens()
{
    // 320 split three ways gives about 106.67 a tab; the two-tab rows use 160, half of 320.
    const qreal third = 320.0 / 3;
    return {
        {QStringLiteral("新闻中心"), [](TourWorld &t) { return t.menuRow(3); }, 2, 13, 160},
        {QStringLiteral("警情中心"), [](TourWorld &t) { return t.bar(2); }, 3, 13, third},
        {QStringLiteral("业务指南"), [](TourWorld &t) { return t.bar(1); }, 6, 16, third},
        {QStringLiteral("业务办理进度查询"), [](TourWorld &t) { return t.grid(2); }, 3, 13, third},
        {QStringLiteral("我的业务"),
         [](TourWorld &t) { return centreRow(t, QStringLiteral("我的业务")); },
         3,
         13,
         third},
        {QStringLiteral("趣查"),
         [](TourWorld &t) { return t.registry(QStringLiteral("FunnySearchesViewController")); },
         2,
         13,
         160},
    };
}

// A long one-line value as the user meets it: the reply (or session) that carries it, the
// screen that shows it.
struct LongValue
{
    QString value;
    // Sets up the reply or session value before the screen is reached, so the screen's first
    // request already gets it.
    std::function<void(TourWorld &, const QString &value)> give;
    Reach reach;
};

QJsonObject longVehicle(const QString &engine, const QString &plate)
{
    // A single vehicle record with fixed fields; only the engine number and the plate vary.
    return {{QStringLiteral("vehicleNum"), plate},
            {QStringLiteral("feedId"), QStringLiteral("3")},
            {QStringLiteral("vehicleId"), QStringLiteral("7")},
            {QStringLiteral("vehicleEngineNum"), engine},
            {QStringLiteral("vehicleType"), QStringLiteral("02")},
            {QStringLiteral("vehicleIdentifier"), QStringLiteral("LHGCR2650N8061630")}};
}

void giveVehicle(TourWorld &t, const QJsonObject &vehicle)
{
    // Overrides the call's reply until the test clears the overrides after reaching the screen.
    t.env().server().replyWith(QStringLiteral("vehicle_selectVehicle"),
                               {{QStringLiteral("errCode"), QStringLiteral("0")},
                                {QStringLiteral("msg"), QStringLiteral("成功")},
                                {QStringLiteral("vehicles"), QJsonArray{vehicle}}});
}

QMap<QString, LongValue> longValues()
{
    const QString longText = QStringLiteral(
        "户籍窗口预约：请携带本人居民身份证、户口簿及相关证明材料原件按时到场办理");
    return {
        {QStringLiteral("appointment row"),
         {longText,
          [](TourWorld &t, const QString &value) {
              // One bill whose msg carries the long value.
              const QJsonObject item{{QStringLiteral("billId"), QStringLiteral("YY2026030100")},
                                     {QStringLiteral("billTime"), QStringLiteral("2026-03-01")},
                                     {QStringLiteral("msg"), value}};
              t.env().server().replyWith(QStringLiteral("user_selectBiLLList"),
                                         {{QStringLiteral("errCode"), QStringLiteral("0")},
                                          {QStringLiteral("resultData"), QJsonArray{item}}});
          },
          [](TourWorld &t) {
              return centreRow(t, QStringLiteral("我的预约"));
          }}},
        {QStringLiteral("my vehicles row"),
         {QStringLiteral("岚A8K261-临时号牌-外地转入待核-年度复核中"),
          [](TourWorld &t, const QString &value) {
              giveVehicle(t, longVehicle(QStringLiteral("R20A61630"), value));
          },
          [](TourWorld &t) {
              return t.menuRow(2);
          }}},
        {QStringLiteral("vehicle details"),
         {QStringLiteral("R20A61630998877665544332211000099887766"),
          [](TourWorld &t, const QString &value) {
              giveVehicle(t, longVehicle(value, QStringLiteral("岚A8K261")));
          },
          [](TourWorld &t) {
              t.menuRow(2);
              // Row 0 is the only vehicle the overridden reply lists.
              return t.row(0);
          }}},
        {QStringLiteral("user centre name"),
         {QStringLiteral("阿卜杜热合曼·买买提依明·艾合买提江·热依汗古丽·阿不都克里木"),
          [](TourWorld &, const QString &value) {
              // Set straight in the session, with no reply; the test puts the old name back.
              ShareModel::shareInstance()->setUsername(value);
          },
          [](TourWorld &t) {
              return t.menuRow(1);
          }}},
        {QStringLiteral("user centre mobile"),
         {QStringLiteral("13900000001 转 8866（工作日 9:00-17:00，节假日请拨 13900000002）"),
          [](TourWorld &, const QString &value) { ShareModel::shareInstance()->setMobile(value); },
          [](TourWorld &t) {
              return t.menuRow(1);
          }}},
    };
}

// The visible label of `screen` whose text holds `value`.
QLabel *labelShowing(QWidget *screen, const QString &value)
{
    // findChildren searches all descendants; the first visible match is returned, null when none
    // holds the value.
    const auto labels = screen->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->isVisible() && label->text().contains(value))
            return label;
    }
    return nullptr;
}

} // namespace

// What the Parts fix of the look of several screens, checked on every screen that has it as
// the user finds the screen: the tab strips (the indicator's colour, the titles' font, the
// tabs' width, and a strip that always names the page shown), and one-line values in rows
// that do not grow, which end in "…".
class TestLooks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tabStrips_data();
    void tabStrips();
    void longValuesEndInAnEllipsis_data();
    void longValuesEndInAnEllipsis();

private:
    std::unique_ptr<TourWorld> m_world;
};

void TestLooks::initTestCase()
{
    // false: not a first launch, so the introduction is skipped.
    m_world = std::make_unique<TourWorld>(false);
    // Declined once here so the offer does not cover any row's screen.
    m_world->answerUpdateOffer();
}

void TestLooks::cleanupTestCase()
{
    m_world.reset();
}

void TestLooks::tabStrips_data()
{
    QTest::addColumn<int>("index");
    const QList<TabScreen> screens = tabScreens();
    // The row carries only an index; the test rebuilds the same table and picks that entry.
    for (int i = 0; i < screens.size(); ++i)
        QTest::newRow(qPrintable(screens.at(i).title)) << i;
}

void TestLooks::tabStrips()
{
    QFETCH(int, index);
    const TabScreen wanted = tabScreens().at(index);
    TourWorld &t = *m_world;
    t.goHome();
    // Null when the reached screen is not a TabPageController or nothing was reached, and QVERIFY
    // then stops the row.
    auto *screen = qobject_cast<TabPageController *>(wanted.reach(t));
    QVERIFY(screen);
    QCOMPARE(screen->title(), wanted.title);
    QCOMPARE(screen->tabCount(), wanted.tabs);
    saveScreenshot(Application::shared().window(), QStringLiteral("looks-tabs-") + wanted.title);

    // Red at 0.64 under the current tab; the titles black, centred, in the Part's font.
    QCOMPARE(screen->indicator()->palette().color(QPalette::Window),
             QColor::fromRgbF(1, 0, 0, 0.64));
    for (int i = 0; i < wanted.tabs; ++i) {
        auto *title = qobject_cast<QLabel *>(screen->tabView(i));
        QVERIFY(title);
        QCOMPARE(title->font().pixelSize(), wanted.titlePointSize);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The title's centre must sit within 1 of the middle of its button, taking the title's
        // geometry in the button's coordinates.
        QVERIFY(qAbs(title->geometry().center().x() - screen->tabButton(i)->width() / 2) <= 1);
        QVERIFY(qAbs(screen->tabButton(i)->width() - wanted.tabWidth) <= 1);
    }

    // Whatever the user does, the strip names the page shown, and only that page shows.
    const auto agree = [screen] {
        const int selected = screen->selectedIndex();
        const QList<ViewController *> pages = screen->viewControllers();
        for (int i = 0; i < pages.size(); ++i) {
            const bool shown = pages.at(i)->isViewLoaded() && pages.at(i)->view()->isVisible();
            if (shown != (i == selected))
                return false;
        }
        return screen->indicator()->geometry().left() == screen->tabButton(selected)->x();
    };
    QCOMPARE(screen->selectedIndex(), 0);
    QVERIFY(agree());
    // From the last tab down to the first: the first click leaves tab 0 and the loop ends on it
    // again.
    for (int i = wanted.tabs - 1; i >= 0; --i) {
        t.click(screen->tabButton(i));
        QCOMPARE(screen->selectedIndex(), i);
        QVERIFY2(agree(), qPrintable(QStringLiteral("after tab %1").arg(i)));
    }
    // The guide keeps the tab the user is on when its city is switched.
    if (screen->navigationItem()->rightBarButtonItem()) {
        t.click(screen->tabButton(2));
        // The right item must bring another screen to the front; going back must return to this
        // screen, still on tab 2.
        QVERIFY(t.rightItem() != screen);
        t.click(t.frontNav()->navigationBar()->backButton());
        QCOMPARE(t.top(), screen);
        QCOMPARE(screen->selectedIndex(), 2);
        QVERIFY(agree());
        saveScreenshot(Application::shared().window(), QStringLiteral("looks-guide-after-switch"));
    }
}

void TestLooks::longValuesEndInAnEllipsis_data()
{
    QTest::addColumn<QString>("name");
    // QMap keys come in sorted order, so the rows run alphabetically.
    for (const QString &name : longValues().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestLooks::longValuesEndInAnEllipsis()
{
    QFETCH(QString, name);
    const LongValue wanted = longValues().value(name);
    TourWorld &t = *m_world;
    t.goHome();
    ShareModel *session = ShareModel::shareInstance();
    const QString username = session->username();
    const QString mobile = session->mobile();
    wanted.give(t, wanted.value);
    ViewController *screen = wanted.reach(t);
    // Cleared before any check, so a failing row cannot leave its reply for later rows.
    t.env().server().clearOverrides();
    QVERIFY(screen);
    QLabel *label = labelShowing(screen->view(), wanted.value);
    QVERIFY2(label, "no label shows the value");
    saveScreenshot(Application::shared().window(), QStringLiteral("looks-long-") + name);
    // Restored before the checks, since a failing QVERIFY returns at once.
    session->setUsername(username);
    session->setMobile(mobile);

    // The label keeps the whole value and draws its beginning, ending in "…" within its width.
    auto *line = qobject_cast<TruncatingLabel *>(label);
    QVERIFY2(line, "a plain label cuts a long value off mid-character");
    QVERIFY(!line->wordWrap());
    const QString shown = line->shownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // The label keeps the full text; what it draws, less the "…", must be its beginning.
    QVERIFY(label->text().startsWith(shown.chopped(1)));
    // More than the ellipsis and a single character.
    QVERIFY(shown.size() > 2);
    // The drawn text, measured in the font the label draws with, must fit inside its contents
    // rectangle.
    QVERIFY(QFontMetrics(line->shownFont()).horizontalAdvance(shown)
            <= line->contentsRect().width());
}

ZOR_TEST_MAIN(TestLooks)
#include "tst_looks.moc"
