#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QButtonGroup;

// A round choice button: a ring (the icon colour) with a dot when selected (the indicator
// colour), then its title. Buttons of one RadioButtonGroup exclude each other.
class RadioButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit RadioButton(const QString &title = QString(), QWidget *parent = nullptr);

    void setIconColor(const QColor &color);
    QColor iconColor() const { return m_iconColor; }
    void setIndicatorColor(const QColor &color);
    QColor indicatorColor() const { return m_indicatorColor; }
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setContentAlignment(Qt::Alignment alignment);

    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_iconColor = QColor(0, 0, 128);
    QColor m_indicatorColor = QColor(153, 153, 153);
    QColor m_titleColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

// A set of radio buttons of which exactly one is selected once a selection is made. The
// group's selection is up to date before the buttons' own clicked() reaches anyone, so an
// action on the button can read selectedButton().
class RadioButtonGroup final : public QObject
{
    Q_OBJECT
public:
    explicit RadioButtonGroup(QObject *parent = nullptr);

    // The group does not own its buttons.
    void addButton(RadioButton *button);
    QList<RadioButton *> buttons() const;

    RadioButton *selectedButton() const;
    int selectedIndex() const;
    // Selects without reporting (the initial selection); null or -1 clears it.
    void setSelectedButton(RadioButton *button);
    void setSelectedIndex(int index);

    // Runs when the user's tap changes the selection.
    std::function<void(RadioButton *selected)> onSelectionChanged;

Q_SIGNALS:
    void selectionChanged(RadioButton *selected);

private:
    QButtonGroup *m_group = nullptr;
    QList<QPointer<RadioButton>> m_buttons;
};
