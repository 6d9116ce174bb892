// The eight jokers in a run on the game scene: ownership at run start, the common guard, the
// timer freezing or running, and each joker's effect on the screen and the round.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "lifelines/JokerCatalogue.h"
#include "platform/Codecs.h"
#include "platform/ProfileStore.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

// By joker index: whether it freezes the timer, and how long its effect lasts.
struct Timing {
    bool freezes;
    double lasts;
};
constexpr Timing kTimings[8] = {{false, 0}, {true, 8.5}, {true, 7.5}, {false, 0},
                                {false, 0}, {false, 0},  {true, 7.5}, {true, 0.1}};
std::string handler(int k) { return jokers::kJokers[static_cast<size_t>(k)].handler; }

class JokerTest : public SceneTest {
protected:
    // Starts a run owning every joker (or only those in OWNED), past the warm-up question.
    void play(std::vector<int> owned = {0, 1, 2, 3, 4, 5, 6, 7}, const std::string& lang = "tr") {
        launch("Start", lang, 5);
        const_cast<AppOptions&>(app().options()).dt = 0.02;
        setPref(profile::kFirstJokerTime, 255);
        for (int k : owned) setPref(jokers::kJokers[static_cast<size_t>(k)].storeKey, 1);
    }
    GameProcess& game() { return *app().scene().findComponent<GameProcess>(); }
    UIManager& ui() { return *app().scene().findComponent<UIManager>(); }
    template <class F>
    void until(F pred, double limit, const char* what) {
        for (int i = 0; i < static_cast<int>(limit / app().options().dt) + 1; ++i) {
            if (pred()) return;
            app().step();
        }
        FAIL() << "timed out waiting for " << what;
    }
    void untilAnswers() {
        until([&] { return ui().allAnswersAreDisplayed && game().state == State::WAITING_ANSWER; }, 15, "the answers");
    }
    static std::string joker(int k) { return "@UIManager.jokerler[" + std::to_string(k) + "]"; }
    static std::string lozenge(int k) { return std::string("@UIManager.lozengePanel/") + "ABCD"[k - 1]; }
    static std::string control(int k) { return lozenge(k) + "/Control"; }
    int correct() { return game().question.CorrectAnswer(); }
};

// The money tree's lifeline icons are 1 to 3; a call naming any other number (from a scene or
// the driver, down to the smallest int) changes no icon.
TEST_F(JokerTest, LifelineIconCallsOutsideOneToThreeChangeNothing) {
    play();
    untilAnswers();
    auto scales = [&] {
        std::vector<float> out;
        for (size_t k = 0; k < 3; ++k) out.push_back(ui().moneyTreePanel->child(k)->scale);
        return out;
    };
    const std::vector<float> before = scales();
    for (const char* method : {"HighlightLifeline", "UnhighlightLifeline", "SetUnavaliableLifeline"})
        for (const char* n : {"-2147483648", "-1", "0", "4", "2147483647"})
            cmd(std::string("call UIManager.") + method + " " + n);
    wait(1);
    EXPECT_EQ(scales(), before);
}

TEST_F(JokerTest, NewPlayerOwnsOnlyTheAudienceJoker) {
    play({2});
    frames(1);
    for (int k = 0; k < 8; ++k) {
        json b = node(joker(k));
        EXPECT_EQ(b["interactable"], k == 2) << k;
        if (k != 2) { EXPECT_EQ(b["color"], json::array({255, 255, 255, 64})) << k; }
    }
}

TEST_F(JokerTest, EveryJokerIsRefusedWhileAnswersAppearAfterAPickAndDuringAPanelJoker) {
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(handler(k));
        freshData();
        play();
        frames(8);  // the question is up but its answers are still appearing
        cmd("call UIManager." + handler(k));
        EXPECT_EQ(ui().jokers_usar, std::vector<int>(7, 1));
        EXPECT_TRUE(node(joker(k))["interactable"]);

        untilAnswers();
        ui().joker_using = true;  // a panel joker is running
        cmd("call UIManager." + handler(k));
        EXPECT_EQ(ui().jokers_usar, std::vector<int>(7, 1));
        EXPECT_TRUE(node(joker(k))["interactable"]);
        ui().joker_using = false;

        ASSERT_TRUE(press(control(correct())));  // after the pick
        cmd("press " + joker(k));
        EXPECT_EQ(ui().jokers_usar, std::vector<int>(7, 1));
        EXPECT_TRUE(node(joker(k))["interactable"]);
    }
}

