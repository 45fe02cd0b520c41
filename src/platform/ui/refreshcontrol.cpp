/*
 * Two pull widgets ride on a ScrollView's signals: the header sits above the content and the
 * footer below its end. Each one follows the offset on didScroll and switches between Idle and
 * Pulling by how far the drag has gone past the edge. When the drag ends in Pulling it calls
 * beginRefreshing, which widens the scroll view's inset by the widget's height so the content
 * rests with it in view, then runs the action. endRefreshing takes back exactly the inset recorded
 * in m_insetAdded and returns to Idle. The footer also has NoMoreData, which beginRefreshing and
 * dragging leave untouched until resetNoMoreData.
 */
#include "platform/ui/refreshcontrol.h"

#include "platform/ui/scrollview.h"
#include "platform/ui/table/tableview.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Fills `parent` with one centered plain-text label through a zero-margin layout, so the label
// always takes the parent's whole rectangle; it sets the parent's layout, so it suits one call per
// widget.
QLabel *makeLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { color: #666; font-size: 13px; }"));
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    return label;
}
} // namespace

RefreshHeader::RefreshHeader(ScrollView *scrollView, std::function<void()> action)
    : QWidget(scrollView)
    , m_scroll(scrollView)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("refreshHeader"));
    m_label = makeLabel(this);
    // One Height above the view's top, which is just above content resting at offset zero;
    // onScroll moves it from then on.
    setGeometry(0, -Height, scrollView->width(), Height);
    connect(scrollView, &ScrollView::didScroll, this, &RefreshHeader::onScroll);
    connect(scrollView, &ScrollView::didEndDragging, this, &RefreshHeader::onEndDragging);
    // A finger on the content takes over from the header's slide.
    connect(scrollView, &ScrollView::willBeginDragging, this, [this] { m_sliding = false; });
    // setState is what writes the label, so the first text appears here.
    setState(State::Idle);
    show();
}

QString RefreshHeader::text() const
{
    return m_label->text();
}

// Records the state and writes the label text that belongs to it.
void RefreshHeader::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::Idle:
        m_label->setText(QStringLiteral("下拉可以刷新"));
        break;
    case State::Pulling:
        m_label->setText(QStringLiteral("松开立即刷新"));
        break;
    case State::Refreshing:
        m_label->setText(QStringLiteral("正在刷新数据中..."));
        break;
    }
}

void RefreshHeader::onScroll()
{
    if (!m_scroll)
        return;
    // The header rides just above the content's top edge.
    setGeometry(0, qRound(-m_scroll->contentOffset().y()) - Height, m_scroll->width(), Height);
    // A refresh keeps its state until endRefreshing, and without a finger down (a glide or
    // animated offset) the state is left as it was, so the bounce back cannot flip it.
    if (m_state == State::Refreshing || !m_scroll->isDragging())
        return;
    // Distance pulled past the resting top: with top inset 0, offset -60 gives 60 > 54, so
    // Pulling; back at -40 it is Idle again.
    const qreal pulled = -(m_scroll->contentOffset().y() + m_scroll->contentInset().top());
    setState(pulled > Height ? State::Pulling : State::Idle);
}

void RefreshHeader::onEndDragging()
{
    if (m_state == State::Pulling)
        beginRefreshing();
}

void RefreshHeader::beginRefreshing()
{
    if (m_state == State::Refreshing || !m_scroll)
        return;
    setState(State::Refreshing);
    // Grows the top inset by Height so the content may rest with the header showing; m_insetAdded
    // keeps the amount for endRefreshing.
    QMargins inset = m_scroll->contentInset();
    m_insetAdded = Height;
    inset.setTop(inset.top() + Height);
    m_scroll->setContentInset(inset);
    // didEndDragging comes after the drag flag is cleared, so a release lands here too and slides
    // to the new top; m_sliding marks that slide as the header's own.
    if (!m_scroll->isDragging()) {
        m_scroll->setContentOffset(QPointF(m_scroll->contentOffset().x(), -inset.top()), true);
        m_sliding = true;
    }
    // Receivers of the signal may delete the header; the guard keeps m_action from running on a
    // dead object.
    QPointer<RefreshHeader> self(this);
    Q_EMIT refreshingStarted();
    if (self && m_action)
        m_action();
}

