#pragma once

#include "platform/ui/animation.h"

#include <QPointer>
#include <QWidget>

class QScrollBar;

// The thin bar a phone's scrolling view shows at its right edge while it moves: where the
// part shown stands in the whole, as long as the part is of it. It has no arrows and takes no
// touch; it shows as the page moves and fades once the page has rested a while, on the
// scheduler's clock. It reads the position from a scroll bar that is itself never shown.
class ScrollIndicator : public QWidget
{
    Q_OBJECT
public:
    // In points: the bar's width, its room from the edge and from the view's ends, and the
    // shortest it gets on a long page.
    static constexpr qreal Thickness = 2.5;
    static constexpr qreal Inset = 2.5;
    static constexpr qreal MinLength = 36;
    // How long it stays once the page rests, and how long it takes to fade.
    static constexpr int HoldMs = 500;
    static constexpr int FadeMs = 300;

    ScrollIndicator(QScrollBar *bar, QWidget *parent);
    ~ScrollIndicator() override;

    // The page moved: the bar shows at once, and fades once the page rests.
    void flash();
    // Gone at once (a new page).
    void clear();
    // Where the bar is drawn now, in the parent's points; null while nothing shows.
    QRectF bar() const;
    // Lies along the parent's right edge, as high as it is.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fade();
    void cancelFade();

    QPointer<QScrollBar> m_bar;
    qreal m_alpha = 0;
    quint64 m_hold = 0;
    Animator::Id m_fade = 0;
};
