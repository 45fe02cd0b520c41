/*
 * Builds a tabbed container. loadView creates a screen-sized root holding a scrolling strip, an
 * indicator inside the strip's content and a content area; the strip and content stay hidden until
 * there are tabs. reloadData asks the data source for each tab's page and strip view, adopts the
 * pages, deletes pages that are no longer returned, rebuilds one flat button per tab and selects a
 * tab again. layoutPages places everything from the values that readOptions stores, and runs again
 * on each resize of the root. setSelectedIndex swaps page views in the content area, moves the
 * indicator and scrolls the strip.
 */
#include "platform/ui/tabpagecontroller.h"

#include "platform/system/application.h"
#include "platform/ui/scrollview.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

using Option = TabPageDelegate::Option;
using Component = TabPageDelegate::Component;

// The tabs of setViewControllers(): the screens, with their titles as plain labels.
class TabPageController::ListSource final : public TabPageDataSource
{
public:
    QList<ViewController *> controllers;
    QStringList titles;
    int pointSize = TitlePointSize;

    int numberOfTabs(TabPageController *) override { return int(controllers.size()); }
    QWidget *viewForTab(TabPageController *, int index) override
    {
        // Titles fall back to the screen's own title when the list is shorter: with 3 screens and
        // 1 title, tabs 1 and 2 show their screens' titles.
        return tabLabel(index < titles.size() ? titles.at(index) : controllers.at(index)->title(),
                        pointSize);
    }
    ViewController *contentViewControllerForTab(TabPageController *, int index) override
    {
        // value() gives null past the end, so the slot for that tab has no page.
        return controllers.value(index);
    }
};

namespace {

// Without autoFillBackground the palette's Window colour would not be painted; this is used for
// the root, the strip, the content area and the indicator.
void fill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    widget->setPalette(pal);
}

} // namespace

TabPageController::TabPageController(QObject *parent)
    : ViewController(parent)
{}

QLabel *TabPageController::tabLabel(const QString &title, int pointSize)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(title);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    // The size given is applied as a pixel size, not a point size.
    font.setPixelSize(pointSize);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    // The label is sized to its text, so layoutPages can centre it in its button using the label's
    // own size.
    label->adjustSize();
    return label;
}

TabPageController::~TabPageController() = default;

void TabPageController::loadView()
{
    auto *v = new QWidget;
    v->resize(Application::ScreenWidth, Application::ScreenHeight);
    fill(v, Qt::white);
    m_strip = new ScrollView(v);
    m_strip->setObjectName(QStringLiteral("tabBar"));
    m_strip->setBounces(false);
    // A child of the strip's contentView, so the indicator scrolls along with the tabs.
    m_indicator = new QWidget(m_strip->contentView());
    m_indicator->setObjectName(QStringLiteral("tabIndicator"));
    m_content = new QWidget(v);
    m_content->setObjectName(QStringLiteral("tabContent"));
    // Nothing shows until there are tabs: a screen without them shows only its own views.
    m_strip->hide();
    m_content->hide();
    // The filter lets every resize of the root lay the pages out again, as eventFilter shows.
    v->installEventFilter(this);
    setView(v);
    // Read here so that option() already has values before the first reload; with no data source
    // the count is 0, so TabWidth becomes the full width.
    readOptions();
}

bool TabPageController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutPages();
    return ViewController::eventFilter(watched, event);
}

QWidget *TabPageController::tabBar() const
{
    return m_strip;
}

qreal TabPageController::option(TabPageDelegate::Option option) const
{
    return m_options.value(int(option));
}

QColor TabPageController::color(TabPageDelegate::Component component) const
{
    return m_colors.value(int(component));
}

void TabPageController::readOptions()
{
    // A negative tab count from the data source is treated as no tabs.
    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfTabs(this)) : 0;
    const qreal width = view()->width();
    // TabWidth is taken from the root's width at the time of reading: with a width of 375 and 5
    // tabs each tab is 125 wide and the strip scrolls; with 2 tabs each is 187.5.
    const QList<QPair<Option, qreal>> defaults{
        {Option::TabHeight, 44},
        {Option::TabOffset, 0},
        {Option::TabWidth, width / qBound(1, count, 3)},
        {Option::TabLocation, 1},
        {Option::StartFromSecondTab, 0},
        {Option::CenterCurrentTab, 0},
    };
    // Each default is offered to the delegate, which may return another value; the hash entry is
    // overwritten on every read.
    for (const auto &[option, value] : defaults) {
        m_options.insert(int(option),
                         m_delegate ? m_delegate->valueForOption(this, option, value) : value);
    }
    const QList<QPair<Component, QColor>> colors{
        {Component::Indicator, QColor::fromRgbF(1, 0, 0, 0.64)},
        {Component::TabsView, QColor::fromRgbF(234 / 255.0, 234 / 255.0, 234 / 255.0, 0.75)},
        {Component::Content, QColor::fromRgbF(248 / 255.0, 248 / 255.0, 248 / 255.0, 0.75)},
    };
    for (const auto &[component, color] : colors) {
        m_colors.insert(int(component),
                        m_delegate ? m_delegate->colorForComponent(this, component, color) : color);
    }
}

