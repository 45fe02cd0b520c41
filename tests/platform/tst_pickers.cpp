#include "picturetesting.h"
#include "testenvironment.h"
#include "testmain.h"

#include "fakenetwork.h"

#include "platform/kits/boundedimage.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/picturestructure.h"
#include "platform/net/webaddresspolicy.h"
#include "platform/page/view/webview.h"
#include "platform/system/application.h"
#include "platform/ui/animation.h"
#include "platform/ui/imagecropper.h"
#include "platform/ui/viewcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHostAddress>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace {
// 640 × 480: the left half red, the right half blue.
QImage twoColourImage()
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 320, 480, Qt::red);
    p.fillRect(320, 0, 320, 480, Qt::blue);
    return image;
}
// A JPEG of `image` whose EXIF data says how the camera held it (`exif` 1 to 8).
QByteArray jpegWithOrientation(const QImage &image, int exif)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112, SHORT).
    QByteArray app1("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01",
                    28);
    app1.append(char(0)).append(char(exif)).append(2, char(0)); // value, padded to four bytes
    app1.append(4, char(0));                                    // no next IFD
    return jpeg.left(2) + app1 + jpeg.mid(2);
}
// The photo-like picture as a JPEG, progressive (its scans refine the whole picture in turn)
// or not.
QByteArray photoJpeg(bool progressive = false)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(progressive);
    writer.write(photoLikeImage());
    return jpeg;
}
// What Qt's readers make of `file`.
QImage decoded(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read().convertToFormat(QImage::Format_RGB32);
}
// What Qt's reader makes of `file` read into `beneath`: the pixels a file leaves unset (those a
// run-length BMP's move passes over) keep what they were, where a new picture would hold
// whatever memory did.
QImage decodedOver(const QByteArray &file, QImage beneath)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    if (!QImageReader(&buffer).read(&beneath))
        return {};
    return beneath.convertToFormat(QImage::Format_RGB32);
}
void putLe16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8 & 0xFF));
}
void putLe32(QByteArray &bytes, qint64 value)
{
    putLe16(bytes, int(value & 0xFFFF));
    putLe16(bytes, int(value >> 16 & 0xFFFF));
}
void setLe32(QByteArray &bytes, qsizetype at, qint64 value)
{
    QByteArray field;
    putLe32(field, value);
    bytes.replace(at, 4, field);
}
// A 24-bit BMP of `image` as Qt does not write one: under the old 12-byte core header (rows
// bottom-up), or under the 40-byte one with its rows top-down (a negative height).
QByteArray bmpOf(const QImage &image, bool coreHeader)
{
    const int header = coreHeader ? 12 : 40;
    const int row = (image.width() * 24 + 31) / 32 * 4;
    QByteArray bmp("BM");
    putLe32(bmp, 14 + header + row * image.height());
    putLe32(bmp, 0);
    putLe32(bmp, 14 + header);
    putLe32(bmp, header);
    if (coreHeader) {
        putLe16(bmp, image.width());
        putLe16(bmp, image.height());
    } else {
        putLe32(bmp, image.width());
        putLe32(bmp, -image.height());
    }
    putLe16(bmp, 1);  // planes
    putLe16(bmp, 24); // bits a pixel
    if (!coreHeader) {
        putLe32(bmp, 0); // BI_RGB
        putLe32(bmp, row * image.height());
        for (int field = 0; field < 4; ++field) // resolution, colours
            putLe32(bmp, 0);
    }
    for (int i = 0; i < image.height(); ++i) {
        const int y = coreHeader ? image.height() - 1 - i : i;
        QByteArray line;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            line.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
        }
        bmp += line.leftJustified(row, '\0');
    }
    return bmp;
}
// An 8-bit BMP of `indexed` (at most 256 colours) under the core header, which declares no
// count of colours: the reader takes all 256, three bytes each, then the rows bottom-up. The
// file holds the first `colours` of them, its pixels placed just after.
QByteArray coreBmpOf(const QImage &indexed, int colours = 256)
{
    const int row = (indexed.width() + 3) / 4 * 4;
    QByteArray bmp("BM");
    putLe32(bmp, 14 + 12 + colours * 3 + row * indexed.height());
    putLe32(bmp, 0);
    putLe32(bmp, 14 + 12 + colours * 3);
    putLe32(bmp, 12);
    putLe16(bmp, indexed.width());
    putLe16(bmp, indexed.height());
    putLe16(bmp, 1); // planes
    putLe16(bmp, 8); // bits a pixel
    QList<QRgb> table = indexed.colorTable();
    table.resize(colours, qRgb(0, 0, 0));
    for (const QRgb colour : std::as_const(table))
        bmp.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour)));
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const char *>(indexed.constScanLine(y));
        bmp += QByteArray(line, indexed.width()).leftJustified(row, '\0');
    }
    return bmp;
}
// `count` colours that tell every index apart (a pixel from memory shows as one the file does
// not use), none of them black or grey.
QList<QRgb> distinctColours(int count)
{
    QList<QRgb> colours;
    for (int i = 0; i < count; ++i)
        colours.append(qRgb(i * 256 / count, 255 - i * 256 / count, 128));
    return colours;
}
// The codes of a run-length BMP at 8 or 4 bits a pixel.
struct RunCodes
{
    int bitsPerPixel;
    QByteArray bytes;
    RunCodes &run(int count, int colour)
    {
        const int pair = bitsPerPixel == 8 ? colour : colour << 4 | colour;
        bytes.append(char(count)).append(char(pair));
        return *this;
    }
    RunCodes &endOfRow()
    {
        bytes.append(2, '\0');
        return *this;
    }
    RunCodes &move(int right, int up)
    {
        bytes.append('\0').append('\2').append(char(right)).append(char(up));
        return *this;
    }
    RunCodes &end()
    {
        bytes.append('\0').append('\1');
        return *this;
    }
};
// The bytes of a file as Qt's reader takes them from a buffer, noting how far it read and
// whether it asked for any past their end. Unbuffered, each of the reader's reads reaches the
// device as asked.
class WatchedBytes final : public QBuffer
{
public:
    explicit WatchedBytes(const QByteArray &bytes)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool askedPastTheEnd() const { return m_pastTheEnd; }
    qint64 furthest() const { return m_furthest; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_pastTheEnd = m_pastTheEnd || pos() + maxSize > size();
        const qint64 read = QBuffer::readData(data, maxSize);
        m_furthest = qMax(m_furthest, pos() + qMax<qint64>(read, 0));
        return read;
    }

private:
    bool m_pastTheEnd = false;
    qint64 m_furthest = 0;
};
// What Qt's reader does with BMP `file`: whether it reads a picture, whether it asks for bytes
// past the end, and how far it reads.
struct QtRead
{
    bool picture;
    bool pastTheEnd;
    qint64 furthest;
};
QtRead qtRead(const QByteArray &file)
{
    WatchedBytes bytes(file);
    QImageReader reader(&bytes, "bmp");
    const bool picture = !reader.read().isNull();
    return {picture, bytes.askedPastTheEnd(), bytes.furthest()};
}
// Whether the header of BMP `file` places its pixels past its end: it says the file is cut
// short, whatever Qt's reader reads instead (it goes on after the colours).
bool pixelsPastTheEnd(const QByteArray &file)
{
    const qint64 offset = quint8(file.at(10)) | quint8(file.at(11)) << 8 | quint8(file.at(12)) << 16
                          | qint64(quint8(file.at(13))) << 24;
    return offset > file.size();
}
// Whether Qt's reader takes the whole picture of BMP `file` from its bytes: it reads a picture
// and asks for no byte past the end.
bool qtReadsWhole(const QByteArray &file)
{
    const QtRead read = qtRead(file);
    return !pixelsPastTheEnd(file) && read.picture && !read.pastTheEnd;
}
// Where Qt's reader ends the runs of run-length BMP `file`: just past the last byte it reads,
// or -1 where it reads no picture (the file ends with its colours) or asks for more than the
// file holds.
qint64 qtEndOfRuns(const QByteArray &file)
{
    const QtRead read = qtRead(file);
    return pixelsPastTheEnd(file) || !read.picture || read.pastTheEnd ? -1 : read.furthest;
}
// Random codes of a run-length BMP of `size` at 8 or 4 bits a pixel: encoded and literal runs
// (literal ones padded to two bytes as written), some passing the right edge or the first row,
// ends of rows, moves (some past the edges), end codes.
QByteArray randomRuns(QRandomGenerator &random, int bitsPerPixel, const QSize &size)
{
    QByteArray runs;
    const int codes = random.bounded(1, 24);
    for (int i = 0; i < codes; ++i) {
        switch (random.bounded(10)) {
        case 0:
        case 1:
        case 2: // an encoded run
            runs.append(char(random.bounded(1, size.width() + 6)))
                .append(char(random.bounded(256)));
            break;
        case 3:
        case 4:
        case 5: { // a literal run
            const int pixels = random.bounded(3, size.width() + 6);
            const int bytes = bitsPerPixel == 8 ? pixels : (pixels + 1) / 2;
            runs.append('\0').append(char(pixels));
            // Small values half the time: a reader that takes them for codes meets escapes.
            for (int b = 0; b < bytes; ++b)
                runs.append(char(random.bounded(2) ? random.bounded(4) : random.bounded(256)));
            if (bytes % 2)
                runs.append('\0');
            break;
        }
        case 6:
        case 7: // the end of a row
            runs.append(2, '\0');
            break;
        case 8: // a move
            runs.append('\0').append('\2');
            runs.append(char(random.bounded(size.width() + 3))).append(char(random.bounded(3)));
            break;
        default: // the end
            runs.append('\0').append('\1');
            break;
        }
    }
    return runs;
}
// The rows of a BMP of `indexed` at `bitsPerPixel` 8, 4 or 1, bottom-up, each padded to four
// bytes, whatever its colour table holds.
QByteArray bmpRows(const QImage &indexed, int bitsPerPixel)
{
    const int row = (indexed.width() * bitsPerPixel + 31) / 32 * 4;
    QByteArray rows;
    for (int y = indexed.height() - 1; y >= 0; --y) {
        QByteArray line(row, '\0');
        for (int x = 0; x < indexed.width(); ++x) {
            const int bit = x * bitsPerPixel;
            const int index = indexed.constScanLine(y)[x];
            line[bit / 8] = char(line[bit / 8] | index << (8 - bitsPerPixel - bit % 8));
        }
        rows += line;
    }
    return rows;
}
// The same in runs of four pixels of one colour, each row ended, then the end.
QByteArray bmpRuns(const QImage &indexed, int bitsPerPixel)
{
    RunCodes runs{bitsPerPixel, {}};
    for (int y = indexed.height() - 1; y >= 0; --y) {
        for (int x = 0; x < indexed.width(); x += 4)
            runs.run(4, indexed.constScanLine(y)[x]);
        runs.endOfRow();
    }
    return runs.end().bytes;
}
// An icon of one picture, `indexed` at `bitsPerPixel` 8, 4 or 1 with `colours` of its table
// (declared and held), every pixel opaque: its bitmap's rows bottom-up, then a mask of zeros.
QByteArray iconOf(const QImage &indexed, int bitsPerPixel, const QList<QRgb> &colours)
{
    QByteArray bitmap;
    putLe32(bitmap, 40);
    putLe32(bitmap, indexed.width());
    putLe32(bitmap, 2 * indexed.height()); // with the mask
    putLe16(bitmap, 1);
    putLe16(bitmap, bitsPerPixel);
    putLe32(bitmap, 0); // BI_RGB
    putLe32(bitmap, 0);
    putLe32(bitmap, 0); // resolution
    putLe32(bitmap, 0);
    putLe32(bitmap, colours.size());
    putLe32(bitmap, 0);
    bitmap += bmpColours(colours) + bmpRows(indexed, bitsPerPixel);
    bitmap += QByteArray((indexed.width() + 31) / 32 * 4 * indexed.height(), '\0');
    QByteArray icon;
    putLe16(icon, 0);
    putLe16(icon, 1); // an icon
    putLe16(icon, 1); // of one picture
    icon.append(char(indexed.width())).append(char(indexed.height()));
    icon.append(char(colours.size() < 256 ? colours.size() : 0)).append('\0');
    putLe16(icon, 1);
    putLe16(icon, bitsPerPixel);
    putLe32(icon, bitmap.size());
    putLe32(icon, 22);
    return icon + bitmap;
}
// A picture whose pixels index past its colour table, or a run-length one cut inside a code,
// and the picture it shows: each pixel its file's colour, colour 0 where its index lies past
// the file's table or the file has ended.
struct IndexedFile
{
    QString name;
    QByteArray file;
    QImage shown; // indexed, with the whole table of 256 colours
    bool cutShort;
};
QList<IndexedFile> indexedFiles()
{
    const QSize size(64, 64);
    // `index` for each pixel, shown through `colours` and colour 0 past them.
    const auto picture
        = [&size](const QList<QRgb> &colours, const std::function<int(int, int)> &index) {
              QImage image(size, QImage::Format_Indexed8);
              QList<QRgb> table = colours;
              table.resize(256, colours.first());
              image.setColorTable(table);
              for (int y = 0; y < size.height(); ++y) {
                  for (int x = 0; x < size.width(); ++x)
                      image.scanLine(y)[x] = uchar(index(x, y));
              }
              return image;
          };
    const auto file = [&size](int bitsPerPixel,
                              int compression,
                              const QList<QRgb> &colours,
                              const QByteArray &pixels) {
        return bmpFile({.size = size,
                        .bitsPerPixel = bitsPerPixel,
                        .compression = compression,
                        .table = bmpColours(colours),
                        .colours = int(colours.size()),
                        .pixels = pixels});
    };
    // Every index of a byte, in runs of four (so that run-length files hold them in few
    // codes); every index of half a byte; every other pixel 1.
    const auto byteIndex = [](int x, int y) {
        return (y * 16 + x / 4) % 256;
    };
    const auto nibbleIndex = [](int x, int y) {
        return (y + x / 4) % 16;
    };
    const auto bitIndex = [](int x, int y) {
        return (x + y) % 2;
    };
    QList<IndexedFile> files;
    for (const int count : {4, 16}) {
        const QList<QRgb> colours = distinctColours(count);
        const QImage shown = picture(colours, byteIndex);
        files.append({QStringLiteral("8-bit BMP of %1 colours").arg(count),
                      file(8, 0, colours, bmpRows(shown, 8)),
                      shown,
                      false});
        files.append({QStringLiteral("RLE8 BMP of %1 colours").arg(count),
                      file(8, 1, colours, bmpRuns(shown, 8)),
                      shown,
                      false});
    }
    const QList<QRgb> three = distinctColours(3);
    const QImage nibbles = picture(three, nibbleIndex);
    files.append({QStringLiteral("4-bit BMP of 3 colours"),
                  file(4, 0, three, bmpRows(nibbles, 4)),
                  nibbles,
                  false});
    files.append({QStringLiteral("RLE4 BMP of 3 colours"),
                  file(4, 2, three, bmpRuns(nibbles, 4)),
                  nibbles,
                  false});
    const QList<QRgb> one = distinctColours(1);
    const QImage bits = picture(one, bitIndex);
    files.append(
        {QStringLiteral("1-bit BMP of 1 colour"), file(1, 0, one, bmpRows(bits, 1)), bits, false});

    // Pixels placed inside the colours the reader takes, which no count declares at 8 bits a
    // pixel (256), nor the core header (256 of three bytes): the file's colours are those
    // before its pixels.
    for (const int count : {4, 16}) {
        const QList<QRgb> colours = distinctColours(count);
        const QImage shown = picture(colours, byteIndex);
        QImage held = shown;
        held.setColorTable(colours);
        files.append(
            {QStringLiteral("8-bit BMP declaring no colours, its pixels after %1").arg(count),
             bmpFile({.size = size,
                      .bitsPerPixel = 8,
                      .table = bmpColours(colours),
                      .pixels = bmpRows(shown, 8)}),
             shown,
             false});
        files.append(
            {QStringLiteral("8-bit BMP under the core header, its pixels after %1").arg(count),
             coreBmpOf(held, count),
             shown,
             false});
    }
    files.append({QStringLiteral("RLE8 BMP declaring no colours, its runs after 4"),
                  bmpFile({.size = size,
                           .bitsPerPixel = 8,
                           .compression = 1,
                           .table = bmpColours(distinctColours(4)),
                           .pixels = bmpRuns(picture(distinctColours(4), byteIndex), 8)}),
                  picture(distinctColours(4), byteIndex),
                  false});
    // Qt's GIF reader shows an index past the table white, and transparent where the image
    // is; its icon reader transparent; its PNG reader index 1 of a palette of one colour white.
    const QImage fourColours = picture(distinctColours(4), byteIndex);
    QImage gifPicture = fourColours;
    gifPicture.setColorTable(distinctColours(4));
    files.append({QStringLiteral("GIF of 4 colours"), gifOf(gifPicture), fourColours, false});
    QImage twoOwn = picture(distinctColours(2), byteIndex);
    QImage gifTwo = twoOwn;
    gifTwo.setColorTable(distinctColours(2));
    files.append(
        {QStringLiteral("GIF with 2 colours of its own"), gifOf(gifTwo, true), twoOwn, false});
    // Without a table: its flags say none, and its colours are left out.
    QByteArray noColours = gifOf(gifTwo);
    noColours[10] = char(noColours[10] & 0x7F);
    noColours.remove(13, 6);
    files.append({QStringLiteral("GIF without colours"),
                  noColours,
                  picture({qRgb(0, 0, 0)}, byteIndex),
                  false});
    files.append({QStringLiteral("8-bit icon of 4 colours"),
                  iconOf(fourColours, 8, distinctColours(4)),
                  fourColours,
                  false});
    const QImage threeNibbles = picture(distinctColours(3), nibbleIndex);
    files.append({QStringLiteral("4-bit icon of 3 colours"),
                  iconOf(threeNibbles, 4, distinctColours(3)),
                  threeNibbles,
                  false});
    QImage mono(size, QImage::Format_Mono);
    mono.setColorTable(one);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            mono.setPixel(x, y, uint(bitIndex(x, y)));
    }
    files.append({QStringLiteral("1-bit PNG of 1 colour"), encodedImage(mono), bits, false});

    // Ten rows of one colour each, then a code the file ends inside: the pixels it holds show,
    // the rest colour 0.
    struct Cut
    {
        const char *name;
        int bitsPerPixel;
        QByteArray code;
        QList<int> held; // the pixels of the eleventh row the file holds
    };
    const QList<Cut> cuts{
        {"RLE4 BMP cut inside a literal run",
         4,
         QByteArrayLiteral("\x00\x09\x12\x34"),
         {1, 2, 3, 4}},
        {"RLE4 BMP cut after a literal run's length", 4, QByteArrayLiteral("\x00\x09"), {}},
        {"RLE8 BMP cut inside a literal run",
         8,
         QByteArrayLiteral("\x00\x09\x01\x02\x03"),
         {1, 2, 3}},
        {"RLE8 BMP cut after a run's length", 8, QByteArrayLiteral("\x09"), {}},
    };
    for (const Cut &cut : cuts) {
        const QList<QRgb> colours = distinctColours(1 << cut.bitsPerPixel);
        RunCodes runs{cut.bitsPerPixel, {}};
        for (int row = 0; row < 10; ++row)
            runs.run(64, row + 1).endOfRow();
        const QImage shown = picture(colours, [&cut](int x, int y) {
            const int row = 63 - y;
            if (row < 10)
                return row + 1;
            return row == 10 && x < cut.held.size() ? cut.held.at(x) : 0;
        });
        files.append(
            {QString::fromLatin1(cut.name),
             file(cut.bitsPerPixel, cut.bitsPerPixel == 8 ? 1 : 2, colours, runs.bytes + cut.code),
             shown,
             true});
    }
    return files;
}
// Fills the stack beneath its caller with `pattern`: where the reader's own variables lie when
// it is called next.
Q_NEVER_INLINE void fillStack(uchar pattern)
{
    volatile uchar block[64 * 1024];
    for (volatile uchar &byte : block)
        byte = pattern;
}
// The pixels of `image` as a short hash ("null" for none).
QByteArray pixelHash(const QImage &image)
{
    if (image.isNull())
        return "null";
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < pixels.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(pixels.constScanLine(y)),
                                    pixels.width() * 4));
    }
    return hash.result().toHex().left(16);
}
// The first pixel where `got` differs from `want`, as a message; empty where none does.
QString firstDifference(const QImage &got, const QImage &want)
{
    // Transparent where the file says a colour is a difference too.
    const QImage a = got.convertToFormat(QImage::Format_ARGB32);
    const QImage b = want.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return QStringLiteral("size %1 × %2 for %3 × %4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    int wrong = 0;
    QPoint first;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && wrong++ == 0)
                first = QPoint(x, y);
        }
    }
    if (wrong == 0)
        return {};
    return QStringLiteral("%1 pixels are not what the file says, the first at (%2, %3): %4 for %5")
        .arg(wrong)
        .arg(first.x())
        .arg(first.y())
        .arg(QColor::fromRgba(a.pixel(first)).name(QColor::HexArgb),
             QColor::fromRgba(b.pixel(first)).name(QColor::HexArgb));
}
} // namespace

