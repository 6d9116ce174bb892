#pragma once
// The phone-a-friend and expert rule objects: each picks the answer letter its person names
// (right with a chance that falls up the ladder, never an answer a 50:50 removed) and runs the
// call on the game screen as a task.
#include <memory>
#include <string>

#include "platform/Task.h"
#include "round/GameFormat.h"

namespace zv {

class GameProcess;
class UIManager;

// The answer a friend or expert names: the correct one when a 1..100 draw is below the
// threshold of the question number, else a wrong one still on screen.
int pickSuggestedAnswer(GameProcess& game, int threshold);
// The correctness threshold by question number: 100, 90, 75, 50, 25 on the five bands.
int suggestionThreshold(int questionNumber, int previous);

// Runs INNER while holding OWNER, so a rule object lives exactly as long as its call.
template <class T>
Task keepAlive(std::shared_ptr<T> owner, Task inner) {
    co_await std::move(inner);
}

class LifelinePhone : public Lifeline, public std::enable_shared_from_this<LifelinePhone> {
public:
    LifelinePhone(GameProcess& game, UIManager& ui) : GameProc(&game), ui_(&ui) {}
    void Use();
    void ApplyLifeline(int answer);
    Task LifelinePhoneAnimation(std::string answer);

    GameProcess* GameProc;
    std::string arayan;
    int persentsOfRightAnswer = 0;

private:
    // The question music comes back when the person answers, or when the panel goes before that.
    void giveMusicBack();
    bool musicBack_ = false;
    UIManager* ui_;
};

class LifelineExpert : public Lifeline, public std::enable_shared_from_this<LifelineExpert> {
public:
    LifelineExpert(GameProcess& game, UIManager& ui) : GameProc(&game), ui_(&ui) {}
    void Use();
    void ApplyLifeline(int answer);
    Task LifelinePhoneAnimation(std::string answer);

    GameProcess* GameProc;
    std::string arayan;
    int persentsOfRightAnswerExpert = 0;

private:
    // The question music comes back when the person answers, or when the panel goes before that.
    void giveMusicBack();
    bool musicBack_ = false;
    UIManager* ui_;
};

}  // namespace zv
