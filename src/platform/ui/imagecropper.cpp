/*
 * Lets the user move and zoom a picture behind a fixed crop frame and returns the part inside it.
 * The controller keeps the picture's on-screen rect and scale. Pan gestures, wheel steps and
 * pinches all change that rect through setFrame, which clamps it so the picture always covers the
 * crop frame and repaints CropView. croppedImage maps the crop frame back into picture pixels, and
 * the two buttons hand the result or the cancellation to the delegate first, else to the
 * callbacks, else simply dismiss.
 */
#include "platform/ui/imagecropper.h"

#include "platform/system/application.h"
#include "platform/ui/controls/kvbtn.h"
#include "platform/ui/gesturerecognizer.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>

// Paints the picture, the dimmed surround and the frame, and takes the wheel and pinches.
class CropView final : public QWidget
{
public:
    CropView(ImageCropViewController *owner, QWidget *parent)
        : QWidget(parent)
        , m_owner(owner)
    {
        // paintEvent fills its whole rect black first, so Qt need not clear behind it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!m_owner)
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(m_owner->imageFrame(), m_owner->originalImage());
        QPainterPath dim;
        // The crop frame inside the full rect under the odd-even rule dims only the surround.
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(rect());
        dim.addRect(m_owner->cropFrame());
        p.fillPath(dim, QColor(0, 0, 0, 128));
        p.setPen(QPen(Qt::white, 1));
        // Inset by half a pixel so the 1-pixel pen lies on pixels inside the frame rather than
        // straddling its edge.
        p.drawRect(m_owner->cropFrame().adjusted(0.5, 0.5, -0.5, -0.5));
    }
    void wheelEvent(QWheelEvent *event) override
    {
        if (!m_owner)
            return;
        // One notch (120 units) zooms by 1.1, two by 1.21, a notch back by 1/1.1; zoomBy clamps
        // the result.
        const qreal steps = event->angleDelta().y() / 120.0;
        m_owner->zoomBy(std::pow(1.1, steps), event->position());
        event->accept();
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::NativeGesture && m_owner) {
            auto *g = static_cast<QNativeGestureEvent *>(event);
            if (g->gestureType() == Qt::ZoomNativeGesture) {
                // A pinch value of 0.05 becomes a factor of 1.05 around the pinch point.
                m_owner->zoomBy(1 + g->value(), g->position());
                return true;
            }
        }
        return QWidget::event(event);
    }

private:
    QPointer<ImageCropViewController> m_owner;
};

ImageCropViewController::ImageCropViewController(const QImage &image,
                                                 const QRectF &cropFrame,
                                                 qreal limitScaleRatio,
                                                 QObject *parent)
    : ViewController(parent)
    , m_image(image)
    , m_cropFrame(cropFrame)
    , m_limitRatio(qMax<qreal>(1, limitScaleRatio))
{
    // Start just covering the frame, centred on it.
    m_scale = minimumScale();
    // E.g. a 600×800 picture and a 300×200 frame at (10, 100): scale 0.5 gives 300×400 centred on
    // (160, 200), so the top-left is (10, 0).
    const QSizeF size = QSizeF(m_image.size()) * m_scale;
    m_frame = QRectF(QPointF(m_cropFrame.center().x() - size.width() / 2,
                             m_cropFrame.center().y() - size.height() / 2),
                     size);
}

qreal ImageCropViewController::minimumScale() const
{
    // A null picture gets scale 1; zoomBy and croppedImage ignore it.
    if (m_image.isNull())
        return 1;
    // The larger ratio makes the picture cover the frame both ways: for the example above, 0.5
    // against 0.25 gives 0.5.
    return qMax(m_cropFrame.width() / m_image.width(), m_cropFrame.height() / m_image.height());
}

void ImageCropViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(Application::ScreenWidth, Application::ScreenHeight);
    root->setStyleSheet(QStringLiteral("background: black;"));
    m_canvas = new CropView(this, root);
    m_canvas->setGeometry(root->rect());

    m_pan = new PanGestureRecognizer(this);
    // A short distance makes the picture follow the finger almost at once.
    m_pan->minimumDistance = 2;
    m_pan->addAction([this](GestureRecognizer *r) {
        auto *pan = static_cast<PanGestureRecognizer *>(r);
        // translation counts from the press, so only the change since the previous call is
        // applied, restarting from zero at Began.
        if (pan->state() == GestureRecognizer::Began)
            m_panLast = QPointF();
        const QPointF t = pan->translation();
        panBy(t - m_panLast);
        m_panLast = t;
    });
    m_pan->attach(root);

    const auto makeButton = [root](const QString &title) {
        auto *button = new KvBtn(title, root);
        button->setStyleSheet(QStringLiteral("color: white; font-size: 17px;"));
        return button;
    };
    m_cancel = makeButton(QStringLiteral("取消"));
    m_confirm = makeButton(QStringLiteral("确定"));
    const int h = root->height();
    m_cancel->setGeometry(0, h - 50, 100, 50);
    m_confirm->setGeometry(root->width() - 100, h - 50, 100, 50);
    connect(m_cancel, &QPushButton::clicked, this, &ImageCropViewController::cancel);
    connect(m_confirm, &QPushButton::clicked, this, &ImageCropViewController::confirm);
    setView(root);
}

QRectF ImageCropViewController::clampFrame(QRectF frame) const
{
    // The picture may not leave any part of the frame uncovered.
    if (frame.left() > m_cropFrame.left())
        frame.moveLeft(m_cropFrame.left());
    if (frame.right() < m_cropFrame.right())
        frame.moveRight(m_cropFrame.right());
    if (frame.top() > m_cropFrame.top())
        frame.moveTop(m_cropFrame.top());
    if (frame.bottom() < m_cropFrame.bottom())
        frame.moveBottom(m_cropFrame.bottom());
    return frame;
}

void ImageCropViewController::setFrame(const QRectF &frame)
{
    m_frame = clampFrame(frame);
    if (m_canvas)
        m_canvas->update();
}

void ImageCropViewController::panBy(const QPointF &delta)
{
    setFrame(m_frame.translated(delta));
}

void ImageCropViewController::zoomBy(qreal factor, const QPointF &anchor)
{
    if (factor <= 0 || m_image.isNull())
        return;
    // The requested scale is held within its bounds, and ratio is the change actually applied.
    const qreal scale = qBound(minimumScale(), m_scale * factor, maximumScale());
    const qreal ratio = scale / m_scale;
    m_scale = scale;
    // Keeps the picture point under the anchor in place: top-left (0, 0), anchor (100, 100) and
    // ratio 2 give top-left (−100, −100).
    const QPointF topLeft = anchor - (anchor - m_frame.topLeft()) * ratio;
    setFrame(QRectF(topLeft, QSizeF(m_image.size()) * scale));
}

QImage ImageCropViewController::croppedImage() const
{
    if (m_image.isNull())
        return {};
    // The frame's offset from the picture's top-left, divided by scale, gives picture pixels:
    // frame left 10, picture left −90 and scale 0.5 give x 200.
    const QRectF source((m_cropFrame.left() - m_frame.left()) / m_scale,
                        (m_cropFrame.top() - m_frame.top()) / m_scale,
                        m_cropFrame.width() / m_scale,
                        m_cropFrame.height() / m_scale);
    // Intersecting with the picture's rect keeps rounding from reaching past its edges.
    return m_image.copy(source.toRect().intersected(m_image.rect()));
}

void ImageCropViewController::confirm()
{
    const QImage image = croppedImage();
    // With a delegate or callback set, that receiver decides whether the cropper is dismissed.
    if (m_delegate) {
        m_delegate->imageCropperDidFinish(this, image);
        return;
    }
    if (onFinished) {
        onFinished(this, image);
        return;
    }
    dismiss(true);
}

void ImageCropViewController::cancel()
{
    if (m_delegate) {
        m_delegate->imageCropperDidCancel(this);
        return;
    }
    if (onCancelled) {
        onCancelled(this);
        return;
    }
    dismiss(true);
}
