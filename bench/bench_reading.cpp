// What reading a picture into a cleared one costs beside QImageReader::read() alone, for the
// pictures the client reads: a phone's photo picked (a JPEG read at half its size), a page's
// picture (a PNG read at the window's width), a whole 24-bit BMP, and a run-length one; an
// 8-bit BMP whose pixels index past its four colours, whole and at half its size; and what
// decoding a run-length BMP from its bytes costs beside reading it. The median of several
// reads of each, in milliseconds.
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

void print(const char *name, const char *what, double ms, double plain)
{
    std::printf("%s %s: %.3f ms\n", name, what, ms);
    std::printf("%s read alone: %.3f ms\n", name, plain);
    std::printf("%s ratio: %.3f\n", name, plain > 0 ? ms / plain : 0.0);
}

void compare(const char *name, const QByteArray &bytes, const QSize &scaled = {})
{
    const double cleared = medianMs(
        bytes, scaled, [](QImageReader &reader) { return BoundedImage::readCleared(reader); });
    const double plain
        = medianMs(bytes, scaled, [](QImageReader &reader) { return reader.read(); });
    print(name, "cleared", cleared, plain);
}

// BoundedImage::decode() from the bytes, beside QImageReader::read().
void compareDecoded(const char *name, const QByteArray &bytes)
{
    const double decoded = medianMs(
        bytes, {}, [&bytes](QImageReader &) { return BoundedImage::decode(bytes, {}).image; });
    const double plain = medianMs(bytes, {}, [](QImageReader &reader) { return reader.read(); });
    print(name, "decoded", decoded, plain);
}

// A 1,024 × 768 8-bit BMP of four colours whose pixels are every index from 0 to 255.
QByteArray pastItsColours()
{
    const QSize size(1024, 768);
    QByteArray rows;
    rows.reserve(size.width() * size.height());
    for (int y = size.height() - 1; y >= 0; --y) {
        for (int x = 0; x < size.width(); ++x)
            rows.append(char((x + y) % 256));
    }
    const QList<QRgb> colours{
        qRgb(200, 40, 40), qRgb(40, 160, 70), qRgb(50, 70, 200), qRgb(9, 9, 9)};
    return bmpFile({.size = size,
                    .bitsPerPixel = 8,
                    .table = bmpColours(colours),
                    .colours = int(colours.size()),
                    .pixels = rows});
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
    const QByteArray rle
        = rleBmpOf(photoLikeImage(QSize(1024, 768)).convertToFormat(QImage::Format_Indexed8), true);
    compare("RLE8 BMP", rle);
    compare("8-bit BMP past its colours", pastItsColours());
    compare("8-bit BMP past its colours at half", pastItsColours(), QSize(512, 384));
    compareDecoded("RLE8 BMP from its bytes", rle);
    return 0;
}