class TestPickers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sourcesFollowTheKit();
    void pickedFilesKeepTheirOrientation_data();
    void pickedFilesKeepTheirOrientation();
    void cameraPhotosAreReadReducedOthersRefused();
    void picturesAreWholeOrCutShort_data();
    void picturesAreWholeOrCutShort();
    void runWalkAgreesWithQtsReaderOnRandomRuns();
    void unwrittenPixelsShowColourZero_data();
    void unwrittenPixelsShowColourZero();
    void indexedPicturesShowOnlyTheirFilesColours_data();
    void indexedPicturesShowOnlyTheirFilesColours();
    void colourTablesOfCutFilesReadOnlyTheirBytes();
    void cutRunsReadAlikeInEveryProcess();
    void desktopPickerLiesInTheWindowAndListsEveryPicture();
    void pickerAnswersLaterWithImageOrCancel();
    void cropperStartsCoveringTheFrame();
    void cropperKeepsTheFrameCoveredAndLimitsZoom();
    void dragMovesThePicture();
    void pickThenCropFlow();

private:
    ViewController *showRoot();
    QImage readAs(const QString &read, const QByteArray &file, uchar heapPattern);
    QByteArray hashesOfAChild(uchar pattern, int padding);
    std::unique_ptr<TestEnvironment> m_env;
    FakeImagePickerKit *m_kit = nullptr;
};

