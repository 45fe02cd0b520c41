#include "platform/kits/picturestructure.h"

#include <QList>
#include <QString>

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

// What Qt's reader takes of a BMP's headers: its size and kind of pixels, where it reads its
// colours and how many, and where the file header places the pixels.
struct BmpHeader
{
    qint64 offset = 0; // where the file header places the pixels
    qint64 header = 0; // the size of the info header
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    quint32 imageSize = 0;
    // The colours: 3 bytes each under the core header, else 4; with 8 bits a pixel or fewer,
    // as many as declared or else all the bits can index.
    qint64 tableStart = 0;
    qint64 tableEntries = 0;
    int entrySize = 4;

    qint64 tableEnd() const { return tableStart + tableEntries * entrySize; }
    // Whether the pixels start inside the colours the reader takes (a table shorter than
    // declared, or than all the bits can index, where none is declared): the reader would
    // take the pixels for colours, and read the rows from after them. (More than 256 colours
    // it refuses before it reads any.)
    bool cutsTable() const
    {
        return tableEntries <= 256 && offset > tableStart && offset < tableEnd();
    }
    // Where the pixels start: where the file header places them, but never before the end of
    // the headers, masks and colours, which the reader takes first (an offset of 0, or one
    // inside the headers, is read from their end).
    qint64 pixels() const { return cutsTable() ? offset : qMax(offset, tableEnd()); }
};

enum class BmpKind { Known, Unknown, CutShort };

// Reads the headers of BMP `file` into `bmp`: Unknown for a kind not known here, CutShort
// when the file ends inside them.
BmpKind readBmpHeader(QByteArrayView file, BmpHeader &bmp)
{
    // The file header (signature, size, reserved, where the pixels start), then the info
    // header's own size.
    if (file.size() < 18)
        return BmpKind::CutShort;
    bmp.offset = le32(file, 10);
    bmp.header = le32(file, 14);
    if (bmp.header != 12 && bmp.header < 40)
        return BmpKind::Unknown;
    if (file.size() < 14 + bmp.header)
        return BmpKind::CutShort;
    qint64 colours = 0;
    if (bmp.header == 12) { // the old core header: 16-bit width and height, no compression
        bmp.width = le16(file, 18);
        bmp.height = le16(file, 20);
        bmp.bitsPerPixel = le16(file, 24);
        bmp.entrySize = 3;
    } else { // signed width and height; rows top-down when negative
        bmp.width = qint32(le32(file, 18));
        bmp.height = qAbs(qint64(qint32(le32(file, 22))));
        bmp.bitsPerPixel = le16(file, 28);
        bmp.compression = le32(file, 30);
        bmp.imageSize = le32(file, 34);
        colours = le32(file, 46);
    }
    // The masks and colours follow the info header. Headers from 108 bytes on hold their own
    // masks.
    bmp.tableStart = 14 + bmp.header;
    if (bmp.header < 108 && bmp.compression == 3) // BI_BITFIELDS
        bmp.tableStart += 12;
    else if (bmp.header < 108 && bmp.compression == 6) // BI_ALPHABITFIELDS
        bmp.tableStart += 16;
    if (bmp.bitsPerPixel >= 1 && bmp.bitsPerPixel <= 8)
        bmp.tableEntries = colours > 0 ? colours : qint64(1) << bmp.bitsPerPixel;
    return BmpKind::Known;
}

// Whether BMP `file` holds its whole picture (isWhole()); where its runs of colour end, if
// it has them, in `runsEnd` (-1 when the file ends first).
bool bmpIsWhole(QByteArrayView file, qsizetype *runsEnd = nullptr)
{
    BmpHeader bmp;
    switch (readBmpHeader(file, bmp)) {
    case BmpKind::Unknown: // the reader's to say
        return true;
    case BmpKind::CutShort:
        return false;
    case BmpKind::Known:
        break;
    }
    if (bmp.width < 0)
        return true; // no picture: the reader refuses it
    const qint64 pixels = bmp.pixels();
    if (pixels > file.size())
        return false;
    const qint64 available = file.size() - pixels;
    switch (bmp.compression) {
    case 0:   // BI_RGB
    case 3:   // BI_BITFIELDS
    case 6: { // BI_ALPHABITFIELDS
        // Rows padded to four bytes. Counted against what the file holds, as the declared
        // size may be far beyond any file.
        const qint64 row = (bmp.width * bmp.bitsPerPixel + 31) / 32 * 4;
        return row == 0 || bmp.height <= available / row;
    }
    case 1:   // RLE8
    case 2: { // RLE4
        // Whatever size the header declares: the reader follows the runs, and takes a file
        // that ends before they do as the end of the picture, the rest unset.
        const qsizetype end
            = endOfRuns(file.sliced(pixels), bmp.width, bmp.height, bmp.compression == 1 ? 8 : 4);
        if (runsEnd)
            *runsEnd = end < 0 ? -1 : pixels + end;
        return end >= 0;
    }
    case 4: // a JPEG
    case 5: // a PNG
        return bmp.imageSize == 0 || available >= qint64(bmp.imageSize);
    default:
        return true;
    }
}

