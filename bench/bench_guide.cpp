// The business guide: opening a police type's list from a reference database that holds
// 2,000 items of that type, from the screen's creation to its first painted frame (database
// read, rows made, table laid out and painted). Each opening is a new list, as each new
// guide makes one; the figure is the median of the runs, with the worst beside it.
#include "frametimes.h"
#include "testenvironment.h"

#include "core/db/database.h"
#include "core/db/referencedatabase.h"
#include "guide/yewutableview.h"
#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kItems = 2000;
constexpr int kItemsPerRow = 100;
constexpr int kRuns = 30;

// A reference database whose exit-entry rows hold kItems items, kItemsPerRow to a row, next
// to a few rows of another type.
bool writeDatabase(const QString &path)
{
    QFile::remove(path);
    Database db;
    if (!db.open(path, Database::ReadWriteCreate).ok())
        return false;
    if (!db.exec(QStringLiteral("CREATE TABLE ZOR_CASELIST (case_type INTEGER NOT NULL, "
                                "casedata TEXT NOT NULL)"))
             .ok())
        return false;
    for (int type : {1, 6}) {
        for (int row = 0; row < kItems / kItemsPerRow; ++row) {
            QJsonArray items;
            for (int i = 0; i < kItemsPerRow; ++i) {
                const int id = row * kItemsPerRow + i + 1;
                items.append(QJsonObject{
                    {"id", id},
                    {"GUID", QStringLiteral("%1").arg(id, 32, 16, QLatin1Char('0')).toUpper()},
                    {"department", "澜禾省公安厅出入境管理支队"},
                    {"name",
                     QStringLiteral("出入境业务办理事项第%1项（普通护照、往来港澳通行证）")
                         .arg(id)},
                    {"number", QStringLiteral("LH-CRJ-%1").arg(id, 4, 10, QLatin1Char('0'))}});
            }
            const QString text = QString::fromUtf8(
                QJsonDocument(QJsonObject{{"resultData", items}}).toJson(QJsonDocument::Compact));
            if (!db.exec(QStringLiteral("INSERT INTO ZOR_CASELIST VALUES (?, ?)"), {type, text})
                     .ok())
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    TestEnvironment env;
    env.env().setKit<Analytics>(std::make_unique<MemoryAnalytics>());
    Animator::setInstant(true);
    if (!writeDatabase(Environment::current().paths().bundleFile(QStringLiteral("zor.db")))) {
        out << "bench_guide: could not write the reference database\n";
        return 1;
    }
    auto *nav = new NavigationController(new ViewController);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    env.advance(0);
    QWidget *window = Application::shared().window();
    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);

    // The database read alone, for where the time goes.
    QList<double> reads;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const auto items = ReferenceDatabase().guideItemsOfType(QStringLiteral("1"));
        reads.append(msSince(t));
        if (items.value().size() != kItems)
            return 1;
    }
    std::sort(reads.begin(), reads.end());

    QList<double> runs;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        auto *list = new YeWuTableView;
        list->setTitle(QStringLiteral("出入境业务"));
        list->setPoliceType(QStringLiteral("1"));
        nav->pushViewController(list, false);
        {
            QPainter p(&frame);
            window->render(&p);
        }
        runs.append(msSince(t));
        rows = list->tableView()->numberOfRows(0);
        nav->popViewController(false);
        env.advance(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (rows != kItems) {
        out << "bench_guide: the list showed " << rows << " rows, not " << kItems << "\n";
        return 1;
    }
    std::sort(runs.begin(), runs.end());
    out << "guide_list_items: " << rows << " rows\n";
    out << "guide_list_first_frame_median: " << QString::number(runs.at(runs.size() / 2), 'f', 2)
        << " ms\n";
    out << "guide_list_first_frame_worst: " << QString::number(runs.last(), 'f', 2) << " ms\n";
    out << "guide_list_read_median: " << QString::number(reads.at(reads.size() / 2), 'f', 2)
        << " ms\n";
    out << "guide_list_first_frame_budget ratio: "
        << QString::number(runs.at(runs.size() / 2) / 16.0, 'f', 3) << "\n";
    return 0;
}
