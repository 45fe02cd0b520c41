#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

struct MapLiveWeather;

// A panel with the current weather of a city over the "weather" picture: the city's name, the
// weather, the temperature and a line with wind and humidity. Whoever places it gives it its
// size; the carousels fill it from a live-weather search (nothing on the home screen shows it
// today).
class PageWeatherLiveView : public QWidget
{
    Q_OBJECT
public:
    explicit PageWeatherLiveView(QWidget *parent = nullptr);

    QLabel *city() const { return m_city; }
    QLabel *weather() const { return m_weather; }
    QLabel *temperature() const { return m_temperature; }
    QLabel *wind() const { return m_wind; }

    void updateWeatherWithInfo(const MapLiveWeather &info);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *makeLabel(int pixelSize);
    void layoutLabels();

    QLabel *m_city;
    QLabel *m_weather;
    QLabel *m_temperature;
    QLabel *m_wind;
    QPixmap m_background;
};
