#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

class QImageReader;

// Pictures from outside (a page's pictures, the carousel's, avatars, map tiles) are decoded
// here and nowhere else: through QImageReader, with a budget of pixels, at the size they are
// shown. A picture that declares more pixels than the budget is refused before anything is
// decoded; a larger one than the shown size is scaled while it is decoded (a JPEG, a PNG or
// an SVG never exists at full size) and kept at that size, with the device pixel ratio that
// gives it its own size again for layout (deviceIndependentSize()). Everything here may run on
// any thread: it touches QImage only.
namespace BoundedImage {

// What one picture may declare: an ordinary camera photo (a 6,000 × 4,000 one; phones take
// 4,000 × 3,000 to 4,080 × 3,072), not a picture made to exhaust memory or time (5,600 ×
// 5,600 in a few kilobytes).
constexpr qint64 MaxPixels = 24'000'000;
// What one picture may take in bytes: a camera photo is 3 to 12 MB.
constexpr qint64 MaxBytes = 20 * 1024 * 1024;
// What the reader may allocate for one picture, in megabytes. JPEG and PNG are decoded
// straight at the shown size; a format that cannot be (a GIF, a BMP) is refused when it
// would take more at full size (16 million pixels).
constexpr int AllocationLimitMb = 64;

// How `bound` holds a picture: within it, or covering it (a view that fills itself with the
// picture and cuts off what sticks out).
enum class Fit { Within, Cover };

// The pixels that several pictures share (a page's), taken as each is decoded, from any
// thread.
class PixelBudget
{
public:
    explicit PixelBudget(qint64 pixels)
        : m_left(pixels)
    {}
    // Takes `pixels` when that many are left; otherwise takes nothing.
    bool take(qint64 pixels);
    void giveBack(qint64 pixels) { m_left += pixels; }
    qint64 left() const { return m_left; }

private:
    std::atomic<qint64> m_left;
};

struct Decoded
{
    QImage image;            // null when refused or not a picture
    QSize declared;          // what the picture says it is (invalid when it says nothing)
    bool overBudget = false; // refused for its size, or for what the shared budget had left
    qint64 declaredPixels() const { return qint64(declared.width()) * declared.height(); }
};

// `bound`: the largest size the picture is shown at, in device pixels; a dimension of 0 (or
// less) bounds nothing. With Fit::Cover it is the size the picture covers (both dimensions
// needed). The picture keeps its proportions and is never made larger.
// `budget`: what it may have once scaled to `bound` is taken from it (a page's), else it is
// refused too. The reader is given PictureStructure::forReader() of the bytes: colours past a
// table show colour 0, and a run-length BMP cut inside a code shows the pixels its file holds
// and colour 0 after them, as other pictures cut short show their part.
Decoded decode(const QByteArray &bytes,
               const QSize &bound,
               PixelBudget *budget = nullptr,
               Fit fit = Fit::Within);
// The picture in the file at `path`, read from its bytes as decode() reads them.
Decoded decodeFile(const QString &path, const QSize &bound, Fit fit = Fit::Within);

// Reads the picture `reader` holds, as QImageReader::read() does (at its scaled size, if one
// is set), into a picture cleared first: pixels that the file's codes leave unwritten (those
// a run-length BMP skips, the rows of a BMP cut short) show colour 0 of its palette (or black),
// never what memory held. An indexed picture gets its whole colour table (256 colours, or 2 at
// a bit a pixel) before it is scaled or handed on: those past the file's own are its colour 0
// too. Every outside or picked picture is read through it. Null where the reader fails, or
// would refuse to allocate the picture (QImageReader::allocationLimit()).
QImage readCleared(QImageReader &reader);

// The size a picture of `declared` size is decoded at within, or covering, `bound`.
QSize shownSize(const QSize &declared, const QSize &bound, Fit fit = Fit::Within);

} // namespace BoundedImage
