// Screen-layer figures: a table of 10,000 rows (show, scroll one screen, paint) and the push
// and pop of a screen with 30 views, per frame on a manual clock.
#include "frametimes.h"

#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextStream>

namespace {
// Answers 10,000 rows for any section and builds or refills a subtitle cell with a disclosure
// arrow for each row the table asks for.
class Rows final : public TableViewDataSource
{
public:
    int numberOfRows(TableView *, int) override { return 10000; }
    TableViewCell *cellForRow(TableView *table, const IndexPath &p) override
    {
        // A cell comes back from the table under the "row" identifier when one is free, and a new
        // one is made only when none comes back. That keeps the cell count printed after the
        // scroll apart from the row count.
        TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
        // The row number is padded with zeros to five digits: row 42 reads "浙A00042 违法记录".
        cell->textLabel()->setText(QStringLiteral("浙A%1 违法记录").arg(p.row, 5, 10, QLatin1Char('0')));
        cell->detailTextLabel()->setText(QStringLiteral("2026-12-13 第%1条").arg(p.row));
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
};

class FormScreen final : public ViewController
{
protected:
    void createViews() override
    {
        for (int i = 0; i < 30; ++i) {
            auto *label = new QLabel(QStringLiteral("字段 %1").arg(i), view());
            label->setGeometry(10 + (i % 2) * 150, 10 + (i / 2) * 30, 140, 26);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto env = std::make_unique<Environment>();
    auto clock = std::make_shared<ManualScheduler>();
    env->setScheduler(clock, clock);
    Environment::install(std::move(env));
    QTextStream out(stdout);
    // Every paint renders the window into this one image, so a frame's time is the render alone.
    QImage frame(320, 568, QImage::Format_ARGB32_Premultiplied);

    QWidget *window = Application::shared().window();
    Application::shared().showWindow();
    auto paint = [&] {
        QPainter p(&frame);
        window->render(&p);
    };

    // Table: show.
    Rows rows;
    auto *table = new TableView(TableView::Style::Plain, window);
    table->setGeometry(0, 64, 320, 504);
    table->setDataSource(&rows);
    QElapsedTimer t;
    t.start();
    table->show();
    table->reloadData();
    paint();
    out << "table show 10000 rows: " << msSince(t) << " ms\n";

    // Table: scroll one screen in 30 frames, painting each.
    const int frames = 30;
    double worst = 0;
    table->setContentOffset(QPointF(0, 5000 * 44));
    // An untimed paint at the starting offset keeps the jump to the middle out of the first timed
    // frame.
    paint();
    t.start();
    for (int i = 1; i <= frames; ++i) {
        QElapsedTimer f;
        f.start();
        // Each frame moves 504 / 30 = 16.8 px further, so frame 30 ends one full table height (504
        // px) below the start.
        table->setContentOffset(QPointF(0, 504.0 * i / frames + 5000 * 44));
        paint();
        worst = qMax(worst, msSince(f));
    }
    out << "table scroll frame mean: " << msSince(t) / frames << " ms\n";
    out << "table scroll frame worst: " << worst << " ms\n";
    out << "table cells made: " << table->createdCellCount() << " cells\n";
    delete table;

    // Push and pop of a screen with 30 views, frame by frame.
    auto *nav = new NavigationController(new FormScreen);
    Application::shared().setRootViewController(nav);
    // Advancing the manual clock by zero runs what is already due, so the root screen is set up
    // before any transition is timed.
    clock->advance(0);
    auto transition = [&](const char *name, const std::function<void()> &start) {
        QElapsedTimer total;
        total.start();
        start();
        int n = 0;
        double worstFrame = 0;
        // Each turn is one animation frame on the manual clock plus a paint. The cap of 100 frames
        // ends the loop if the transition never finishes, and qMax(1, n) below keeps the mean
        // defined when it ends at once.
        while (nav->isTransitioning() && n < 100) {
            QElapsedTimer f;
            f.start();
            clock->advance(Animator::FrameMs);
            paint();
            worstFrame = qMax(worstFrame, msSince(f));
            ++n;
        }
        out << name << " frames: " << n << " frames\n";
        out << name << " frame mean: " << msSince(total) / qMax(1, n) << " ms\n";
        out << name << " frame worst: " << worstFrame << " ms\n";
    };
    transition("push", [&] { nav->pushViewController(new FormScreen, true); });
    transition("pop", [&] { nav->popViewController(true); });
    out.flush();
    Environment::uninstall();
    return 0;
}
