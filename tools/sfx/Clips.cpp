#include "Clips.h"

#include "Pieces.h"

namespace zv::sfx {

const std::vector<Clip>& clips() {
    using namespace pieces;
    // The round's music is loaded by these resource paths; the scene's own clips sit in Sounds/.
    static const std::vector<Clip> kClips{
        {"Music/Classic/genel2.wav", 150.0, calmBed},
        {"Music/Classic/12 - Glarvendish - Questions 1-5.wav", 45.0, mediumBed},
        {"Music/Classic/8arti.wav", 45.0, tenseBed},
        {"Music/Classic/18 - Glarvendish - Question 6 Final Answer.wav", 8.0, finalAnswer},
        {"Music/Classic/65 - Glarvendish - Question 15 Correct Answer.wav", 8.0, topPrizeFanfare},
        {"Music/Classic/68 - Glarvendish - Phone-a-Friend Dialing.wav", 4.0, phoneDialling},
        {"Music/Classic/69 - Glarvendish - Phone-a-Friend.wav", 32.0, phoneCallBed},
        {"Music/Classic/71 - Glarvendish - Ask the Audience.wav", 6.0, audienceBed},
        {"Sounds/main_theme.wav", 20.0, mainTheme},
        {"Sounds/start_sting.wav", 3.0, startSting},
        {"Sounds/correct.wav", 2.5, correct},
        {"Sounds/wrong.wav", 2.5, wrong},
        {"Sounds/fifty.wav", 1.2, fifty},
        {"Sounds/joker_answer.wav", 1.5, jokerAnswer},
        {"Sounds/click.wav", 0.08, click},
        {"Sounds/purchase.wav", 0.8, purchase},
    };
    return kClips;
}

}  // namespace zv::sfx
