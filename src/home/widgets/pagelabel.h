#pragma once

#include "delegateref.h"
#include "endlesspagerview.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class TruncatingLabel;

class PageLabelDelegate
{
public:
    virtual ~PageLabelDelegate() = default;
    // A tap on the strip: `object` is always null; `index` is the text's (0-based).
    virtual void touchImageEvents(QObject *object, int index) = 0;
};

// The strip of rolling headlines: one line of white text on a translucent black band, moving
// up to the next text every `animationDuration` seconds, endless in both directions when
// dragged (the timer waits while the user drags and steps again 3 s after the finger lifts).
// Texts cannot be replaced: the owner makes a new strip. The timer belongs to the strip and
// stops with it.
//
// How the home screen uses it: after each headline reply it deletes its previous strip and
// makes a new one with the frame (0, 0, screen width, 30), itself as the delegate, 3.0 s and
// one text per headline ("【type】title"), placed over the top of the carousel.
class PageLabel : public EndlessPagerView
{
    Q_OBJECT
public:
    PageLabel(const QRect &frame,
              PageLabelDelegate *delegate,
              double animationDuration,
              const QStringList &parameters,
              QWidget *parent = nullptr);
    ~PageLabel() override;

    PageLabelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PageLabelDelegate *delegate) { m_delegate.set(delegate); }
    // Receives taps when there is no delegate, with the label's index (0 to 3 for two texts).
    void setTapActionBlock(std::function<void(int)> block) { m_TapActionBlock = std::move(block); }
    // Cycles over the first `count()` labels from now on (at most as many as there are).
    using EndlessPagerView::setTotalPagesCount;

    QList<TruncatingLabel *> Views() const { return m_Views; }
    // Without a timer (fewer than two texts, or no positive duration) 0.
    double animationDuration() const { return m_animationDuration; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    void animationTimerDidFired() override;
    void scrolled() override;
    void contentViewTapAction() override;

private:
    DelegateRef<PageLabelDelegate> m_delegate;
    std::function<void(int)> m_TapActionBlock;
    double m_animationDuration = 0;
    QList<TruncatingLabel *> m_Views;
};
