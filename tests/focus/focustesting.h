#pragma once

#include "../core/referencedbtesting.h"
#include "screenworld.h"

#include "platform/kits/audioplayer.h"
#include "platform/kits/imagepicker.h"
#include "platform/kits/map/replaylocationprovider.h"

// What the focus tests share.
namespace FocusTesting {

// The kits the forms with pickers, photos and a map need (fakes, the device nowhere located)
// and the reference database of their pickers.
inline void installFormKits(ScreenWorld &world)
{
    Environment &env = world.env->env();
    env.setKit<AudioPlayerKit>(std::make_unique<FakeAudioPlayerKit>());
    env.setKit<ImagePickerKit>(std::make_unique<FakeImagePickerKit>());
    env.setKit<LocationProvider>(std::make_unique<ReplayLocationProvider>(QList<TrackPoint>()));
    installBundledReferenceDb();
}

} // namespace FocusTesting
