// The violation details with every value 100,000 characters long, as a hostile service may
// send them: opening the screen (row heights measured, first frame painted), then repainting
// it as it stands and scrolling it from top to bottom, a frame at a time. Each frame must stay
// within 16 ms; the worst frame of each kind of value is given beside its mean.
//
// Then a label that wraps at any character (a guide's detail row) with each value: its height
// for a width asked the first time and again, and its repaints, each within a frame.
#include "frametimes.h"
#include "longvalues.h"
#include "testenvironment.h"

#include "platform/kits/analytics.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls/characterwraplabel.h"
#include "platform/ui/displaytext.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "vehicles/vehiclesapi.h"
#include "vehicles/wzdetailsviewcontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>

namespace {

constexpr int kLength = 100000;
constexpr int kFrames = 30;
constexpr double kFrameBudgetMs = 16;

wzModel violationOf(const QString &value)
{
    QJsonObject item;
    for (const char *key :
         {"clbj", "fkje", "hphm", "hpzl", "wfbh", "wfdz", "wfjfs", "wfsj", "wfxw"})
        item.insert(QLatin1String(key), value);
    const QJsonObject reply{{QStringLiteral("errCode"), QStringLiteral("0")},
                            {QStringLiteral("resultData"), QJsonArray{item}}};
    return VehiclesApi::violationsOf(reply).first();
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
    auto *nav = new NavigationController(new ViewController);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    env.advance(0);
    QWidget *window = Application::shared().window();
    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&frame);
        window->render(&p);
    };

    const QList<std::pair<const char *, QString>> kinds{
        {"cjk",
         LongValues::repeatedTo(QStringLiteral("机动车违反规定停放、临时停车，妨碍其他车辆通行"),
                                kLength)},
        {"cjk_unbroken",
         LongValues::repeatedTo(LongValues::joinedByWordJoiners(QStringLiteral("违法停车妨碍通行")),
                                kLength)},
        {"latin_unbroken", LongValues::repeatedTo(QStringLiteral("9901011500123456"), kLength)},
        {"emoji", LongValues::repeatedTo(QStringLiteral("🚗🚓"), kLength)},
        // As a reply's right-to-left text is shown: in an isolate of its own.
        {"rtl", DisplayText::neutralised(LongValues::rightToLeft(kLength).at(0).second)},
        {"rtl_unbroken", DisplayText::neutralised(LongValues::rightToLeft(kLength).at(1).second)}};
    double worstFrame = 0;
    for (const auto &[kind, value] : kinds) {
        const wzModel model = violationOf(value);
        QElapsedTimer t;
        t.start();
        auto *details = new wzDetailsViewController;
        details->setModel(model);
        nav->pushViewController(details, false);
        env.advance(0);
        paint();
        const double open = msSince(t);

        Frames repaint;
        for (int i = 0; i < kFrames; ++i) {
            QElapsedTimer f;
            f.start();
            details->tableView()->update();
            paint();
            repaint.add(msSince(f));
        }

        TableView *table = details->tableView();
        const qreal end = qMax<qreal>(0, table->contentSize().height() - table->height());
        Frames scroll;
        for (int i = 1; i <= kFrames; ++i) {
            QElapsedTimer f;
            f.start();
            table->setContentOffset(QPointF(0, end * i / kFrames));
            paint();
            scroll.add(msSince(f));
        }
        worstFrame = qMax(worstFrame, qMax(repaint.worst, scroll.worst));

        const QString name = QStringLiteral("details_%1").arg(QLatin1String(kind));
        out << name << "_open: " << QString::number(open, 'f', 2) << " ms\n";
        out << name << "_repaint_mean: " << QString::number(repaint.mean(), 'f', 2) << " ms\n";
        out << name << "_repaint_worst: " << QString::number(repaint.worst, 'f', 2) << " ms\n";
        out << name << "_scroll_mean: " << QString::number(scroll.mean(), 'f', 2) << " ms\n";
        out << name << "_scroll_worst: " << QString::number(scroll.worst, 'f', 2) << " ms\n";

        nav->popViewController(false);
        env.advance(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // As the guide's detail rows use it: 16 pixels, on a row 60 narrower than the window.
    QWidget holder;
    holder.resize(window->size());
    auto *label = new CharacterWrapLabel(&holder);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    const int labelWidth = Application::ScreenWidth - 60;
    QImage labelFrame(labelWidth, CharacterWrapLabel::MeasureLimit, QImage::Format_ARGB32);
    for (const auto &[kind, value] : kinds) {
        label->setText(value);
        QElapsedTimer t;
        t.start();
        const int height = label->heightForWidth(labelWidth);
        const double first = msSince(t);
        Frames again;
        for (int i = 0; i < kFrames; ++i) {
            QElapsedTimer f;
            f.start();
            static_cast<void>(label->heightForWidth(labelWidth));
            again.add(msSince(f));
        }
        label->resize(labelWidth, height);
        Frames repaint;
        for (int i = 0; i < kFrames; ++i) {
            QElapsedTimer f;
            f.start();
            label->render(&labelFrame);
            repaint.add(msSince(f));
        }
        worstFrame = qMax(worstFrame, qMax(again.worst, repaint.worst));
        const QString name = QStringLiteral("wrap_label_%1").arg(QLatin1String(kind));
        out << name << "_height_first: " << QString::number(first, 'f', 2) << " ms\n";
        out << name << "_height_again_worst: " << QString::number(again.worst, 'f', 3) << " ms\n";
        out << name << "_repaint_mean: " << QString::number(repaint.mean(), 'f', 2) << " ms\n";
        out << name << "_repaint_worst: " << QString::number(repaint.worst, 'f', 2) << " ms\n";
    }

    out << "details_frame_worst_budget ratio: "
        << QString::number(worstFrame / kFrameBudgetMs, 'f', 3) << "\n";
    return 0;
}
