// Map figures: the frame time of a 320 × 568 map panned by a finger, with 200 pins, a
// 60-point line and the road-condition layer, its tiles from the local service. The first
// pass meets tiles as they arrive; the second goes the same way with the tiles in hand.
#include "devserver.h"
#include "platform/kits/map/mapoverlay.h"
#include "platform/kits/map/mapview.h"
#include "platform/system/config.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kFrames = 240;
constexpr int kStepPixels = 3;

struct Figures
{
    double mean = 0;
    double p95 = 0;
    double worst = 0;
};

Figures figuresOf(QList<double> ms)
{
    Figures f;
    if (ms.isEmpty())
        return f;
    std::sort(ms.begin(), ms.end());
    for (const double v : std::as_const(ms))
        f.mean += v;
    f.mean /= ms.size();
    f.p95 = ms.at(qsizetype(std::floor(0.95 * (ms.size() - 1))));
    f.worst = ms.last();
    return f;
}

void mouse(QWidget *w, QEvent::Type type, const QPoint &at)
{
    QMouseEvent e(type,
                  QPointF(at),
                  w->mapToGlobal(QPointF(at)),
                  Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One pass: a finger goes right, then back left. A frame is the move event and the paint it
// causes, as the event loop delivers them.
QList<double>
pan(MapView *map, PaintCounter &counter, ManualScheduler &clock, QList<double> *between)
{
    QList<double> frames;
    QPoint at(60, 280);
    mouse(map, QEvent::MouseButtonPress, at);
    QElapsedTimer t;
    for (int i = 0; i < kFrames; ++i) {
        at += QPoint(i < kFrames / 2 ? kStepPixels : -kStepPixels, i % 4 == 0 ? 1 : 0);
        const int painted = counter.paints;
        t.start();
        mouse(map, QEvent::MouseMove, at);
        for (int turn = 0; turn < 100 && counter.paints == painted; ++turn)
            QCoreApplication::processEvents();
        frames << t.nsecsElapsed() / 1e6;
        // What else the event loop does between frames (tiles arriving, the service drawing
        // them in this same process) is counted apart.
        t.start();
        QCoreApplication::processEvents();
        clock.advance(16);
        if (between)
            *between << t.nsecsElapsed() / 1e6;
    }
    mouse(map, QEvent::MouseButtonRelease, at);
    return frames;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Paints as soon as they are asked for, not on the platform's 5 ms update timer.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    for (const char *folder : {"Documents", "Caches", "Bundle", "Data", "Config"})
        QDir(dir.path()).mkpath(QLatin1String(folder));

    DevServer server;
    QString error;
    if (!server.listen(0, &error)) {
        out << "bench_map: " << error << Qt::endl;
        return 1;
    }
    Config config;
    if (!Config::load(QStringLiteral(":/zor/defaults.ini"), &config, &error)) {
        out << "bench_map: " << error << Qt::endl;
        return 1;
    }
    config.setServerKey(QStringLiteral("server/baseUrl"));
    config.set(QStringLiteral("server/baseUrl"), server.baseUrl().toString());
    auto env = std::make_unique<Environment>();
    env->setConfig(config);
    env->setPaths(Paths(dir.path() + QStringLiteral("/Documents"),
                        dir.path() + QStringLiteral("/Caches"),
                        dir.path() + QStringLiteral("/Bundle"),
                        dir.path() + QStringLiteral("/Data"),
                        dir.path() + QStringLiteral("/Config")));
    auto clock = std::make_shared<ManualScheduler>();
    env->setScheduler(clock, clock);
    Environment::install(std::move(env));

    QWidget window;
    window.resize(320, 568);
    auto *map = new MapView(&window);
    map->setGeometry(window.rect());
    window.show();
    const MapCoordinate center{25.800, 123.400};
    map->setCenterCoordinate(center);
    map->setZoomLevel(15);
    map->setShowsTraffic(true);
    map->setShowsScale(true);

    // 200 pins over the area the finger crosses, and a line of 60 points through it.
    QList<MapAnnotationPtr> pins;
    for (int i = 0; i < 200; ++i) {
        const double lat = center.latitude - 0.012 + (i % 20) * 0.0012;
        const double lon = center.longitude - 0.010 + (i / 20) * 0.0030 + (i % 3) * 0.0004;
        pins << std::make_shared<MapPointAnnotation>(MapCoordinate{lat, lon},
                                                     QStringLiteral("点%1").arg(i));
    }
    map->addAnnotations(pins);
    QList<MapCoordinate> line;
    for (int i = 0; i < 60; ++i)
        line << MapCoordinate{center.latitude - 0.010 + i * 0.00035,
                              center.longitude + 0.004 * std::sin(i / 5.0)};
    map->addOverlay(MapPolyline::withCoordinates(line));

    QElapsedTimer wait;
    wait.start();
    while (!map->tilesComplete() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    clock->runDue();

    PaintCounter counter;
    map->installEventFilter(&counter);
    QList<double> between;
    const Figures arriving = figuresOf(pan(map, counter, *clock, &between));
    wait.restart();
    while (!map->tilesComplete() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const Figures cached = figuresOf(pan(map, counter, *clock, nullptr));
    const Figures loop = figuresOf(between);
    // A whole map drawn anew, as while it zooms or glides to a place.
    QList<double> whole;
    QElapsedTimer t;
    for (int i = 0; i < 60; ++i) {
        const int painted = counter.paints;
        t.start();
        map->update();
        for (int turn = 0; turn < 100 && counter.paints == painted; ++turn)
            QCoreApplication::processEvents();
        whole << t.nsecsElapsed() / 1e6;
    }
    const Figures redraw = figuresOf(whole);

    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    out << "map pan frame, tiles arriving: " << arriving.mean << " ms" << Qt::endl;
    out << "map pan frame p95, tiles arriving: " << arriving.p95 << " ms" << Qt::endl;
    out << "map pan frame worst, tiles arriving: " << arriving.worst << " ms" << Qt::endl;
    out << "map pan frame, tiles in hand: " << cached.mean << " ms" << Qt::endl;
    out << "map pan frame p95, tiles in hand: " << cached.p95 << " ms" << Qt::endl;
    out << "map pan frame worst, tiles in hand: " << cached.worst << " ms" << Qt::endl;
    out << "map event loop between frames, tiles arriving: " << loop.mean << " ms" << Qt::endl;
    out << "map whole redraw: " << redraw.mean << " ms" << Qt::endl;
    out << "map whole redraw p95: " << redraw.p95 << " ms" << Qt::endl;
    out << "map pan frame budget ratio: " << arriving.p95 / 8.0 << Qt::endl;
    out << "map tiles asked of the local service: "
        << server.requestCount(QStringLiteral("maps/tiles"))
               + server.requestCount(QStringLiteral("maps/traffic"))
        << " tiles" << Qt::endl;
    delete map;
    Environment::uninstall();
    return 0;
}
