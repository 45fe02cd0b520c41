/*
 * Declares a row of titled segments with one or none selected, all drawn in one tint colour.
 */
#pragma once

#include <QPushButton>
#include <QWidget>

class QAbstractButton;

class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);
    void setTitles(const QStringList &titles);
    int numberOfSegments() const;
    int selectedSegmentIndex() const { return m_selected; }
    // -1 selects nothing.
    void setSelectedSegmentIndex(int index);
    void setTintColor(const QColor &color);
    QAbstractButton *segment(int index) const;

Q_SIGNALS:
    // Sent only for a click that changes the selection, never by setSelectedSegmentIndex.
    void valueChanged(int index);

private:
    void restyle();
    QList<QPushButton *> m_buttons;
    int m_selected = -1;
    // Borders, unselected text and the selected fill are drawn in this colour.
    QColor m_tint = QColor(0, 122, 255);
};
