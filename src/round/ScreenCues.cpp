#include "round/ScreenCues.h"

#include <cmath>

namespace zv {

void ScreenCues::bind(AudioSource* source) {
    source_ = source;
    for (std::size_t c = 0; c < kCount; ++c) clips_[c] = Resources::clip(kPaths[c]);
}

void ScreenCues::play(Cue cue) {
    if (source_ && cue < kCount) source_->PlayOneShot(clips_[cue], kLevels[cue]);
}

int lastSecondsTick(float before, float after) {
    // The lowest whole second at or above AFTER; it was reached this frame when BEFORE was above it.
    const float second = std::ceil(after);
    if (second < 1 || second > 5 || !(before > second)) return 0;
    return static_cast<int>(second);
}

}  // namespace zv
