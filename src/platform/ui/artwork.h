#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The application's own pictures: SVG drawn at a scale, and the same drawn in advance at the
// scales the screens use, so that starting the application reads them rather than draws
// them. The build draws them with the same code that draws them at run time.
namespace Artwork {

// The scales every picture is drawn at in advance.
inline constexpr qreal PrerenderedScales[] = {1.0, 1.5, 2.0};

// The SVG file drawn at its natural size times `scale` (device pixel ratio `scale`); a null
// image when it is no SVG.
QImage drawSvg(const QString &path, qreal scale);

// The file name of picture `base` drawn in advance at `scale`: "default_home_pic@1.5x.png".
QString prerenderedName(const QString &base, qreal scale);

// Where the application finds picture `base` drawn in advance at `scale` among its resources.
QString prerenderedPath(const QString &base, qreal scale);

// The PNG of a picture drawn in advance, read as the drawing would give it (premultiplied
// alpha, or no alpha at all for an opaque picture), with device pixel ratio `scale`. What
// readAhead has read is taken rather than read again.
QImage readPrerendered(const QString &path, qreal scale);

// The same read now, on any thread, whatever was read ahead.
QImage readPrerenderedNow(const QString &path, qreal scale);

// Starts reading pictures drawn in advance (by base name, those the resources hold) on worker
// threads, for a screen about to be built. On the main thread, as readPrerendered.
void readAhead(const QStringList &bases, qreal scale);

// How a picture drawn in advance is stored: without an alpha channel when it is opaque.
QImage storable(const QImage &drawn);

} // namespace Artwork
