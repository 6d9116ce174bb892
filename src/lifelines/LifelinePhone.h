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

// The people, texts, clocks and panel of one kind of call (the phone's friend, the expert).
struct CallScript;

// A call of a person on a panel of the game screen: the rule picks the letter the person names
// and runs the call as one task, which the kind's script fills in.
class LifelineCall : public Lifeline, public std::enable_shared_from_this<LifelineCall> {
public:
    void Use();
    void ApplyLifeline(int answer);
    Task LifelinePhoneAnimation(std::string answer);

    GameProcess* GameProc;
    std::string arayan;  // the person's name, set by the call

protected:
    LifelineCall(GameProcess& game, UIManager& ui, const CallScript& script)
        : GameProc(&game), script_(script), ui_(&ui) {}
    int threshold_ = 0;  // the correctness threshold p, set by Use; each kind names it

private:
    // The question music comes back when the person answers, or when the panel goes before that.
    void giveMusicBack();
    const CallScript& script_;
    bool musicBack_ = false;
    UIManager* ui_;
};

class LifelinePhone : public LifelineCall {
public:
    LifelinePhone(GameProcess& game, UIManager& ui);
    int& persentsOfRightAnswer = threshold_;
};

class LifelineExpert : public LifelineCall {
public:
    LifelineExpert(GameProcess& game, UIManager& ui);
    int& persentsOfRightAnswerExpert = threshold_;
};

}  // namespace zv
