#include "lifelines/Lifeline50x50.h"

#include "platform/Random.h"
#include "round/GameProcess.h"

namespace zv {

std::array<int, 2> Lifeline50x50::Use(GameProcess& game) {
    const int c = game.question.CorrectAnswer();
    int first = 0, second = 0;
    do first = Random::range(1, 4);
    while (first == c);
    do second = Random::range(1, 4);
    while (second == c || second == first);
    game.isLifeline5050JustUsed = true;
    game.isAnswerAvailable[static_cast<size_t>(first - 1)] = false;
    game.isAnswerAvailable[static_cast<size_t>(second - 1)] = false;
    return {first, second};
}

std::array<int, 4> LifelineAudience::Use() {
    const int q = GameProc->currentQuestionNumber;
    if (q <= 5) rightansoran = 40;
    else if (q <= 7) rightansoran = 35;
    else if (q <= 10) rightansoran = 20;
    else if (q <= 12) rightansoran = 15;
    else if (q <= 15) rightansoran = 5;
    std::array<int, 4> result{};
    const int c = GameProc->question.CorrectAnswer();
    if (c < 1 || c > 4) return result;
    auto at = [&](int k) -> int& { return result[static_cast<size_t>(k - 1)]; };
    if (GameProc->isLifeline5050JustUsed) {
        int other = 1;
        for (int k = 1; k <= 4; ++k)
            if (GameProc->isAnswerAvailable[static_cast<size_t>(k - 1)] && k != c) other = k;
        int r = Random::range(1, 100);
        int big = Random::range(51, 100);
        if (r <= probabilityOfCorrectAnswer) {
            at(c) = big;
            at(other) = 100 - big;
        } else {
            at(other) = big;
            at(c) = 100 - big;
        }
        return result;
    }
    int d = Random::range(rightansoran, 89);
    at(c) = d;
    int pool = 100 - d;
    int lastWrong = c == 4 ? 3 : 4;
    for (int k = 1; k <= 4; ++k) {
        if (k == c || k == lastWrong) continue;
        int e = pool > d ? Random::range(0, d - 2) : Random::range(0, pool - 1);
        at(k) = e;
        pool -= e;
    }
    at(lastWrong) = pool;
    return result;
}

}  // namespace zv
