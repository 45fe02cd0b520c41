/*
 * Builds the weather screen on the base map controller. On load it whitens the background, adds
 * the live and forecast panels, keeps them stacked on each resize, and sends a live and a forecast
 * search for the shared city. onWeatherSearchDone routes each reply by request type to its panel.
 * The base map is hidden while the screen is shown.
 */
#include "weatherviewcontroller.h"

#include "mapslog.h"
#include "weatherviews.h"

#include "core/sharemodel.h"

#include <QEvent>

#include <functional>

namespace {
// Keeps the two panels stacked as the view is sized.
class PanelLayout final : public QObject
{
public:
    // Parented to the view, so it is deleted along with it.
    PanelLayout(QWidget *view, std::function<void()> layout)
        : QObject(view)
        , m_layout(std::move(layout))
    {
        view->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_layout();
        // Returning false lets the resize reach the view as usual, because the filter only
        // watches.
        return false;
    }

private:
    std::function<void()> m_layout;
};
} // namespace

weatherViewController::weatherViewController(QObject *parent)
    : BaseMapViewController(parent)
{}

void weatherViewController::viewDidLoad()
{
    BaseMapViewController::viewDidLoad();
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    view()->setPalette(pal);
    view()->setAutoFillBackground(true);
    initWeatherLiveView();
    initWeatherForecastView();
    // Installed after both panels exist, since layoutPanels dereferences them; the direct call
    // then sizes them for the current view.
    new PanelLayout(view(), [this] { layoutPanels(); });
    layoutPanels();
    searchLiveWeather();
    searchForecastWeather();
    mapView()->hide();
}

void weatherViewController::initWeatherLiveView()
{
    m_weatherLiveView = new MAWeatherLiveView(view());
    m_weatherLiveView->show();
}

void weatherViewController::initWeatherForecastView()
{
    m_weatherForecastView = new MAWeatherForecastView(view());
    m_weatherForecastView->show();
}

void weatherViewController::layoutPanels()
{
    // The live panel on top, a 5-point gap, the forecast 0.8 times the live panel's height.
    const int width = view()->width();
    const int height = view()->height();
    // The live height is (height − 5) / 1.8, so the live panel plus 0.8 times it fills the rest.
    // For example, a height of 365 gives 200 for live and 160 for the forecast.
    const int live = qRound((height - 5) / 1.8);
    m_weatherLiveView->setGeometry(0, 0, width, live);
    m_weatherForecastView->setGeometry(0, live + 5, width, height - live - 5);
}

void weatherViewController::sendWeatherSearch(WeatherSearchRequest::Type type)
{
    WeatherSearchRequest request;
    request.city = ShareModel::shareInstance()->city();
    request.type = type;
    BaseMapViewController::search()->weatherSearch(request);
}

void weatherViewController::searchLiveWeather()
{
    sendWeatherSearch(WeatherSearchRequest::Type::Live);
}

void weatherViewController::searchForecastWeather()
{
    sendWeatherSearch(WeatherSearchRequest::Type::Forecast);
}

void weatherViewController::onWeatherSearchDone(MapSearch *,
                                                const WeatherSearchRequest &request,
                                                const WeatherSearchResponse &response)
{
    qCDebug(lcMaps) << "weather" << request.city << int(request.type) << response.lives.size()
                    << response.forecasts.size();
    // Only the first entry of each list is shown, and an empty list leaves the panel unchanged.
    if (request.type == WeatherSearchRequest::Type::Live) {
        if (!response.lives.isEmpty())
            m_weatherLiveView->updateWeatherWithInfo(response.lives.first());
    } else if (!response.forecasts.isEmpty()) {
        m_weatherForecastView->updateWeatherWithInfo(response.forecasts.first());
    }
}

void weatherViewController::viewDidDisappear(bool animated)
{
    BaseMapViewController::viewDidDisappear(animated);
    // Undoes the hide in viewDidLoad, so the base screen shows its map again.
    mapView()->show();
}
