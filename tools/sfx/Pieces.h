#pragma once
// The pieces, one function each. All are in D minor (D major for the happy moments), so any
// clip can follow any other without a jump of key.
#include <vector>

namespace zv::sfx::pieces {

// Backing tracks, arranged in bars (Beds.cpp).
std::vector<float> calmBed();        // questions 1-5
std::vector<float> mediumBed();      // questions 6-9
std::vector<float> tenseBed();       // questions 10-15
std::vector<float> phoneCallBed();   // the 30-second call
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

}  // namespace zv::sfx::pieces
