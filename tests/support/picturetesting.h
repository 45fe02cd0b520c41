#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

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
