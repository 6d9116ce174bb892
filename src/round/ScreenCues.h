#pragma once
// The game screen's own short sounds: a pick, the clock's last five seconds, the time running
// out, a walk-away, the result panels of a lost run and of a walk-away, and an in-game purchase. They play on the round's
// third audio source, which the sound-effects switch governs and which none of the round's music
// rules stops, so a cue is never cut by the music changing under it.
#include <array>
#include <cstddef>

#include "platform/Audio.h"
#include "platform/Resources.h"

namespace zv {

class ScreenCues {
public:
    enum Cue : std::size_t { Pick, Tick, TimeUp, WalkAway, ResultLost, ResultWalkAway, Purchase, kCount };
    // The clip of each cue by resource path.
    static constexpr std::array<const char*, kCount> kPaths{
        "Sounds/pick",        "Sounds/tick",             "Sounds/time_up", "Sounds/walk_away",
        "Sounds/result_lost", "Sounds/result_walk_away", "Sounds/purchase"};
    // Each clip is mastered to the same peak; these sit the pick and the clock under the music
    // that plays with them, so they mark the moment without startling.
    static constexpr std::array<float, kCount> kLevels{0.8f, 0.55f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

    // Loads every cue's clip (a missing one is logged and stays silent) to play on SOURCE.
    void bind(AudioSource* source);
    void play(Cue cue);

private:
    AudioSource* source_ = nullptr;
    std::array<ClipRef, kCount> clips_{};
};

// The clock ticks as it reaches each of its last five whole seconds: the second (5 to 1) that a
// timer falling from BEFORE to AFTER in one frame has reached, or 0 when it reached none.
int lastSecondsTick(float before, float after);

}  // namespace zv
