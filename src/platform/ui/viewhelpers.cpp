/*
 * Helpers for images, widget frames, small view animations and colours, with no state of their own
 * beyond caches and per-view properties. ImageUtil builds, turns and shrinks images and looks up
 * named artwork through two caches: a static hash of images, and Qt's pixmap cache on top of it.
 * ViewGeometry reads and sets frame edges and centres, and runs repeating rotations as scheduler
 * timers; each timer's id lives in a dynamic property of the view, so a stop call must use the
 * same key as its start. ColorUtil makes and converts colours.
 */
#include "platform/ui/viewhelpers.h"

#include "platform/system/environment.h"
#include "platform/system/scheduler.h"
#include "platform/ui/animation.h"
#include "platform/ui/artwork.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QWidget>
#include <QtMath>

Q_LOGGING_CATEGORY(lcViews, "zor.platform.views")

QImage ImageUtil::imageWithColor(const QColor &color)
{
    return imageWithColor(color, QSize(30, 30));
}

QImage ImageUtil::imageWithColor(const QColor &color, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage ImageUtil::fixOrientation(const QImage &image, ImageOrientation orientation)
{
    if (image.isNull())
        return image;
    // Turns a quarter either way; the sideways orientations swap width and height.
    auto turned = [](const QImage &from, qreal degrees) {
        return from.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case ImageOrientation::Up:
        return image;
    case ImageOrientation::Down:
        return turned(image, 180);
    case ImageOrientation::Left:
        return turned(image, -90);
    case ImageOrientation::Right:
        return turned(image, 90);
    case ImageOrientation::UpMirrored:
        return image.mirrored(true, false);
    case ImageOrientation::DownMirrored:
        return image.mirrored(false, true);
    case ImageOrientation::LeftMirrored:
        return turned(image.mirrored(true, false), -90);
    case ImageOrientation::RightMirrored:
        return turned(image.mirrored(true, false), 90);
    }
    return image;
}

QSizeF ImageUtil::fitsize(const QSizeF &size, const QSizeF &limit)
{
    // Both sides zero would divide 0 by 0 below; a single zero side still scales by the other
    // side's ratio, so 0 × 50 in 100 × 100 gives 0 × 100.
    if (size.width() == 0 && size.height() == 0)
        return QSizeF(0, 0);
    if (limit.width() <= 0 || limit.height() <= 0)
        return size;
    // The larger ratio makes the side that overshoots most meet its limit: 400 × 200 in 100 × 100
    // gives r = max(4, 2) = 4 and 100 × 50. A smaller size grows the same way: 50 × 25 gives r =
    // 0.5 and 100 × 50.
    const qreal r = qMax(size.width() / limit.width(), size.height() / limit.height());
    return QSizeF(size.width() / r, size.height() / r);
}

QImage ImageUtil::imageCompress(const QImage &image, const QSizeF &limit)
{
    if (image.isNull())
        return QImage();
    if (image.width() < limit.width() && image.height() < limit.height())
        return image;
    const QSizeF target = fitsize(QSizeF(image.size()), limit);
    // At least one pixel each way: 1000 × 1 in 100 × 100 gives 100 × 0.1, which rounds to 100 × 0
    // and becomes 100 × 1.
    const QSize pixels = target.toSize().expandedTo(QSize(1, 1));
    // Always a new image, also when the size stays (as a redraw gives).
    if (pixels == image.size())
        return image.copy();
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---- ViewGeometry ----

QPoint ViewGeometry::origin(const QWidget *v) { return v->pos(); }
void ViewGeometry::setOrigin(QWidget *v, const QPoint &o) { v->move(o); }
QSize ViewGeometry::size(const QWidget *v) { return v->size(); }
void ViewGeometry::setSize(QWidget *v, const QSize &s) { v->resize(s); }
int ViewGeometry::width(const QWidget *v) { return v->width(); }
void ViewGeometry::setWidth(QWidget *v, int w) { v->resize(w, v->height()); }
int ViewGeometry::height(const QWidget *v) { return v->height(); }
void ViewGeometry::setHeight(QWidget *v, int h) { v->resize(v->width(), h); }
int ViewGeometry::left(const QWidget *v) { return v->x(); }
void ViewGeometry::setLeft(QWidget *v, int l) { v->move(l, v->y()); }
int ViewGeometry::top(const QWidget *v) { return v->y(); }
void ViewGeometry::setTop(QWidget *v, int t) { v->move(v->x(), t); }
int ViewGeometry::right(const QWidget *v) { return v->x() + v->width(); }
void ViewGeometry::setRight(QWidget *v, int r) { v->move(r - v->width(), v->y()); }
int ViewGeometry::bottom(const QWidget *v) { return v->y() + v->height(); }
void ViewGeometry::setBottom(QWidget *v, int b) { v->move(v->x(), b - v->height()); }
int ViewGeometry::centerX(const QWidget *v) { return v->x() + v->width() / 2; }
void ViewGeometry::setCenterX(QWidget *v, int x) { v->move(x - v->width() / 2, v->y()); }
int ViewGeometry::centerY(const QWidget *v) { return v->y() + v->height() / 2; }
void ViewGeometry::setCenterY(QWidget *v, int y) { v->move(v->x(), y - v->height() / 2); }
QPoint ViewGeometry::rightBottom(const QWidget *v) { return {right(v), bottom(v)}; }
QPoint ViewGeometry::leftBottom(const QWidget *v) { return {left(v), bottom(v)}; }
QPoint ViewGeometry::rightTop(const QWidget *v) { return {right(v), top(v)}; }

void ViewGeometry::moveBy(QWidget *v, const QPoint &d)
{
    v->move(v->pos() + d);
}

void ViewGeometry::scaleBy(QWidget *v, qreal f)
{
    v->resize(qRound(v->width() * f), qRound(v->height() * f));
}

void ViewGeometry::fitInSize(QWidget *v, const QSize &s)
{
    // Only a view larger than `s` on some side shrinks, and one that fits is never grown; the
    // aspect is kept, so 200 × 100 into 100 × 100 gives 100 × 50.
    if (v->width() <= s.width() && v->height() <= s.height())
        return;
    v->resize(v->size().scaled(s, Qt::KeepAspectRatio));
}

void ViewGeometry::centerInRect(QWidget *v, const QRect &r)
{
    // QRect::center() rounds down for an even size, because right() is left + width - 1. A rect at
    // x 0 and 10 wide has centre 4, and the extra 1 puts a 4-wide view at 3, evenly inside 0 to 9.
    // An 11-wide rect has centre 5 and gives 3 without it.
    v->move(r.center().x() - v->width() / 2 + (r.width() % 2 == 0 ? 1 : 0),
            r.center().y() - v->height() / 2 + (r.height() % 2 == 0 ? 1 : 0));
}

void ViewGeometry::centerVerticallyInRect(QWidget *v, const QRect &r)
{
    // The halving rounds toward zero, so an odd leftover puts the extra pixel below: height 11 in
    // 20 starts 4 below the top.
    v->move(v->x(), r.y() + (r.height() - v->height()) / 2);
}

void ViewGeometry::centerHorizontallyInRect(QWidget *v, const QRect &r)
{
    v->move(r.x() + (r.width() - v->width()) / 2, v->y());
}

void ViewGeometry::centerInSuperView(QWidget *v)
{
    if (QWidget *p = v->parentWidget())
        v->move((p->width() - v->width()) / 2, (p->height() - v->height()) / 2);
}

void ViewGeometry::centerVerticallyInSuperView(QWidget *v)
{
    if (QWidget *p = v->parentWidget())
        v->move(v->x(), (p->height() - v->height()) / 2);
}

void ViewGeometry::centerHorizontallyInSuperView(QWidget *v)
{
    if (QWidget *p = v->parentWidget())
        v->move((p->width() - v->width()) / 2, v->y());
}

bool ViewGeometry::centerHorizontallyBelow(QWidget *v, const QWidget *other, int padding)
{
    // A null `other`, or views under different parents, logs a warning and leaves `view` where it
    // is, since their coordinates are not in the same space.
    if (!other || v->parentWidget() != other->parentWidget()) {
        qCWarning(lcViews) << "views must have the same parent";
        return false;
    }
    v->move(other->x() + (other->width() - v->width()) / 2, bottom(other) + padding);
    return true;
}

void ViewGeometry::removeAllSubviews(QWidget *v)
{
    // The list is a copy, so deleting while walking it is allowed. Only direct child widgets are
    // deleted, each taking its own children with it, from the end of the child list backwards.
    const auto children = v->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        delete *it;
}

QImage ViewGeometry::screenshot(QWidget *v, qreal scale)
{
    // The pixel size is the point size times `scale`: a 100 × 40 view at 2.0 gives 200 × 80. The
    // pixel ratio makes render() draw in points, and the transparent fill keeps unpainted parts
    // clear.
    QImage image(v->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    v->render(&image);
    return image;
}

void ViewGeometry::warningColor(QWidget *v)
{
    const QColor red(Qt::red);
    // The guarded pointer turns null if the view is deleted during either 3-second step; each
    // completion checks it before touching the border.
    QPointer<QWidget> view(v);
    // First a 3 s animation to a 4-point red border. Then a 1-point red border and a further 3 s
    // animation to 2 points. Last, a 1-point grey border.
    ViewAnimation(AnimationOptions{3000, 0, AnimationCurve::EaseInOut})
        .border(v, red, 4)
        .start([view, red](bool) {
            if (!view)
                return;
            ViewProps::setBorder(view, red, 1);
            ViewAnimation(AnimationOptions{3000, 0, AnimationCurve::EaseInOut})
                .border(view, red, 2)
                .start([view](bool) {
                    if (view)
                        ViewProps::setBorder(view, QColor::fromRgbF(0.702, 0.702, 0.702), 1);
                });
        });
}

namespace {
// Repeating rotations run as scheduler timers keyed on the view.
void startRepeating(QWidget *v, const char *key, int periodMs, bool reverse, qreal angle)
{
    // A second start with the same key while one runs does nothing, so the first timer's id stored
    // in the property is kept.
    if (v->property(key).isValid())
        return;
    // The angle comes from time since the start, not from a count of frames, so a late frame still
    // shows the angle for its moment.
    const qint64 start = Environment::current().clock().now().toMSecsSinceEpoch();
    QPointer<QWidget> view(v);
    const auto id = Environment::current().scheduler().every(
        Animator::FrameMs, v, [view, start, periodMs, reverse, angle] {
            if (!view)
                return;
            const qint64 now = Environment::current().clock().now().toMSecsSinceEpoch();
            // With reverse, one cycle lasts two periods and t goes 0 to 1 and back. For shake (50
            // ms, 3°), 25 ms gives 0°, 50 ms gives +3°, 75 ms gives 0° and 100 ms gives -3°.
            // Without reverse, rotate (500 ms) turns 360 t, so 125 ms gives 90°.
            const qreal phase = qreal((now - start) % (reverse ? 2 * periodMs : periodMs))
                                / periodMs;
            const qreal t = reverse ? (phase <= 1 ? phase : 2 - phase) : phase;
            QTransform tr;
            tr.rotate(reverse ? -angle + 2 * angle * t : 360 * t);
            ViewProps::setTransform(view, tr);
        });
    v->setProperty(key, QVariant::fromValue(id));
}

void stopRepeating(QWidget *v, const char *key)
{
    const QVariant id = v->property(key);
    if (!id.isValid())
        return;
    // Cancelling, clearing the property and resetting the transform lets a later start begin again
    // from an upright view.
    Environment::current().scheduler().cancel(id.value<quint64>());
    v->setProperty(key, QVariant());
    ViewProps::setTransform(v, QTransform());
}
} // namespace

void ViewGeometry::startShakeAnimation(QWidget *v)
{
    startRepeating(v, "shakeAnimation", 50, true, 3);
}

void ViewGeometry::stopShakeAnimation(QWidget *v)
{
    stopRepeating(v, "shakeAnimation");
}

void ViewGeometry::startRotateAnimation(QWidget *v)
{
    startRepeating(v, "rotateAnimation", 500, false, 0);
}

void ViewGeometry::stopRotateAnimation(QWidget *v)
{
    stopRepeating(v, "rotateAnimation");
}

// ---- ColorUtil ----

QColor ColorUtil::randomColor()
{
    auto *rng = QRandomGenerator::global();
    // Any of 256 hues. Saturation and brightness each take one of 128 steps of 1/256 above 0.5, so
    // the colour is never greyer or darker than half.
    const qreal hue = rng->bounded(256) / 256.0;
    const qreal saturation = rng->bounded(128) / 256.0 + 0.5;
    const qreal brightness = rng->bounded(128) / 256.0 + 0.5;
    return QColor::fromHsvF(hue, saturation, brightness, 1.0);
}

QColor ColorUtil::colorWithHex(const QString &hex, qreal alpha)
{
    // Upper-casing lets a "0x" prefix and lower-case digits through: " #ff8000 " becomes "FF8000",
    // read as red 1, green 128/255 and blue 0.
    QString s = hex.trimmed().toUpper();
    if (s.startsWith(QLatin1String("0X")))
        s = s.mid(2);
    else if (s.startsWith(QLatin1Char('#')))
        s = s.mid(1);
    // A three-digit form such as "#f80", and eight digits carrying alpha, both come back clear, as
    // does any non-hex digit.
    if (s.size() != 6)
        return QColor(Qt::transparent);
    bool ok = false;
    const uint value = s.toUInt(&ok, 16);
    if (!ok)
        return QColor(Qt::transparent);
    return QColor::fromRgbF(((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0,
                            (value & 0xff) / 255.0, alpha);
}

QString ColorUtil::hexStringFromColor(const QColor &color)
{
    // Two lower-case hex digits per channel, with alpha dropped: red 255, green 128, blue 0 gives
    // "#ff8000", which colorWithHex reads back.
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

QVariantMap ColorUtil::rgbDictionaryFromColor(const QColor &color)
{
    return {{QStringLiteral("R"), color.redF()},
            {QStringLiteral("G"), color.greenF()},
            {QStringLiteral("B"), color.blueF()},
            {QStringLiteral("A"), color.alphaF()}};
}

// Pictures are drawn at the pixel ratio of the screens, which shows them without scaling.
qreal ImageUtil::screenScale()
{
    // Before a QGuiApplication exists qGuiApp is null, and the scale is 1.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap ImageUtil::fitted(const QPixmap &pixmap, const QSize &points)
{
    const qreal ratio = screenScale();
    QPixmap shown = pixmap.scaled(
        (QSizeF(points) * ratio).toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

QImage ImageUtil::imageNamed(const QString &name, qreal scale)
{
    if (scale <= 0)
        scale = screenScale();
    // The cache is never emptied and keeps every name and scale asked for, a null result included,
    // so a name that matches nothing is searched for only once.
    static QHash<QString, QImage> cache;
    const QString key = name + QLatin1Char('@') + QString::number(scale);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    // completeBaseName drops only the last extension: "launch00.jpg" gives "launch00", and
    // "a.b.png" gives "a.b".
    const QString base = QFileInfo(name).completeBaseName();
    const QString prefix = QStringLiteral(":/images/");
    QImage image;
    const QStringList candidates{name, base + QStringLiteral(".png"), base + QStringLiteral(".jpg")};
    for (const QString &candidate : candidates) {
        // The first candidate that exists and loads wins; one that exists but fails to load passes
        // on to the next.
        if (QFileInfo::exists(prefix + candidate) && image.load(prefix + candidate))
            break;
    }
    // SVG artwork: drawn at build time at the usual scales, drawn now at any other.
    if (image.isNull()) {
        // Prerendered files are found by base name and scale; a scale with none falls through to
        // drawing the SVG now.
        const QString prerendered = Artwork::prerenderedPath(base, scale);
        if (QFileInfo::exists(prerendered))
            image = Artwork::readPrerendered(prerendered, scale);
    }
    if (image.isNull())
        image = Artwork::drawSvg(prefix + base + QStringLiteral(".svg"), scale);
    cache.insert(key, image);
    return image;
}

QPixmap ImageUtil::pixmapNamed(const QString &name, qreal scale)
{
    if (scale <= 0)
        scale = screenScale();
    // Screens ask for the same artwork again and again; converting it each time costs more
    // than drawing it.
    const QString key = QStringLiteral("zor-artwork:") + name + QLatin1Char('@')
                        + QString::number(scale);
    QPixmap pixmap;
    // QPixmapCache may drop entries when full; a dropped one is converted again from imageNamed's
    // cache, with no new search or drawing.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(imageNamed(name, scale));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