void TestPickers::init()
{
    m_env = std::make_unique<TestEnvironment>(
        TestEnvironment::Options{.startServer = false, .networkUp = false});
    auto kit = std::make_unique<FakeImagePickerKit>();
    m_kit = kit.get();
    m_env->env().setKit<ImagePickerKit>(std::move(kit));
    Animator::setInstant(true);
}

void TestPickers::cleanup()
{
    Animator::setInstant(false);
    m_env.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ViewController *TestPickers::showRoot()
{
    auto *root = new ViewController;
    Application::shared().setRootViewController(root);
    Application::shared().showWindow();
    m_env->advance(0);
    return root;
}

void TestPickers::sourcesFollowTheKit()
{
    using S = ImagePicker::SourceType;
    QVERIFY(ImagePicker::isSourceTypeAvailable(S::PhotoLibrary));
    QVERIFY(ImagePicker::isSourceTypeAvailable(S::SavedPhotosAlbum));
    QVERIFY(!ImagePicker::isSourceTypeAvailable(S::Camera));
    m_kit->cameraAvailable = true;
    QVERIFY(ImagePicker::isSourceTypeAvailable(S::Camera));

    // The desktop kit picks files and has no camera; it refuses what is no picture.
    ImagePickerKit desktop;
    QVERIFY(!desktop.isSourceTypeAvailable(S::Camera));
    QVERIFY(desktop.isSourceTypeAvailable(S::PhotoLibrary));
    const QString png = m_env->root() + "/a.png";
    const QString text = m_env->root() + "/a.txt";
    twoColourImage().save(png);
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    QCOMPARE(FileDialogImagePicker::readImage(png).originalImage.size(), QSize(640, 480));
    QVERIFY(FileDialogImagePicker::readImage(text).originalImage.isNull());
    QVERIFY(
        FileDialogImagePicker::readImage(m_env->root() + "/missing.png").originalImage.isNull());
}

void TestPickers::pickedFilesKeepTheirOrientation_data()
{
    QTest::addColumn<int>("exif");
    QTest::addColumn<ImageOrientation>("orientation");
    using O = ImageOrientation;
    QTest::newRow("1 up") << 1 << O::Up;
    QTest::newRow("2 up mirrored") << 2 << O::UpMirrored;
    QTest::newRow("3 down") << 3 << O::Down;
    QTest::newRow("4 down mirrored") << 4 << O::DownMirrored;
    QTest::newRow("5 left mirrored") << 5 << O::LeftMirrored;
    QTest::newRow("6 right") << 6 << O::Right;
    QTest::newRow("7 right mirrored") << 7 << O::RightMirrored;
    QTest::newRow("8 left") << 8 << O::Left;
}

void TestPickers::pickedFilesKeepTheirOrientation()
{
    QFETCH(int, exif);
    QFETCH(ImageOrientation, orientation);
    // Four blocks of colour, so that every turn and mirror shows.
    QImage stored(64, 32, QImage::Format_RGB32);
    QPainter p(&stored);
    p.fillRect(0, 0, 32, 16, Qt::red);
    p.fillRect(32, 0, 32, 16, Qt::green);
    p.fillRect(0, 16, 32, 16, Qt::blue);
    p.fillRect(32, 16, 32, 16, Qt::yellow);
    p.end();
    const QString path = m_env->root() + QStringLiteral("/photo%1.jpg").arg(exif);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpegWithOrientation(stored, exif));
    file.close();

    // The picker hands over the picture as stored, with the way the camera held it.
    const ImagePicker::PickedImage picked = FileDialogImagePicker::readImage(path);
    QCOMPARE(picked.originalImage.size(), stored.size());
    QCOMPARE(picked.orientation, orientation);

    // Turned upright, it is what an image viewer shows.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage shown = reader.read().convertToFormat(QImage::Format_RGB32);
    const QImage upright = ImageUtil::fixOrientation(picked.originalImage, picked.orientation)
                               .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(upright.size(), shown.size());
    for (const QPoint &at : {QPoint(8, 8),
                             QPoint(upright.width() - 8, 8),
                             QPoint(8, upright.height() - 8),
                             QPoint(upright.width() - 8, upright.height() - 8)})
        QCOMPARE(upright.pixelColor(at), shown.pixelColor(at));
}

