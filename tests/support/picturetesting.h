#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

// Pictures encoded as a server or a file would hold them.
inline QByteArray encodedImage(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A large picture in few bytes: one bit a pixel, all of one colour.
inline QByteArray largePng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    return encodedImage(image);
}

// A picture with a photo's detail in every part, so that its encoded bytes spread over the
// whole of it: the first part of its file holds only its top rows.
inline QImage photoLikeImage(const QSize &size = QSize(800, 600))
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xFF, (x ^ y) & 0xFF, (x * y / 13) & 0xFF);
    }
    return image;
}

// A GIF of `image` (at most 256 colours once made indexed), written by hand: Qt writes none.
// Its colours are the file's global table, or with `ownTable` the image's local one, after a
// graphic control and a comment extension. Each pixel is a code of its own; a clear code every
// 128 codes keeps the decoder's table short of 512 entries, so every code stays 9 bits.
inline QByteArray gifOf(const QImage &image, bool ownTable = false)
{
    const QImage indexed = image.format() == QImage::Format_Indexed8
                               ? image
                               : image.convertToFormat(QImage::Format_Indexed8);
    const auto le16 = [](QByteArray &bytes, int value) {
        bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
    };
    // A table of 2^bits colours, its size said as bits - 1.
    QList<QRgb> colours = indexed.colorTable();
    int bits = 1;
    while ((1 << bits) < colours.size())
        ++bits;
    colours.resize(1 << bits, qRgb(0, 0, 0));
    QByteArray table;
    for (const QRgb colour : std::as_const(colours))
        table.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
    const char tableFlag = char(0x80 | (bits - 1));

    QByteArray gif("GIF89a");
    le16(gif, indexed.width());
    le16(gif, indexed.height());
    gif.append(ownTable ? char(0x70) : char(0x70 | tableFlag)); // 8 bits a primary colour
    gif.append(2, '\0');                                        // background, aspect
    if (ownTable) {
        gif.append("\x21\xF9\x04\x00\x00\x00\x00\x00", 8); // no delay, nothing transparent
        gif.append("\x21\xFE\x0D"
                   "drawn by hand\x00",
                   17);
    } else {
        gif += table;
    }
    gif.append(',');
    le16(gif, 0);
    le16(gif, 0);
    le16(gif, indexed.width());
    le16(gif, indexed.height());
    gif.append(ownTable ? tableFlag : '\0');
    if (ownTable)
        gif += table;

    const int clear = 256;
    const int end = 257;
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0;
    const auto put = [&](int code) {
        pending |= quint32(code) << pendingBits;
        for (pendingBits += 9; pendingBits >= 8; pendingBits -= 8) {
            codes.append(char(pending & 0xFF));
            pending >>= 8;
        }
    };
    int count = 0;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x, ++count) {
            if (count % 128 == 0)
                put(clear);
            put(line[x]);
        }
    }
    put(end);
    if (pendingBits > 0)
        codes.append(char(pending & 0xFF));
    gif.append(char(8)); // the LZW minimum code size: a byte a pixel
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append('\0');
    gif.append(';');
    return gif;
}

// A BMP under the 40-byte info header, written by hand for the layouts Qt does not write: the
// table after the header (bit masks or colours, `colours` of them declared), then the pixels,
// which the file header places at `offset` (just after the table when negative).
struct BmpLayout
{
    QSize size;
    int bitsPerPixel = 24;
    int compression = 0; // BI_RGB
    QByteArray table = {};
    int colours = 0;
    QByteArray pixels = {};
    quint32 declaredSize = 0;
    qint64 offset = -1;
};

