#include "Clips.h"

#include "Pieces.h"

namespace zv::sfx {

const std::vector<Clip>& clips() {
    using namespace pieces;
    // The round's music is loaded by these resource paths; the scenes' own clips sit in Sounds/.
    // Music and stings are Ogg Vorbis; the shortest effects stay 16-bit WAV, which costs little
    // at their length and keeps their sharp attacks free of the codec's pre-echo.
    static const std::vector<Clip> kClips{
        {"Music/Classic/genel2.ogg", 150.0, calmBed},
        {"Music/Classic/12 - Glarvendish - Questions 1-5.ogg", 45.0, mediumBed},
        {"Music/Classic/8arti.ogg", 45.0, tenseBed},
        {"Music/Classic/18 - Glarvendish - Question 6 Final Answer.ogg", 8.0, finalAnswer},
        {"Music/Classic/65 - Glarvendish - Question 15 Correct Answer.ogg", 8.0, topPrizeFanfare},
        {"Music/Classic/68 - Glarvendish - Phone-a-Friend Dialing.ogg", 4.0, phoneDialling},
        {"Music/Classic/69 - Glarvendish - Phone-a-Friend.ogg", 10.0, phoneCallBed},
        {"Music/Classic/71 - Glarvendish - Ask the Audience.ogg", 6.0, audienceBed},
        {"Sounds/main_theme.ogg", 20.0, mainTheme},
        {"Sounds/start_sting.ogg", 3.0, startSting},
        {"Sounds/correct.ogg", 2.5, correct},
        {"Sounds/wrong.ogg", 2.5, wrong},
        {"Sounds/walk_away.ogg", 1.4, walkAway},
        {"Sounds/result_walk_away.ogg", 2.5, resultWalkAway},
        {"Sounds/result_lost.ogg", 3.0, resultLost},
        {"Sounds/fifty.ogg", 1.2, fifty},
        {"Sounds/joker_answer.ogg", 1.5, jokerAnswer},
        {"Sounds/time_up.ogg", 1.4, timeUp},
        {"Sounds/pick.wav", 0.6, pick},
        {"Sounds/tick.wav", 0.15, clockTick},
        {"Sounds/click.wav", 0.08, click},
        {"Sounds/purchase.wav", 0.8, purchase},
    };
    return kClips;
}

}  // namespace zv::sfx
