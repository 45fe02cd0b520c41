#pragma once

#include "platform/ui/barbuttonitem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// What a screen shows in the navigation bar while it is on top.
class NavigationItem final : public QObject
{
    Q_OBJECT
public:
    // Every left or right item stands behind a fixed spacer of this width.
    static constexpr qreal ItemMargin = -5;

    using QObject::QObject;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QWidget *titleView() const { return m_titleView; }
    void setTitleView(QWidget *view);

    // Sets the side's items to [spacer of -5, item], or [spacer] alone for null.
    void setLeftBarButtonItem(BarButtonItem *item);
    void setRightBarButtonItem(BarButtonItem *item);
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);
    // The item itself, without spacers.
    BarButtonItem *leftBarButtonItem() const;
    BarButtonItem *rightBarButtonItem() const;
    QList<BarButtonItem *> leftBarButtonItems() const { return m_left; }
    QList<BarButtonItem *> rightBarButtonItems() const { return m_right; }

    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides);
    // The back item this screen gives to the screen pushed over it (its arrow is shown alone).
    BarButtonItem *backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem *item);

Q_SIGNALS:
    void changed();

private:
    QList<BarButtonItem *> withSpacer(BarButtonItem *item);
    void adopt(const QList<BarButtonItem *> &items);
    QString m_title;
    QPointer<QWidget> m_titleView;
    QList<BarButtonItem *> m_left;
    QList<BarButtonItem *> m_right;
    BarButtonItem *m_back = nullptr;
    bool m_hidesBack = false;
};
