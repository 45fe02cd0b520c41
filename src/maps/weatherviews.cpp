/*
 * Draws the weather screen's two blue panels with white plain-text labels. The live panel lays out
 * its four labels by hand, again on each resize and after each update, because new text changes
 * their sizes. The forecast panel is the data source and delegate of its own table. An update
 * stores the day list and reloads, and the table then asks for the row count and for cells, which
 * are reused under one identifier.
 */
#include "weatherviews.h"

#include <QVBoxLayout>

namespace {
const QColor kPanelBlue(84, 142, 212);
const QString kIdentifier = QStringLiteral("weatherIdentifier");

void whiteText(QLabel *label)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
}

void fillBlue(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, kPanelBlue);
    widget->setPalette(pal);
}
} // namespace

MAWeatherLiveView::MAWeatherLiveView(QWidget *parent)
    : QWidget(parent)
    , m_city(makeLabel(QStringLiteral("city"), 32))
    , m_weather(makeLabel(QStringLiteral("weather"), 28))
    , m_temperature(makeLabel(QStringLiteral("loading"), 100))
    , m_wind(makeLabel(QStringLiteral("wind"), 16))
{
    fillBlue(this);
    layoutLabels();
}

QLabel *MAWeatherLiveView::makeLabel(const QString &text, int pixelSize)
{
    // Plain text makes any markup in service-supplied strings show literally rather than being
    // rendered.
    auto *label = new QLabel(text, this);
    // City names and weather come from the search service.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    whiteText(label);
    return label;
}

void MAWeatherLiveView::updateWeatherWithInfo(const MapLiveWeather &info)
{
    m_city->setText(info.city);
    m_weather->setText(info.weather);
    // A temperature of "25" becomes "25°".
    m_temperature->setText(QStringLiteral("%1°").arg(info.temperature));
    m_wind->setText(QStringLiteral("%1风 %2级  湿度%3%")
                        .arg(info.windDirection, info.windPower, info.humidity));
    layoutLabels();
}

void MAWeatherLiveView::layoutLabels()
{
    // Sizing comes first, so every width and height used below fits the current text.
    for (QLabel *label : {m_city, m_weather, m_temperature, m_wind})
        label->adjustSize();
    auto centreX = [this](QLabel *label) {
        return (width() - label->width()) / 2;
    };
    m_city->move(centreX(m_city), 20);
    // bottom() is the label's last pixel row, so adding 1 gives the row just below it, and then
    // the 15-point gap follows.
    m_weather->move(centreX(m_weather), m_city->geometry().bottom() + 1 + 15);
    m_wind->move(centreX(m_wind), height() - 15 - m_wind->height());
    // The temperature sits in the middle of what lies between the weather and the wind.
    const int top = m_weather->geometry().bottom() + 1;
    const int bottom = m_wind->y();
    // For example, top 100, bottom 300 and a 120-high label give 100 + 40 = 140, which centres the
    // label in the 200-point gap.
    m_temperature->move(centreX(m_temperature), top + (bottom - top - m_temperature->height()) / 2);
}

void MAWeatherLiveView::resizeEvent(QResizeEvent *)
{
    layoutLabels();
}

WeatherCell::WeatherCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Value1, reuseIdentifier)
{
    // The labels are made once per cell; a reused cell keeps them and gets only new text.
    loadView();
}

void WeatherCell::loadView()
{
    auto label = [this] {
        auto *l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        whiteText(l);
        l->show();
        return l;
    };
    m_time = label();
    m_weather = label();
    m_temp = label();
}

void WeatherCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The 10-point inset comes off before dividing. A width of 310 gives columns of 100 at x 10,
    // 110 and 210, and the last column takes whatever width remains.
    const int column = (width() - 10) / 3;
    m_time->setGeometry(10, 0, column, height());
    m_weather->setGeometry(m_time->geometry().right() + 1, 0, column, height());
    m_temp->setGeometry(m_weather->geometry().right() + 1,
                        0,
                        width() - m_weather->geometry().right() - 1,
                        height());
    // Raised above the subviews the base class lays out, so they stay visible.
    for (QLabel *label : {m_time, m_weather, m_temp})
        label->raise();
}

MAWeatherForecastView::MAWeatherForecastView(QWidget *parent)
    : QWidget(parent)
    , m_tableview(new TableView(TableView::Style::Plain, this))
    , m_weekDict{{QStringLiteral("1"), QStringLiteral("周一")},
                 {QStringLiteral("2"), QStringLiteral("周二")},
                 {QStringLiteral("3"), QStringLiteral("周三")},
                 {QStringLiteral("4"), QStringLiteral("周四")},
                 {QStringLiteral("5"), QStringLiteral("周五")},
                 {QStringLiteral("6"), QStringLiteral("周六")},
                 {QStringLiteral("7"), QStringLiteral("周日")}}
{
    fillBlue(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableview);
    m_tableview->setBackgroundColor(kPanelBlue);
    m_tableview->setSeparatorsVisible(false);
    m_tableview->setAllowsSelection(false);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    // Until a forecast arrives the table is empty, because the row count is zero while no list is
    // stored.
    m_tableview->reloadData();
}

void MAWeatherForecastView::updateWeatherWithInfo(const MapForecastWeather &info)
{
    m_forecastArray = info.casts;
    m_tableview->reloadData();
}

// mid(5) drops the year and its dash. A weekday outside 1 to 7 gets an empty suffix.
QString MAWeatherForecastView::timeText(const MapDayWeather &day) const
{
    // "2016-01-02" with weekday "6": "01/02周六".
    return day.date.mid(5).replace(QLatin1Char('-'), QLatin1Char('/')) + m_weekDict.value(day.week);
}

QString MAWeatherForecastView::dayText(const MapDayWeather &day)
{
    return QStringLiteral("昼:%1/%2°").arg(day.dayWeather, day.dayTemp);
}

QString MAWeatherForecastView::nightText(const MapDayWeather &day)
{
    return QStringLiteral("夜:%1/%2°").arg(day.nightWeather, day.nightTemp);
}

int MAWeatherForecastView::numberOfSections(TableView *)
{
    return 1;
}

// Capped at MaxDays, so a longer forecast shows only its first four days; with no stored list the
// count is zero.
int MAWeatherForecastView::numberOfRows(TableView *, int)
{
    // The days that arrived, however few.
    return m_forecastArray ? int(qMin<qsizetype>(m_forecastArray->size(), MaxDays)) : 0;
}

TableViewCell *MAWeatherForecastView::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // If the queue gives nothing or another cell type, a new cell is made, and the styling below
    // is applied only at that point.
    auto *cell = qobject_cast<WeatherCell *>(table->dequeueReusableCell(kIdentifier));
    if (!cell) {
        cell = new WeatherCell(kIdentifier);
        cell->setBackgroundColor(kPanelBlue);
        fillBlue(cell->contentView());
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        whiteText(cell->textLabel());
        whiteText(cell->detailTextLabel());
    }
    const MapDayWeather &day = m_forecastArray->at(indexPath.row);
    cell->TimeLab()->setText(timeText(day));
    cell->Weather()->setText(dayText(day));
    cell->TempLab()->setText(nightText(day));
    return cell;
}
