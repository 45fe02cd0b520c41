// The appointment details screen opened with summaries of every length, offscreen: the time
// from creating the screen to its first frame drawn (pushed, laid out and the window painted;
// median and worst of a few openings), for an ordinary summary and for 100,000-character ones
// (Chinese, one word without a place to break, Chinese and Latin mixed, emoji, ideographs joined
// by word joiners) and a 300,000-character one, and the slowest long one's ratio to the
// ordinary one.
//
// Then each summary scrolled from top to bottom in its box at two speeds, half a box's height
// a frame (a flick) and a whole box's height (a hard flick): every frame (the lines laid out as
// they come near and the window painted) within 16 ms, and the time of the whole way down.
#include "frametimes.h"
#include "longvalues.h"
#include "screenworld.h"

#include "appointments/yuyuedetailsviewcontroller.h"
#include "platform/system/application.h"
#include "platform/ui/controls/textscrollview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {
constexpr int Openings = 9;
constexpr int Long = 100'000;
constexpr double FrameBudgetMs = 16;

struct Case
{
    QString name;
    QString place;
};

QString mixed(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("澜州市公安局 Lanzhou ");
    return text.left(length);
}

YuYueModel recordWith(const QString &place)
{
    YuYueModel record;
    record.billId = QStringLiteral("YY202612140004");
    record.appInfo = {{"apptype", "1"},
                      {"xm1", QStringLiteral("高远")},
                      {"sfzh1", QStringLiteral("110105198506210013")},
                      {"pcs1", place}};
    return record;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "zor.*=false");
    QApplication app(argc, argv);
    ScreenWorld world;
    world.showRoot();
    QImage frame(320, 568, QImage::Format_ARGB32_Premultiplied);
    QWidget *window = Application::shared().window();

    const QList<Case> cases{
        {QStringLiteral("ordinary"), QStringLiteral("澜州市公安局东门派出所")},
        {QStringLiteral("100,000 Chinese characters"), QStringLiteral("澜").repeated(Long)},
        {QStringLiteral("a word of 100,000 letters"), QString(Long, QLatin1Char('W'))},
        {QStringLiteral("100,000 characters mixed"), mixed(Long)},
        {QStringLiteral("100,000 characters of emoji"),
         LongValues::repeatedTo(QStringLiteral("🚗🚓"), Long)},
        {QStringLiteral("100,000 characters joined"),
         LongValues::repeatedTo(LongValues::joinedByWordJoiners(QStringLiteral("违法停车妨碍通行")),
                                Long)},
        // Beyond what the box lays out: it is cut at 200,000.
        {QStringLiteral("300,000 characters mixed"), mixed(3 * Long)},
    };
    QTextStream out(stdout);
    double ordinary = 0;
    double slowest = 0;
    for (const Case &c : cases) {
        QList<double> times;
        // The first opening loads the fonts; it is not counted.
        for (int i = -1; i < Openings; ++i) {
            const YuYueModel record = recordWith(c.place);
            QElapsedTimer timer;
            timer.start();
            auto *details = new YuYueDetailsViewController;
            details->setData(record);
            world.push(details);
            {
                QPainter painter(&frame);
                window->render(&painter);
            }
            if (i >= 0)
                times << timer.nsecsElapsed() / 1e6;
            world.nav->popViewController(false);
            world.settle(0);
        }
        std::sort(times.begin(), times.end());
        const double median = times.at(times.size() / 2);
        out << "appointment details first frame " << c.name
            << " median: " << QString::number(median, 'f', 2) << " ms\n";
        out << "appointment details first frame " << c.name
            << " worst: " << QString::number(times.last(), 'f', 2) << " ms\n";
        if (c.name == cases.first().name)
            ordinary = median;
        slowest = std::max(slowest, median);
    }
    out << "appointment details first frame slowest long summary ratio: "
        << QString::number(ordinary > 0 ? slowest / ordinary : 0, 'f', 2) << "\n";

    // A flick at about 3,000 points a second moves the text half a box a frame at 60 frames a
    // second; a hard one, at about 6,000, a whole box.
    const QList<std::pair<QString, qreal>> speeds{{QStringLiteral("flick"), 0.5},
                                                  {QStringLiteral("hard flick"), 1.0}};
    for (const auto &[speed, boxes] : speeds) {
        double worstFrame = 0;
        for (const Case &c : cases) {
            auto *details = new YuYueDetailsViewController;
            details->setData(recordWith(c.place));
            world.push(details);
            TextScrollView *box = details->summaryView();
            const auto paint = [&] {
                QPainter painter(&frame);
                window->render(&painter);
            };
            paint();
            Frames scroll;
            QElapsedTimer whole;
            whole.start();
            // Until the last line is laid out and shows.
            for (qreal y = 0;
                 !box->isLaidOut() || box->contentOffset().y() < box->maximumOffset().y();) {
                y += box->height() * boxes;
                QElapsedTimer f;
                f.start();
                box->setContentOffset(QPointF(0, qMin(y, box->maximumOffset().y())));
                paint();
                scroll.add(msSince(f));
            }
            const double total = msSince(whole);
            worstFrame = std::max(worstFrame, scroll.worst);
            const QString name = QStringLiteral("appointment details %1 %2").arg(speed, c.name);
            out << name << " frames: " << scroll.count << "\n";
            out << name << " mean: " << QString::number(scroll.mean(), 'f', 2) << " ms\n";
            out << name << " worst: " << QString::number(scroll.worst, 'f', 2) << " ms\n";
            out << name << " whole way down: " << QString::number(total, 'f', 1) << " ms\n";
            world.nav->popViewController(false);
            world.settle(0);
        }
        out << "appointment details " << speed
            << " worst frame budget ratio: " << QString::number(worstFrame / FrameBudgetMs, 'f', 3)
            << "\n";
    }
    return 0;
}
