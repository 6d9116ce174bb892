#pragma once
// A run on the game scene "Start" through the headless fixture: the round controller and the
// game screen, frames until a condition holds, and the steps of a run (the answers shown, a
// question won, questions won up to one, the result credited).
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "platform/ProfileStore.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"

namespace zv::test {

class RunTest : public SceneTest {
protected:
    void play(const std::string& lang = "tr", double dt = 1.0 / 60, std::uint64_t seed = 1) {
        launch("Start", lang, seed);
        const_cast<AppOptions&>(app().options()).dt = dt;
    }
    GameProcess& game() { return *app().scene().findComponent<GameProcess>(); }
    UIManager& ui() { return *app().scene().findComponent<UIManager>(); }

    // Runs frames until PRED holds; fails the test after LIMIT game seconds.
    template <class F>
    void until(F pred, double limit, const char* what) {
        const int frames = static_cast<int>(limit / app().options().dt) + 1;
        for (int i = 0; i < frames; ++i) {
            if (pred()) return;
            app().step();
        }
        FAIL() << "timed out waiting for " << what;
    }
    void untilAnswers() {
        until([&] { return ui().allAnswersAreDisplayed && game().state == State::WAITING_ANSWER; }, 15, "the answers");
    }
    static std::string control(int k) { return lozenge(k) + "/Control"; }
    static std::string lozenge(int k) { return std::string("@UIManager.lozengePanel/") + "ABCD"[k - 1]; }
    int correct() { return game().question.CorrectAnswer(); }
    int wrong() { return correct() % 4 + 1; }

    // Answers the current question right and waits for the next one to be asked.
    void winQuestion() {
        untilAnswers();
        int n = game().currentQuestionNumber;
        ASSERT_TRUE(press(control(correct())));
        until([&] { return game().currentQuestionNumber == n + 1 || game().state == State::MILLION_WON; }, 20,
              "the next question");
    }
    // Wins questions until QUESTION is asked (from the start of the run).
    void winUpTo(int question) {
        untilAnswers();
        while (game().currentQuestionNumber < question && !HasFatalFailure()) winQuestion();
    }
    // Wins every question of the run and waits for the top-prize panel.
    void winTheTopPrize() {
        winUpTo(15);
        if (HasFatalFailure()) return;
        untilAnswers();
        ASSERT_TRUE(press(control(correct())));
        until([&] { return ui().millionWinPanel->activeSelf(); }, 20, "the top prize panel");
    }
    // Waits until the run's result panel has been credited and the review wait is over.
    void untilResult() {
        until([&] { return ui().currentPrizePanel->activeSelf() || ui().millionWinPanel->activeSelf(); }, 20,
              "the result panel");
        wait(5.5);
    }
    int pref(const char* key) { return Prefs().getInt(key); }
};

}  // namespace zv::test
