/*
 * Declares a horizontal bar of items, 44 units high, whose widgets follow the items' order.
 */
#pragma once

#include <QList>
#include <QWidget>

class BarButtonItem;

// A bar of items (text, image, custom view, fixed and flexible spaces).
class Toolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 44;
    explicit Toolbar(QWidget *parent = nullptr);
    void setItems(const QList<BarButtonItem *> &items);
    QList<BarButtonItem *> items() const { return m_items; }
    QWidget *widgetForItem(BarButtonItem *item) const;
    QSize sizeHint() const override { return QSize(320, Height); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();
    QList<BarButtonItem *> m_items;
    // Kept index for index with m_items; null where an item has no widget.
    QList<QWidget *> m_widgets;
};
