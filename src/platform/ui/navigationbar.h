#pragma once

#include "platform/ui/navigationitem.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

// The bar at the top of a navigation controller: background image stretched with 10-point
// caps, white title, back arrow without text, left and right items.
class NavigationBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 64;
    static constexpr int StatusHeight = 20;
    static constexpr int SideMargin = 16;

    explicit NavigationBar(QWidget *parent = nullptr);

    // The look every bar has until it is given its own (the application sets it once at
    // launch). The picture is made when a bar first needs it, when it paints, so it may still
    // be being read while the first bars are built.
    static void setDefaultBackgroundImage(std::function<QPixmap()> image);
    static QPixmap defaultBackgroundImage();

    void setBackgroundImage(const QPixmap &image);
    QPixmap backgroundImage() const;
    void setBarTintColor(const QColor &color);
    QColor barTintColor() const { return m_barTint; }
    // The colour of the items' text and of the back arrow.
    void setTintColor(const QColor &color);
    QColor tintColor() const { return m_tint; }
    void setTitleColor(const QColor &color);

    // Shows `item`; the back arrow when `showBack`.
    void setItem(NavigationItem *item, bool showBack);
    NavigationItem *item() const { return m_item; }
    QWidget *backButton() const;
    QLabel *titleLabel() const { return m_titleLabel; }
    // The widgets of the items as laid out (for tests).
    QWidget *widgetForItem(BarButtonItem *item) const;

Q_SIGNALS:
    void backPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void relayout();
    void tintBackButton();
    QWidget *makeItemWidget(BarButtonItem *item);

    // Its own picture; the default one until it is given one.
    std::optional<QPixmap> m_background;
    QColor m_barTint = QColor(0x1e, 0x6f, 0xd9);
    QColor m_tint = Qt::white;
    QColor m_titleColor = Qt::white;
    QPointer<NavigationItem> m_item;
    bool m_showBack = false;
    bool m_backTinted = false;
    QLabel *m_titleLabel = nullptr;
    QToolButton *m_back = nullptr;
    QList<QPair<BarButtonItem *, QWidget *>> m_left;
    QList<QPair<BarButtonItem *, QWidget *>> m_right;
    QMetaObject::Connection m_itemConnection;
};