void TestPickers::cameraPhotosAreReadReducedOthersRefused()
{
    // A 48-megapixel camera's photo, read at a quarter: its shorter side still three times
    // the window's width, as a crop zoomed in three times takes it.
    const QString photo = PickedFiles::cameraPhoto(m_env->root());
    QVERIFY(!photo.isEmpty());
    const ImagePicker::PickedImage read = FileDialogImagePicker::readImage(photo);
    QCOMPARE(read.originalImage.size(), QSize(2000, 1500));
    QCOMPARE(read.originalImage.devicePixelRatio(), 1.0);
    const QColor colour = read.originalImage.pixelColor(1000, 750);
    QVERIFY2(qAbs(colour.red() - 70) < 8 && qAbs(colour.blue() - 180) < 8,
             qPrintable(colour.name()));
    // Halved while the shorter side keeps 960; a smaller photo is read whole.
    QCOMPARE(FileDialogImagePicker::readSize(QSize(4032, 3024)), QSize(2016, 1512));
    QCOMPARE(FileDialogImagePicker::readSize(QSize(3000, 9000)), QSize(1500, 4500));
    QCOMPARE(FileDialogImagePicker::readSize(QSize(7071, 7071)), QSize(1767, 1767));
    QCOMPARE(FileDialogImagePicker::readSize(QSize(1919, 1080)), QSize(1919, 1080));

    // Through a picker: the photo reaches the screen; what cannot be read ends as a cancel.
    const auto pick = [this](const QString &file) {
        QString outcome;
        ImagePicker *picker = ImagePicker::create(this);
        picker->onFinishPicking = [&outcome](ImagePicker *p, const ImagePicker::PickedImage &i) {
            outcome = QStringLiteral("picked %1").arg(i.originalImage.width());
            p->dismiss(false);
        };
        picker->onCancel = [&outcome](ImagePicker *p) {
            outcome = QStringLiteral("cancel");
            p->dismiss(false);
        };
        m_kit->queueFile(file);
        picker->present(nullptr);
        m_env->advance(0);
        delete picker;
        return outcome;
    };
    QCOMPARE(pick(photo), QStringLiteral("picked 2000"));
    for (const auto &[what, file] : PickedFiles::unusable(m_env->root())) {
        QVERIFY2(FileDialogImagePicker::readImage(file).originalImage.isNull(), qPrintable(what));
        QCOMPARE(pick(file), QStringLiteral("cancel"));
    }
    // Whole photos are taken however they were written: progressive, with a camera's own
    // bytes after the end, a PNG named like a JPEG, a GIF, a BMP, one whose runs of colour
    // end with its last row.
    const QImage indexed = photoLikeImage().convertToFormat(QImage::Format_Indexed8);
    const QList<std::pair<QString, QByteArray>> whole{
        {QStringLiteral("progressive.jpg"), photoJpeg(true)},
        {QStringLiteral("trailer.jpg"), photoJpeg() + QByteArray(5000, '\x5A')},
        {QStringLiteral("png.jpg"), encodedImage(photoLikeImage())},
        {QStringLiteral("photo.gif"), gifOf(photoLikeImage())},
        {QStringLiteral("photo.bmp"), encodedImage(photoLikeImage(), "BMP")},
        {QStringLiteral("rle.bmp"), rleBmpOf(indexed, false).chopped(2)}, // no end code
    };
    for (const auto &[name, bytes] : whole) {
        QFile file(m_env->root() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QVERIFY2(pick(file.fileName()) == QStringLiteral("picked 800"), qPrintable(name));
    }
}

void TestPickers::picturesAreWholeOrCutShort_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("whole");
    const QByteArray jpeg = photoJpeg();
    const QByteArray progressive = photoJpeg(true);
    const QByteArray png = encodedImage(photoLikeImage());
    // Where the first scan's data starts: past its header.
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    QVERIFY(scan > 0 && progressive.count(QByteArray("\xFF\xDA", 2)) > 1);
    QTest::newRow("JPEG") << jpeg << true;
    QTest::newRow("JPEG, bytes after its end") << jpeg + QByteArray(100, '\xFF') << true;
    QTest::newRow("JPEG, cut in its scan") << jpeg.left(jpeg.size() / 2) << false;
    QTest::newRow("JPEG, cut before its end marker") << jpeg.chopped(2) << false;
    QTest::newRow("JPEG, cut in a segment") << jpeg.left(scan + 6) << false;
    QTest::newRow("JPEG, start marker alone") << jpeg.left(2) << false;
    QTest::newRow("progressive JPEG") << progressive << true;
    QTest::newRow("progressive JPEG, cut after a scan")
        << progressive.left(progressive.lastIndexOf(QByteArray("\xFF\xDA", 2))) << false;
    // A camera's scan: restart markers and stuffed 0xFF bytes in its data, fill before the
    // end marker; a stray byte between segments, which the decoder passes over too.
    const QByteArray restarts
        = QByteArrayLiteral("\xFF\xD8"
                            "\xFF\xDD\x00\x04\x00\x01"
                            "\x00"
                            "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00"
                            "\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xD1\x78\xFF\xFF");
    QTest::newRow("JPEG with restart markers") << restarts + "\xFF\xD9" << true;
    QTest::newRow("JPEG with restart markers, cut") << restarts << false;
    QTest::newRow("PNG") << png << true;
    QTest::newRow("PNG, bytes after its end") << png + QByteArray(100, '\0') << true;
    QTest::newRow("PNG, cut in its data") << png.left(png.size() / 2) << false;
    QTest::newRow("PNG, cut before its end chunk") << png.chopped(12) << false;
    QTest::newRow("PNG, signature alone") << png.left(8) << false;

    // Qt shows a cut GIF or BMP without a word, the rest unset: what the walk keeps out.
    const QImage photo = photoLikeImage();
    const QImage indexed = photo.convertToFormat(QImage::Format_Indexed8);
    const QByteArray gif = gifOf(indexed);
    const QByteArray ownColours = gifOf(indexed, true);
    QCOMPARE(decoded(gif), indexed.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(decoded(ownColours), indexed.convertToFormat(QImage::Format_RGB32));
    const QImage cutGif = decoded(gif.left(gif.size() / 3));
    QVERIFY(!cutGif.isNull() && cutGif != decoded(gif));
    QTest::newRow("GIF") << gif << true;
    QTest::newRow("GIF, bytes after its trailer") << gif + QByteArray(100, '\x21') << true;
    QTest::newRow("GIF, cut in its image data") << gif.left(gif.size() / 3) << false;
    QTest::newRow("GIF, cut before its trailer") << gif.chopped(1) << false;
    QTest::newRow("GIF, screen and colours alone") << gif.left(13 + 3 * 256) << false;
    QTest::newRow("GIF87a, cut in its image data")
        << QByteArray("GIF87a") + gif.mid(6, gif.size() / 3) << false;
    QTest::newRow("GIF with extensions and its own colours") << ownColours << true;
    QTest::newRow("GIF with extensions and its own colours, cut") << ownColours.chopped(2) << false;

    const QByteArray bmp = encodedImage(photo, "BMP");
    const QImage cutBmp = decoded(bmp.left(bmp.size() / 3));
    QVERIFY(!cutBmp.isNull() && cutBmp != photo);
    QTest::newRow("BMP") << bmp << true;
    QTest::newRow("BMP, bytes after its pixels") << bmp + QByteArray(100, '\0') << true;
    QTest::newRow("BMP, cut in its pixels") << bmp.left(bmp.size() / 3) << false;
    QTest::newRow("BMP, cut in its last row") << bmp.chopped(1) << false;
    QTest::newRow("BMP, headers alone") << bmp.left(54) << false;
    QTest::newRow("BMP, cut in its header") << bmp.left(30) << false;
    // Declared sizes beyond any file must not wrap around into a small one: 2^31 rows of
    // 2^30 pixels of 64 bits are 2^64 bytes.
    QByteArray vast = bmp;
    setLe32(vast, 18, 1 << 30);
    setLe32(vast, 22, -0x80000000LL);
    vast[28] = 64; // bits a pixel
    QTest::newRow("BMP declaring 2^64 bytes of pixels") << vast << false;

    const QImage small = photoLikeImage(QSize(61, 40)); // rows padded
    const QByteArray topDown = bmpOf(small, false);
    const QByteArray core = bmpOf(small, true);
    QCOMPARE(decoded(topDown), small);
    QCOMPARE(decoded(core), small);
    QTest::newRow("BMP, rows top-down") << topDown << true;
    QTest::newRow("BMP, rows top-down, cut in its last row") << topDown.chopped(1) << false;
    QTest::newRow("BMP, core header") << core << true;
    QTest::newRow("BMP, core header, cut in its last row") << core.chopped(1) << false;

    // Pixels placed at 0, or inside the headers, are read from the end of the headers, bit
    // masks and colours: those count before the rows.
    const QImage tiny = photoLikeImage(QSize(5, 3));
    QImage threeColours = tiny.convertToFormat(
        QImage::Format_Indexed8, {qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 200)});
    QByteArray masked32;
    for (int y = tiny.height() - 1; y >= 0; --y) {
        for (int x = 0; x < tiny.width(); ++x)
            putLe32(masked32, tiny.pixel(x, y) & 0xFFFFFF);
    }
    QByteArray masks;
    for (const qint64 mask : {0xFF0000, 0xFF00, 0xFF})
        putLe32(masks, mask);
    const QByteArray fourBit = encodedImage(threeColours, "BMP"); // 4 bits a pixel, 3 colours
    QCOMPARE(fourBit[28], char(4));
    const QList<std::tuple<const char *, QByteArray, QImage>> placed{
        {"BMP", encodedImage(tiny, "BMP"), tiny},
        {"4-bit BMP", fourBit, threeColours.convertToFormat(QImage::Format_RGB32)},
        {"BMP with bit masks",
         bmpFile({.size = tiny.size(),
                  .bitsPerPixel = 32,
                  .compression = 3, // BI_BITFIELDS
                  .table = masks,
                  .pixels = masked32}),
         tiny},
    };
    for (const auto &[name, file, picture] : placed) {
        QByteArray atZero = file;
        setLe32(atZero, 10, 0);
        QCOMPARE(decoded(file), picture);
        QCOMPARE(decoded(atZero), picture);
        QTest::addRow("%s, pixel offset 0", name) << atZero << true;
        QTest::addRow("%s, pixel offset 0, cut in its last row", name)
            << atZero.chopped(1) << false;
    }
    QByteArray insideHeader = encodedImage(tiny, "BMP");
    setLe32(insideHeader, 10, 20);
    QCOMPARE(decoded(insideHeader), tiny);
    QTest::newRow("BMP, pixel offset inside its header, cut in its last row")
        << insideHeader.chopped(1) << false;
    // Under the core header: 256 colours of three bytes before the rows.
    QByteArray core8 = coreBmpOf(threeColours);
    setLe32(core8, 10, 0);
    QCOMPARE(decoded(core8), threeColours.convertToFormat(QImage::Format_RGB32));
    QTest::newRow("8-bit BMP, core header, pixel offset 0") << core8 << true;
    QTest::newRow("8-bit BMP, core header, pixel offset 0, cut in its last row")
        << core8.chopped(1) << false;
    // Pixels placed inside the colours the reader takes (256 where none are declared at 8 bits
    // a pixel, and under the core header): whole as the file holds them, the colours it lacks
    // completed. Qt alone would take the pixels for colours and run out of rows.
    const QByteArray fourOfNone
        = bmpFile({.size = threeColours.size(),
                   .bitsPerPixel = 8,
                   .table = bmpColours(threeColours.colorTable() + QList<QRgb>{qRgb(1, 2, 3)}),
                   .pixels = bmpRows(threeColours, 8)});
    QVERIFY(!qtReadsWhole(fourOfNone));
    QTest::newRow("8-bit BMP declaring no colours, its pixels after 4") << fourOfNone << true;
    QTest::newRow("8-bit BMP declaring no colours, its pixels after 4, cut in its last row")
        << fourOfNone.chopped(1) << false;
    QByteArray halfAColour = fourOfNone;
    setLe32(halfAColour, 10, 54 + 4 * 4 - 2);
    halfAColour.remove(54 + 4 * 4 - 2, 2);
    QTest::newRow("8-bit BMP declaring no colours, its pixels after 3½") << halfAColour << true;
    const QByteArray core16 = coreBmpOf(threeColours, 16);
    QVERIFY(!qtReadsWhole(core16));
    QTest::newRow("8-bit BMP, core header, its pixels after 16 colours") << core16 << true;
    QTest::newRow("8-bit BMP, core header, its pixels after 16 colours, cut in its last row")
        << core16.chopped(1) << false;
    QByteArray colourless = fourBit;
    setLe32(colourless, 10, 0);
    QTest::newRow("4-bit BMP, pixel offset 0, cut in its colours") << colourless.left(60) << false;
    // 2^32 - 1 colours of 4 bytes: counted in 32 bits, they would come to 4 bytes short of none.
    setLe32(colourless, 46, 0xFFFFFFFF);
    QTest::newRow("4-bit BMP, pixel offset 0, declaring 2^32 - 1 colours") << colourless << false;

    // Runs of colour: whole when they lead to their end code, whatever size the header
    // declares. Qt takes a file that ends before it as the end of the picture, the rest of it
    // unset.
    QImage bands(64, 48, QImage::Format_Indexed8);
    bands.setColorTable({qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 200)});
    for (int y = 0; y < bands.height(); ++y)
        std::fill_n(bands.scanLine(y), bands.width(), uchar(y / 16));
    const QByteArray rle = rleBmpOf(bands, true);
    QCOMPARE(decoded(rle), bands.convertToFormat(QImage::Format_RGB32));
    QTest::newRow("RLE BMP") << rle << true;
    QTest::newRow("RLE BMP, cut in its runs") << rle.chopped(20) << false;
    QTest::newRow("RLE BMP declaring no size, cut in its runs")
        << rleBmpOf(bands, false).chopped(20) << false;
    QByteArray beyond = rle;
    setLe32(beyond, 10, 0xFFFFFF00);
    setLe32(beyond, 34, 0x200);
    QTest::newRow("RLE BMP declaring its runs past 4 GB") << beyond << false;

    // An 8 × 4 picture in every kind of code, at 8 and at 4 bits a pixel, its rows bottom-up:
    // encoded runs, ends of rows, literal runs padded to two bytes, a move a row up (which
    // leaves what lies beneath) and the end. Walked wrong, they mislead: the fifth and sixth
    // pixels of the first literal run and the two bytes of the move read as an end code, and
    // a last literal run taken for longer than it is passes over the end code after it.
    const QList<QRgb> colours{qRgb(200, 30, 30),
                              qRgb(30, 160, 60),
                              qRgb(40, 60, 200),
                              qRgb(230, 200, 40),
                              qRgb(90, 90, 90)};
    QImage beneath(8, 4, QImage::Format_Indexed8);
    beneath.setColorTable(colours);
    beneath.fill(4); // a colour no run sets
    QImage intended = beneath;
    const char *const lines[] = {"44222303", "33444444", "23230120", "11111111"};
    for (int y = 0; y < intended.height(); ++y) {
        for (int x = 0; x < intended.width(); ++x)
            intended.setPixel(x, y, uint(lines[y][x] - '0'));
    }
    const QByteArray endOfRow = QByteArrayLiteral("\x00\x00");
    const QByteArray move = QByteArrayLiteral("\x00\x02\x00\x01");
    const QByteArray end = QByteArrayLiteral("\x00\x01");
    struct Coding
    {
        const char *name;
        int bitsPerPixel;
        int compression;
        QList<QByteArray> codes;
    };
    const QList<Coding> codings{
        {"RLE8",
         8,
         1,
         {QByteArrayLiteral("\x08\x01"),
          endOfRow,
          QByteArrayLiteral("\x00\x07\x02\x03\x02\x03\x00\x01\x02\x00"),
          QByteArrayLiteral("\x01\x00"),
          endOfRow,
          QByteArrayLiteral("\x02\x03"),
          move,
          QByteArrayLiteral("\x03\x02"),
          QByteArrayLiteral("\x00\x03\x03\x00\x03\x00"),
          end}},
        {"RLE4",
         4,
         2,
         {QByteArrayLiteral("\x08\x11"),
          endOfRow,
          QByteArrayLiteral("\x00\x07\x23\x23\x01\x20"),
          QByteArrayLiteral("\x01\x00"),
          endOfRow,
          QByteArrayLiteral("\x02\x33"),
          move,
          QByteArrayLiteral("\x03\x22"),
          QByteArrayLiteral("\x00\x03\x30\x30"),
          end}},
    };
    for (const Coding &coding : codings) {
        const QByteArray runs = coding.codes.join();
        const auto file = [&](quint32 declaredSize, qint64 offset) {
            return bmpFile({.size = intended.size(),
                            .bitsPerPixel = coding.bitsPerPixel,
                            .compression = coding.compression,
                            .table = bmpColours(colours),
                            .colours = int(colours.size()),
                            .pixels = runs,
                            .declaredSize = declaredSize,
                            .offset = offset});
        };
        const QByteArray whole = file(0, -1);
        const QByteArray declaringMore = file(runs.size() + 64, -1);
        const QByteArray atZero = file(0, 0);
        for (const QByteArray &bytes : {whole, declaringMore, atZero})
            QCOMPARE(decodedOver(bytes, beneath), intended.convertToFormat(QImage::Format_RGB32));
        // `bytes` cut after its first `codes` codes and `more` bytes of the next.
        const auto cut = [&coding, &runs](const QByteArray &bytes, int codes, int more = 0) {
            const QByteArray kept
                = coding.codes.mid(0, codes).join() + coding.codes[codes].left(more);
            return bytes.left(bytes.size() - runs.size() + kept.size());
        };
        const char *name = coding.name;
        QTest::addRow("%s, declaring no size", name) << whole << true;
        QTest::addRow("%s, declaring more bytes than its runs", name) << declaringMore << true;
        QTest::addRow("%s, pixel offset 0", name) << atZero << true;
        QTest::addRow("%s, cut after a row", name) << cut(whole, 2) << false;
        QTest::addRow("%s, pixel offset 0, cut after a row", name) << cut(atZero, 2) << false;
        QTest::addRow("%s, cut in a literal run", name)
            << cut(whole, 2, int(coding.codes[2].size()) - 2) << false;
        QTest::addRow("%s, cut after a move", name) << cut(whole, 7) << false;
        QTest::addRow("%s, cut before its end code", name) << cut(whole, 9) << false;
    }

    // Qt's reader also ends the runs once every row has ended (a move up counts its rows but
    // stays in the picture), whatever follows. It cuts a run where it would pass the end of
    // the first row it writes (the bottom one, its last line in memory; a later row's run may
    // run on past it), and reads and pads a literal run as cut. Sixteen greys, a pixel's
    // colour its index; what the runs leave unset keeps colour 15.
    QList<QRgb> greys;
    for (int i = 0; i < 16; ++i)
        greys.append(qRgb(i * 16, i * 16, i * 16));
    const auto rleFile = [&greys](const QSize &size, int bitsPerPixel, const QByteArray &runs) {
        return bmpFile({.size = size,
                        .bitsPerPixel = bitsPerPixel,
                        .compression = bitsPerPixel == 8 ? 1 : 2,
                        .table = bmpColours(greys),
                        .colours = int(greys.size()),
                        .pixels = runs});
    };
    // The picture a file's runs were meant to give: its rows top-down as hex digits.
    const auto picture = [&greys](const QStringList &rows) {
        QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_Indexed8);
        image.setColorTable(greys);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, uint(rows[y].mid(x, 1).toUInt(nullptr, 16)));
        }
        return image;
    };
    struct Runs
    {
        const char *name;
        int bitsPerPixel;
        QByteArray runs;
        QStringList rows;
        // Whole as Qt reads it, or Qt leaves some of `rows` unset or set otherwise.
        bool whole;
        // Where copies are cut short: how many bytes of the runs each keeps.
        QList<int> cuts = {};
    };
    const QList<Runs> runsRows{
        {"RLE8 without an end code",
         8,
         QByteArrayLiteral("\x04\x01\x00\x00\x04\x02\x00\x00"),
         {"2222", "1111"},
         true,
         {4}},
        {"RLE8 without an end code, bytes after its runs",
         8,
         QByteArrayLiteral("\x04\x01\x00\x00\x04\x02\x00\x00\x07\x00\x09"),
         {"2222", "1111"},
         true,
         {4}},
        {"RLE4 without an end code",
         4,
         QByteArrayLiteral("\x04\x12\x00\x00\x04\x34\x00\x00"),
         {"3434", "1212"},
         true,
         {4}},
        // Also cut inside the move's two bytes.
        {"RLE8, a move past the last row",
         8,
         QByteArrayLiteral("\x04\x01\x00\x00\x00\x02\x00\x05\x04\x03\x00\x00"),
         {"3333", "ffff", "1111"},
         true,
         {8, 7}},
        // Kept at the last column, the literal run is cut to its one pixel there, and padded:
        // taken further right, or whole, its other bytes read as a move or as pixels.
        {"RLE8, a move past the right edge, then a literal run on the first row",
         8,
         QByteArrayLiteral("\x00\x02\x05\x00\x00\x03\x00\x02\x00\x00\x04\x02\x00\x00"),
         {"2222", "fff0"},
         true},
        // Three bytes padded to four. Walked wrong, they read as other codes: the last byte
        // of the literal run and its padding as a move, or its padding and the end of the
        // row as a run.
        {"RLE4, a literal run of 5 pixels",
         4,
         QByteArrayLiteral("\x00\x05\x12\x34\x00\x02\x00\x00\x05\x56\x00\x00"),
         {"56565", "12340"},
         true,
         {8}},
        {"RLE4, a literal run of 6 pixels",
         4,
         QByteArrayLiteral("\x00\x06\x12\x34\x56\x02\x00\x00\x06\x78\x00\x00"),
         {"787878", "123456"},
         true,
         {8}},
        // Cut to the two pixels left of its row, the literal run leaves its last two bytes to
        // be read as the end of the row.
        {"RLE8, a literal run past the first row",
         8,
         QByteArrayLiteral("\x00\x04\x01\x02\x00\x00\x03\x04\x00\x00"),
         {"44", "12"},
         true},
        // Not cut in the second row: the literal run takes the end of that row as pixels and
        // the rows after it are written over the first.
        {"RLE8, a literal run past a later row",
         8,
         QByteArrayLiteral("\x02\x01\x00\x00\x00\x04\x05\x06\x00\x00\x02\x07\x00\x00"),
         {"77", "56", "11"},
         false},
        // The walk read the twelve pixels of the literal run whole and came to an end code;
        // the reader takes two of them, and runs out of bytes in the second row.
        {"RLE4, a literal run past the first row and past a later row",
         4,
         QByteArrayLiteral("\x00\x0c\x12\x00\x00\x00\x00\x06\x00\x01"),
         {"ff", "12"},
         false},
    };
    for (const Runs &r : runsRows) {
        const QImage intended = picture(r.rows);
        const QByteArray bytes = rleFile(intended.size(), r.bitsPerPixel, r.runs);
        QImage beneath(intended.size(), QImage::Format_Indexed8);
        beneath.setColorTable(greys);
        beneath.fill(15);
        const QImage read = decodedOver(bytes, beneath);
        QVERIFY2((read == intended.convertToFormat(QImage::Format_RGB32)) == r.whole, r.name);
        QTest::addRow("%s", r.name) << bytes << r.whole;
        for (const int kept : r.cuts) {
            const QByteArray cut = bytes.chopped(r.runs.size() - kept);
            QVERIFY2(decodedOver(cut, beneath) != read, r.name);
            QTest::addRow("%s, cut after %d bytes of its runs", r.name, kept) << cut << false;
        }
    }

    QTest::newRow("other types: the reader's to say")
        << encodedImage(photoLikeImage(), "PPM").left(1000) << true;
}

