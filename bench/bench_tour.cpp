// Every registered screen opened and closed, 1,000 openings in all, in the launched
// application against the local department service (in-process, on loopback) with a
// logged-in fixture user. Prints the resident memory after the first full round, its growth
// over the remaining rounds, and each screen's time from creation to its first painted frame
// (median and worst over the rounds), offscreen.
//
// Then more tours against the service answering with hostile texts (100,000-character
// values, odd characters, markup; each mode in turn, three times over unless the second
// argument names another count), with the resident memory after each and the peak.
//
// Last, what giving memory back costs the rest of the run: 2,000 blocks of 300 kB allocated,
// filled and freed one after the other, after the tours (the run's allocator as the
// application sets it up and the tours left it) against the same before anything ran (the C
// library's allocator as it starts).
#include "../tests/core/referencedbtesting.h"
#include "frametimes.h"
#include "testenvironment.h"

#include "appscreens.h"
#include "core/sharemodel.h"
#include "core/stringhelpers.h"
#include "devserver.h"
#include "hostilevalues.h"
#include "platform/kits/map/replaylocationprovider.h"
#include "platform/system/application.h"
#include "platform/system/screenregistry.h"
#include "platform/system/userdefaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/feedback/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "shell/appdelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Openings in all, unless the first argument names another count.
constexpr int DefaultOpenings = 1000;
// Times each hostile mode has its tour, unless the second argument names another count.
constexpr int DefaultHostileRounds = 3;

// A figure of /proc/self/status in kB: "VmRSS" (resident now) or "VmHWM" (its peak).
qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = field + ':';
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 residentKb()
{
    return statusKb("VmRSS");
}

QString megabytes(qint64 kb)
{
    return QString::number(kb / 1024.0, 'f', 1);
}

// Notes the first paint of the watched view or anything on it (a view covered by its
// children gets no paint event of its own).
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget *view)
        : m_view(view)
    {}
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted && m_view) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == m_view || m_view->isAncestorOf(widget)))
                painted = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_view;
};

// Where the blocks' contents go, so the compiler keeps the filling.
volatile unsigned g_sink = 0;

