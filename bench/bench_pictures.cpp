// A news page with 64 pictures, each arriving in turn: resident memory and every frame of the
// main thread while they come (the handling of an arrival, or of pictures the workers decoded
// meanwhile, and a paint of the page), in wall time and in the main thread's own processor
// time (which leaves out the time other programs took the processor for). Two pages: 64 PNGs
// of about 190 KB that declare 5,600 × 5,600 pixels each (what a hostile body can send), and
// 64 ordinary 1,024 × 768 photos.
// A rolling notice whose texts are 100,000 characters each (Chinese, markup, letters without
// a place to break, tags never closed): the time from the tap until its list and its page are
// shown.
#include "fakenetwork.h"
#include "frametimes.h"
#include "testenvironment.h"

#include "home/newsrecords.h"
#include "home/rollingdetailsviewcontroller.h"
#include "home/rollingnewsviewcontroller.h"
#include "platform/net/webaddresspolicy.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/table/tableview.h"
#include "platform/page/view/webview.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace {
constexpr int kPictures = 64;

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0)
                             : 0;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Large in pixels, small in bytes: a grid on white.
QByteArray hostilePng()
{
    QImage image(5600, 5600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(40, 90, 160));
    for (int i = 0; i < 5600; i += 24) {
        painter.drawLine(i, 0, i, 5599);
        painter.drawLine(0, i, 5599, i);
    }
    painter.end();
    return png(image);
}

// A photo's worth of detail: noise over a gradient.
QByteArray ordinaryPng()
{
    QImage image(1024, 768, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x / 4, y / 3, int(random.bounded(256)));
    }
    return png(image);
}

struct Figures
{
    double growthMb = 0;
    double worstMs = 0;
    double worstCpuMs = 0;
    double p95Ms = 0;
    int shown = 0;
    int frames = 0;
};

// Pictures of the page placed or left out so far.
int settled(const WebView &view)
{
    QTextDocument *doc = view.textBrowser()->document();
    int count = 0;
    for (int i = 0; i < kPictures; ++i) {
        const QUrl url(QStringLiteral("http://img.example/p%1.png").arg(i));
        count += !doc->resource(QTextDocument::ImageResource, url).isNull() || view.isLeftOut(url);
    }
    return count;
}