TEST_F(JokerTest, PanelJokersFreezeTheTimerAndTheOthersLetItRun) {
    for (int k = 0; k < 8; ++k) {
        if (k == 5) continue;  // the mystery joker does nothing while no joker is used
        SCOPED_TRACE(handler(k));
        freshData();
        play();
        untilAnswers();
        wait(2);
        float before = ui().timer_game;
        ASSERT_TRUE(press(joker(k)));
        EXPECT_FALSE(node(joker(k))["interactable"]);
        if (kTimings[k].freezes) {
            EXPECT_TRUE(ui().joker_using);
            wait(kTimings[k].lasts - 0.5 > 0.05 ? kTimings[k].lasts - 0.5 : 0.01);
            EXPECT_NEAR(ui().timer_game, before, 0.05);
            wait(1.5);
            EXPECT_FALSE(ui().joker_using);
            wait(1);
            EXPECT_LT(ui().timer_game, before - 0.5);
        } else {
            wait(1);
            // The question change restarts the timer at 30; the others just run on.
            float reference = k == 4 ? 30.0f : before;
            EXPECT_NEAR(ui().timer_game, reference - 1.0f, 0.1);
        }
    }
}

TEST_F(JokerTest, NoPickWhileAPanelJokerRuns) {
    for (int k : {1, 2, 6, 7}) {
        SCOPED_TRACE(handler(k));
        freshData();
        play();
        untilAnswers();
        ASSERT_TRUE(press(joker(k)));
        cmd("press " + control(correct()));
        cmd("key " + std::to_string(correct()));
        EXPECT_EQ(game().state, State::WAITING_ANSWER);
        until([&] { return !ui().joker_using; }, 12, "the joker's end");
        ASSERT_TRUE(press(control(correct())));
        EXPECT_EQ(game().state, State::FINAL_ANSWER_GIVEN);
    }
}

TEST_F(JokerTest, FiftyFiftyHidesTwoWrongAnswersThatCannotBePicked) {
    play();
    untilAnswers();
    ASSERT_TRUE(press(joker(0)));
    int gone = 0;
    for (int k = 1; k <= 4; ++k) {
        if (game().isAnswerAvailable[static_cast<size_t>(k - 1)]) continue;
        ++gone;
        EXPECT_NE(k, correct());
        EXPECT_FALSE(node(control(k))["active"]);
        EXPECT_EQ(node(lozenge(k) + "/Text")["textColor"][3], 0);
        game().AnswerSelected(k);  // even a direct call is refused
        EXPECT_EQ(game().state, State::WAITING_ANSWER);
    }
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(node(joker(0))["sprite"], "art/jokers/02.svg");
}

TEST_F(JokerTest, AudiencePollClimbsToItsResultAndClosesItself) {
    play();
    untilAnswers();
    cmd("log");
    ASSERT_TRUE(press(joker(2)));
    EXPECT_TRUE(node("@UIManager.audiencePanel")["active"]);
    cmd("call UIManager.AudiencePanelClose");  // the first poll cannot be cut short
    EXPECT_TRUE(node("@UIManager.audiencePanel")["active"]);
    std::string line;
    const json answer = cmd("log");
    for (auto& l : answer["lines"])
        if (l.get<std::string>().starts_with("A: ")) line = l;
    ASSERT_FALSE(line.empty());
    int a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "A: %d  B: %d  C: %d  D: %d", &a, &b, &c, &d), 4);
    EXPECT_EQ(a + b + c + d, 100);
    wait(3 + 101 * 0.04 - 0.1);
    EXPECT_EQ(node("@UIManager.audiencePanel/PercentA")["text"], std::to_string(a) + "%");
    EXPECT_NEAR(node("@UIManager.audiencePanel/BarD")["fill"].get<double>(), d / 100.0, 0.011);
    wait(0.5);
    EXPECT_FALSE(node("@UIManager.audiencePanel")["active"]);
    EXPECT_FALSE(ui().joker_using);
}

TEST_F(JokerTest, PhoneFriendCountsDownAndNamesAnAnswer) {
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        freshData();
        play({1}, lang);
        setPref(profile::kLanguage, std::string(lang) == "en" ? 1 : 0);
        setPref(profile::kNick, "Ece");
        untilAnswers();
        ASSERT_TRUE(press(joker(1)));
        EXPECT_TRUE(node("@UIManager.phonePanel")["active"]);
        std::vector<std::string> shown;
        Node* countdown = app().scene().resolve("@UIManager.phonePanel/Countdown");
        Node* text = app().scene().resolve("@UIManager.phonePanel/Countdown/Seconds");
        ASSERT_TRUE(countdown && text);
        for (int i = 0; i < 1000 && ui().joker_using; ++i) {
            app().step();
            if (countdown->activeSelf() && (shown.empty() || shown.back() != text->text()->text()))
                shown.push_back(text->text()->text());
        }
        bool english = std::string(lang) == "en";
        const std::vector<std::string> expected =
            english ? std::vector<std::string>{"30", "29", "28", "27"} : std::vector<std::string>{"30", "29", "28", "27", "26"};
        EXPECT_EQ(shown, expected);
        EXPECT_FALSE(node("@UIManager.phonePanel")["active"]);
        EXPECT_EQ(node(joker(1))["sprite"], "art/jokers/08.svg");
    }
}

