#pragma once

#include "platform/kits/map/mapsearchresults.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/table/tableviewcell.h"
#include "platform/ui/table/tableviewdatasource.h"
#include "platform/ui/table/tableviewdelegate.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <optional>

// The weather screen's panels: the weather now in a city, and the coming days.

// City, weather, a large temperature and a line with wind and humidity, centred on the panel.
class MAWeatherLiveView : public QWidget
{
    Q_OBJECT
public:
    explicit MAWeatherLiveView(QWidget *parent = nullptr);

    QLabel *city() const { return m_city; }
    QLabel *weather() const { return m_weather; }
    QLabel *temperature() const { return m_temperature; }
    QLabel *wind() const { return m_wind; }

    void updateWeatherWithInfo(const MapLiveWeather &info);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *makeLabel(const QString &text, int pixelSize);
    void layoutLabels();

    QLabel *m_city;
    QLabel *m_weather;
    QLabel *m_temperature;
    QLabel *m_wind;
};

// One forecast day: the date with its weekday, the day line and the night line, in three equal
// columns.
class WeatherCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit WeatherCell(const QString &reuseIdentifier);

    QLabel *TimeLab() const { return m_time; }
    QLabel *Weather() const { return m_weather; }
    QLabel *TempLab() const { return m_temp; }

protected:
    void layoutSubviews() override;

private:
    void loadView();

    QLabel *m_time = nullptr;
    QLabel *m_weather = nullptr;
    QLabel *m_temp = nullptr;
};

// A table of the forecast's days, at most four.
class MAWeatherForecastView : public QWidget, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int MaxDays = 4;

    explicit MAWeatherForecastView(QWidget *parent = nullptr);

    TableView *tableview() const { return m_tableview; }
    // None until the first forecast arrives.
    const std::optional<QList<MapDayWeather>> &forecastArray() const { return m_forecastArray; }
    const QHash<QString, QString> &weekDict() const { return m_weekDict; }

    void updateWeatherWithInfo(const MapForecastWeather &info);

    // The texts of a row: "MM/dd周六", "昼:晴/25°", "夜:阴/16°".
    QString timeText(const MapDayWeather &day) const;
    static QString dayText(const MapDayWeather &day);
    static QString nightText(const MapDayWeather &day);

    int numberOfSections(TableView *table) override;
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

private:
    TableView *m_tableview;
    std::optional<QList<MapDayWeather>> m_forecastArray;
    QHash<QString, QString> m_weekDict;
};
