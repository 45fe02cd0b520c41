#include "platform/kits/picturestructure.h"

namespace PictureStructure {

namespace {

quint8 byteAt(QByteArrayView file, qsizetype at)
{
    return quint8(file.at(at));
}

bool isRestart(quint8 marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Just past the entropy-coded data that starts at `at`: on the 0xFF of the marker after it,
// or -1 when the file ends first. Inside the data 0xFF is followed by 0 (a stuffed byte) or a
// restart marker; further 0xFF bytes are fill before a marker.
qsizetype endOfScan(QByteArrayView file, qsizetype at)
{
    for (;;) {
        at = file.indexOf('\xFF', at);
        if (at < 0 || at + 1 >= file.size())
            return -1;
        const quint8 next = byteAt(file, at + 1);
        if (next == 0xFF)
            at += 1;
        else if (next == 0x00 || isRestart(next))
            at += 2;
        else
            return at;
    }
}

bool jpegIsWhole(QByteArrayView file)
{
    qsizetype at = 2; // past the start marker
    for (;;) {
        // Bytes before a marker are passed over, as the decoder does (it only warns).
        at = file.indexOf('\xFF', at);
        if (at < 0)
            return false;
        while (at < file.size() && byteAt(file, at) == 0xFF)
            ++at;
        if (at >= file.size())
            return false;
        const quint8 marker = byteAt(file, at++);
        if (marker == 0xD9) // the end
            return true;
        if (marker == 0x00 || isRestart(marker) || marker == 0x01)
            continue; // no segment follows
        if (at + 2 > file.size())
            return false;
        const qsizetype length = qsizetype(byteAt(file, at)) << 8 | byteAt(file, at + 1);
        if (length < 2 || at + length > file.size())
            return false;
        at += length;
        if (marker == 0xDA) { // a scan's header, then its data
            at = endOfScan(file, at);
            if (at < 0)
                return false;
        }
    }
}

bool pngIsWhole(QByteArrayView file)
{
    qsizetype at = 8; // past the signature
    for (;;) {
        // Length, type, the data, and its CRC.
        if (file.size() - at < 12)
            return false;
        const quint32 length = quint32(byteAt(file, at)) << 24 | quint32(byteAt(file, at + 1)) << 16
                               | quint32(byteAt(file, at + 2)) << 8 | byteAt(file, at + 3);
        if (length > 0x7FFFFFFFu || file.size() - at - 12 < qsizetype(length))
            return false;
        if (file.sliced(at + 4, 4) == QByteArrayView("IEND"))
            return true;
        at += 12 + qsizetype(length);
    }
}

// The bytes of a colour table whose size `flags` gives in its low three bits: 2^(n + 1)
// colours of three bytes.
qsizetype gifColourTable(quint8 flags)
{
    return qsizetype(3) << ((flags & 0x07) + 1);
}

// Just past the data sub-blocks that start at `at` (each a length byte and as many bytes, the
// last of length zero), or -1 when the file ends first.
qsizetype endOfSubBlocks(QByteArrayView file, qsizetype at)
{
    for (;;) {
        if (at >= file.size())
            return -1;
        const quint8 length = byteAt(file, at++);
        if (length == 0)
            return at;
        at += length;
    }
}

bool gifIsWhole(QByteArrayView file)
{
    // The signature and the logical screen: width, height, flags, background, aspect.
    qsizetype at = 13;
    if (file.size() < at)
        return false;
    if (const quint8 screen = byteAt(file, 10); screen & 0x80)
        at += gifColourTable(screen);
    for (;;) {
        if (at >= file.size())
            return false;
        switch (byteAt(file, at)) {
        case 0x3B: // the trailer
            return true;
        case 0x21: // an extension: its label, then its data
            at = endOfSubBlocks(file, at + 2);
            break;
        case 0x2C: { // an image: position, size, flags, its own colours, then its data
            if (file.size() - at < 10)
                return false;
            const quint8 image = byteAt(file, at + 9);
            at += 10;
            if (image & 0x80)
                at += gifColourTable(image);
            at = endOfSubBlocks(file, at + 1); // past the LZW code size
            break;
        }
        default: // no block starts so: the walk cannot reach the trailer
            return false;
        }
        if (at < 0)
            return false;
    }
}

quint32 le32(QByteArrayView file, qsizetype at)
{
    return quint32(byteAt(file, at)) | quint32(byteAt(file, at + 1)) << 8
           | quint32(byteAt(file, at + 2)) << 16 | quint32(byteAt(file, at + 3)) << 24;
}

quint16 le16(QByteArrayView file, qsizetype at)
{
    return quint16(byteAt(file, at) | byteAt(file, at + 1) << 8);
}

// Where Qt's reader, following the runs of colour from the start of `runs` through a picture
// `width` × `height` at `bitsPerPixel` 8 or 4, ends them: just past the last byte it reads of
// them, or -1 when the file ends before they do. Each code is two bytes: a count and a colour
// (an encoded run), or 0 and an escape: 0 ends a row, 1 the bitmap, 2 moves right and up by
// the two bytes after it, and any larger number is a literal run of that many pixels, their
// bytes padded to an even count. The reader stops at the end code, or once the rows have run
// out, whatever follows: it counts the ends of rows and the moves up, and keeps a move in the
// picture (at its last row and column). A file that ends inside a code is cut short, although
// the reader takes a last lone 0 for the end code.
//
// It writes a byte a pixel into lines of four-byte multiples, the first row read (the bottom
// one) last, and cuts a run only where it would pass the end of that first row: a run of a
// later row may run on into the rows after it. A literal run is read and padded as cut, so
// the walk cuts the same way, or it would take other bytes for codes than the reader does.
qsizetype endOfRuns(QByteArrayView runs, qint64 width, qint64 height, int bitsPerPixel)
{
    const qint64 line = (width + 3) / 4 * 4;
    const qint64 last = (height - 1) * line + width; // where the reader stops any run
    // Where the reader writes next, and the column and row it counts.
    qint64 pixel = (height - 1) * line;
    qint64 x = 0;
    qint64 y = 0;
    qsizetype at = 0;
    while (y < height) {
        if (runs.size() - at < 2)
            return -1;
        const quint8 count = byteAt(runs, at);
        const quint8 escape = byteAt(runs, at + 1);
        at += 2;
        if (count > 0) {
            const qint64 pixels = qMin(qint64(count), last - pixel);
            pixel += pixels;
            x += pixels;
            continue;
        }
        switch (escape) {
        case 0: // end of the row
            x = 0;
            ++y;
            pixel = (height - 1 - y) * line;
            break;
        case 1: // end of the bitmap
            return at;
        case 2: // a move right and up
            if (runs.size() - at < 2)
                return -1;
            x = qMin(x + byteAt(runs, at), width - 1);
            y = qMin(y + byteAt(runs, at + 1), height - 1);
            at += 2;
            pixel = (height - 1 - y) * line + x;
            break;
        default: { // pixels one by one, two in a byte at 4 bits
            const qint64 pixels = qMin(qint64(escape), last - pixel);
            const qint64 bytes = bitsPerPixel == 4 ? (pixels + 1) / 2 : pixels;
            at += bytes + (bytes & 1);
            pixel += pixels;
            x += pixels;
            break;
        }
        }
    }
    return at;
}

// Whether BMP `file` holds its whole picture (isWhole()); where its runs of colour end, if
// it has them, in `runsEnd` (-1 when the file ends first).
bool bmpIsWhole(QByteArrayView file, qsizetype *runsEnd = nullptr)
{
    // The file header (signature, size, reserved, where the pixels start), then the info
    // header's own size.
    if (file.size() < 18)
        return false;
    const qint64 offset = le32(file, 10);
    const qint64 header = le32(file, 14);
    if (header != 12 && header < 40) // a kind not known here: the reader's to say
        return true;
    if (file.size() < 14 + header)
        return false;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    quint32 imageSize = 0;
    qint64 colours = 0;
    if (header == 12) { // the old core header: 16-bit width and height, no compression
        width = le16(file, 18);
        height = le16(file, 20);
        bitsPerPixel = le16(file, 24);
    } else { // signed width and height; rows top-down when negative
        width = qint32(le32(file, 18));
        height = qAbs(qint64(qint32(le32(file, 22))));
        bitsPerPixel = le16(file, 28);
        compression = le32(file, 30);
        imageSize = le32(file, 34);
        colours = le32(file, 46);
    }
    if (width < 0)
        return true; // no picture: the reader refuses it
    // The reader takes the masks and colours after the info header first, and the pixels
    // where the file header says, but never from before what it has read: an offset of 0,
    // or one inside the headers, is read from their end. Headers from 108 bytes on hold
    // their own masks; colours, 3 bytes each under the core header, come with 8 bits a pixel
    // or fewer, as many as declared or else all the bits can index.
    qint64 start = 14 + header;
    if (header < 108 && compression == 3) // BI_BITFIELDS
        start += 12;
    else if (header < 108 && compression == 6) // BI_ALPHABITFIELDS
        start += 16;
    if (bitsPerPixel >= 1 && bitsPerPixel <= 8) {
        const qint64 count = colours > 0 ? colours : qint64(1) << bitsPerPixel;
        start += count * (header == 12 ? 3 : 4);
    }
    const qint64 pixels = qMax(offset, start);
    if (pixels > file.size())
        return false;
    const qint64 available = file.size() - pixels;
    switch (compression) {
    case 0:   // BI_RGB
    case 3:   // BI_BITFIELDS
    case 6: { // BI_ALPHABITFIELDS
        // Rows padded to four bytes. Counted against what the file holds, as the declared
        // size may be far beyond any file.
        const qint64 row = (width * bitsPerPixel + 31) / 32 * 4;
        return row == 0 || height <= available / row;
    }
    case 1:   // RLE8
    case 2: { // RLE4
        // Whatever size the header declares: the reader follows the runs, and takes a file
        // that ends before they do as the end of the picture, the rest unset.
        const qsizetype end
            = endOfRuns(file.sliced(pixels), width, height, compression == 1 ? 8 : 4);
        if (runsEnd)
            *runsEnd = end < 0 ? -1 : pixels + end;
        return end >= 0;
    }
    case 4: // a JPEG
    case 5: // a PNG
        return imageSize == 0 || available >= qint64(imageSize);
    default:
        return true;
    }
}

} // namespace

bool isWhole(QByteArrayView file)
{
    if (file.startsWith(QByteArrayView("\xFF\xD8", 2)))
        return jpegIsWhole(file);
    if (file.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
        return pngIsWhole(file);
    if (file.startsWith(QByteArrayView("GIF87a")) || file.startsWith(QByteArrayView("GIF89a")))
        return gifIsWhole(file);
    if (file.startsWith(QByteArrayView("BM")))
        return bmpIsWhole(file);
    return true;
}

bool isRunLengthBmp(QByteArrayView file)
{
    if (file.size() < 34 || !file.startsWith(QByteArrayView("BM")))
        return false;
    const quint32 header = le32(file, 14);
    if (header != 40 && header != 64 && header != 108 && header != 124)
        return false;
    const quint32 compression = le32(file, 30);
    return compression == 1 || compression == 2;
}

qsizetype endOfRuns(QByteArrayView file)
{
    qsizetype end = -1;
    if (isRunLengthBmp(file))
        bmpIsWhole(file, &end);
    return end;
}

QByteArray withRunsEnded(const QByteArray &file)
{
    if (!isRunLengthBmp(file))
        return file;
    // The most a code can lack: a literal run of 255 pixels of a byte each, with its length
    // and its padding.
    constexpr qsizetype longestCode = 2 + 255 + 1;
    static constexpr char endCode[] = {0, 1, 0, 0, 1};
    QByteArray ended;
    ended.reserve(file.size() + longestCode + qsizetype(sizeof endCode));
    ended.append(file).append(longestCode, '\0').append(endCode, qsizetype(sizeof endCode));
    return ended;
}

} // namespace PictureStructure
