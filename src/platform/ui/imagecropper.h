#pragma once

#include "platform/ui/viewcontroller.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

#include <functional>

class ImageCropViewController;
class PanGestureRecognizer;
class QPushButton;

class ImageCropperDelegate
{
public:
    virtual ~ImageCropperDelegate() = default;
    virtual void imageCropperDidFinish(ImageCropViewController *cropper, const QImage &image) = 0;
    virtual void imageCropperDidCancel(ImageCropViewController *cropper) = 0;
};

// A full-screen cropper: the picture lies under a fixed crop frame; the user moves it with a
// drag and zooms it with the wheel or a pinch (from just covering the frame up to the scale
// limit times that), then confirms with "确定" or leaves with "取消". The frame is always
// covered by the picture. Whoever presented the cropper dismisses it from its callbacks; with
// no delegate and no callbacks it dismisses itself.
class ImageCropViewController : public ViewController
{
    Q_OBJECT
public:
    ImageCropViewController(const QImage &image,
                            const QRectF &cropFrame,
                            qreal limitScaleRatio,
                            QObject *parent = nullptr);

    void setDelegate(ImageCropperDelegate *delegate) { m_delegate = delegate; }
    std::function<void(ImageCropViewController *, const QImage &)> onFinished;
    std::function<void(ImageCropViewController *)> onCancelled;

    QImage originalImage() const { return m_image; }
    QRectF cropFrame() const { return m_cropFrame; }
    qreal limitScaleRatio() const { return m_limitRatio; }

    // Where the picture lies now, in the view's coordinates, and its scale (points per pixel).
    QRectF imageFrame() const { return m_frame; }
    qreal scale() const { return m_scale; }
    qreal minimumScale() const;
    qreal maximumScale() const { return minimumScale() * m_limitRatio; }

    // What the gestures do; `anchor` stays in place while zooming.
    void panBy(const QPointF &delta);
    void zoomBy(qreal factor, const QPointF &anchor);
    // The part of the picture under the crop frame, at the picture's own resolution.
    QImage croppedImage() const;

    // The two buttons, as the user taps them.
    void confirm();
    void cancel();
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void loadView() override;

private:
    friend class CropView;
    void setFrame(const QRectF &frame);
    QRectF clampFrame(QRectF frame) const;

    QImage m_image;
    QRectF m_cropFrame;
    qreal m_limitRatio = 1;
    QRectF m_frame;
    qreal m_scale = 1;
    ImageCropperDelegate *m_delegate = nullptr;
    QPointer<QWidget> m_canvas;
    QPointer<QPushButton> m_confirm;
    QPointer<QPushButton> m_cancel;
    PanGestureRecognizer *m_pan = nullptr;
    QPointF m_panLast;
};
