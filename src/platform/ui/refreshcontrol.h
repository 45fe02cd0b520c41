#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class ScrollView;

// Pull-to-refresh above a scroll view's content: pulled down past its height and let go, it
// holds its place, shows that it is refreshing and calls its action until endRefreshing().
class RefreshHeader final : public QWidget
{
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing };
    static constexpr int Height = 54;

    RefreshHeader(ScrollView *scrollView, std::function<void()> action);

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    QString text() const;

Q_SIGNALS:
    void refreshingStarted();

private:
    void setState(State state);
    void onScroll();
    void onEndDragging();

    QPointer<ScrollView> m_scroll;
    std::function<void()> m_action;
    QLabel *m_label = nullptr;
    State m_state = State::Idle;
    int m_insetAdded = 0;
    bool m_sliding = false; // the header's own slide into view may still run
};

// Load-more below the content: pulled up past the end and let go, it calls its action until
// endRefreshing(); once told there is no more data it stays quiet. Under a list without rows
// it is hidden, and a pull loads nothing.
class RefreshFooter final : public QWidget
{
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing, NoMoreData };
    static constexpr int Height = 44;

    RefreshFooter(ScrollView *scrollView, std::function<void()> action);

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    QString text() const;

private:
    bool listIsEmpty() const;
    void setState(State state);
    void place();
    void onScroll();
    void onEndDragging();

    QPointer<ScrollView> m_scroll;
    std::function<void()> m_action;
    QLabel *m_label = nullptr;
    State m_state = State::Idle;
    int m_insetAdded = 0;
};