void TestPickers::picturesAreWholeOrCutShort()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, whole);
    QCOMPARE(PictureStructure::isWhole(file), whole);
    // The walk guards Qt's BMP reader: it takes as whole what the reader reads whole, its
    // colours completed, and ends runs of colour where the reader ends them.
    const QByteArray read = PictureStructure::withWholeColourTables(file);
    if (file.startsWith("BM"))
        QCOMPARE(qtReadsWhole(read), whole);
    if (PictureStructure::isRunLengthBmp(file))
        QCOMPARE(PictureStructure::endOfRuns(read), qtEndOfRuns(read));
}

void TestPickers::runWalkAgreesWithQtsReaderOnRandomRuns()
{
    // Random runs of colour, each cut at random places: the walk ends the runs where Qt's
    // reader ends them, and takes a file as whole exactly where the reader reads every code of
    // it from the file's bytes; the bytes the reader is given for a fetched one end every code
    // it starts.
    QRandomGenerator random(20240611);
    int whole = 0;
    int cut = 0;
    for (int stream = 0; stream < 600; ++stream) {
        const int bitsPerPixel = stream % 2 ? 4 : 8;
        // Some taller than the ends of rows after a fetched file's end take.
        const QSize size(random.bounded(1, 13),
                         stream % 4 == 3 ? random.bounded(120, 300) : random.bounded(1, 7));
        const QByteArray runs = randomRuns(random, bitsPerPixel, size);
        QList<int> kept{int(runs.size())};
        for (int i = 0; i < 3; ++i)
            kept << random.bounded(int(runs.size()) + 1);
        for (const int bytes : std::as_const(kept)) {
            const QByteArray file
                = bmpFile({.size = size,
                           .bitsPerPixel = bitsPerPixel,
                           .compression = bitsPerPixel == 8 ? 1 : 2,
                           .table = bmpColours(distinctColours(1 << bitsPerPixel)),
                           .colours = 1 << bitsPerPixel,
                           .pixels = runs.left(bytes)});
            const bool walked = PictureStructure::isWhole(file);
            const QByteArray where = QStringLiteral("stream %1, RLE%2, %3 × %4, its runs %5 cut to "
                                                    "%6 bytes")
                                         .arg(stream)
                                         .arg(bitsPerPixel)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(QString::fromLatin1(runs.toHex(' ')))
                                         .arg(bytes)
                                         .toUtf8();
            QVERIFY2(PictureStructure::endOfRuns(file) == qtEndOfRuns(file), where.constData());
            QVERIFY2(walked == qtReadsWhole(file), where.constData());
            QVERIFY2(!qtRead(PictureStructure::withRunsEnded(file)).pastTheEnd, where.constData());
            ++(walked ? whole : cut);
        }
    }
    // Both verdicts, many times over.
    QVERIFY2(whole > 200 && cut > 200, qPrintable(QStringLiteral("%1, %2").arg(whole).arg(cut)));
}

