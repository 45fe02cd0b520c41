/*
 * Keeps a date within m_min and m_max and mirrors it on a PickerView: year, month and day wheels
 * unless the mode is Time, then hour and minute wheels unless it is Date. rebuild() writes m_date
 * into the wheels, and fromWheels() reads a user's turn back. Only fromWheels emits valueChanged.
 */
#include "platform/ui/controls/datepicker.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/controls/pickerview.h"

#include <QVBoxLayout>

DatePicker::DatePicker(Mode mode, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_date(Environment::current().clock().now())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picker = new PickerView(this);
    layout->addWidget(m_picker);
    // The picker does not signal rows it sets itself through selectRow, so the rebuild() inside
    // fromWheels cannot loop back here.
    connect(m_picker, &PickerView::didSelectRow, this, [this] { fromWheels(); });
    // Default bounds make the year wheel run from 1900 to 2100, which is 201 rows.
    m_min = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    m_max = QDateTime(QDate(2100, 12, 31), QTime(23, 59));
    rebuild();
}

void DatePicker::setMinimumDate(const QDateTime &date)
{
    m_min = date;
    setDate(qMax(m_date, m_min));
}

void DatePicker::setMaximumDate(const QDateTime &date)
{
    m_max = date;
    setDate(qMin(m_date, m_max));
}

// Clamps into the bounds and redraws the wheels, but emits no valueChanged.
void DatePicker::setDate(const QDateTime &date, bool animated)
{
    Q_UNUSED(animated)
    m_date = qBound(m_min, date, m_max);
    rebuild();
}

void DatePicker::rebuild()
{
    auto numbers = [](int from, int to, const QString &suffix) {
        QStringList rows;
        for (int i = from; i <= to; ++i)
            rows << QString::number(i) + suffix;
        return rows;
    };
    QList<QStringList> components;
    QList<int> selected;
    const QDate d = m_date.date();
    const QTime t = m_date.time();
    if (m_mode != Mode::Time) {
        components << numbers(m_min.date().year(), m_max.date().year(), QStringLiteral("年"))
                   << numbers(1, 12, QStringLiteral("月"))
                   << numbers(1, d.daysInMonth(), QStringLiteral("日"));
        // Rows count from the first one: with a minimum year of 1900, 2024-03-15 selects rows 124,
        // 2 and 14.
        selected << d.year() - m_min.date().year() << d.month() - 1 << d.day() - 1;
    }
    if (m_mode != Mode::Date) {
        components << numbers(0, 23, QStringLiteral("时")) << numbers(0, 59, QStringLiteral("分"));
        selected << t.hour() << t.minute();
    }
    m_picker->setComponents(components);
    for (int i = 0; i < selected.size(); ++i)
        m_picker->selectRow(selected[i], i);
}

void DatePicker::fromWheels()
{
    QDate d = m_date.date();
    QTime t = m_date.time();
    int c = 0;
    if (m_mode != Mode::Time) {
        const int year = m_min.date().year() + m_picker->selectedRow(0);
        const int month = m_picker->selectedRow(1) + 1;
        // A day the month lacks falls to the month's last day: day row 30 (the 31st) with February
        // 2023 gives the 28th.
        const int day = qMin(m_picker->selectedRow(2) + 1, QDate(year, month, 1).daysInMonth());
        d = QDate(year, month, day);
        // In DateAndTime mode the time wheels follow the three date wheels; in Time mode they
        // start at component 0.
        c = 3;
    }
    if (m_mode != Mode::Date)
        t = QTime(m_picker->selectedRow(c), m_picker->selectedRow(c + 1));
    const QDateTime before = m_date;
    m_date = qBound(m_min, QDateTime(d, t), m_max);
    // Rebuilt so the day wheel takes the new month's length and a clamped date shows on the
    // wheels.
    rebuild();
    if (m_date != before)
        Q_EMIT valueChanged(m_date);
}
