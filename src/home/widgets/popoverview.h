#pragma once

#include "platform/ui/table/tableviewdatasource.h"
#include "platform/ui/table/tableviewdelegate.h"

#include <QAbstractButton>
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class TableView;

// A small menu that drops down from a point of the window: a light box whose arrow points up
// at the point, holding one row per title (with a picture each when there are as many picture
// names as titles), over a faint veil that closes it when tapped. The box keeps 5 points from
// the window's sides and stops 45 points above the bottom; more rows than fit scroll.
//
// How the home screen uses it (the city list): it makes a new menu each time with the point
// under its city button and the city names, sets setSelectRowAtIndex() and calls show(). The
// menu lives on the window until dismissed and then deletes itself; keep it in a QPointer to
// ask isShow().
class PopoverView : public QWidget, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 44;
    static constexpr int ArrowHeight = 10;
    static constexpr int ScreenMargin = 5;
    static constexpr int BottomRoom = 45;

    PopoverView(const QPoint &showPoint,
                const QStringList &titles,
                const QStringList &images = {},
                QWidget *parent = nullptr);
    ~PopoverView() override;

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    // Called with the picked row's index before the menu closes.
    void setSelectRowAtIndex(std::function<void(int)> block)
    {
        m_selectRowAtIndex = std::move(block);
    }
    bool isShow() const { return m_isShow; }
    QStringList titleArray() const { return m_titleArray; }
    QStringList imageArray() const { return m_imageArray; }
    QPoint showPoint() const { return m_showPoint; }
    TableView *tableView();
    // The veil behind the box while it is shown.
    QAbstractButton *handerView() const { return m_handerView; }
    // How large the box is drawn now, against its frame (it grows out of the arrow's tip).
    qreal scale() const { return m_scale; }

    // The box's frame in window coordinates.
    QRect getViewFrame() const;
    // Puts the menu on the window, growing out of the arrow's tip.
    void show();
    // Takes it off again; it deletes itself once gone.
    void dismiss(bool animated = true);

    // Table data and selection.
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool hasImages() const;
    // The arrow's tip in the box's own coordinates.
    QPointF tip() const;
    void setScale(qreal scale);

    QColor m_borderColor;
    std::function<void(int)> m_selectRowAtIndex;
    bool m_isShow = false;
    TableView *m_tableView = nullptr;
    QStringList m_titleArray;
    QStringList m_imageArray;
    QPoint m_showPoint;
    QPointer<QAbstractButton> m_handerView;
    qreal m_scale = 1.0;
    quint64 m_showAnimation = 0;
};
