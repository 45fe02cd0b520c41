#pragma once

#include "platform/ui/animation.h"

#include <QMargins>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    virtual void scrollViewDidEndDragging(ScrollView *, bool willDecelerate)
    {
        Q_UNUSED(willDecelerate)
    }
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};

// A view whose content is larger than itself, moved by dragging (the mouse is the finger),
// the wheel or the content offset; optionally snapping to whole pages.
class ScrollView : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    // Children of the content view scroll; place them in content coordinates.
    QWidget *contentView() const { return m_content; }

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF &offset, bool animated = false);
    QMargins contentInset() const { return m_inset; }
    void setContentInset(const QMargins &inset);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool paging) { m_paging = paging; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_animation != 0; }

    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *delegate() const { return m_delegate; }
    PanGestureRecognizer *panGestureRecognizer() const { return m_pan; }

    // The offsets the content may rest at.
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;
    // The visible part, in content coordinates.
    QRectF visibleRect() const;
    // Whether a finger moving `dx` points sideways would move the content now: the content
    // is wider than the view (or pages) and has room left that way. A drag that begins here
    // belongs to this view while it can.
    bool canScrollHorizontally(qreal dx) const;

Q_SIGNALS:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);
    void didEndDecelerating();
    void contentSizeChanged();

protected:
    // Called after every change of the offset; subclasses lay out what became visible.
    virtual void scrolled() {}
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyOffset(const QPointF &offset);
    void onPan();
    void settle(QPointF velocity);
    QPointF clamp(const QPointF &p) const;
    void stopAnimation();

    QWidget *m_content = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
    ScrollViewDelegate *m_delegate = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    QPointF m_dragStart;
    QMargins m_inset;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_scrollEnabled = true;
    bool m_dragging = false;
    Animator::Id m_animation = 0;
};