// A change to a file's bytes: `length` bytes at `at` replaced by `bytes`.
struct Splice
{
    qsizetype at;
    qsizetype length;
    QByteArray bytes;
};

// `file` with `splices`, which follow one another and do not overlap, made in one pass.
QByteArray spliced(const QByteArray &file, const QList<Splice> &splices)
{
    if (splices.isEmpty())
        return file;
    qsizetype grown = 0;
    for (const Splice &splice : splices)
        grown += splice.bytes.size() - splice.length;
    QByteArray out;
    out.reserve(file.size() + qMax<qsizetype>(grown, 0));
    qsizetype from = 0;
    for (const Splice &splice : splices) {
        out.append(QByteArrayView(file).sliced(from, splice.at - from)).append(splice.bytes);
        from = splice.at + splice.length;
    }
    return out.append(QByteArrayView(file).sliced(from));
}

QByteArray le32Bytes(qint64 value)
{
    const auto v = quint32(value);
    const char bytes[] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24)};
    return QByteArray(bytes, 4);
}

QByteArray be32Bytes(quint32 value)
{
    const char bytes[] = {
        char(value >> 24), char(value >> 16 & 0xFF), char(value >> 8 & 0xFF), char(value & 0xFF)};
    return QByteArray(bytes, 4);
}

// A colour table's missing entries: `count` copies of its colour 0, or of black (`size` bytes
// of 0) where it has no whole entry.
QByteArray missingColours(QByteArrayView colourZero, qsizetype size, qsizetype count)
{
    const QByteArray entry
        = colourZero.size() == size ? colourZero.toByteArray() : QByteArray(size, '\0');
    return entry.repeated(count);
}

// A BMP whose pixels start inside its colours gets the colours it lacks, its colour 0, before
// its pixels, which then start after them.
QByteArray bmpWithWholeTable(const QByteArray &file)
{
    BmpHeader bmp;
    if (readBmpHeader(file, bmp) != BmpKind::Known || !bmp.cutsTable() || bmp.offset > file.size())
        return file;
    const qint64 held = (bmp.offset - bmp.tableStart) / bmp.entrySize;
    const qint64 heldEnd = bmp.tableStart + held * bmp.entrySize;
    const QByteArray missing
        = missingColours(QByteArrayView(file).sliced(bmp.tableStart, held > 0 ? bmp.entrySize : 0),
                         bmp.entrySize,
                         bmp.tableEntries - held);
    const qint64 size = file.size() - (bmp.offset - heldEnd) + missing.size();
    return spliced(file,
                   {{2, 4, le32Bytes(size)},
                    {10, 4, le32Bytes(bmp.tableEnd())},
                    {heldEnd, bmp.offset - heldEnd, missing}});
}

// Every colour table of a GIF gets all 256 colours, those past its own its colour 0: Qt's
// reader shows an index past a table white, or transparent. An image that has no table, in a
// file without a global one, gets a table of black.
QByteArray gifWithWholeTables(const QByteArray &file)
{
    constexpr int whole = 256;
    QList<Splice> splices;
    // The table whose flags are at `flags`, its colours just after `at`; false where the
    // file ends inside it.
    const auto complete = [&](qsizetype flags, qsizetype at) {
        const quint8 bits = byteAt(file, flags);
        const qsizetype colours = qsizetype(2) << (bits & 0x07);
        if (file.size() - at < 3 * colours)
            return false;
        if (colours < whole) {
            splices.append({flags, 1, QByteArray(1, char(bits | 0x07))});
            splices.append(
                {at + 3 * colours,
                 0,
                 missingColours(QByteArrayView(file).sliced(at, 3), 3, whole - colours)});
        }
        return true;
    };
    if (file.size() < 13)
        return file;
    const bool global = byteAt(file, 10) & 0x80;
    if (global && !complete(10, 13))
        return file;
    qsizetype at = 13 + (global ? gifColourTable(byteAt(file, 10)) : 0);
    // Up to the trailer, or as far as the file holds its blocks.
    while (at >= 0 && at < file.size()) {
        const quint8 block = byteAt(file, at);
        if (block == 0x21) {
            at = endOfSubBlocks(file, at + 2);
        } else if (block == 0x2C && file.size() - at >= 10) {
            const qsizetype flags = at + 9;
            const quint8 bits = byteAt(file, flags);
            at += 10;
            if (bits & 0x80) {
                if (!complete(flags, at))
                    break;
                at += gifColourTable(bits);
            } else if (!global) {
                splices.append({flags, 1, QByteArray(1, char((bits & ~0x07) | 0x87))});
                splices.append({at, 0, QByteArray(3 * whole, '\0')});
            }
            at = endOfSubBlocks(file, at + 1); // past the LZW code size
        } else {
            break;
        }
    }
    return spliced(file, splices);
}

quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(QByteArrayView type, const QByteArray &data)
{
    const QByteArray typed = type.toByteArray() + data;
    return be32Bytes(quint32(data.size())) + typed + be32Bytes(crc32(typed));
}

quint32 be32(QByteArrayView file, qsizetype at)
{
    return quint32(byteAt(file, at)) << 24 | quint32(byteAt(file, at + 1)) << 16
           | quint32(byteAt(file, at + 2)) << 8 | byteAt(file, at + 3);
}

// A PNG of one bit a pixel whose palette holds one colour gets a second, its colour 0 (with
// colour 0's transparency, where the file gives it one): Qt's reader shows index 1 white. At
// 2, 4 and 8 bits it shows an index past the palette as index 0 itself.
QByteArray pngWithWholePalette(const QByteArray &file)
{
    QList<Splice> splices;
    bool oneBitPalette = false;
    qsizetype colours = -1;
    for (qsizetype at = 8; file.size() - at >= 12;) {
        const quint32 length = be32(file, at);
        if (length > 0x7FFFFFFFu || file.size() - at - 12 < qsizetype(length))
            break;
        const QByteArrayView type = QByteArrayView(file).sliced(at + 4, 4);
        const QByteArray data = file.mid(at + 8, length);
        const qsizetype chunk = 12 + qsizetype(length);
        if (type == "IHDR") {
            // Bit depth, then colour type: 3 is a palette.
            oneBitPalette = length >= 13 && data.at(8) == 1 && data.at(9) == 3;
        } else if (type == "PLTE" && oneBitPalette) {
            colours = length / 3;
            if (colours != 1)
                return file;
            splices.append({at, chunk, pngChunk(type, data.repeated(2))});
        } else if (type == "tRNS" && colours == 1) {
            // Colour 0's transparency goes for the second colour too. A longer list, which
            // the reader takes for no transparency at all, stays none; an empty one as it is.
            if (length == 1)
                splices.append({at, chunk, pngChunk(type, data.repeated(2))});
            else if (length > 1)
                splices.append({at, chunk, {}});
        } else if (type == "IDAT" || type == "IEND") {
            break;
        }
        at += chunk;
    }
    return spliced(file, splices);
}

// The first picture of an icon or a cursor, the one Qt's reader reads: a bitmap read into an
// indexed picture gets the colours its pixels can index (16 at 4 bits a pixel, else 256),
// those past its own its colour 0: Qt's reader shows them transparent. An embedded PNG is
// completed as a PNG.
QByteArray iconWithWholeTable(const QByteArray &file)
{
    // The directory (reserved, type, count), then the first entry: size, colours, reserved,
    // planes, bits a pixel, bytes and where they are.
    if (file.size() < 22 || le16(file, 4) == 0)
        return file;
    // A picture inside the directory is none the reader reads whole.
    const qint64 at = le32(file, 18);
    if (at < 22 || at >= file.size())
        return file;
    if (QByteArrayView(file).sliced(at).startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8))) {
        const QByteArray png = file.mid(at, le32(file, 14));
        const QByteArray whole = pngWithWholePalette(png);
        if (whole == png)
            return file;
        return spliced(file, {{14, 4, le32Bytes(whole.size())}, {at, png.size(), whole}});
    }
    // The bitmap's info header, whose colours follow its first 40 bytes.
    if (file.size() - at < 40)
        return file;
    const int bits = le16(file, at + 14) ? le16(file, at + 14) : le16(file, 12);
    if (bits != 1 && bits != 4 && bits != 8)
        return file;
    const qint64 declared = le32(file, at + 32);
    const qint64 colours = declared ? declared : qint64(1) << bits;
    const qint64 needed = bits == 4 ? 16 : 256;
    // Two colours at one bit a pixel make a picture of one bit a pixel, its table whole.
    const qint64 end = at + 40 + 4 * colours;
    if (colours >= needed || (bits == 1 && colours == 2) || end > file.size())
        return file;
    return spliced(
        file,
        {{at + 32, 4, le32Bytes(needed)},
         {end, 0, missingColours(QByteArrayView(file).sliced(at + 40, 4), 4, needed - colours)}});
}

bool isIcon(QByteArrayView file)
{
    return file.size() >= 6 && le16(file, 0) == 0 && (le16(file, 2) == 1 || le16(file, 2) == 2);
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

QByteArray withWholeColourTables(const QByteArray &file)
{
    if (file.startsWith("BM"))
        return bmpWithWholeTable(file);
    if (file.startsWith("GIF87a") || file.startsWith("GIF89a"))
        return gifWithWholeTables(file);
    if (file.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
        return pngWithWholePalette(file);
    if (isIcon(file))
        return iconWithWholeTable(file);
    return file;
}

QByteArray forReader(const QByteArray &file)
{
    return withRunsEnded(withWholeColourTables(file));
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
