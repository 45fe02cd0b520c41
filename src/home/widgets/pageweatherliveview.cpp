/*
 * Paints the "weather" picture stretched over the whole panel and lays four white plain-text
 * labels on it: the city, the weather, the temperature and a wind-and-humidity line. Text arrives
 * through updateWeatherWithInfo, and after each update and each resize the labels are resized to
 * their text and placed again.
 */
#include "pageweatherliveview.h"

#include "platform/kits/map/mapsearchresults.h"

#include "platform/ui/viewhelpers.h"

#include <QPainter>

PageWeatherLiveView::PageWeatherLiveView(QWidget *parent)
    : QWidget(parent)
    , m_city(makeLabel(24))
    , m_weather(makeLabel(32))
    , m_temperature(makeLabel(32))
    , m_wind(makeLabel(16))
    , m_background(ImageUtil::pixmapNamed(QStringLiteral("weather")))
{}

QLabel *PageWeatherLiveView::makeLabel(int pixelSize)
{
    auto *label = new QLabel(this);
    // Plain text, so weather strings are never taken as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

void PageWeatherLiveView::updateWeatherWithInfo(const MapLiveWeather &info)
{
    m_city->setText(info.city);
    m_weather->setText(info.weather);
    m_temperature->setText(QStringLiteral("%1°").arg(info.temperature));
    // The multi-argument arg fills direction, power and humidity in one pass, so a value
    // containing %1 or similar is not substituted again.
    m_wind->setText(QStringLiteral("%1风 %2级  湿度%3%")
                        .arg(info.windDirection, info.windPower, info.humidity));
    layoutLabels();
}

void PageWeatherLiveView::layoutLabels()
{
    for (QLabel *label : {m_city, m_weather, m_temperature, m_wind})
        label->adjustSize();
    // e.g. a 200-high panel has its middle at 100, so a 40-high weather label's top goes to 80.
    const int middle = height() / 2;
    m_city->move(15, 35);
    // The weather and the temperature share the panel's middle line, the weather 100 points
    // right of the city's name.
    m_weather->move(m_city->x() + 100, middle - m_weather->height() / 2);
    m_temperature->move(m_weather->geometry().right() + 1 + 15,
                        middle - m_temperature->height() / 2);
    // Centred horizontally, with its bottom 30 points above the panel's bottom.
    m_wind->move((width() - m_wind->width()) / 2, height() - 30 - m_wind->height());
}

void PageWeatherLiveView::resizeEvent(QResizeEvent *)
{
    layoutLabels();
}

void PageWeatherLiveView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_background);
}
