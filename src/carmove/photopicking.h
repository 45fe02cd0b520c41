#pragma once

#include "platform/kits/imagepicker.h"

#include <functional>

class ViewController;

// The photo picking of the move-my-car and ride forms: the picker over `screen`, editing
// allowed; once it has gone, `picked` gets the picture as picked and stood upright. Nothing
// reaches a screen that has closed meanwhile; a cancel only dismisses the picker.
namespace PhotoPicking {

using Picked = std::function<void(const ImagePicker::PickedImage &picked, const QImage &upright)>;

void pick(ViewController *screen, ImagePicker::SourceType source, Picked picked);

} // namespace PhotoPicking
