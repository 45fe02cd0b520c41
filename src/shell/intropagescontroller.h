/*
 * Declares the introduction pages controller, which is also the delegate of its own paging scroll
 * view, so that scroll and drag-end reports come back to it. The page count comes from the cover
 * image names alone. Background names, background views and the enter button are held beside the
 * pages, and the enter action is a callback stored from outside.
 */
#pragma once

#include "platform/ui/pagecontrol.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/viewcontroller.h"

#include <QStringList>

class ImageView;
#include <QPushButton>

// The first-launch introduction: full-screen pictures paged sideways, page dots, and on
// the last page an enter button in their place.
class IntroPagesController : public ViewController, public ScrollViewDelegate
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // Only the cover names are required; the background names default to an empty list and the
    // button to null.
    explicit IntroPagesController(const QStringList &coverImageNames,
                                  const QStringList &backgroundImageNames = {},
                                  QPushButton *button = nullptr);
    ~IntroPagesController() override;

    QStringList coverImageNames() const { return m_coverImageNames; }
    QStringList backgroundImageNames() const { return m_backgroundImageNames; }
    QList<ImageView *> backgroundViews() const { return m_backgroundViews; }
    // Unlike the getters around it, this one is non-const and has no inline body, so reading the
    // pages may change the controller's state.
    QList<ImageView *> scrollViewPages();
    ScrollView *pagingScrollView() const { return m_pagingScrollView; }
    PageControl *pageControl() const { return m_pageControl; }
    QPushButton *enterButton() const { return m_enterButton; }

    void setDidSelectedEnter(Action action) { m_didSelectedEnter = std::move(action); }
    void enter();

    QRect frameOfPageControl();
    QRect frameOfEnterButton();
    QSize contentSizeOfScrollView();
    // One page for each cover image name; an empty list gives zero pages.
    int numberOfPagesInPagingScrollView() const { return int(m_coverImageNames.size()); }
    bool hasNext(PageControl *pageControl) const;
    bool isLast(PageControl *pageControl) const;
    bool hasEnterButtonInView(QWidget *view) const;
    void reloadPages();

    void scrollViewDidScroll(ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate) override;

protected:
    void viewDidLoad() override;

private:
    ImageView *scrollViewPage(const QString &imageName);
    void addBackgroundViews();
    void pagingScrollViewDidChangePages(ScrollView *scrollView);

    QStringList m_coverImageNames;
    QStringList m_backgroundImageNames;
    QList<ImageView *> m_backgroundViews;
    QList<ImageView *> m_scrollViewPages;
    bool m_pagesBuilt = false;
    ScrollView *m_pagingScrollView = nullptr;
    PageControl *m_pageControl = nullptr;
    // Held in a QPointer, so the getter returns null once the button has been destroyed elsewhere.
    QPointer<QPushButton> m_enterButton;
    bool m_ownButton = false;
    Action m_didSelectedEnter;
};
