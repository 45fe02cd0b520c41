#pragma once

#include "platform/ui/viewcontroller.h"

class QButtonGroup;
class QPushButton;

// A tabbed page container: a row of tab titles over the content screens, one shown at a time.
class TabPageController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int TabBarHeight = 40;

    explicit TabPageController(QObject *parent = nullptr);

    // The screens and their tab titles (their titles when `titles` is empty).
    void setViewControllers(const QList<ViewController *> &controllers,
                            const QStringList &titles = {});
    QList<ViewController *> viewControllers() const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController *selectedViewController() const;
    QWidget *tabBar() const { return m_tabBar; }
    QPushButton *tabButton(int index) const;

Q_SIGNALS:
    void selectedIndexChanged(int index);

protected:
    void loadView() override;
    QList<ViewController *> childrenForAppearance() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages();
    void restyleTabs();
    QList<QPointer<ViewController>> m_pages;
    QList<QPushButton *> m_tabs;
    QWidget *m_tabBar = nullptr;
    QWidget *m_content = nullptr;
    int m_selected = -1;
};
