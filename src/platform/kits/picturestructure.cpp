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

} // namespace

bool isWhole(QByteArrayView file)
{
    if (file.startsWith(QByteArrayView("\xFF\xD8", 2)))
        return jpegIsWhole(file);
    if (file.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)))
        return pngIsWhole(file);
    return true;
}

} // namespace PictureStructure