// Pixels that a file's codes never write show colour 0 of its palette (or black), never what
// memory held: each file is read just after freed heap blocks were filled with a pattern.
void TestPickers::unwrittenPixelsShowColourZero_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected"); // as the reader makes it, before any scaling
    QTest::addColumn<QString>("read");    // "picked", "fetched" or "fetched at half size"
    const QSize size(64, 64);
    // What a case's codes write: pixels with their rows counted from the bottom, as the file
    // counts them, and their colour.
    struct Fill
    {
        QRect pixels;
        int colour;
    };
    struct Case
    {
        const char *name;
        std::function<void(RunCodes &)> codes;
        QList<Fill> written;
    };
    const QList<Case> cases{
        {"every row ended at once",
         [](RunCodes &r) {
             for (int row = 0; row < 64; ++row)
                 r.endOfRow();
             r.end();
         },
         {}},
        {"some pixels, then each row ended",
         [](RunCodes &r) {
             for (int row = 0; row < 64; ++row)
                 r.run(5, 1).run(3, 2).endOfRow();
             r.end();
         },
         {{QRect(0, 0, 5, 64), 1}, {QRect(5, 0, 3, 64), 2}}},
        // The reader keeps a move in the picture, at its last column and row.
        {"a move out of the picture",
         [](RunCodes &r) { r.run(8, 2).move(200, 200).run(1, 3).end(); },
         {{QRect(0, 0, 8, 1), 2}, {QRect(63, 63, 1, 1), 3}}},
        {"the end code at once", [](RunCodes &r) { r.end(); }, {}},
        {"a move within the picture",
         [](RunCodes &r) { r.run(4, 1).move(20, 30).run(6, 4).endOfRow().run(64, 5).end(); },
         {{QRect(0, 0, 4, 1), 1}, {QRect(24, 30, 6, 1), 4}, {QRect(0, 31, 64, 1), 5}}},
    };
    const QStringList everyRead{"picked", "fetched", "fetched at half size"};
    for (const int bitsPerPixel : {8, 4}) {
        const QList<QRgb> colours = distinctColours(1 << bitsPerPixel);
        for (const Case &c : cases) {
            RunCodes runs{bitsPerPixel, {}};
            c.codes(runs);
            const QByteArray file = bmpFile({.size = size,
                                             .bitsPerPixel = bitsPerPixel,
                                             .compression = bitsPerPixel == 8 ? 1 : 2,
                                             .table = bmpColours(colours),
                                             .colours = int(colours.size()),
                                             .pixels = runs.bytes});
            QImage expected(size, QImage::Format_Indexed8);
            expected.setColorTable(colours);
            expected.fill(0);
            for (const Fill &fill : c.written) {
                for (int y = fill.pixels.top(); y <= fill.pixels.bottom(); ++y) {
                    for (int x = fill.pixels.left(); x <= fill.pixels.right(); ++x)
                        expected.setPixel(x, size.height() - 1 - y, uint(fill.colour));
                }
            }
            for (const QString &read : everyRead) {
                QTest::addRow("RLE%d, %s, %s", bitsPerPixel, c.name, qPrintable(read))
                    << file << expected << read;
            }
        }
    }

    // Other BMPs leave the rows after the end of a file cut short as they found them. Only a
    // fetched picture is read cut short: a picked one is refused.
    const QImage photo = photoLikeImage(size);
    const int keptRows = 20;
    QImage photoKept = photo;
    for (int y = 0; y < size.height() - keptRows; ++y)
        std::fill_n(reinterpret_cast<QRgb *>(photoKept.scanLine(y)), size.width(), qRgb(0, 0, 0));
    const QByteArray plain = encodedImage(photo, "BMP"); // 24 bits a pixel, 192 bytes a row
    const QImage indexed = photo.convertToFormat(QImage::Format_Indexed8, distinctColours(256));
    QImage indexedKept = indexed;
    for (int y = 0; y < size.height() - keptRows; ++y)
        std::fill_n(indexedKept.scanLine(y), size.width(), uchar(0));
    const QByteArray core = coreBmpOf(indexed);
    for (const QString &read : everyRead.mid(1)) {
        QTest::addRow("24-bit BMP cut short, %s", qPrintable(read))
            << plain.left(54 + keptRows * 192) << photoKept << read;
        QTest::addRow("8-bit BMP under the core header, cut short, %s", qPrintable(read))
            << core.left(14 + 12 + 256 * 3 + keptRows * 64) << indexedKept << read;
    }
}

