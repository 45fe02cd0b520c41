/*
 * Tests the tabbed page controller. Pages is the controller and also its own data source and
 * delegate: it builds one plain ViewController per title, gives labels as tab views, answers
 * options from a hash and an optional indicator colour, and logs every tab change. show() puts a
 * Pages under a NavigationController as the application's root, shows the window, loads the titles
 * and advances once so layout settles. init makes animations instant and cleanup drops the
 * environment and then deletes objects queued with deleteLater, so no controller from one test
 * outlives it.
 */
#include "testenvironment.h"
#include "testmain.h"

#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/tabpagecontroller.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A tabbed page answering its container as the guide and progress hubs do.
class Pages : public TabPageController, public TabPageDataSource, public TabPageDelegate
{
public:
    QStringList titles;
    QList<ViewController *> views;
    // Keyed by int(Option); an option not in the hash keeps the controller's default passed to
    // valueForOption.
    QHash<int, qreal> options;
    // Left invalid, the indicator keeps the controller's own colour.
    QColor indicatorColor;
    // Every index given to didChangeTab, in order.
    QList<int> changes;
    int asked = 0;

    // The pages are built before setDataSource and reloadData, since contentViewControllerForTab
    // indexes views.
    void use(const QStringList &tabTitles)
    {
        titles = tabTitles;
        for (const QString &t : tabTitles) {
            auto *page = new ViewController;
            page->setTitle(t);
            views.append(page);
        }
        setDataSource(this);
        setDelegate(this);
        reloadData();
    }
    int numberOfTabs(TabPageController *) override { return int(titles.size()); }
    QWidget *viewForTab(TabPageController *, int index) override
    {
        auto *label = new QLabel(titles.at(index));
        // Sized to its hint, so a test can check where the controller centres it.
        label->adjustSize();
        return label;
    }
    ViewController *contentViewControllerForTab(TabPageController *, int index) override
    {
        ++asked;
        return views.at(index);
    }
    qreal valueForOption(TabPageController *, Option option, qreal value) override
    {
        return options.value(int(option), value);
    }
    QColor colorForComponent(TabPageController *, Component component, const QColor &c) override
    {
        return component == Component::Indicator && indicatorColor.isValid() ? indicatorColor : c;
    }
    void didChangeTab(TabPageController *, int index) override { changes.append(index); }
};

} // namespace

// The tabbed page container as its data source and delegate shape it.
class TestTabPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tabsFollowTheOptions_data();
    void tabsFollowTheOptions();
    void sixTabsScrollWithThreeVisible();
    void contentLoadsWhenFirstShown();
    void reloadKeepsTheSameScreens();
    void noTabsShowsOnlyTheScreensOwnViews();
    void defaultsOfTheLook();

private:
    Pages *show(const QStringList &titles, const QHash<int, qreal> &options = {});
    std::unique_ptr<TestEnvironment> m_env;
};

void TestTabPages::init()
{
    m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options{.startServer = false});
    Animator::setInstant(true);
}