inline QByteArray bmpFile(const BmpLayout &layout)
{
    const auto le16 = [](QByteArray &bytes, int value) {
        bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
    };
    const auto le32 = [&le16](QByteArray &bytes, qint64 value) {
        le16(bytes, int(value & 0xFFFF));
        le16(bytes, int(value >> 16 & 0xFFFF));
    };
    const qsizetype pixelsAt = 54 + layout.table.size();
    QByteArray bmp("BM");
    le32(bmp, pixelsAt + layout.pixels.size());
    le32(bmp, 0);
    le32(bmp, layout.offset < 0 ? pixelsAt : layout.offset);
    le32(bmp, 40);
    le32(bmp, layout.size.width());
    le32(bmp, layout.size.height());
    le16(bmp, 1); // planes
    le16(bmp, layout.bitsPerPixel);
    le32(bmp, layout.compression);
    le32(bmp, layout.declaredSize);
    le32(bmp, 0); // resolution
    le32(bmp, 0);
    le32(bmp, layout.colours);
    le32(bmp, 0); // all colours matter
    return bmp + layout.table + layout.pixels;
}

// A BMP's colour table: blue, green, red and a byte of nothing each.
inline QByteArray bmpColours(const QList<QRgb> &colours)
{
    QByteArray table;
    for (const QRgb colour : colours)
        table.append(char(qBlue(colour)))
            .append(char(qGreen(colour)))
            .append(char(qRed(colour)))
            .append('\0');
    return table;
}

// An 8-bit run-length BMP of `indexed`, its rows bottom-up in encoded runs, each row ended
// and then the bitmap; its compressed size declared in its header or not.
inline QByteArray rleBmpOf(const QImage &indexed, bool declaresSize)
{
    QByteArray runs;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width();) {
            int run = 1;
            while (x + run < indexed.width() && run < 255 && line[x + run] == line[x])
                ++run;
            runs.append(char(run)).append(char(line[x]));
            x += run;
        }
        runs.append(2, '\0'); // end of the row
    }
    runs.append("\x00\x01", 2); // end of the bitmap
    return bmpFile({.size = indexed.size(),
                    .bitsPerPixel = 8,
                    .compression = 1, // BI_RLE8
                    .table = bmpColours(indexed.colorTable()),
                    .colours = int(indexed.colorCount()),
                    .pixels = runs,
                    .declaredSize = declaresSize ? quint32(runs.size()) : 0});
}

// While it lives, the heap's free blocks of each of `sizes` bytes are full of `pattern`: a
// picture made meanwhile in such a block holds the pattern wherever nothing is drawn, and so
// does what lies past the end of a colour table made in one. Under the address sanitizer freed
// blocks are held back, and new ones come filled with its own pattern (their first 4,096
// bytes), which shows the same way.
class FilledHeap
{
    Q_DISABLE_COPY_MOVE(FilledHeap)
public:
    explicit FilledHeap(std::initializer_list<size_t> sizes, unsigned char pattern = 0x5A)
    {
        // Called through a pointer the compiler cannot see through, so the blocks are filled.
        static void *(*volatile const fill)(void *, int, size_t) = std::memset;
        std::vector<void *> freed;
        for (const size_t size : sizes) {
            for (int i = 0; i < 64; ++i) {
                freed.push_back(std::malloc(size));
                fill(freed.back(), pattern, size);
                // One kept between each two, so that freed neighbours do not merge.
                m_kept.push_back(std::malloc(32));
            }
        }
        for (void *block : freed)
            std::free(block);
    }
    ~FilledHeap()
    {
        for (void *block : m_kept)
            std::free(block);
    }

private:
    std::vector<void *> m_kept;
};

