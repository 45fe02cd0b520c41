// Home-screen widgets, per frame on a manual clock: the picture carousel stepping on by itself
// and dragged by the finger with 20 pictures from the local department service, and the
// headline strip stepping on; next to a table scrolling a screen of its 10,000 rows, measured
// in the same run.
#include "frametimes.h"
#include "widgettesting.h"

#include "home/widgets/adscrollview.h"
#include "home/widgets/pagelabel.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/imageview.h"
#include "platform/ui/scrollview.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/table/tableviewcell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {
constexpr int kPictures = 20;

class Rows final : public TableViewDataSource
{
public:
    int numberOfRows(TableView *, int) override { return 10000; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &p) override
    {
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("新闻标题 %1").arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("2026-12-13 澜禾市公安局"));
        return cell;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Temporary folders, a manual clock and the local service serving 20 pictures, as the
    // widgets' tests have them; animations run frame by frame here.
    WidgetWorld world;
    Animator::setInstant(false);
    world.window->setStyleSheet(QString());
    ManualScheduler *clock = &world.env->clock();
    QTextStream out(stdout);
    const QList<AdModel> records = world.records(kPictures);

    QWidget *window = world.window.get();
    QImage frame(320, 568, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        QPainter p(&frame);
        window->render(&p);
    };
    // One frame: the clock moves a frame on (timers and animations run), then the window paints.
    auto tick = [&] {
        QElapsedTimer f;
        f.start();
        clock->advance(Animator::FrameMs);
        paint();
        return msSince(f);
    };

    // The table reference: one screen of a 10,000-row table in 30 painted frames.
    Rows rows;
    auto *table = new TableView(TableView::Style::Plain, window);
    table->setGeometry(0, 64, 320, 504);
    table->setDataSource(&rows);
    table->show();
    table->reloadData();
    table->setContentOffset(QPointF(0, 5000 * 44));
    paint();
    Frames tableFrames;
    for (int i = 1; i <= 30; ++i) {
        QElapsedTimer f;
        f.start();
        table->setContentOffset(QPointF(0, 504.0 * i / 30 + 5000 * 44));
        paint();
        tableFrames.add(msSince(f));
    }
    delete table;

    // The carousel with 20 remote pictures.
    auto *carousel = new AdScrollView(nullptr, 3.0, window);
    carousel->setGeometry(0, 0, 320, qRound(568 * 0.4));
    carousel->show();
    QElapsedTimer loading;
    loading.start();
    carousel->setAdContent(records);
    const QPixmap placeholder = carousel->Views().first()->image();
    auto loaded = [&] {
        int n = 0;
        for (ImageView *view : carousel->Views())
            n += view->image().cacheKey() != placeholder.cacheKey() ? 1 : 0;
        return n;
    };
    while (loaded() < kPictures && loading.elapsed() < 20000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double loadMs = msSince(loading);
    const int picturesLoaded = loaded();
    paint();

    // One automatic step, frame by frame: from the frame the timer fires in to the frame the
    // scroll ends in.
    auto stepFrames = [&](ScrollView *scroll, Frames *frames) {
        clock->advance(qMax<qint64>(0, clock->nextDueIn() - Animator::FrameMs));
        bool started = false;
        for (int f = 0; f < 60 && (!started || scroll->isDecelerating()); ++f) {
            frames->add(tick());
            started = started || scroll->isDecelerating();
        }
    };

    // Automatic steps through all pictures.
    Frames steps;
    ScrollView *scroll = carousel->scrollView();
    for (int s = 0; s < kPictures; ++s)
        stepFrames(scroll, &steps);

    // Ten drags to the left across the carousel, each 20 moves a frame apart, then the settling.
    Frames drags;
    const int before = carousel->currentPageIndex();
    for (int d = 0; d < 10; ++d) {
        QTest::mousePress(scroll, Qt::LeftButton, {}, QPoint(300, 100));
        for (int m = 1; m <= 20; ++m) {
            QElapsedTimer f;
            f.start();
            clock->advance(Animator::FrameMs);
            QTest::mouseMove(scroll, QPoint(300 - m * 14, 100));
            paint();
            drags.add(msSince(f));
        }
        QTest::mouseRelease(scroll, Qt::LeftButton, {}, QPoint(20, 100));
        for (int f = 0; f < 25; ++f)
            drags.add(tick());
    }
    const int pagesMoved = (carousel->currentPageIndex() - before + kPictures) % kPictures;
    delete carousel;

    // The headline strip over 20 headlines, stepping on.
    QStringList headlines;
    for (int i = 0; i < kPictures; ++i)
        headlines << QStringLiteral("【通知】澜禾市第%1号交通管制通告").arg(i);
    auto *strip = new PageLabel(QRect(0, 0, 320, 30), nullptr, 3.0, headlines, window);
    strip->show();
    paint();
    Frames stripSteps;
    for (int s = 0; s < kPictures; ++s)
        stepFrames(strip->scrollView(), &stripSteps);
    delete strip;

    out << "carousel pictures loaded: " << picturesLoaded << " pictures\n";
    out << "carousel picture load: " << loadMs << " ms\n";
    out << "carousel step frames: " << steps.count << " frames\n";
    out << "carousel step frame mean: " << steps.mean() << " ms\n";
    out << "carousel step frame p95: " << steps.p95() << " ms\n";
    out << "carousel step frame worst: " << steps.worst << " ms\n";
    out << "carousel drag frames: " << drags.count << " frames\n";
    out << "carousel drag frame mean: " << drags.mean() << " ms\n";
    out << "carousel drag frame p95: " << drags.p95() << " ms\n";
    out << "carousel drag frame worst: " << drags.worst << " ms\n";
    out << "carousel pages moved by 10 drags: " << pagesMoved << " pages\n";
    out << "strip step frames: " << stripSteps.count << " frames\n";
    out << "strip step frame mean: " << stripSteps.mean() << " ms\n";
    out << "strip step frame p95: " << stripSteps.p95() << " ms\n";
    out << "strip step frame worst: " << stripSteps.worst << " ms\n";
    out << "table scroll frame mean: " << tableFrames.mean() << " ms\n";
    out << "table scroll frame p95: " << tableFrames.p95() << " ms\n";
    out << "table scroll frame worst: " << tableFrames.worst << " ms\n";
    out << "carousel step frame ratio: " << steps.mean() / tableFrames.mean() << "\n";
    out << "carousel drag frame ratio: " << drags.mean() / tableFrames.mean() << "\n";
    out << "strip step frame ratio: " << stripSteps.mean() / tableFrames.mean() << "\n";
    out.flush();
    return 0;
}