void TabPageController::clearTabs()
{
    // The buttons own the strip views, so those views are deleted with them and their QPointers in
    // m_tabViews go null.
    qDeleteAll(m_tabs);
    m_tabs.clear();
    m_tabViews.clear();
}

void TabPageController::setViewControllers(const QList<ViewController *> &controllers,
                                           const QStringList &titles,
                                           int titlePointSize)
{
    // The new list source replaces and destroys any earlier one before it becomes the data source.
    m_listSource = std::make_unique<ListSource>();
    m_listSource->controllers = controllers;
    m_listSource->titles = titles;
    m_listSource->pointSize = titlePointSize;
    m_dataSource = m_listSource.get();
    reloadData();
}

void TabPageController::reloadData()
{
    // Forces loadView, so the strip, the content area and the indicator exist before they are
    // used.
    view();
    readOptions();
    ViewController *old = selectedViewController();
    const int oldIndex = m_selected;
    // Only a container that has fully appeared sends its old page a disappearance, which is ended
    // further down.
    const bool showing = appearState() == AppearState::Appeared;
    if (old && showing)
        old->beginAppearanceTransition(false, false);

    const int count = m_dataSource ? qMax(0, m_dataSource->numberOfTabs(this)) : 0;
    QList<ViewController *> pages;
    for (int i = 0; i < count; ++i) {
        ViewController *page = m_dataSource->contentViewControllerForTab(this, i);
        pages.append(page);
        // addChildViewController skips pages that are already this container's children, so a page
        // returned again keeps its place.
        if (page)
            addChildViewController(page);
    }
    // A page that is no longer returned is hidden, detached and deleted later; its deferred delete
    // runs its teardown.
    for (const auto &page : std::as_const(m_pages)) {
        if (page && !pages.contains(page)) {
            if (page->isViewLoaded())
                page->view()->hide();
            page->removeFromParentViewController();
            page->deleteLater();
        }
    }
    m_pages.clear();
    for (ViewController *page : std::as_const(pages))
        m_pages.append(page);

    clearTabs();
    for (int i = 0; i < count; ++i) {
        auto *tab = new QPushButton(m_strip->contentView());
        tab->setObjectName(QStringLiteral("tab%1").arg(i));
        tab->setFlat(true);
        tab->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; }"));
        // Each button captures its own index, so a click selects that tab.
        connect(tab, &QPushButton::clicked, this, [this, i] { setSelectedIndex(i); });
        QWidget *tabView = m_dataSource->viewForTab(this, i);
        if (tabView) {
            tabView->setParent(tab);
            // Clicks pass through the strip view to the button beneath it.
            tabView->setAttribute(Qt::WA_TransparentForMouseEvents);
            tabView->show();
        }
        tab->show();
        m_tabs.append(tab);
        m_tabViews.append(tabView);
    }
    // Colours are applied again on every reload, because the delegate may answer differently each
    // time.
    fill(m_strip, color(Component::TabsView));
    fill(m_content, color(Component::Content));
    fill(m_indicator, color(Component::Indicator));
    m_strip->setVisible(count > 0);
    m_content->setVisible(count > 0);

    if (old && showing)
        old->endAppearanceTransition();
    // The selection is made again: the old page goes, or it would stay under the strip when
    // it names another tab.
    if (old && old->isViewLoaded())
        old->view()->hide();
    // Resetting the selection lets setSelectedIndex run even for the old index: with oldIndex 2
    // and count 4, setSelectedIndex(2) does not return early.
    m_selected = -1;
    layoutPages();
    // The tab the user is on stays selected while it still exists, so what its page reports
    // is seen; a first load starts on the first tab (or the second).
    if (oldIndex >= 0 && oldIndex < count)
        setSelectedIndex(oldIndex);
    else if (count > 0)
        setSelectedIndex(option(Option::StartFromSecondTab) != 0 && count > 1 ? 1 : 0);
}

