/*
 * Creates an image picker per call over the screen's view. Finishing stands the picture upright,
 * dismisses the picker, then deletes it and calls back. Cancelling dismisses and deletes it.
 */
#include "photopicking.h"

#include "carmovinglog.h"

#include "platform/ui/viewcontroller.h"
#include "platform/ui/viewhelpers.h"

#include <QPointer>

namespace PhotoPicking {

void pick(ViewController *screen, ImagePicker::SourceType source, Picked picked)
{
    ImagePicker *picker = ImagePicker::create(screen);
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    // The QPointer lets the callback see, after the dismiss animation, whether the screen was
    // destroyed meanwhile.
    QPointer<ViewController> self(screen);
    picker->onFinishPicking = [self, picked](ImagePicker *p,
                                             const ImagePicker::PickedImage &image) {
        // The upright copy is made before dismissing, so the callback gets it after the picker has
        // gone.
        const QImage upright = ImageUtil::fixOrientation(image.originalImage, image.orientation);
        p->dismiss(true, [self, p, image, upright, picked] {
            p->deleteLater();
            if (self && picked)
                picked(image, upright);
        });
    };
    picker->onCancel = [](ImagePicker *p) {
        qCInfo(lcCarMoving) << "imagePickerControllerDidCancel";
        p->dismiss(true, [p] { p->deleteLater(); });
    };
    picker->present(screen->view(), true);
}

} // namespace PhotoPicking