void TestPickers::unwrittenPixelsShowColourZero()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QFETCH(QString, read);
    QImage image;
    if (read == QLatin1String("picked")) {
        const QString path = m_env->root() + QStringLiteral("/picked.bmp");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        const FilledHeap heap{4096, 16384};
        image = FileDialogImagePicker::readImage(path).originalImage;
    } else {
        const QSize bound = read == QLatin1String("fetched") ? QSize() : expected.size() / 2;
        const FilledHeap heap{4096, 16384};
        image = BoundedImage::decode(file, bound).image;
    }
    // Scaled as the reader scales what it cannot decode smaller.
    if (read == QLatin1String("fetched at half size")) {
        const QSize half = expected.size() / 2;
        expected = expected.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QVERIFY(!image.isNull());
    const QString wrong = firstDifference(image, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A picture whose pixels index past its colour table shows colour 0 for them, on every path
// a picture takes, and one whose runs are cut inside a code shows the pixels its file holds,
// colour 0 after them: never what memory held.
void TestPickers::indexedPicturesShowOnlyTheirFilesColours_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("shown"); // as read whole
    QTest::addColumn<QString>("read");
    const QStringList reads{QStringLiteral("picked"),
                            QStringLiteral("fetched"),
                            QStringLiteral("fetched at half size"),
                            QStringLiteral("read back from a file"),
                            QStringLiteral("a page's picture")};
    for (const IndexedFile &indexed : indexedFiles()) {
        for (const QString &read : reads) {
            // A picked file cut short is refused (picturesAreWholeOrCutShort).
            if (indexed.cutShort && read == reads.first())
                continue;
            QTest::addRow("%s, %s", qPrintable(indexed.name), qPrintable(read))
                << indexed.file << indexed.shown << read;
        }
    }
}

void TestPickers::indexedPicturesShowOnlyTheirFilesColours()
{
    QFETCH(QByteArray, file);
    QFETCH(QImage, shown);
    QFETCH(QString, read);
    // Read after the heap's free blocks were filled with one pattern, and again with another.
    for (const uchar pattern : {uchar(0x5A), uchar(0xA5)}) {
        const QImage image = readAs(read, file, pattern);
        QVERIFY(!image.isNull());
        // Its colours whole before anything draws it.
        if (image.format() == QImage::Format_Indexed8)
            QCOMPARE(image.colorCount(), 256);
        if (image.depth() == 1)
            QCOMPARE(image.colorCount(), 2);
        // Scaled as the reader scales what it cannot decode smaller, from the kind of picture
        // it makes whole (a GIF's or an icon's rounds otherwise).
        QImage expected = shown;
        if (read == QLatin1String("fetched at half size")) {
            const QImage whole = BoundedImage::decode(file, QSize()).image;
            if (whole.format() != QImage::Format_Indexed8 && whole.depth() != 1)
                expected = expected.convertToFormat(whole.format());
            expected = expected.scaled(
                shown.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        const QString wrong = firstDifference(image, expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// Completing the colours of a file cut anywhere reads only the bytes it holds (the address
// sanitizer holds each copy to its length), and its reader then reads a picture or none.
void TestPickers::colourTablesOfCutFilesReadOnlyTheirBytes()
{
    for (const IndexedFile &indexed : indexedFiles()) {
        const QByteArray &file = indexed.file;
        for (qsizetype kept = 0; kept < file.size(); kept += kept < 300 ? 1 : 31) {
            const QByteArray cut(file.constData(), kept);
            BoundedImage::decode(cut, QSize());
        }
    }
}

QImage TestPickers::readAs(const QString &read, const QByteArray &file, uchar heapPattern)
{
    // Named for no kind: a reader tells the kind by the bytes.
    const QString path = m_env->root() + QStringLiteral("/picture");
    if (read == QLatin1String("picked") || read == QLatin1String("read back from a file")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            return {};
    }
    const std::initializer_list<size_t> sizes{24, 32, 48, 80, 96, 4096, 16384};
    if (read == QLatin1String("picked")) {
        const FilledHeap heap(sizes, heapPattern);
        return FileDialogImagePicker::readImage(path).originalImage;
    }
    if (read == QLatin1String("fetched") || read == QLatin1String("fetched at half size")) {
        const QSize bound = read == QLatin1String("fetched") ? QSize() : QSize(32, 32);
        const FilledHeap heap(sizes, heapPattern);
        return BoundedImage::decode(file, bound).image;
    }
    if (read == QLatin1String("read back from a file")) {
        const FilledHeap heap(sizes, heapPattern);
        return BoundedImage::decodeFile(path, {}).image;
    }
    // A page's picture, fetched from a public host.
    const QString url = QStringLiteral("http://img.example/picture");
    auto network = std::make_unique<FakeNetwork>();
    network->serve(url, "image/x-picture", file);
    m_env->env().setNetwork(std::move(network));
    m_env->answerPublicHosts({QStringLiteral("img.example")});
    WebView view;
    view.resize(320, 480);
    view.show();
    const FilledHeap heap(sizes, heapPattern);
    view.loadHTMLString(QStringLiteral("<p>附图</p><img src=\"%1\">").arg(url), QUrl());
    m_env->advance(0);
    if (!QTest::qWaitFor([&view] { return !view.isLoading(); }))
        return {};
    const QVariant picture
        = view.textBrowser()->document()->resource(QTextDocument::ImageResource, QUrl(url));
    return picture.value<QImage>();
}

// A fetched file cut inside a code reads alike in two runs of the program, their heaps and
// stacks filled with different patterns and their environments of different lengths.
void TestPickers::cutRunsReadAlikeInEveryProcess()
{
    // In a child run: each such file read at full and at half size, after the heap and the
    // stack were filled with the pattern it is given; their hashes written where it is told.
    if (const QString out = qEnvironmentVariable("ZOR_CUT_RUNS_HASHES"); !out.isEmpty()) {
        const auto pattern = uchar(qEnvironmentVariableIntValue("ZOR_CUT_RUNS_PATTERN"));
        QFile hashes(out);
        QVERIFY(hashes.open(QIODevice::WriteOnly));
        for (const IndexedFile &indexed : indexedFiles()) {
            if (!indexed.cutShort)
                continue;
            for (const QSize &bound : {QSize(), indexed.shown.size() / 2}) {
                const FilledHeap heap({24, 32, 48, 80, 96, 4096, 16384}, pattern);
                fillStack(pattern);
                const QImage image = BoundedImage::decode(indexed.file, bound).image;
                hashes.write(indexed.name.toUtf8() + ": " + pixelHash(image) + '\n');
            }
        }
        return;
    }
    const QByteArray first = hashesOfAChild(0x5A, 1);
    const QByteArray second = hashesOfAChild(0xA5, 4000);
    QCOMPARE(first.count('\n'), 8);
    QVERIFY2(!first.contains("null"), first.constData());
    QCOMPARE(second, first);
}

QByteArray TestPickers::hashesOfAChild(uchar pattern, int padding)
{
    const QString path = m_env->root() + QStringLiteral("/hashes-%1").arg(pattern);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZOR_CUT_RUNS_HASHES"), path);
    environment.insert(QStringLiteral("ZOR_CUT_RUNS_PATTERN"), QString::number(pattern));
    // The C library fills the blocks it hands out and takes back with it too.
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(pattern));
    // A longer environment moves the stack.
    environment.insert(QStringLiteral("ZOR_CUT_RUNS_PADDING"), QString(padding, QLatin1Char('x')));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("tst_pickers"), QStringLiteral("cutRunsReadAlikeInEveryProcess")});
    if (!child.waitForFinished(300'000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        qWarning().noquote() << "the child run failed:" << child.readAll();
        return {};
    }
    QFile hashes(path);
    return hashes.open(QIODevice::ReadOnly) ? hashes.readAll() : QByteArray();
}

void TestPickers::desktopPickerLiesInTheWindowAndListsEveryPicture()
{
    m_env->env().setKit<ImagePickerKit>(std::make_unique<ImagePickerKit>());
    ViewController *root = showRoot();
    QWidget *window = Application::shared().window();
    // Files as a camera, a screenshot tool, a scanner and a web page name pictures (listing
    // looks at names only), and one that is no picture.
    const QString folder = m_env->root() + "/Pictures";
    QVERIFY(QDir().mkpath(folder));
    const QStringList photos{"IMG_0001.JPG", "shot.png", "scan.jpeg", "old.bmp", "anim.gif"};
    for (const QString &name : photos + QStringList{"notes.txt"}) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(twoColourImage().save(folder + "/shot.png"));

    QImage picked;
    ImagePicker *picker = ImagePicker::create(root);
    picker->onFinishPicking = [&picked](ImagePicker *p, const ImagePicker::PickedImage &image) {
        picked = image.originalImage;
        p->dismiss(false);
    };
    picker->present(root->view());
    auto *dialog = window->findChild<QFileDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    // Inside the phone-sized window, its buttons too.
    QCOMPARE(dialog->window(), window);
    QCOMPARE(dialog->geometry(), window->rect());
    QVERIFY(dialog->minimumSizeHint().width() <= window->width());
    QVERIFY(dialog->minimumSizeHint().height() <= window->height());
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    for (QAbstractButton *button : buttons->buttons()) {
        const QRect box(button->mapTo(window, QPoint(0, 0)), button->size());
        QVERIFY2(window->rect().contains(box), qPrintable(button->text()));
    }

    // Every picture is listed, whatever its type and the case of its name; nothing else is.
    dialog->setDirectory(folder);
    auto *files = dialog->findChild<QFileSystemModel *>();
    QVERIFY(files);
    // What the list shows: the folder's rows.
    const auto listed = [files, &folder](const QString &name) {
        const QModelIndex shown = files->index(folder);
        for (int row = 0; row < files->rowCount(shown); ++row) {
            const QModelIndex index = files->index(row, 0, shown);
            if (index.data().toString() == name)
                return bool(files->flags(index) & Qt::ItemIsEnabled);
        }
        return false;
    };
    QTRY_VERIFY(listed(photos.first()));
    for (const QString &name : photos)
        QVERIFY2(listed(name), qPrintable(name));
    QVERIFY(!listed("notes.txt"));
    saveScreenshot(window, QStringLiteral("photo-picker"));

    // Typing a name opens nothing outside the phone's window (a list of matching names would
    // hang below it).
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QTest::keyClicks(name, QStringLiteral("s")); // "shot.png", "scan.jpeg"
    m_env->advance(0);
    const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
    const auto tops = QApplication::topLevelWidgets();
    for (const QWidget *top : tops) {
        if (top != window && top->isVisible())
            QVERIFY2(inWindow.contains(top->geometry()), top->metaObject()->className());
    }
    name->clear();

    // The user names the picture: the field has the keys from the start.
    QTest::keyClicks(name, QStringLiteral("shot.png"));
    static_cast<QDialog *>(dialog)->accept(); // "Open"
    QCOMPARE(picked.size(), twoColourImage().size());
    m_env->advance(0);
    QVERIFY(!picker->isPresented());
}

void TestPickers::pickerAnswersLaterWithImageOrCancel()
{
    QStringList log;
    auto run = [&] {
        ImagePicker *picker = ImagePicker::create(this);
        picker->setSourceType(ImagePicker::SourceType::PhotoLibrary);
        picker->onFinishPicking = [&](ImagePicker *p, const ImagePicker::PickedImage &picked) {
            log << QStringLiteral("picked %1").arg(picked.originalImage.width());
            p->dismiss(true, [&] { log << "dismissed"; });
        };
        picker->onCancel = [&](ImagePicker *p) {
            log << "cancel";
            p->dismiss(true, [&] { log << "dismissed"; });
        };
        picker->present(nullptr);
        QVERIFY(log.isEmpty());
        m_env->advance(0);
        m_env->advance(0);
        delete picker;
    };
    m_kit->queueImage(twoColourImage());
    m_kit->queueCancel();
    run();
    QCOMPARE(log, (QStringList{"picked 640", "dismissed"}));
    log.clear();
    run();
    QCOMPARE(log, (QStringList{"cancel", "dismissed"}));

    // With nothing queued the picker waits for the user; a picker deleted meanwhile is quiet.
    log.clear();
    ImagePicker *waiting = ImagePicker::create();
    waiting->onCancel = [&](ImagePicker *) {
        log << "cancel";
    };
    waiting->present(nullptr);
    m_env->advance(1000);
    QVERIFY(log.isEmpty());
    QCOMPARE(m_kit->lastPicker(), waiting);
    waiting->cancel();
    QCOMPARE(log, QStringList{"cancel"});
    delete waiting;
    QVERIFY(!m_kit->lastPicker() || m_kit->lastPicker() != waiting);
}

void TestPickers::cropperStartsCoveringTheFrame()
{
    ImageCropViewController cropper(twoColourImage(), QRectF(0, 100, 320, 320), 3);
    QCOMPARE(cropper.minimumScale(), 320.0 / 480.0);
    QCOMPARE(cropper.maximumScale(), 3 * 320.0 / 480.0);
    const QRectF frame = cropper.imageFrame();
    QCOMPARE(frame.height(), 320.0);
    QCOMPARE(frame.center(), QPointF(160, 260));
    // The middle square of the picture, at the picture's resolution: half red, half blue.
    const QImage cropped = cropper.croppedImage();
    QCOMPARE(cropped.size(), QSize(480, 480));
    QCOMPARE(cropped.pixelColor(10, 240), QColor(Qt::red));
    QCOMPARE(cropped.pixelColor(470, 240), QColor(Qt::blue));
}

void TestPickers::cropperKeepsTheFrameCoveredAndLimitsZoom()
{
    const QRectF crop(0, 100, 320, 320);
    ImageCropViewController cropper(twoColourImage(), crop, 3);
    cropper.zoomBy(100, crop.center());
    QCOMPARE(cropper.scale(), cropper.maximumScale());
    QVERIFY(cropper.imageFrame().contains(crop));
    cropper.zoomBy(0.001, QPointF(0, 0));
    QCOMPARE(cropper.scale(), cropper.minimumScale());
    QVERIFY(cropper.imageFrame().contains(crop));

    // Dragged far right: the picture's left edge stops at the frame's left edge.
    cropper.panBy(QPointF(1000, 1000));
    QCOMPARE(cropper.imageFrame().topLeft(), crop.topLeft());
    QImage cropped = cropper.croppedImage();
    QCOMPARE(cropped.size(), QSize(480, 480));
    QCOMPARE(cropped.pixelColor(300, 240), QColor(Qt::red));
    QCOMPARE(cropped.pixelColor(470, 240), QColor(Qt::blue));

    // Zoomed in at the frame's top-left corner: that corner of the picture stays put.
    cropper.zoomBy(2, crop.topLeft());
    QCOMPARE(cropper.imageFrame().topLeft(), crop.topLeft());
    cropped = cropper.croppedImage();
    QCOMPARE(cropped.size(), QSize(240, 240));
    QCOMPARE(cropped.pixelColor(230, 230), QColor(Qt::red));
}

void TestPickers::dragMovesThePicture()
{
    ViewController *root = showRoot();
    auto *cropper = new ImageCropViewController(twoColourImage(), QRectF(0, 100, 320, 320), 3);
    root->present(cropper, true);
    m_env->advance(0);
    const QRectF before = cropper->imageFrame();
    // A drag to the left over the picture.
    m_env->drag(cropper->view(), QPoint(200, 250), QPoint(150, 250), 5, 16);
    QCOMPARE(cropper->imageFrame().left(), before.left() - 50);
    QCOMPARE(cropper->imageFrame().top(), before.top());
    saveScreenshot(cropper->view(), QStringLiteral("imagecropper"));
}

void TestPickers::pickThenCropFlow()
{
    // As the avatar change does it: pick, dismiss, then crop in a square under the bar.
    m_kit->queueImage(twoColourImage());
    ViewController *root = showRoot();
    QImage result;
    int cancels = 0;
    ImagePicker *picker = ImagePicker::create(root);
    picker->onFinishPicking = [&](ImagePicker *p, const ImagePicker::PickedImage &picked) {
        const QImage image = picked.originalImage;
        p->dismiss(true, [&, image] {
            const qreal side = root->view()->width();
            auto *cropper = new ImageCropViewController(image, QRectF(0, 100, side, side), 3);
            cropper->onFinished = [&](ImageCropViewController *c, const QImage &cropped) {
                c->dismiss(false, [&, cropped] { result = cropped; });
            };
            cropper->onCancelled = [&](ImageCropViewController *c) {
                ++cancels;
                c->dismiss(false);
            };
            root->present(cropper, true);
        });
    };
    picker->present(root->view());
    m_env->advance(0);
    m_env->advance(0);
    auto *cropper = qobject_cast<ImageCropViewController *>(root->presentedViewController());
    QVERIFY(cropper);
    QTest::mouseClick(cropper->confirmButton(), Qt::LeftButton);
    m_env->advance(0);
    QCOMPARE(result.size(), QSize(480, 480));
    QVERIFY(!root->presentedViewController());

    // Cancelling reports and crops nothing.
    auto *second = new ImageCropViewController(twoColourImage(), QRectF(0, 100, 320, 320), 3);
    second->onCancelled = [&](ImageCropViewController *c) {
        ++cancels;
        c->dismiss(false);
    };
    root->present(second, false);
    m_env->advance(0);
    QTest::mouseClick(second->cancelButton(), Qt::LeftButton);
    m_env->advance(0);
    QCOMPARE(cancels, 1);
    QVERIFY(!root->presentedViewController());
}

ZOR_TEST_MAIN(TestPickers)
#include "tst_pickers.moc"