Figures run(TestEnvironment &env, FakeNetwork &net, const QByteArray &picture)
{
    QString html = QStringLiteral("<p>12月12日，澜禾省公安厅召开会议。</p>");
    for (int i = 0; i < kPictures; ++i) {
        const QString url = QStringLiteral("http://img.example/p%1.png").arg(i);
        net.serve(url, "image/png", picture);
        html += QStringLiteral("<p><img src=\"%1\" width=\"100%\"></p>").arg(url);
    }
    net.hold = true;
    net.held.clear();
    WebView view;
    view.resize(320, 524);
    view.show();
    view.loadHTMLString(html, QUrl());
    env.advance(0);
    QCoreApplication::processEvents();
    // A frame draws the page into an image kept from frame to frame, as a window draws into its
    // backing store (grab() would make a new one each time, and touch its memory anew).
    QWidget *viewport = view.textBrowser()->viewport();
    QImage canvas(viewport->size() * viewport->devicePixelRatioF(),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(viewport->devicePixelRatioF());
    const auto paint = [&] {
        viewport->render(&canvas);
    };
    paint();
    const double before = residentMb();

    Figures figures;
    QList<double> frames;
    double peak = before;
    qsizetype delivered = 0;
    QElapsedTimer total;
    total.start();
    // The replies come one after another as the page asks for them; between them the main
    // thread handles what the workers decoded. A frame is one turn of that work and a paint.
    while (view.isLoading() && total.elapsed() < 120000) {
        QPointer<CannedReply> next;
        if (delivered < net.held.size())
            next = net.held.at(delivered++);
        const int settledBefore = settled(view);
        // The reply goes once it has been read: whether one came is kept here.
        const bool arrival = !next.isNull();
        QElapsedTimer frame;
        const double cpuStart = threadCpuMs();
        frame.start();
        if (next) {
            next->deliver();
            while (next && !next->isFinished())
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        qint64 busy = frame.nsecsElapsed();
        if (!arrival && settled(view) == settledBefore) {
            // Nothing came: the main thread waits for the workers.
            QThread::usleep(200);
            continue;
        }
        frame.start();
        paint();
        busy += frame.nsecsElapsed();
        frames << busy / 1e6;
        figures.worstCpuMs = std::max(figures.worstCpuMs, threadCpuMs() - cpuStart);
        peak = std::max(peak, residentMb());
    }
    std::sort(frames.begin(), frames.end());
    figures.growthMb = peak - before;
    figures.worstMs = frames.isEmpty() ? 0 : frames.last();
    figures.p95Ms = frames.isEmpty() ? 0 : frames.at(qsizetype(frames.size() * 0.95));
    figures.frames = int(frames.size());
    QTextDocument *doc = view.textBrowser()->document();
    for (int i = 0; i < kPictures; ++i) {
        const QUrl url(QStringLiteral("http://img.example/p%1.png").arg(i));
        figures.shown += doc->resource(QTextDocument::ImageResource, url).isNull() ? 0 : 1;
    }
    return figures;
}

// The notices' list shown, then a notice's page pushed and shown, each with its first paint.
struct NoticeFigures
{
    double listMs = 0;
    double pageMs = 0;
};

NoticeFigures showNotice(TestEnvironment &env, const QString &text)
{
    const QJsonObject record{{"type", text},
                             {"title", text},
                             {"dept", text},
                             {"policeType", text},
                             {"uploadtime", text},
                             {"context", text}};
    NoticeFigures figures;
    QElapsedTimer timer;
    timer.start();
    auto *list = new RollingNewsViewController;
    list->setNews(NewsRecords::newsList(QJsonArray{record, record, record}));
    auto *nav = new NavigationController(list);
    Application::shared().setRootViewController(nav);
    Application::shared().showWindow();
    env.advance(0);
    Application::shared().window()->grab();
    figures.listMs = msSince(timer);

    timer.start();
    list->tableView()->tapRow({0, 0});
    env.advance(0);
    env.advance(0);
    Application::shared().window()->grab();
    figures.pageMs = msSince(timer);
    Application::shared().setRootViewController(nullptr);
    env.settle(0);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment env(TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto owned = std::make_unique<FakeNetwork>();
    FakeNetwork &net = *owned;
    env.env().setNetwork(std::move(owned));
    env.env().setKit<HostLookup>(std::make_unique<FixedHostLookup>(
        QHash<QString, QList<QHostAddress>>{{"img.example", {QHostAddress("93.184.216.34")}}}));

    const QByteArray hostile = hostilePng();
    const QByteArray ordinary = ordinaryPng();
    QTextStream out(stdout);
    out << "pictures hostile png size: " << hostile.size() / 1024 << " KB\n";
    out << "pictures ordinary png size: " << ordinary.size() / 1024 << " KB\n";
    out.flush();

    const struct
    {
        const char *name;
        const QByteArray &bytes;
    } pages[] = {{"hostile", hostile}, {"ordinary", ordinary}};
    for (const auto &page : pages) {
        const Figures f = run(env, net, page.bytes);
        out << "pictures " << page.name << " shown: " << f.shown << " of " << kPictures << "\n";
        out << "pictures " << page.name
            << " resident growth: " << QString::number(f.growthMb, 'f', 1) << " MB\n";
        out << "pictures " << page.name << " worst frame: " << QString::number(f.worstMs, 'f', 2)
            << " ms\n";
        out << "pictures " << page.name
            << " worst frame cpu: " << QString::number(f.worstCpuMs, 'f', 2) << " ms\n";
        out << "pictures " << page.name << " p95 frame: " << QString::number(f.p95Ms, 'f', 2)
            << " ms\n";
        out << "pictures " << page.name << " frames: " << f.frames << "\n";
        out.flush();
    }

    Animator::setInstant(true);
    const QString plain
        = QStringLiteral("澜禾省公安厅发布交通管制通知，请广大驾驶人注意。").repeated(4200);
    const QString markup
        = QStringLiteral("<p style=\"text-indent: 2em\">通知<img src=\"x.png\"><b>注意</b></p>")
              .repeated(2000);
    const QString unclosed = QStringLiteral("<img style=\"").repeated(8400);
    // Letters without a place to break: the rich text looks for the end of such a "word" on
    // every line.
    const QString word = QStringLiteral("abcdefghij").repeated(10000);
    const struct
    {
        const char *name;
        const QString &text;
    } notices[] = {{"plain", plain}, {"markup", markup}, {"unclosed", unclosed}, {"word", word}};
    for (const auto &notice : notices) {
        const NoticeFigures f = showNotice(env, notice.text.left(100'000));
        out << "notice " << notice.name << " list shown: " << QString::number(f.listMs, 'f', 1)
            << " ms\n";
        out << "notice " << notice.name << " page shown: " << QString::number(f.pageMs, 'f', 1)
            << " ms\n";
        out.flush();
    }
    return 0;
}