void TabPageController::layoutPages()
{
    QWidget *v = view();
    const int w = v->width();
    const int h = v->height();
    const int stripHeight = qRound(option(Option::TabHeight));
    // With a height of 667 and a 44-pixel strip on top, the strip is at y 0 and the content at y
    // 44, 623 high; with the strip below, the strip is at y 623 and the content at y 0.
    const bool top = option(Option::TabLocation) != 0;
    m_strip->setGeometry(0, top ? 0 : h - stripHeight, w, stripHeight);
    m_content->setGeometry(0, top ? stripHeight : 0, w, h - stripHeight);
    const qreal offset = option(Option::TabOffset);
    const qreal tabWidth = option(Option::TabWidth);
    for (int i = 0; i < m_tabs.size(); ++i) {
        // Both edges are rounded from the exact positions, so neighbouring tabs share an edge
        // without gaps: with 187.5-wide tabs, tab 0 spans 0 to 188 and tab 1 spans 188 to 375.
        const int left = qRound(offset + i * tabWidth);
        const int right = qRound(offset + (i + 1) * tabWidth);
        QPushButton *tab = m_tabs.at(i);
        tab->setGeometry(left, 0, right - left, stripHeight);
        if (QWidget *tabView = m_tabViews.at(i))
            tabView->move((tab->width() - tabView->width()) / 2,
                          (tab->height() - tabView->height()) / 2);
    }
    // The content width covers the offset and every tab, so the strip scrolls when the tabs are
    // wider than it.
    m_strip->setContentSize(QSizeF(offset + m_tabs.size() * tabWidth, stripHeight));
    // Every page whose view is loaded is sized to the content area, not only the selected page.
    for (const auto &page : std::as_const(m_pages)) {
        if (page && page->isViewLoaded())
            page->view()->setGeometry(m_content->rect());
    }
    placeIndicator();
}

QList<ViewController *> TabPageController::viewControllers() const
{
    QList<ViewController *> list;
    // Pages that have been deleted leave null QPointers that are skipped, so this list can be
    // shorter than tabCount().
    for (const auto &p : m_pages) {
        if (p)
            list.append(p);
    }
    return list;
}

ViewController *TabPageController::selectedViewController() const
{
    // Returns null when nothing is selected (-1) or when the selected page has gone.
    return m_selected >= 0 && m_selected < m_pages.size() ? m_pages.at(m_selected).data() : nullptr;
}

QPushButton *TabPageController::tabButton(int index) const
{
    return m_tabs.value(index);
}

QWidget *TabPageController::tabView(int index) const
{
    return m_tabViews.value(index);
}

QList<ViewController *> TabPageController::childrenForAppearance() const
{
    if (ViewController *c = selectedViewController())
        return {c};
    return {};
}

void TabPageController::setSelectedIndex(int index)
{
    // Out-of-range indexes, the current index and a slot without a page are ignored.
    if (index < 0 || index >= m_pages.size() || index == m_selected || !m_pages.at(index))
        return;
    view();
    // While the container is still appearing, the new page gets its will-appear here; its
    // did-appear comes from the container's own endAppearanceTransition through
    // childrenForAppearance.
    const bool showing
        = appearState() == AppearState::Appeared || appearState() == AppearState::Appearing;
    ViewController *from = selectedViewController();
    ViewController *to = m_pages.at(index);
    if (showing) {
        if (from)
            from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    m_selected = index;
    // Loads the page's view if needed, then moves it into the content area.
    QWidget *v = to->view();
    v->setParent(m_content);
    v->setGeometry(m_content->rect());
    v->show();
    if (from && from->isViewLoaded())
        from->view()->hide();
    // Transitions are ended at once only when the container has fully appeared.
    if (showing && appearState() == AppearState::Appeared) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    placeIndicator();
    scrollToSelected();
    if (m_delegate)
        m_delegate->didChangeTab(this, index);
    Q_EMIT selectedIndexChanged(index);
}

void TabPageController::placeIndicator()
{
    // value() gives null for -1 or a missing tab, which hides the indicator.
    QPushButton *tab = m_tabs.value(m_selected);
    m_indicator->setVisible(tab != nullptr);
    if (!tab)
        return;
    const QRect r = tab->geometry();
    // The bar sits along the button's bottom edge: in a 44-high strip it starts at y 42 and is 2
    // high.
    m_indicator->setGeometry(
        r.left(), r.bottom() + 1 - IndicatorHeight, r.width(), IndicatorHeight);
    m_indicator->raise();
}

void TabPageController::scrollToSelected()
{
    QPushButton *tab = m_tabs.value(m_selected);
    if (!tab)
        return;
    const QRect r = tab->geometry();
    const qreal visible = m_strip->width();
    qreal x = m_strip->contentOffset().x();
    // Either the tab is centred, or the strip scrolls just enough to show it: with a visible width
    // of 375, an offset of 0 and a tab spanning 375 to 500, x becomes 125.
    if (option(Option::CenterCurrentTab) != 0) {
        x = r.center().x() + 0.5 - visible / 2;
    } else if (r.left() < x) {
        x = r.left();
    } else if (r.right() + 1 > x + visible) {
        x = r.right() + 1 - visible;
    }
    // Clamped to the strip's scroll range before the animated scroll.
    x = qBound(m_strip->minimumOffset().x(), x, m_strip->maximumOffset().x());
    m_strip->setContentOffset(QPointF(x, 0), true);
}
