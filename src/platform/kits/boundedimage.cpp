#include "platform/kits/boundedimage.h"

#include "platform/kits/picturestructure.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstdlib>

namespace BoundedImage {
namespace {

Decoded read(QImageReader &reader, const QSize &bound, PixelBudget *budget, Fit fit)
{
    Decoded result;
    reader.setAllocationLimit(AllocationLimitMb);
    // The header says how large the picture is; nothing is decoded before it is checked.
    result.declared = reader.size();
    if (!result.declared.isValid() || result.declared.isEmpty())
        return result;
    const QSize shown = shownSize(result.declared, bound, fit);
    const qint64 shownPixels = qint64(shown.width()) * shown.height();
    if (result.declaredPixels() > MaxPixels || (budget && !budget->take(shownPixels))) {
        result.overBudget = true;
        return result;
    }
    if (shown != result.declared)
        reader.setScaledSize(shown);
    result.image = readCleared(reader);
    if (budget && result.image.isNull())
        budget->giveBack(shownPixels);
    // Laid out at its own size, whatever size it was decoded at.
    if (!result.image.isNull() && result.image.width() != result.declared.width())
        result.image.setDevicePixelRatio(qreal(result.image.width()) / result.declared.width());
    return result;
}

// A picture whose pixels are all 0, laid out as QImage lays out its own. Cleared as it is
// allocated: a large block comes from the system already zero, untouched until it is drawn
// (filling it took half as long again as decoding a phone's photo into it).
QImage clearedImage(const QSize &size, QImage::Format format, qint64 bytesPerLine)
{
    void *pixels = std::calloc(size_t(size.height()), size_t(bytesPerLine));
    if (!pixels)
        return {};
    QImage image(
        static_cast<uchar *>(pixels),
        size.width(),
        size.height(),
        qsizetype(bytesPerLine),
        format,
        [](void *block) { std::free(block); },
        pixels);
    if (image.isNull())
        std::free(pixels);
    return image;
}

// Reads the picture `reader` holds at `size` into a picture whose pixels are all 0. Qt's
// readers draw into the picture they are given when it has the size and format they would
// make; its BMP reader then writes only the pixels its file's codes reach.
QImage readInto(QImageReader &reader, const QSize &size)
{
    const QImage::Format format = reader.imageFormat();
    QImage image;
    // A reader that does not say what it makes (a GIF's) makes and clears its own picture.
    if (size.isValid() && !size.isEmpty() && format != QImage::Format_Invalid) {
        const qint64 bytesPerLine
            = (qint64(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
        const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        if (limit > 0 && bytesPerLine > limit / size.height())
            return {};
        image = clearedImage(size, format, bytesPerLine);
        if (image.isNull())
            return {};
    }
    if (!reader.read(&image))
        return {};
    return image;
}

// Qt's readers keep a colour table as long as the file gives it, however far its pixels
// index: drawing, scaling, converting or saving the picture would take the colours past its
// end from whatever memory follows. Those are colour 0 of the file's own (black where it has
// none), as Qt's PNG reader shows a pixel whose index its palette lacks.
void completeColours(QImage &image)
{
    const qsizetype whole = image.format() == QImage::Format_Indexed8 ? 256
                            : image.depth() == 1                      ? 2
                                                                      : 0;
    if (image.colorCount() >= whole)
        return;
    QList<QRgb> colours = image.colorTable();
    colours.resize(whole, colours.isEmpty() ? qRgb(0, 0, 0) : colours.first());
    image.setColorTable(colours);
}

} // namespace

bool PixelBudget::take(qint64 pixels)
{
    qint64 left = m_left.load();
    do {
        if (pixels > left)
            return false;
    } while (!m_left.compare_exchange_weak(left, left - pixels));
    return true;
}

QImage readCleared(QImageReader &reader)
{
    // A reader that scales as it decodes makes the smaller size. The others decode the whole
    // picture, which QImageReader then scales, an indexed one through its colour table as the
    // file gave it: read whole here, its colours completed, and scaled after.
    const QSize scaled = reader.scaledSize();
    if (!scaled.isValid() || reader.supportsOption(QImageIOHandler::ScaledSize)) {
        QImage image = readInto(reader, scaled.isValid() ? scaled : reader.size());
        completeColours(image);
        return image;
    }
    reader.setScaledSize(QSize());
    QImage image = readInto(reader, reader.size());
    reader.setScaledSize(scaled);
    completeColours(image);
    if (image.isNull())
        return image;
    return image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize shownSize(const QSize &declared, const QSize &bound, Fit fit)
{
    if (fit == Fit::Cover && bound.width() > 0 && bound.height() > 0) {
        const QSize covering = declared.scaled(bound, Qt::KeepAspectRatioByExpanding);
        if (covering.width() >= declared.width() || covering.height() >= declared.height())
            return declared;
        return covering.expandedTo(QSize(1, 1));
    }
    QSize box(bound.width() > 0 ? bound.width() : declared.width(),
              bound.height() > 0 ? bound.height() : declared.height());
    if (declared.width() <= box.width() && declared.height() <= box.height())
        return declared;
    return declared.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

Decoded decode(const QByteArray &bytes, const QSize &bound, PixelBudget *budget, Fit fit)
{
    QBuffer buffer;
    // Colours past a table, and runs of colour cut inside a code, draw nothing from memory.
    buffer.setData(PictureStructure::forReader(bytes));
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    return read(reader, bound, budget, fit);
}

Decoded decodeFile(const QString &path, const QSize &bound, Fit fit)
{
    // Read from its bytes, as a fetched picture is: its colours completed, its runs ended.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll(), bound, nullptr, fit);
}

} // namespace BoundedImage