void TestTabPages::cleanup()
{
    m_env.reset();
    // Objects queued for deletion go now, before the next test builds its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Pages *TestTabPages::show(const QStringList &titles, const QHash<int, qreal> &options)
{
    auto *pages = new Pages;
    pages->options = options;
    auto *nav = new NavigationController(pages);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    pages->use(titles);
    m_env->advance(0);
    return pages;
}

void TestTabPages::tabsFollowTheOptions_data()
{
    using O = TabPageDelegate::Option;
    QTest::addColumn<int>("tabs");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("location");
    QTest::addColumn<qreal>("second");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("tabWidth");
    QTest::addColumn<bool>("stripOnTop");
    Q_UNUSED(O::TabWidth)
    QTest::newRow("thirds on top") << 3 << 320.0 / 3 << 1.0 << 0.0 << 0 << 107 << true;
    // StartFromSecondTab of 1 selects index 1 at load.
    QTest::newRow("halves from the second") << 2 << 160.0 << 1.0 << 1.0 << 1 << 160 << true;
    // A TabLocation of 0 puts the strip below the content.
    QTest::newRow("strip below") << 2 << 160.0 << 0.0 << 0.0 << 0 << 160 << false;
}

void TestTabPages::tabsFollowTheOptions()
{
    using O = TabPageDelegate::Option;
    QFETCH(int, tabs);
    QFETCH(qreal, width);
    QFETCH(qreal, location);
    QFETCH(qreal, second);
    QFETCH(int, selected);
    QFETCH(int, tabWidth);
    QFETCH(bool, stripOnTop);
    QStringList titles;
    for (int i = 0; i < tabs; ++i)
        titles << QStringLiteral("业务%1").arg(i);
    Pages *pages = show(titles,
                        {{int(O::TabWidth), width},
                         {int(O::TabLocation), location},
                         {int(O::StartFromSecondTab), second}});
    QCOMPARE(pages->selectedIndex(), selected);
    // Loading reports the starting tab to didChangeTab once and nothing else.
    QCOMPARE(pages->changes, QList<int>({selected}));
    QVERIFY(pages->views.at(selected)->view()->isVisible());
    // Fractional widths are rounded to whole pixels, so one point of difference is allowed.
    QVERIFY(qAbs(pages->tabButton(1)->width() - tabWidth) <= 1);
    QWidget *strip = pages->tabBar();
    QWidget *content = pages->contentView();
    QCOMPARE(strip->height(), 44);
    if (stripOnTop) {
        QCOMPARE(strip->y(), 0);
        QCOMPARE(content->y(), 44);
    } else {
        // bottom() is y + height - 1, so the strip's last pixel row is the view's last.
        QCOMPARE(strip->geometry().bottom(), pages->view()->height() - 1);
        QCOMPARE(content->y(), 0);
    }
    // The tab's view is centred in its place; the indicator lies under the current tab.
    QLabel *label = qobject_cast<QLabel *>(pages->tabView(selected));
    QVERIFY(label);
    // The label's centre, in button coordinates, is half the button's width.
    QVERIFY(qAbs(label->geometry().center().x() - pages->tabButton(selected)->width() / 2) <= 1);
    QCOMPARE(pages->indicator()->x(), pages->tabButton(selected)->x());
    QCOMPARE(pages->indicator()->width(), pages->tabButton(selected)->width());
    QTest::mouseClick(pages->tabButton(selected == 0 ? 1 : 0), Qt::LeftButton);
    QCOMPARE(pages->selectedIndex(), selected == 0 ? 1 : 0);
    QCOMPARE(pages->indicator()->x(), pages->tabButton(pages->selectedIndex())->x());
}

void TestTabPages::sixTabsScrollWithThreeVisible()
{
    using O = TabPageDelegate::Option;
    // Six tabs of 106.67 make a 640-point strip in a 320-point view.
    Pages *pages = show({"交管业务", "出入境业务", "户政业务", "科技业务", "治安业务", "消防业务"},
                        {{int(O::TabWidth), 320.0 / 3}});
    auto *strip = qobject_cast<ScrollView *>(pages->tabBar());
    QVERIFY(strip);
    QCOMPARE(qRound(strip->contentSize().width()), 640);
    QCOMPARE(strip->contentOffset().x(), 0.0);
    // The last tab comes into view when chosen; the first, back again.
    pages->setSelectedIndex(5);
    m_env->advance(500);
    // The last tab spans 533..640, so the strip scrolls to its end, 640 - 320.
    QCOMPARE(qRound(strip->contentOffset().x()), 320);
    pages->setSelectedIndex(0);
    m_env->advance(500);
    QCOMPARE(qRound(strip->contentOffset().x()), 0);
    // Centring the current tab, within the strip's ends.
    pages->options.insert(int(O::CenterCurrentTab), 1);
    // The reload is what makes the controller read the new option.
    pages->reloadData();
    pages->setSelectedIndex(3);
    m_env->advance(500);
    // Tab 3 spans 320..426.67, centre 373.33; less half the view, 160, gives 213.33, inside
    // 0..320.
    QVERIFY(qAbs(strip->contentOffset().x() - (320 + 320.0 / 6 - 160)) <= 1);
}

void TestTabPages::contentLoadsWhenFirstShown()
{
    Pages *pages = show({"网上事项", "身份证业务", "出入境查询"});
    // Only the selected tab's page has loaded its view.
    QVERIFY(pages->views.at(0)->isViewLoaded());
    QVERIFY(!pages->views.at(1)->isViewLoaded());
    QTest::mouseClick(pages->tabButton(1), Qt::LeftButton);
    QVERIFY(pages->views.at(1)->isViewLoaded());
    // A newly shown page fills the content view.
    QCOMPARE(pages->views.at(1)->view()->geometry(), pages->contentView()->rect());
    QVERIFY(!pages->views.at(0)->view()->isVisible());
}

void TestTabPages::reloadKeepsTheSameScreens()
{
    Pages *pages = show({"交管业务", "出入境业务", "户政业务"});
    // The QPointer becomes null if the controller is deleted; flushing deferred deletes lets the
    // check see whether the reload deleted it.
    QPointer<ViewController> first = pages->views.at(0);
    pages->setSelectedIndex(2);
    pages->reloadData();
    m_env->advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QCOMPARE(pages->viewControllers(), pages->views);
    // The tab the user was on stays selected.
    QCOMPARE(pages->selectedIndex(), 2);
    // The strip and the page agree: the page of the tab selected shows, and no other.
    const auto onlyShown = [pages](int selected) {
        for (int i = 0; i < pages->views.size(); ++i) {
            ViewController *page = pages->views.at(i);
            QCOMPARE(page->isViewLoaded() && page->view()->isVisible(), i == selected);
        }
        QCOMPARE(pages->indicator()->x(), pages->tabButton(selected)->x());
    };
    onlyShown(2);

    // A reload that takes the selected tab away starts from the first again.
    pages->titles.removeLast();
    pages->views.removeLast();
    pages->reloadData();
    m_env->advance(0);
    QCOMPARE(pages->tabCount(), 2);
    QCOMPARE(pages->selectedIndex(), 0);
    onlyShown(0);
}

void TestTabPages::noTabsShowsOnlyTheScreensOwnViews()
{
    // With no data source the controller has no tabs, so the strip and content view stay hidden.
    auto *pages = new TabPageController;
    auto *nav = new NavigationController(pages);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    // A label the screen puts on the controller's own view stays visible.
    auto *own = new QLabel(QStringLiteral("查同名"), pages->view());
    own->setGeometry(pages->view()->rect());
    own->show();
    m_env->advance(0);
    QVERIFY(!pages->tabBar()->isVisible());
    QVERIFY(!pages->contentView()->isVisible());
    QCOMPARE(pages->tabCount(), 0);
    QVERIFY(own->isVisible());
}

void TestTabPages::defaultsOfTheLook()
{
    using C = TabPageDelegate::Component;
    Pages *pages = show({"省厅新闻", "地市新闻"});
    // Two tabs by default share the 320-point width: 160 each.
    QCOMPARE(pages->tabButton(0)->width(), 160);
    QCOMPARE(pages->color(C::TabsView),
             QColor::fromRgbF(234 / 255.0, 234 / 255.0, 234 / 255.0, 0.75));
    QCOMPARE(pages->color(C::Content),
             QColor::fromRgbF(248 / 255.0, 248 / 255.0, 248 / 255.0, 0.75));
    // The indicator is red at 0.64 unless a screen asks for another colour.
    QCOMPARE(pages->indicator()->palette().color(QPalette::Window),
             QColor::fromRgbF(1, 0, 0, 0.64));
    pages->indicatorColor = Qt::blue;
    // The reload makes the controller ask colorForComponent again.
    pages->reloadData();
    QCOMPARE(pages->indicator()->palette().color(QPalette::Window), QColor(Qt::blue));

    // Screens given as a list: black titles centred in the 13-point system font, or another
    // size where a screen asks for it.
    for (const int size : {TabPageController::TitlePointSize, 16}) {
        auto *list = new TabPageController;
        Application::shared().setRootViewController(new NavigationController(list));
        // Given controllers, titles and a size, the controller makes its own label tab views with
        // no data source.
        list->setViewControllers({new ViewController, new ViewController},
                                 {QStringLiteral("同名"), QStringLiteral("同生日")},
                                 size);
        m_env->advance(0);
        auto *title = qobject_cast<QLabel *>(list->tabView(1));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("同生日"));
        // The label's pixel size equals the size passed in.
        QCOMPARE(title->font().pixelSize(), size);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QCOMPARE(title->size(), title->sizeHint());
    }
    saveScreenshot(Application::shared().window(), QStringLiteral("tabpages"));
}

ZOR_TEST_MAIN(TestTabPages)
#include "tst_tabpages.moc"
