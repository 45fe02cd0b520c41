#include "platform/ui/tabpagecontroller.h"

#include "platform/system/application.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

TabPageController::TabPageController(QObject *parent)
    : ViewController(parent)
{
}

void TabPageController::loadView()
{
    auto *v = new QWidget;
    v->resize(Application::ScreenWidth, Application::ScreenHeight);
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, Qt::white);
    v->setPalette(pal);
    m_tabBar = new QWidget(v);
    m_tabBar->setObjectName(QStringLiteral("tabBar"));
    auto *layout = new QHBoxLayout(m_tabBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_content = new QWidget(v);
    v->installEventFilter(this);
    setView(v);
}

bool TabPageController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutPages();
    return ViewController::eventFilter(watched, event);
}

void TabPageController::layoutPages()
{
    QWidget *v = view();
    m_tabBar->setGeometry(0, 0, v->width(), TabBarHeight);
    m_content->setGeometry(0, TabBarHeight, v->width(), v->height() - TabBarHeight);
    for (const auto &page : std::as_const(m_pages)) {
        if (page && page->isViewLoaded())
            page->view()->setGeometry(m_content->rect());
    }
}

void TabPageController::setViewControllers(const QList<ViewController *> &controllers,
                                           const QStringList &titles)
{
    view();
    ViewController *old = selectedViewController();
    const bool showing = appearState() == AppearState::Appeared;
    if (old && showing)
        old->beginAppearanceTransition(false, false);
    for (const auto &page : std::as_const(m_pages)) {
        if (page && !controllers.contains(page)) {
            if (page->isViewLoaded())
                page->view()->hide();
            page->removeFromParentViewController();
            page->deleteLater();
        }
    }
    qDeleteAll(m_tabs);
    m_tabs.clear();
    m_pages.clear();
    for (int i = 0; i < controllers.size(); ++i) {
        ViewController *c = controllers.at(i);
        addChildViewController(c);
        m_pages.append(c);
        const QString title = i < titles.size() ? titles.at(i) : c->title();
        auto *tab = new QPushButton(title, m_tabBar);
        tab->setFlat(true);
        connect(tab, &QPushButton::clicked, this, [this, i] { setSelectedIndex(i); });
        m_tabBar->layout()->addWidget(tab);
        m_tabs.append(tab);
    }
    if (old && showing)
        old->endAppearanceTransition();
    m_selected = -1;
    layoutPages();
    if (!m_pages.isEmpty())
        setSelectedIndex(0);
}

QList<ViewController *> TabPageController::viewControllers() const
{
    QList<ViewController *> list;
    for (const auto &p : m_pages) {
        if (p)
            list.append(p);
    }
    return list;
}

ViewController *TabPageController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_pages.size() ? m_pages.at(m_selected).data()
                                                          : nullptr;
}

QPushButton *TabPageController::tabButton(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index) : nullptr;
}

QList<ViewController *> TabPageController::childrenForAppearance() const
{
    if (ViewController *c = selectedViewController())
        return {c};
    return {};
}

void TabPageController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_pages.size() || index == m_selected)
        return;
    view();
    const bool showing = appearState() == AppearState::Appeared
                         || appearState() == AppearState::Appearing;
    ViewController *from = selectedViewController();
    ViewController *to = m_pages.at(index);
    if (showing) {
        if (from)
            from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    m_selected = index;
    QWidget *v = to->view();
    v->setParent(m_content);
    v->setGeometry(m_content->rect());
    v->show();
    if (from && from->isViewLoaded())
        from->view()->hide();
    if (showing && appearState() == AppearState::Appeared) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    restyleTabs();
    Q_EMIT selectedIndexChanged(index);
}

void TabPageController::restyleTabs()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        const bool on = i == m_selected;
        m_tabs[i]->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-bottom: %1 solid %2; "
                           "color: %3; font-size: 15px; min-height: 38px; background: white; }")
                .arg(on ? QStringLiteral("2px") : QStringLiteral("1px"),
                     on ? QStringLiteral("#1e6fd9") : QStringLiteral("#dddddd"),
                     on ? QStringLiteral("#1e6fd9") : QStringLiteral("#333333")));
    }
}
