#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

// A dimming layer over a view with clear holes cut out (rectangles, rounded rectangles,
// circles), for a first-use guide that points at parts of the screen. A tap anywhere reports
// which hole it hit (-1 for none) and, unless switched off, fades the overlay away.
class HoledOverlay : public QWidget
{
    Q_OBJECT
public:
    struct Hole
    {
        QRectF rect;
        qreal cornerRadius = 0;
    };

    explicit HoledOverlay(QWidget *parent = nullptr);

    // Covers `view` (and follows its size) and fades in.
    void showOver(QWidget *view, bool animated = true);
    // Fades out, then deletes itself; `onDismissed` runs once it is gone.
    void dismiss(bool animated = true);

    int addHoleRect(const QRectF &rect);
    int addHoleRoundedRect(const QRectF &rect, qreal cornerRadius);
    int addHoleCircle(const QPointF &center, qreal diameter);
    void removeHoles();
    QList<Hole> holes() const { return m_holes; }
    // The hole under `pos` (overlay coordinates), or -1.
    int holeAt(const QPointF &pos) const;

    QColor dimmingColor() const { return m_dimming; }
    void setDimmingColor(const QColor &color);
    bool dismissesOnTap() const { return m_dismissOnTap; }
    void setDismissesOnTap(bool dismisses) { m_dismissOnTap = dismisses; }

    std::function<void(int holeIndex)> onTapped;
    std::function<void()> onDismissed;

Q_SIGNALS:
    void tapped(int holeIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Hole> m_holes;
    QColor m_dimming = QColor(0, 0, 0, 153);
    bool m_dismissOnTap = true;
    bool m_dismissing = false;
    bool m_pressed = false;
};
