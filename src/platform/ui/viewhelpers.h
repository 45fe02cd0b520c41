#pragma once

#include <QPixmap>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QVariantMap>

class QWidget;

// How a camera photo's bitmap lies compared with upright: Left must be turned a quarter
// counter-clockwise to stand upright, Right a quarter clockwise; the mirrored ones are also
// flipped (as the EXIF orientations 1 to 8 say).
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored,
                              RightMirrored };

// One-colour images, upright photos and shrinking before an upload.
namespace ImageUtil {
// An image of the application's own artwork by name ("BarColor", "launch00.jpg"): looked up
// under ":/images/" as given, then as .png, .jpg and .svg of the name without extension. SVG
// artwork comes at its natural size times `scale` (0: the screens' pixel ratio), drawn in
// advance at build time for the usual ratios. A null image when nothing matches.
QImage imageNamed(const QString &name, qreal scale = 0);
QPixmap pixmapNamed(const QString &name, qreal scale = 0);
// The scale artwork comes at by default: the screens' pixel ratio.
qreal screenScale();
// `pixmap` scaled to fit `points` (its aspect kept), drawn at the screens' pixel ratio: a size
// in points is never a size in pixels.
QPixmap fitted(const QPixmap &pixmap, const QSize &points);
// A 30 × 30 image filled with `color`.
QImage imageWithColor(const QColor &color);
QImage imageWithColor(const QColor &color, const QSize &size);
// The image redrawn upright (a sideways bitmap of w × h gives h × w); an upright image comes
// back as the same image.
QImage fixOrientation(const QImage &image, ImageOrientation orientation);
// The image scaled down to fit `limit`; unchanged when strictly smaller on both sides.
QImage imageCompress(const QImage &image, const QSizeF &limit);
// `size` scaled by the larger of its ratios to `limit`; (0, 0) stays (0, 0).
QSizeF fitsize(const QSizeF &size, const QSizeF &limit);
} // namespace ImageUtil

// Frame geometry and small view operations.
namespace ViewGeometry {
QPoint origin(const QWidget *view);
void setOrigin(QWidget *view, const QPoint &origin);
QSize size(const QWidget *view);
void setSize(QWidget *view, const QSize &size);
int width(const QWidget *view);
void setWidth(QWidget *view, int width);
int height(const QWidget *view);
void setHeight(QWidget *view, int height);
int left(const QWidget *view);
void setLeft(QWidget *view, int left);
int top(const QWidget *view);
void setTop(QWidget *view, int top);
int right(const QWidget *view);
void setRight(QWidget *view, int right);
int bottom(const QWidget *view);
void setBottom(QWidget *view, int bottom);
int centerX(const QWidget *view);
void setCenterX(QWidget *view, int x);
int centerY(const QWidget *view);
void setCenterY(QWidget *view, int y);
QPoint rightBottom(const QWidget *view);
QPoint leftBottom(const QWidget *view);
QPoint rightTop(const QWidget *view);
void moveBy(QWidget *view, const QPoint &delta);
void scaleBy(QWidget *view, qreal factor);
void fitInSize(QWidget *view, const QSize &size);
void centerInRect(QWidget *view, const QRect &rect);
void centerVerticallyInRect(QWidget *view, const QRect &rect);
void centerHorizontallyInRect(QWidget *view, const QRect &rect);
void centerInSuperView(QWidget *view);
void centerVerticallyInSuperView(QWidget *view);
void centerHorizontallyInSuperView(QWidget *view);
// Centred below `other` (same parent) with a gap; returns false for another parent.
bool centerHorizontallyBelow(QWidget *view, const QWidget *other, int padding = 0);
void removeAllSubviews(QWidget *view);
QImage screenshot(QWidget *view, qreal scale = 2.0);
// Marks a wrong form entry: a red border that fades down to a 1-point grey one over 6 s.
void warningColor(QWidget *view);
void startShakeAnimation(QWidget *view);
void stopShakeAnimation(QWidget *view);
void startRotateAnimation(QWidget *view);
void stopRotateAnimation(QWidget *view);
} // namespace ViewGeometry

namespace ColorUtil {
// Random hue, saturation and brightness from 0.5 to 0.5 + 127/256, opaque.
QColor randomColor();
// Six hexadecimal digits after an optional "0X" or "#"; any other length gives clear.
QColor colorWithHex(const QString &hex, qreal alpha = 1.0);
QString hexStringFromColor(const QColor &color);
QVariantMap rgbDictionaryFromColor(const QColor &color);
} // namespace ColorUtil