TEST_F(JokerTest, ACallClosedEarlyLeavesTheNextJokerAlone) {
    play();
    untilAnswers();
    ASSERT_TRUE(press(joker(1)));  // the phone
    EXPECT_FALSE(press("@UIManager.phonePanel/Close"));  // its close waits for the answer
    until([&] { return node("@UIManager.phonePanel/Close")["interactable"].get<bool>(); }, 8, "the friend's answer");
    ASSERT_TRUE(press("@UIManager.phonePanel/Close"));
    EXPECT_FALSE(ui().joker_using);
    ASSERT_TRUE(press(joker(6)));  // the expert, while the phone's call would still be running
    wait(3.5);                     // past the moment the phone's call would have closed itself
    EXPECT_TRUE(node("@UIManager.expertPanel")["active"]);
    EXPECT_TRUE(ui().joker_using);
    until([&] { return !ui().joker_using; }, 8, "the expert's end");
    EXPECT_FALSE(node("@UIManager.expertPanel")["active"]);
}

TEST_F(JokerTest, ACallWhosePanelGoesBeforeTheAnswerEndsThereAndBringsTheMusicBackOnce) {
    struct Case {
        int joker;
        const char* close;
        const char* panel;
    };
    for (Case c : {Case{1, "LifelinePhoneClose", "phonePanel"}, Case{6, "LifelineExpertClose", "expertPanel"}}) {
        SCOPED_TRACE(c.close);
        freshData();
        play();
        untilAnswers();
        ASSERT_TRUE(press(joker(c.joker)));
        EXPECT_TRUE(ui().panelJokerRunning());
        wait(1.5);  // the clock has started, the person has not answered yet
        cmd("audio");
        cmd(std::string("call UIManager.") + c.close);
        EXPECT_FALSE(ui().panelJokerRunning());
        wait(8);
        int resumed = 0;
        const json heard = cmd("audio");
        for (auto& e : heard["events"]) resumed += e["action"] == "resume";
        EXPECT_EQ(resumed, 1);
        EXPECT_FALSE(node(std::string("@UIManager.") + c.panel)["active"]);
        const Text* speech = c.joker == 1 ? ui().phoneDialogText : ui().expertDialogText;
        EXPECT_EQ(speech->text(), "");  // the answer never came
        EXPECT_EQ(app().scene().tasks().size(), 0u);
    }
}

TEST_F(JokerTest, DoubleAnswerTakesBackAWrongFirstPickAndTheTimerGoesOn) {
    play();
    untilAnswers();
    ASSERT_TRUE(press(joker(3)));
    int wrongPick = correct() % 4 + 1;
    wait(1);
    ASSERT_TRUE(press(control(wrongPick)));
    float atPick = ui().timer_game;
    until([&] { return game().state == State::WAITING_ANSWER; }, 5, "the second try");
    // The whole lozenge goes, not only its tap area: its letter, text and picked look are off
    // the screen, and neither a press nor its key reaches it.
    const std::string dead = lozenge(wrongPick);
    EXPECT_FALSE(node(dead)["active"]);
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(node(dead + "/#" + std::to_string(c))["activeInHierarchy"]) << c;
    EXPECT_FALSE(cmd("press " + control(wrongPick))["reached"]);
    cmd("key " + std::to_string(wrongPick));
    EXPECT_EQ(game().state, State::WAITING_ANSWER);
    EXPECT_EQ(game().deactive_answer_button, wrongPick);
    EXPECT_EQ(game().currentQuestionNumber, 1);
    wait(0.5);
    EXPECT_LT(ui().timer_game, atPick);
    EXPECT_GT(ui().timer_game, atPick - 1.0f);  // it went on from where it stood, no restart
    int n = game().currentQuestionNumber;
    ASSERT_TRUE(press(control(correct())));
    // Only the second pick looks chosen among the answers on screen.
    int picked = 0;
    for (int k = 1; k <= 4; ++k) {
        json l = node(lozenge(k));
        if (l["activeInHierarchy"] && l["sprite"].get<std::string>().find("picked") != std::string::npos) ++picked;
    }
    EXPECT_EQ(picked, 1);
    until([&] { return game().currentQuestionNumber == n + 1; }, 20, "the next question");
    untilAnswers();
    // The next question has all four answers again, each in its resting look.
    for (int k = 1; k <= 4; ++k) {
        json l = node(lozenge(k));
        EXPECT_TRUE(l["activeInHierarchy"]) << k;
        EXPECT_NE(l["sprite"].get<std::string>().find("normal"), std::string::npos) << k;
        EXPECT_TRUE(node(control(k))["interactable"]) << k;
    }
}

