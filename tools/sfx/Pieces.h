#pragma once
// The pieces, one function each. All are in D minor (D major for the happy moments), so any
// clip can follow any other without a jump of key.
#include <vector>

namespace zv::sfx::pieces {

// Backing tracks, arranged in bars (Beds.cpp).
std::vector<float> calmBed();        // questions 1-5
std::vector<float> mediumBed();      // questions 6-9
std::vector<float> tenseBed();       // questions 10-15
std::vector<float> phoneCallBed();   // under the call until the friend answers
std::vector<float> audienceBed();    // the audience vote
std::vector<float> mainTheme();      // the menu

// Short pieces and effects (Stings.cpp).
std::vector<float> startSting();
std::vector<float> finalAnswer();
std::vector<float> topPrizeFanfare();
std::vector<float> phoneDialling();
std::vector<float> correct();
std::vector<float> wrong();
std::vector<float> fifty();
std::vector<float> jokerAnswer();
std::vector<float> click();
std::vector<float> purchase();
// The game screen's cues.
std::vector<float> pick();        // an answer picked
std::vector<float> clockTick();   // each of the timer's last five seconds
std::vector<float> timeUp();      // the timer ran out
std::vector<float> walkAway();    // the player took the money
std::vector<float> resultWalkAway();  // the result panel of a walk-away
std::vector<float> resultLost();  // the result panel of a lost run

}  // namespace zv::sfx::pieces
