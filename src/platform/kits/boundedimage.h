#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <limits>

// Pictures from outside (a page's pictures, the carousel's, map tiles) are decoded here and
// nowhere else: through QImageReader, with a budget of pixels, at the size they are shown.
// A picture that declares more pixels than the budget is refused before anything is decoded;
// a larger one than the shown size is scaled while it is decoded (a JPEG or an SVG never
// exists at full size) and kept at that size, with the device pixel ratio that gives it its
// own size again for layout (deviceIndependentSize()).
namespace BoundedImage {

// What one picture may declare: a 4000 × 3000 photo, 48 MB at four bytes a pixel.
constexpr qint64 MaxPixels = 12'000'000;
// What the reader may allocate for one picture, in megabytes (above MaxPixels' 48).
constexpr int AllocationLimitMb = 64;

// How `bound` holds a picture: within it, or covering it (a view that fills itself with the
// picture and cuts off what sticks out).
enum class Fit { Within, Cover };

struct Decoded
{
    QImage image;            // null when refused or not a picture
    QSize declared;          // what the picture says it is (invalid when it says nothing)
    bool overBudget = false; // refused for its size
    qint64 declaredPixels() const { return qint64(declared.width()) * declared.height(); }
};

// `bound`: the largest size the picture is shown at, in device pixels; a dimension of 0 (or
// less) bounds nothing. With Fit::Cover it is the size the picture covers (both dimensions
// needed). The picture keeps its proportions and is never made larger.
// `maxShownPixels`: what it may have once scaled to `bound` (a page's budget left), else it
// is refused too.
Decoded decode(const QByteArray &bytes,
               const QSize &bound,
               qint64 maxShownPixels = std::numeric_limits<qint64>::max(),
               Fit fit = Fit::Within);
Decoded decodeFile(const QString &path, const QSize &bound, Fit fit = Fit::Within);

// The size a picture of `declared` size is decoded at within, or covering, `bound`.
QSize shownSize(const QSize &declared, const QSize &bound, Fit fit = Fit::Within);

} // namespace BoundedImage
