#pragma once

#include "platform/ui/viewcontroller.h"

#include <QColor>
#include <QHash>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class ScrollView;
class TabPageController;

// What a tabbed page shows: how many tabs, the view in each tab's place on the strip, and the
// screen each tab shows. The same screen may be handed out again for its tab.
class TabPageDataSource
{
public:
    virtual ~TabPageDataSource() = default;
    virtual int numberOfTabs(TabPageController *page) = 0;
    // A new view for the strip (a label, usually); the container owns it.
    virtual QWidget *viewForTab(TabPageController *page, int index) = 0;
    virtual ViewController *contentViewControllerForTab(TabPageController *page, int index) = 0;
};

// How a tabbed page is laid out and coloured; every answer may keep the default it is given.
class TabPageDelegate
{
public:
    enum class Option {
        TabHeight,          // the strip's height (44)
        TabOffset,          // room before the first tab (0)
        TabWidth,           // each tab's width (the width over the number of tabs, at most 3)
        TabLocation,        // 1: the strip above the content, 0: below it (1)
        StartFromSecondTab, // 1: the second tab shows first (0)
        CenterCurrentTab,   // 1: the strip scrolls the current tab to its middle (0)
    };
    enum class Component {
        Indicator, // the bar under the current tab (red at 0.64)
        TabsView,  // the strip's background (grey 234/255 at 0.75)
        Content,   // the content area's background (grey 248/255 at 0.75)
    };

    virtual ~TabPageDelegate() = default;
    virtual qreal valueForOption(TabPageController *page, Option option, qreal value)
    {
        Q_UNUSED(page)
        Q_UNUSED(option)
        return value;
    }
    virtual QColor
    colorForComponent(TabPageController *page, Component component, const QColor &color)
    {
        Q_UNUSED(page)
        Q_UNUSED(component)
        return color;
    }
    virtual void didChangeTab(TabPageController *page, int index)
    {
        Q_UNUSED(page)
        Q_UNUSED(index)
    }
};

// A tabbed page container: a strip of tabs over (or under) the content screens, one shown at a
// time. Tabs wider than the strip scroll with it. A screen that gives the container no tabs
// shows only its own views. The strip and the content always agree: the page shown is the
// page of the tab selected.
class TabPageController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int IndicatorHeight = 2;
    // The tab titles' size unless a screen asks for another.
    static constexpr int TitlePointSize = 13;

    // A tab title: a clear label with `title` centred in black, in the system font of
    // `pointSize`, sized to its text.
    static QLabel *tabLabel(const QString &title, int pointSize = TitlePointSize);

    explicit TabPageController(QObject *parent = nullptr);
    ~TabPageController() override;

    void setDataSource(TabPageDataSource *dataSource) { m_dataSource = dataSource; }
    TabPageDataSource *dataSource() const { return m_dataSource; }
    void setDelegate(TabPageDelegate *delegate) { m_delegate = delegate; }
    TabPageDelegate *delegate() const { return m_delegate; }
    // Asks the data source and the delegate again; the selected tab stays selected while it
    // still exists, else the first tab (or the second) shows.
    void reloadData();

    // Without a data source of its own: the screens with titles on the strip (their own titles
    // when `titles` is empty), in the system font of `titlePointSize`.
    void setViewControllers(const QList<ViewController *> &controllers,
                            const QStringList &titles = {},
                            int titlePointSize = TitlePointSize);
    QList<ViewController *> viewControllers() const;
    int tabCount() const { return int(m_pages.size()); }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;

    // The strip, its tabs (the views of the data source sit in them) and the indicator.
    QWidget *tabBar() const;
    QPushButton *tabButton(int index) const;
    QWidget *tabView(int index) const;
    QWidget *indicator() const { return m_indicator; }
    QWidget *contentView() const { return m_content; }
    // The values and colours in use since the last reload.
    qreal option(TabPageDelegate::Option option) const;
    QColor color(TabPageDelegate::Component component) const;

Q_SIGNALS:
    void selectedIndexChanged(int index);

protected:
    void loadView() override;
    QList<ViewController *> childrenForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class ListSource;
    void readOptions();
    void layoutPages();
    void placeIndicator();
    void scrollToSelected();
    void clearTabs();

    TabPageDataSource *m_dataSource = nullptr;
    TabPageDelegate *m_delegate = nullptr;
    std::unique_ptr<ListSource> m_listSource;
    QList<QPointer<ViewController>> m_pages;
    QList<QPushButton *> m_tabs;
    QList<QPointer<QWidget>> m_tabViews;
    ScrollView *m_strip = nullptr;
    QWidget *m_indicator = nullptr;
    QWidget *m_content = nullptr;
    QHash<int, qreal> m_options;
    QHash<int, QColor> m_colors;
    int m_selected = -1;
};