// A walk-away pressed as a call opens is refused, as a pick is: the call closes the prize
// panel a moment later, which would take the walk-away's result view and its Menu with it.
TEST_F(JokerTest, NoWalkAwayWhileACallRuns) {
    struct Case { int joker; double after; };
    for (Case c : {Case{1, 0.1}, {1, 0.2}, {6, 0.1}, {6, 0.2}}) {
        SCOPED_TRACE(handler(c.joker) + " after " + std::to_string(c.after) + " s");
        freshData();
        play();
        untilAnswers();
        ASSERT_TRUE(press(control(correct())));  // question 1 won: walking away at 2 pays 100
        until([&] { return game().currentQuestionNumber == 2; }, 20, "question 2");
        untilAnswers();
        ASSERT_TRUE(press(joker(c.joker)));
        wait(c.after);
        ASSERT_TRUE(press("@UIManager.lozengePanel/WalkAway"));
        EXPECT_EQ(game().state, State::WAITING_ANSWER);
        EXPECT_TRUE(ui().set_money_taken);
        until([&] { return !ui().joker_using; }, 10, "the call's end");
        EXPECT_EQ(Prefs().getInt(profile::kPoint), 0);
        // Once the call is over the walk-away works and its result view stays up.
        ASSERT_TRUE(press("@UIManager.lozengePanel/WalkAway"));
        EXPECT_EQ(game().state, State::MONEY_TAKEN);
        wait(4);
        EXPECT_EQ(Prefs().getInt(profile::kPoint), 100);
        EXPECT_TRUE(node("@UIManager.currentPrizePanel")["active"]);
        for (int c2 : {12, 19}) EXPECT_TRUE(node("@UIManager.currentPrizePanel/#" + std::to_string(c2))["activeInHierarchy"]) << c2;
    }
}

TEST_F(JokerTest, QuestionChangeKeepsTheNumberAndRestoresAllAnswers) {
    play();
    untilAnswers();
    ASSERT_TRUE(press(joker(0)));  // a 50:50 first
    std::string before = game().question.question;
    wait(3);
    ASSERT_TRUE(press(joker(4)));
    EXPECT_EQ(game().currentQuestionNumber, 1);
    EXPECT_EQ(game().question.part, 1);
    EXPECT_NE(game().question.question, before);
    EXPECT_FLOAT_EQ(ui().timer_game, 30.0f);
    EXPECT_TRUE(ui().allAnswersAreDisplayed);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(game().isAnswerAvailable[static_cast<size_t>(k - 1)]);
        EXPECT_TRUE(node(control(k))["active"]) << k;
        EXPECT_TRUE(node(control(k))["interactable"]) << k;
    }
    EXPECT_EQ(node(joker(4))["sprite"], "art/jokers/18.svg");
}

TEST_F(JokerTest, MysteryJokerRestoresAUsedJokerOrStaysUnspent) {
    play();
    untilAnswers();
    cmd("log");
    ASSERT_TRUE(press(joker(5)));
    EXPECT_TRUE(node(joker(5))["interactable"]);  // nothing used yet: not spent
    bool said = false;
    const json answer2 = cmd("log");
    for (auto& l : answer2["lines"]) said |= l == "booş jooker yok";
    EXPECT_TRUE(said);
    ASSERT_TRUE(press(joker(0)));  // 50:50
    ASSERT_TRUE(press(joker(3)));  // double answer
    ASSERT_TRUE(press(joker(5)));
    EXPECT_FALSE(node(joker(5))["interactable"]);
    bool fifty = node(joker(0))["interactable"], x2 = node(joker(3))["interactable"];
    EXPECT_NE(fifty, x2);  // exactly one of the two came back
    EXPECT_EQ(node(joker(fifty ? 0 : 3))["sprite"], fifty ? "art/jokers/00.svg" : "art/jokers/09.svg");
}

TEST_F(JokerTest, EyeFlashesTheAnswerAndKeepsTheFiftyFiftyRemovals) {
    play();
    untilAnswers();
    ASSERT_TRUE(press(joker(0)));
    int w1 = ui().wrongansw1, w2 = ui().wrongansw2;
    ASSERT_TRUE(press(joker(7)));
    std::string shown = lozenge(correct());
    EXPECT_EQ(node(shown)["sprite"].get<std::string>().find("correct") != std::string::npos, true);
    EXPECT_TRUE(ui().joker_using);
    frames(3);
    EXPECT_FALSE(ui().joker_using);
    EXPECT_EQ(node(shown)["sprite"].get<std::string>().find("normal") != std::string::npos, true);
    for (int k : {w1, w2}) {
        EXPECT_FALSE(node(control(k))["active"]) << k;
        EXPECT_EQ(node(lozenge(k) + "/Text")["textColor"][3], 0);
    }
}

}  // namespace
}  // namespace zv::test