// Milliseconds that 2,000 blocks of 300 kB take to be allocated, filled and freed in turn.
double allocateFillFree()
{
    constexpr int Blocks = 2000;
    constexpr size_t Size = 300 * 1024;
    QElapsedTimer timer;
    timer.start();
    unsigned sum = 0;
    for (int i = 0; i < Blocks; ++i) {
        // Through volatile pointers: the compiler keeps the calls, and the filling, which it
        // would drop as dead before a free() it knows.
        void *(*volatile allocate)(size_t) = std::malloc;
        void (*volatile release)(void *) = std::free;
        auto *block = static_cast<unsigned char *>(allocate(Size));
        std::memset(block, i & 0xFF, Size);
        sum += block[Size / 2];
        release(block);
    }
    g_sink = sum;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "zor.*=false");
    const double defaultAllocator = allocateFillFree();
    // As the application starts.
    Application::useIdleTrimming();
    QApplication app(argc, argv);
    const int totalOpenings = argc > 1 ? std::max(1, atoi(argv[1])) : DefaultOpenings;
    const int hostileRounds = argc > 2 ? std::max(0, atoi(argv[2])) : DefaultHostileRounds;

    TestEnvironment env;
    Animator::setInstant(true);
    installBundledReferenceDb();
    env.env().setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>());
    env.defaults().setValue(QStringLiteral("everLaunched"), true);
    installApplicationScreens();
    AppDelegate::shared()->didFinishLaunching();
    ShareModel *session = ShareModel::shareInstance();
    session->setMuserid(QStringLiteral("10001"));
    session->setPasswordWithMd5(NSStringEx::md5(QStringLiteral("lanhe123")));
    session->setOnline(true);
    env.advance(0);
    if (!env.waitForReplies(5000))
        qWarning("bench_tour: the start-up calls were not all answered");
    env.advance(3000);

    auto *front = qobject_cast<NavigationController *>(
        AppDelegate::shared()->viewController()->frontViewController());
    if (!front)
        return 1;
    // What a screen leaves behind (replies, toasts, deferred deletes) is let go before the
    // next one opens, so each opening starts from the same place.
    const auto settle = [&env] {
        // A screen whose call is still held is measured all the same.
        static_cast<void>(env.waitForReplies(2000));
        env.advance(0);
        env.advance(5000);
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A moment's pause, in which the memory the screen freed goes back.
        env.advance(Application::IdleTrimDelayMs);
        // The harness's own records of every request would grow with the count.
        env.clearSent();
        env.server().clearRequests();
    };

    const QStringList names = ScreenRegistry::names();
    QHash<QString, QList<double>> frames;
    // Opens `name` and goes back, noting the time to its first frame in `frames`.
    const auto visit = [&](const QString &name) {
        QElapsedTimer timer;
        timer.start();
        ViewController *screen = ScreenRegistry::create(name);
        PaintWatch watch(screen->view());
        app.installEventFilter(&watch);
        front->pushViewController(screen, false);
        while (!watch.painted && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = timer.nsecsElapsed() / 1e6;
        app.removeEventFilter(&watch);
        frames[name] << (watch.painted ? ms : -1);
        front->popToRootViewController(false);
        for (ViewController *presented = Application::shared().topViewController();
             presented && presented != AppDelegate::shared()->nav();
             presented = Application::shared().topViewController())
            presented->dismiss(false);
        settle();
    };
    qint64 afterFirstRound = 0;
    QList<qint64> rounds;
    int opened = 0;
    for (int round = 0; opened < totalOpenings; ++round) {
        for (const QString &name : names) {
            if (opened == totalOpenings)
                break;
            visit(name);
            ++opened;
        }
        if (round == 0)
            afterFirstRound = residentKb();
        rounds << residentKb();
    }
    settle();
    const qint64 atEnd = residentKb();
    rounds.last() = atEnd;
    const QHash<QString, QList<double>> ordinaryFrames = frames;

    QList<QPair<QString, qint64>> hostileTours;
    for (int round = 0; round < hostileRounds; ++round) {
        for (const QString &mode : Hostile::names()) {
            env.server().setHostileValues(*Hostile::fromName(mode));
            for (const QString &name : names)
                visit(name);
            settle();
            hostileTours.append({mode, residentKb()});
        }
    }
    env.server().setHostileValues(HostileValues::None);
    frames = ordinaryFrames;
    const double afterTours = allocateFillFree();

    QTextStream out(stdout);
    out << "screens: " << names.size() << "\n";
    out << "openings: " << opened << "\n";
    out << "resident memory after first tour: " << QString::number(afterFirstRound / 1024.0, 'f', 1)
        << " MB\n";
    out << "resident memory growth over " << (opened - names.size())
        << " more openings: " << QString::number((atEnd - afterFirstRound) / 1024.0, 'f', 2)
        << " MB\n";
    // Whether memory levels off or keeps climbing.
    for (int i = 0; i < rounds.size(); ++i)
        out << "resident memory after tour " << (i + 1) << ": " << megabytes(rounds.at(i))
            << " MB\n";
    for (int i = 0; i < hostileTours.size(); ++i) {
        out << "resident memory after hostile tour " << (i + 1) << " (" << hostileTours.at(i).first
            << "): " << megabytes(hostileTours.at(i).second) << " MB\n";
    }
    out << "resident memory peak: " << megabytes(statusKb("VmHWM")) << " MB\n";
    out << "allocate fill free 2000 x 300 kB after the tours: "
        << QString::number(afterTours, 'f', 1) << " ms\n";
    out << "allocate fill free 2000 x 300 kB default allocator: "
        << QString::number(defaultAllocator, 'f', 1) << " ms\n";
    out << "allocate fill free ratio: " << QString::number(afterTours / defaultAllocator, 'f', 2)
        << "\n";
    double slowest = 0;
    QString slowestName;
    QStringList unpainted;
    for (const QString &name : names) {
        const QList<double> times = frames.value(name);
        if (times.contains(-1))
            unpainted << name;
        const double med = median(times);
        const double worst = times.isEmpty() ? 0 : *std::max_element(times.begin(), times.end());
        out << "first frame " << name << " median: " << QString::number(med, 'f', 2) << " ms\n";
        out << "first frame " << name << " worst: " << QString::number(worst, 'f', 2) << " ms\n";
        if (med > slowest) {
            slowest = med;
            slowestName = name;
        }
    }
    out << "first frame slowest median: " << QString::number(slowest, 'f', 2) << " ms ("
        << slowestName << ")\n";
    if (!unpainted.isEmpty())
        out << "never painted within 2 s: " << unpainted.join(QStringLiteral(", ")) << "\n";
    return 0;
}