// Files a user may pick as a photo, written into a test's folder as it runs.
namespace PickedFiles {

// A picture whose pixels index past its colour table, as Qt keeps it: an 8-bit BMP of four
// colours, 320 × 320, its pixels squares of 20 of every index from 0 to 255.
inline QString pastItsColours(const QString &folder)
{
    const QSize size(320, 320);
    QByteArray rows;
    for (int y = size.height() - 1; y >= 0; --y) {
        for (int x = 0; x < size.width(); ++x)
            rows.append(char((y / 20 * 16 + x / 20) % 256));
    }
    const QList<QRgb> colours{
        qRgb(200, 40, 40), qRgb(40, 160, 70), qRgb(50, 70, 200), qRgb(230, 200, 50)};
    const QByteArray bmp = bmpFile({.size = size,
                                    .bitsPerPixel = 8,
                                    .table = bmpColours(colours),
                                    .colours = int(colours.size()),
                                    .pixels = rows});
    QFile file(folder + QStringLiteral("/past-its-colours.bmp"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size())
        return {};
    return file.fileName();
}

// A camera's photo as its JPEG file: of one colour, so a 48-megapixel one (8,000 × 6,000, the
// default) is written in a moment and takes under a megabyte. Drawn one bit a pixel (both bits
// the colour): the encoder takes it a row at a time, so no full-size bitmap is ever made.
inline QString cameraPhoto(const QString &folder,
                           const QSize &size = QSize(8000, 6000),
                           const QColor &color = QColor(70, 130, 180))
{
    QImage photo(size, QImage::Format_Mono);
    photo.setColorTable({color.rgb(), color.rgb()});
    photo.fill(0);
    const QString path
        = folder + QStringLiteral("/IMG_%1x%2.JPG").arg(size.width()).arg(size.height());
    return photo.save(path, "JPEG", 80) ? path : QString();
}

// What a picker must refuse, by what it is: a file named like a photo that holds text; a
// JPEG whose header says 10,000 × 6,000 (more pixels than any camera's photo) over a small
// picture; a photo followed by more bytes than a camera's photo has; the first part of a
// photo's JPEG (which Qt decodes, the rest grey), of its PNG, of its GIF and BMP (which Qt
// decodes, the rest black or from whatever memory held), and of its run-length BMP declaring
// no size (which Qt decodes, the rest unset), as a copy cut short leaves.
inline QList<std::pair<QString, QString>> unusable(const QString &folder)
{
    // `bytes`, then zeros up to `size` bytes in all.
    const auto write = [&folder](const QString &name, const QByteArray &bytes, qint64 size = 0) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
            || (size > bytes.size() && !file.resize(size)))
            return QString();
        return file.fileName();
    };
    QImage small(80, 60, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    const QByteArray jpeg = encodedImage(small, "JPEG");
    // The frame header (baseline, FF C0): length, precision, then height and width.
    QByteArray declaring = jpeg;
    const qsizetype frame = declaring.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame >= 0) {
        const quint16 height = 6000;
        const quint16 width = 10000;
        declaring[frame + 5] = char(height >> 8);
        declaring[frame + 6] = char(height & 0xFF);
        declaring[frame + 7] = char(width >> 8);
        declaring[frame + 8] = char(width & 0xFF);
    }
    const QImage photo = photoLikeImage();
    const QByteArray photoJpeg = encodedImage(photo, "JPEG");
    const QByteArray photoPng = encodedImage(photo, "PNG");
    const QByteArray photoGif = gifOf(photo);
    const QByteArray photoBmp = encodedImage(photo, "BMP");
    const QByteArray photoRle = rleBmpOf(photo.convertToFormat(QImage::Format_Indexed8), false);
    return {
        {QStringLiteral("no picture"), write(QStringLiteral("notes.jpg"), "not a picture\n")},
        {QStringLiteral("JPEG cut short"),
         write(QStringLiteral("cut.jpg"), photoJpeg.left(photoJpeg.size() / 3))},
        {QStringLiteral("PNG cut short"),
         write(QStringLiteral("cut.png"), photoPng.left(photoPng.size() / 3))},
        {QStringLiteral("GIF cut short"),
         write(QStringLiteral("cut.gif"), photoGif.left(photoGif.size() / 3))},
        {QStringLiteral("BMP cut short"),
         write(QStringLiteral("cut.bmp"), photoBmp.left(photoBmp.size() / 3))},
        {QStringLiteral("RLE BMP cut short"),
         write(QStringLiteral("cut-rle.bmp"), photoRle.left(photoRle.size() / 3))},
        {QStringLiteral("60 megapixels declared"), write(QStringLiteral("huge.jpg"), declaring)},
        {QStringLiteral("over 20 MB"),
         write(QStringLiteral("long.jpg"), jpeg, 20 * 1024 * 1024 + 1)},
    };
}

} // namespace PickedFiles
