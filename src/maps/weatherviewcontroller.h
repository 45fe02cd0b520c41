#pragma once

#include "shell/basemapviewcontroller.h"

class MAWeatherForecastView;
class MAWeatherLiveView;

// The weather now and the coming days in the session's city, from the map search; the map of
// the base screen stays hidden while the screen is shown.
class weatherViewController : public BaseMapViewController
{
    Q_OBJECT
public:
    explicit weatherViewController(QObject *parent = nullptr);

    MAWeatherLiveView *weatherLiveView() const { return m_weatherLiveView; }
    MAWeatherForecastView *weatherForecastView() const { return m_weatherForecastView; }

    void searchLiveWeather();
    void searchForecastWeather();

    void onWeatherSearchDone(MapSearch *search,
                             const WeatherSearchRequest &request,
                             const WeatherSearchResponse &response) override;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    void initWeatherLiveView();
    void initWeatherForecastView();
    void layoutPanels();
    void sendWeatherSearch(WeatherSearchRequest::Type type);

    MAWeatherLiveView *m_weatherLiveView = nullptr;
    MAWeatherForecastView *m_weatherForecastView = nullptr;
};
