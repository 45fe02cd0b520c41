// A news page with 64 pictures, each arriving in turn: resident memory and the frame each
// arrival costs (its handling and a paint of the page). Two pages: 64 PNGs of about 190 KB
// that declare 5,600 × 5,600 pixels each (what a hostile body can send), and 64 ordinary
// 1,024 × 768 photos.
#include "fakenetwork.h"
#include "testenvironment.h"

#include "platform/net/webaddresspolicy.h"
#include "platform/ui/webview.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QTextStream>

#include <algorithm>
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
    double p95Ms = 0;
    int shown = 0;
};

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
    view.textBrowser()->viewport()->grab();
    const double before = residentMb();

    Figures figures;
    QList<double> frames;
    double peak = before;
    const auto held = net.held;
    for (const QPointer<CannedReply> &reply : held) {
        QElapsedTimer frame;
        frame.start();
        reply->deliver();
        while (reply && !reply->isFinished())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        view.textBrowser()->viewport()->grab();
        frames << frame.nsecsElapsed() / 1e6;
        peak = std::max(peak, residentMb());
    }
    std::sort(frames.begin(), frames.end());
    figures.growthMb = peak - before;
    figures.worstMs = frames.isEmpty() ? 0 : frames.last();
    figures.p95Ms = frames.isEmpty() ? 0 : frames.at(qsizetype(frames.size() * 0.95));
    QTextDocument *doc = view.textBrowser()->document();
    for (int i = 0; i < kPictures; ++i) {
        const QUrl url(QStringLiteral("http://img.example/p%1.png").arg(i));
        figures.shown += doc->resource(QTextDocument::ImageResource, url).isNull() ? 0 : 1;
    }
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
        out << "pictures " << page.name << " p95 frame: " << QString::number(f.p95Ms, 'f', 2)
            << " ms\n";
        out.flush();
    }
    return 0;
}
