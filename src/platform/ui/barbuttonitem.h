#pragma once

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// An item of a navigation bar: a text, an image, a custom view or a fixed space.
class BarButtonItem final : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void()>;
    // A done-style item (the one that ends or confirms what the user is doing) has its title
    // drawn in bold, a plain one in the regular weight.
    enum class Style { Plain, Done };

    BarButtonItem(const QString &title, Action action = {}, QObject *parent = nullptr);
    BarButtonItem(const QString &title, Style style, Action action = {}, QObject *parent = nullptr);
    BarButtonItem(const QIcon &image, Action action = {}, QObject *parent = nullptr);
    // A custom view (a button, usually); the item does not own it until it is shown.
    explicit BarButtonItem(QWidget *customView, QObject *parent = nullptr);
    static BarButtonItem *fixedSpace(qreal width, QObject *parent = nullptr);
    // Takes whatever room is left in a toolbar.
    static BarButtonItem *flexibleSpace(QObject *parent = nullptr);
    bool isFlexibleSpace() const { return m_flexible; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    Style style() const { return m_style; }
    // `font` in the weight of the item's style: what a bar draws the title in.
    QFont titleFont(QFont font) const;
    QIcon image() const { return m_image; }
    QWidget *customView() const { return m_customView; }
    bool isFixedSpace() const { return m_fixedSpace; }
    qreal width() const { return m_width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Presses the item as the user would.
    void trigger();

Q_SIGNALS:
    void triggered();
    void changed();

private:
    BarButtonItem(QObject *parent);
    QString m_title;
    Style m_style = Style::Plain;
    QIcon m_image;
    QPointer<QWidget> m_customView;
    Action m_action;
    bool m_fixedSpace = false;
    bool m_flexible = false;
    qreal m_width = 0;
    bool m_enabled = true;
};
