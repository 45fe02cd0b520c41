#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <utility>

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

// Files a user may pick as a photo, written into a test's folder as it runs.
namespace PickedFiles {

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
// photo's JPEG (which Qt decodes, the rest grey) and of its PNG, as a copy cut short leaves.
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
    return {
        {QStringLiteral("no picture"), write(QStringLiteral("notes.jpg"), "not a picture\n")},
        {QStringLiteral("JPEG cut short"),
         write(QStringLiteral("cut.jpg"), photoJpeg.left(photoJpeg.size() / 3))},
        {QStringLiteral("PNG cut short"),
         write(QStringLiteral("cut.png"), photoPng.left(photoPng.size() / 3))},
        {QStringLiteral("60 megapixels declared"), write(QStringLiteral("huge.jpg"), declaring)},
        {QStringLiteral("over 20 MB"),
         write(QStringLiteral("long.jpg"), jpeg, 20 * 1024 * 1024 + 1)},
    };
}

} // namespace PickedFiles
