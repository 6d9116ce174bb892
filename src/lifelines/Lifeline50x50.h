#pragma once
// The rule objects of the 50:50 and the audience poll. Each reads the running round from the
// round controller and computes its result; the game screen shows it.
#include <array>

#include "round/GameFormat.h"

namespace zv {

class GameProcess;

class Lifeline50x50 : public Lifeline {
public:
    // Removes two different wrong answers: marks them unavailable on GAME and returns them.
    std::array<int, 2> Use(GameProcess& game);
};

class LifelineAudience : public Lifeline {
public:
    explicit LifelineAudience(GameProcess& game) : GameProc(&game) {}
    // The poll: percentages for A to D adding up to 100.
    std::array<int, 4> Use();

    GameProcess* GameProc;
    int probabilityOfCorrectAnswer = 90;
    int rightansoran = 0;
};

}  // namespace zv
