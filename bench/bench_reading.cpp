// What reading a picture into a cleared one costs beside QImageReader::read() alone, for the
// pictures the client reads: a phone's photo picked (a JPEG read at half its size), a page's
// picture (a PNG read at the window's width), a whole 24-bit BMP, and a run-length one. The
// median of several reads of each, in milliseconds.
#include "picturetesting.h"

#include "platform/kits/boundedimage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRounds = 9;

// The median time of `read`, which reads `bytes` through a reader it is given at `scaled`.
double medianMs(const QByteArray &bytes,
                const QSize &scaled,
                const std::function<QImage(QImageReader &)> &read)
{
    QList<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QElapsedTimer timer;
        timer.start();
        QImageReader reader(&buffer);
        if (scaled.isValid())
            reader.setScaledSize(scaled);
        if (read(reader).isNull())
            return -1;
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void compare(const char *name, const QByteArray &bytes, const QSize &scaled = {})
{
    const double cleared = medianMs(
        bytes, scaled, [](QImageReader &reader) { return BoundedImage::readCleared(reader); });
    const double plain
        = medianMs(bytes, scaled, [](QImageReader &reader) { return reader.read(); });
    std::printf("%s cleared: %.3f ms\n", name, cleared);
    std::printf("%s read alone: %.3f ms\n", name, plain);
    std::printf("%s ratio: %.3f\n", name, plain > 0 ? cleared / plain : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(BoundedImage::AllocationLimitMb);
    compare("phone photo JPEG at half",
            encodedImage(photoLikeImage(QSize(4032, 3024)), "JPEG"),
            QSize(2016, 1512));
    compare(
        "page PNG at 320 wide", encodedImage(photoLikeImage(QSize(1024, 768))), QSize(320, 240));
    compare("24-bit BMP", encodedImage(photoLikeImage(QSize(1920, 1080)), "BMP"));
    compare(
        "RLE8 BMP",
        rleBmpOf(photoLikeImage(QSize(1024, 768)).convertToFormat(QImage::Format_Indexed8), true));
    return 0;
}
