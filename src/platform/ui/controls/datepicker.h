/*
 * Declares a picker for a date, a time or both. Its current date stays between a minimum and a
 * maximum. It holds the PickerView that carries its wheels, and a user's turns of those wheels
 * come back as valueChanged.
 */
#pragma once

#include <QDateTime>
#include <QWidget>

class PickerView;

class DatePicker : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Date, Time, DateAndTime };

    explicit DatePicker(Mode mode = Mode::Date, QWidget *parent = nullptr);
    Mode mode() const { return m_mode; }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date, bool animated = false);
    void setMinimumDate(const QDateTime &date);
    void setMaximumDate(const QDateTime &date);
    PickerView *picker() const { return m_picker; }
    QSize sizeHint() const override { return QSize(320, 216); }

Q_SIGNALS:
    void valueChanged(const QDateTime &date);

private:
    void rebuild();
    void fromWheels();
    Mode m_mode;
    QDateTime m_date;
    QDateTime m_min;
    QDateTime m_max;
    PickerView *m_picker = nullptr;
};