void RefreshHeader::endRefreshing()
{
    // Only a refresh in progress ends, so repeated calls remove the inset once.
    if (m_state != State::Refreshing || !m_scroll)
        return;
    setState(State::Idle);
    QMargins inset = m_scroll->contentInset();
    inset.setTop(inset.top() - m_insetAdded);
    m_insetAdded = 0;
    m_scroll->setContentInset(inset);
    // Back to the top edge, also when the slide that showed the header is still under way
    // (a refresh that ended at once would otherwise leave the header in view).
    const bool stillSliding = m_sliding && m_scroll->isDecelerating();
    m_sliding = false;
    if (stillSliding || m_scroll->contentOffset().y() < -inset.top())
        m_scroll->setContentOffset(QPointF(m_scroll->contentOffset().x(), -inset.top()), true);
}

RefreshFooter::RefreshFooter(ScrollView *scrollView, std::function<void()> action)
    : QWidget(scrollView)
    , m_scroll(scrollView)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("refreshFooter"));
    m_label = makeLabel(this);
    connect(scrollView, &ScrollView::didScroll, this, &RefreshFooter::onScroll);
    connect(scrollView, &ScrollView::didEndDragging, this, &RefreshFooter::onEndDragging);
    // Content growth moves the end and may change whether the list is empty, so the footer is
    // placed again.
    connect(scrollView, &ScrollView::contentSizeChanged, this, &RefreshFooter::place);
    setState(State::Idle);
    place();
}

QString RefreshFooter::text() const
{
    return m_label->text();
}

bool RefreshFooter::listIsEmpty() const
{
    // For a TableView it checks rows section by section, so sections without rows count as empty;
    // any other scroll view is empty at a content height of zero or less.
    if (const auto *table = qobject_cast<const TableView *>(m_scroll.data())) {
        for (int section = 0; section < table->numberOfSections(); ++section) {
            if (table->numberOfRows(section) > 0)
                return false;
        }
        return true;
    }
    return m_scroll->contentSize().height() <= 0;
}

void RefreshFooter::place()
{
    if (!m_scroll)
        return;
    // Under nothing there is nothing more to load: a list without rows shows no footer.
    setVisible(!listIsEmpty());
    // Just below the content's end, wherever the content stands.
    setGeometry(0,
                qRound(m_scroll->contentSize().height() - m_scroll->contentOffset().y()),
                m_scroll->width(),
                Height);
    // Keeps it above children added to the scroll view after it.
    raise();
}

void RefreshFooter::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::Idle:
        m_label->setText(QStringLiteral("上拉可以加载更多数据"));
        break;
    case State::Pulling:
        m_label->setText(QStringLiteral("松开立即加载更多数据"));
        break;
    case State::Refreshing:
        m_label->setText(QStringLiteral("正在加载更多的数据..."));
        break;
    case State::NoMoreData:
        m_label->setText(QStringLiteral("已经全部加载完毕"));
        break;
    }
}

void RefreshFooter::onScroll()
{
    place();
    // Hidden (empty list), no finger down, loading or finished: the state stays.
    if (!m_scroll || isHidden() || !m_scroll->isDragging() || m_state == State::Refreshing
        || m_state == State::NoMoreData)
        return;
    // How far the offset went past the furthest resting point; half the height is enough, so with
    // Height 44 a pull of 23 is Pulling and 22 is not.
    const qreal beyond = m_scroll->contentOffset().y() - m_scroll->maximumOffset().y();
    setState(beyond > Height / 2 ? State::Pulling : State::Idle);
}

void RefreshFooter::onEndDragging()
{
    if (m_state == State::Pulling)
        beginRefreshing();
}

void RefreshFooter::beginRefreshing()
{
    if (m_state == State::Refreshing || m_state == State::NoMoreData || !m_scroll)
        return;
    setState(State::Refreshing);
    QMargins inset = m_scroll->contentInset();
    // A larger bottom inset raises maximumOffset so the content may rest with the footer in view;
    // there is no slide here, and ScrollView::settle recomputes its glide with the new inset.
    m_insetAdded = Height;
    inset.setBottom(inset.bottom() + Height);
    m_scroll->setContentInset(inset);
    if (m_action)
        m_action();
}

void RefreshFooter::endRefreshing()
{
    if (m_state != State::Refreshing || !m_scroll)
        return;
    setState(State::Idle);
    QMargins inset = m_scroll->contentInset();
    inset.setBottom(inset.bottom() - m_insetAdded);
    m_insetAdded = 0;
    m_scroll->setContentInset(inset);
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    // Drops the inset only if loading, then lands in NoMoreData in every case.
    endRefreshing();
    setState(State::NoMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    // Only NoMoreData returns to Idle; a load in progress is left alone.
    if (m_state == State::NoMoreData)
        setState(State::Idle);
}
