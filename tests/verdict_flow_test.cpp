// What a run shows once a question is decided, and what stays on screen for the player: the
// verdict's looks, the synopsis, the question's number and prize, the time-up panel that cannot
// be left by accident, BACK asking first, and the jokers' results kept on the answers.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "RunFixture.h"
#include "lifelines/JokerCatalogue.h"
#include "platform/Input.h"
#include "platform/ProfileStore.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

class VerdictTest : public RunTest {
protected:
    // A run past the warm-up question (which has no synopsis), owning the jokers JOKERS.
    void playOwning(std::vector<jokers::JokerId> owned, const std::string& lang = "tr", std::uint64_t seed = 1) {
        play(lang, 1.0 / 60, seed);
        setPref(profile::kLanguage, lang == "tr" ? 0 : 1);  // as the menu's start writes it
        setPref(profile::kFirstJokerTime, 255);
        for (jokers::JokerId id : owned) setPref(jokers::joker(id).storeKey, 1);
    }
    json lozengeNode(int k) { return node(lozenge(k)); }
    std::string sprite(int k) { return lozengeNode(k)["sprite"]; }
    bool childActive(int k, const char* child) { return node(lozenge(k) + "/" + child)["active"]; }
    std::string joker(jokers::JokerId id) { return "@UIManager.jokerler[" + std::to_string(jokers::joker(id).index()) + "]"; }
    // The sprite of lozenge K's LOOK, as the scene lists them for its side.
    std::string look(int k, const char* look) {
        const char* side = (k == 1 || k == 3) ? "left" : "right";
        return std::string("art/lozenge_") + side + "_" + look + ".svg";
    }
    void expectRightAnswerMarked(int c) {
        EXPECT_EQ(sprite(c), look(c, "correct"));
        EXPECT_TRUE(childActive(c, "Tick"));
        EXPECT_FALSE(childActive(c, "Letter")) << "the tick takes the letter's place";
        EXPECT_EQ(node(lozenge(c) + "/Text")["textColor"], json::array({0, 0, 0, 255}));
    }
    void untilVerdict() {
        until([&] { return game().state != State::FINAL_ANSWER_GIVEN; }, 4, "the verdict");
    }
};

// A wrong pick: the pick turns red with a cross and the right answer green with a tick before the
// second-chance card covers the board; both stay through the refusal's blinking.
TEST_F(VerdictTest, AWrongPickShowsBothVerdictsBeforeTheSecondChanceCard) {
    playOwning({});
    setPref(profile::kLostAds, 1);
    untilAnswers();
    const int c = correct(), w = wrong();
    ASSERT_TRUE(press(control(w)));
    untilVerdict();
    frames(1);
    EXPECT_EQ(sprite(w), look(w, "wrong"));
    EXPECT_TRUE(childActive(w, "Cross"));
    EXPECT_FALSE(childActive(w, "Tick"));
    expectRightAnswerMarked(c);
    for (int k = 1; k <= 4; ++k)
        if (k != c && k != w) {
            EXPECT_FALSE(childActive(k, "Tick") || childActive(k, "Cross")) << k;
        }
    EXPECT_FALSE(node("@UIManager.panel_lostads")["active"]) << "the board is seen first";
    wait(UIManager::kWrongVerdictMoment + 0.05);
    EXPECT_TRUE(node("@UIManager.panel_lostads")["active"]);

    cmd("call GameProcess.after_lostads_lost");
    wait(0.1);  // the right answer blinks; its tick and the pick's cross stay
    EXPECT_TRUE(childActive(c, "Tick"));
    EXPECT_EQ(sprite(w), look(w, "wrong"));
    EXPECT_TRUE(childActive(w, "Cross"));
    wait(1);
    EXPECT_TRUE(childActive(c, "Tick"));
}

// A right answer keeps its tick through its blink; the next question starts clean.
TEST_F(VerdictTest, ARightAnswerIsTickedAndTheNextQuestionStartsClean) {
    playOwning({});
    untilAnswers();
    const int c = correct();
    ASSERT_TRUE(press(control(c)));
    untilVerdict();
    frames(1);
    EXPECT_TRUE(childActive(c, "Tick"));
    wait(0.3);  // the blink's picked phase
    EXPECT_TRUE(childActive(c, "Tick"));
    until([&] { return game().currentQuestionNumber == 2; }, 10, "question 2");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_FALSE(childActive(k, "Tick") || childActive(k, "Cross")) << k;
        EXPECT_TRUE(childActive(k, "Letter")) << k;
        EXPECT_EQ(sprite(k), look(k, "normal")) << k;
    }
}

// A walk-away shows the right answer for a moment; the result panel, and its credit, follow, and
// BACK cannot cut the moment short and lose the money.
TEST_F(VerdictTest, AWalkAwayShowsTheRightAnswerThenCreditsTheResult) {
    playOwning({});
    winUpTo(2);
    untilAnswers();
    const int c = correct();
    ASSERT_TRUE(press("@UIManager.lozengePanel/WalkAway"));
    EXPECT_EQ(game().state, State::MONEY_TAKEN);
    frames(1);
    expectRightAnswerMarked(c);
    EXPECT_FALSE(ui().currentPrizePanel->activeSelf());
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(node(control(k))["interactable"]) << k;
    EXPECT_TRUE(press("@UIManager.lozengoUp/Back"));
    wait(UIManager::kRightAnswerMoment);
    EXPECT_EQ(sceneName(), "Start");
    EXPECT_TRUE(ui().currentPrizePanel->activeSelf());
    EXPECT_EQ(pref(profile::kPoint), 100);
    EXPECT_TRUE(node("@UIManager.currentPrizePanel/DidYouKnow")["active"]);
    EXPECT_EQ(node("@UIManager.currentPrizePanel/DidYouKnow/Text")["text"], game().question.synopsis);
}

// Leaving a time-out shows its right answer for a moment (the more-time advert goes on with the
// same question, so the answer waits for the player to leave), then goes where it was asked to.
TEST_F(VerdictTest, LeavingATimeOutShowsTheRightAnswerFirst) {
    struct Case { const char* control; const char* scene; };
    for (const Case& k : {Case{"Menu", "main"}, Case{"Replay", "Start"}}) {
        SCOPED_TRACE(k.control);
        freshData();
        playOwning({});
        untilAnswers();
        const int c = correct();
        until([&] { return ui().timeEndPanel->activeSelf(); }, 35, "the time-out");
        EXPECT_FALSE(childActive(c, "Tick")) << "not while more time can still be bought";
        wait(UIManager::kTimeUpDeafness + 0.05);
        ASSERT_TRUE(press(std::string("@UIManager.timeEndPanel/") + k.control));
        frames(1);
        EXPECT_FALSE(ui().timeEndPanel->activeSelf());
        expectRightAnswerMarked(c);
        EXPECT_EQ(sceneName(), "Start");
        EXPECT_FALSE(ui().gamestarted);
        wait(UIManager::kRightAnswerMoment + 0.1);
        EXPECT_EQ(sceneName(), k.scene);
        if (std::string(k.scene) == "Start") {
            EXPECT_EQ(app().scene().findComponent<GameProcess>()->currentQuestionNumber, 1);
        }
    }
}

// The time-up panel's controls lie above the answer rows and ignore taps for half a second.
TEST_F(VerdictTest, TheTimeUpPanelIgnoresTapsAtFirstAndLiesAwayFromTheAnswers) {
    playOwning({});
    untilAnswers();
    until([&] { return ui().timeEndPanel->activeSelf(); }, 35, "the time-out");
    const std::string controls[] = {"@UIManager.timeEndPanel/Menu", "@UIManager.timeEndPanel/Replay",
                                    "@UIManager.timeEndPanel/Card/MoreTime"};
    float answersTop = 1e9f;
    for (int k = 1; k <= 4; ++k) answersTop = std::min(answersTop, worldRect(ui().lozenge(k).node).y);
    for (const std::string& c : controls) {
        Node* n = app().scene().resolve(c);
        ASSERT_TRUE(n) << c;
        Rect r = worldRect(*n);
        EXPECT_LT(r.y + r.h, answersTop) << c;
    }
    // A last-moment tap meant for answer A lands on the veil.
    EXPECT_FALSE(cmd("press " + control(1))["reached"]);
    for (const std::string& c : controls) EXPECT_FALSE(cmd("press " + c)["reached"]) << c;
    wait(0.25);
    EXPECT_FALSE(cmd("press @UIManager.timeEndPanel/Menu")["reached"]);
    EXPECT_EQ(sceneName(), "Start");
    wait(UIManager::kTimeUpDeafness - 0.25 + 0.05);
    EXPECT_TRUE(press("@UIManager.timeEndPanel/Menu"));
}

// BACK while a question waits asks first and the timer stands while it asks; "no" plays on, "yes"
// leaves. The keyboard's Escape goes the same way.
TEST_F(VerdictTest, BackAsksFirstAndTheTimerStandsWhileItAsks) {
    struct Case { const char* lang; const char* title; const char* yes; const char* no; };
    for (const Case& c : {Case{"tr", "YARIŞMADAN ÇIKILSIN MI?", "EVET", "HAYIR"},
                          Case{"en", "LEAVE THE GAME?", "YES", "NO"}}) {
        SCOPED_TRACE(c.lang);
        freshData();
        playOwning({}, c.lang);
        untilAnswers();
        wait(2);
        ASSERT_TRUE(press("@UIManager.lozengoUp/Back"));
        EXPECT_TRUE(node("@UIManager.panel_backconfirm")["active"]);
        EXPECT_EQ(node("@UIManager.panel_backconfirm/Title")["text"], c.title);
        EXPECT_EQ(node("@UIManager.panel_backconfirm/Yes/Label")["text"], c.yes);
        EXPECT_EQ(node("@UIManager.panel_backconfirm/No/Label")["text"], c.no);
        const float standing = ui().timer_game;
        wait(5);
        EXPECT_EQ(ui().timer_game, standing);
        EXPECT_FALSE(cmd("press " + control(correct()))["reached"]) << "no pick behind the question";
        ASSERT_TRUE(press("@UIManager.panel_backconfirm/No"));
        EXPECT_FALSE(node("@UIManager.panel_backconfirm")["active"]);
        wait(1);
        EXPECT_NEAR(ui().timer_game, standing - 1, 0.05) << "the timer goes on from where it stood";
        cmd("key Escape");
        EXPECT_TRUE(node("@UIManager.panel_backconfirm")["active"]);
        cmd("key Escape");
        EXPECT_FALSE(node("@UIManager.panel_backconfirm")["active"]);
        EXPECT_EQ(sceneName(), "Start");
        ASSERT_TRUE(press("@UIManager.lozengoUp/Back"));
        ASSERT_TRUE(press("@UIManager.panel_backconfirm/Yes"));
        wait(0.1);
        EXPECT_EQ(sceneName(), "main");
    }
}

// The synopsis follows the verdict in the player's language: on the result card after a miss, at
// the top of the screen with the prize after a right answer. The warm-up question has none.
TEST_F(VerdictTest, TheSynopsisFollowsEveryVerdict) {
    struct Case { const char* lang; const char* heading; };
    for (const Case& c : {Case{"tr", "BİLİYOR MUYDUNUZ?"}, Case{"en", "DID YOU KNOW?"}}) {
        SCOPED_TRACE(c.lang);
        freshData();
        playOwning({}, c.lang);
        setPref(profile::kLostAds, 0);
        untilAnswers();
        const std::string won = game().question.synopsis;
        ASSERT_FALSE(won.empty());
        ASSERT_TRUE(press(control(correct())));
        until([&] { return ui().currentPrizePanel->activeSelf(); }, 6, "the prize");
        EXPECT_TRUE(node("@UIManager.currentPrizePanel/DidYouKnowWon")["active"]);
        EXPECT_EQ(node("@UIManager.currentPrizePanel/DidYouKnowWon/Text")["text"], won);
        EXPECT_EQ(node("@UIManager.currentPrizePanel/DidYouKnowWon/Heading")["text"], c.heading);
        EXPECT_FALSE(node("@UIManager.currentPrizePanel/DidYouKnow")["active"]);

        until([&] { return game().currentQuestionNumber == 2; }, 10, "question 2");
        untilAnswers();
        const std::string missed = game().question.synopsis;
        ASSERT_NE(missed, won);
        ASSERT_TRUE(press(control(wrong())));
        untilResult();
        EXPECT_TRUE(node("@UIManager.currentPrizePanel/DidYouKnow")["active"]);
        EXPECT_EQ(node("@UIManager.currentPrizePanel/DidYouKnow/Text")["text"], missed);
        EXPECT_EQ(node("@UIManager.currentPrizePanel/DidYouKnow/Heading")["text"], c.heading);
        EXPECT_FALSE(node("@UIManager.currentPrizePanel/DidYouKnowWon")["active"]);
    }
    freshData();
    play("tr");  // a first run: the warm-up question
    untilAnswers();
    ASSERT_EQ(game().question.part, 4);
    ASSERT_TRUE(press("@UIManager.lozengePanel/WalkAway"));
    untilResult();
    EXPECT_FALSE(node("@UIManager.currentPrizePanel/DidYouKnow")["active"]);
}

// The question card names the question and its prize in the money format of the menu.
TEST_F(VerdictTest, TheQuestionCardNamesItsNumberAndPrize) {
    playOwning({}, "en");
    untilAnswers();
    EXPECT_EQ(node("@UIManager.lozengePanel/Question/Line")["text"], "QUESTION 1  ·  $100");
    winUpTo(6);
    EXPECT_EQ(node("@UIManager.lozengePanel/Question/Line")["text"], "QUESTION 6  ·  $2,000");
    freshData();
    playOwning({}, "tr");
    untilAnswers();
    EXPECT_EQ(node("@UIManager.lozengePanel/Question/Line")["text"], "SORU 1  ·  $100");
}

// The poll's shares stay beside the answers once its panel has closed, until the question ends;
// a 50:50 after the poll takes the removed answers' shares with them.
TEST_F(VerdictTest, ThePollsSharesStayAfterItsPanelCloses) {
    playOwning({jokers::JokerId::Audience, jokers::JokerId::Fifty});
    untilAnswers();
    cmd("log");
    ASSERT_TRUE(press(joker(jokers::JokerId::Audience)));
    const std::string logged = cmd("log").dump();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(logged, m, std::regex("A: (\\d+)  B: (\\d+)  C: (\\d+)  D: (\\d+)"))) << logged;
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(childActive(k, "Share")) << "not while the panel shows them";
    until([&] { return !ui().audiencePanel->activeSelf(); }, 9, "the poll's end");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(childActive(k, "Share")) << k;
        EXPECT_EQ(node(lozenge(k) + "/Share/Text")["text"], m[static_cast<size_t>(k)].str() + "%") << k;
    }
    wait(3);
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(childActive(k, "Share")) << k;
    ASSERT_TRUE(press(joker(jokers::JokerId::Fifty)));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(childActive(k, "Share"), game().isAnswerAvailable[static_cast<size_t>(k - 1)]) << k;
    winQuestion();
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(childActive(k, "Share")) << k;
}

// The friend's and the expert's answers stay ringed on their lozenges after their panels close.
TEST_F(VerdictTest, TheCalledAnswersStayRinged) {
    playOwning({jokers::JokerId::Phone, jokers::JokerId::Expert});
    untilAnswers();
    for (auto [id, ring, speech] : {std::tuple{jokers::JokerId::Phone, "PhonePick", "Canvas/phonePanel/Speech"},
                                    std::tuple{jokers::JokerId::Expert, "ExpertPick", "Canvas/expertPanel/Speech/Text"}}) {
        SCOPED_TRACE(ring);
        ASSERT_TRUE(press(joker(id)));
        std::string said;
        until([&] {
            said = node(speech)["text"];
            return said.find("şıkkı") != std::string::npos;
        }, 8, "the answer");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(said, m, std::regex(" ([ABCD]) şıkkı")));
        const int named = m[1].str()[0] - 'A' + 1;
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(childActive(k, ring), k == named) << k;
        until([&] { return !ui().joker_using; }, 5, "the panel to close");
        EXPECT_TRUE(childActive(named, ring));
    }
    winQuestion();
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(childActive(k, "PhonePick") || childActive(k, "ExpertPick")) << k;
}

// The mystery joker says when nothing was used (and stays usable); otherwise the joker it brings
// back swells a few times and settles at its own size.
TEST_F(VerdictTest, TheMysteryJokerShowsWhatItDid) {
    playOwning({jokers::JokerId::Mystery, jokers::JokerId::Fifty});
    untilAnswers();
    ASSERT_TRUE(press(joker(jokers::JokerId::Mystery)));
    EXPECT_TRUE(node("@UIManager.mysteryNotice")["active"]);
    EXPECT_TRUE(node(joker(jokers::JokerId::Mystery))["interactable"]);
    wait(2.1);
    EXPECT_FALSE(node("@UIManager.mysteryNotice")["active"]);

    ASSERT_TRUE(press(joker(jokers::JokerId::Fifty)));
    ASSERT_TRUE(press(joker(jokers::JokerId::Mystery)));
    Node* fifty = app().scene().resolve(joker(jokers::JokerId::Fifty));
    ASSERT_TRUE(fifty);
    EXPECT_TRUE(node(joker(jokers::JokerId::Fifty))["interactable"]);
    float largest = 1;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        largest = std::max(largest, fifty->scale);
    }
    EXPECT_GT(largest, 1.15f);
    wait(1);
    EXPECT_EQ(fifty->scale, 1.0f);
    EXPECT_FALSE(node("@UIManager.mysteryNotice")["active"]);
}

// The money tree's three lifeline icons look used when their jokers are: a used 50:50 shows its
// unavailable look in the tree after the next won question, an unused phone its resting one.
TEST_F(VerdictTest, UsedJokersLookUsedInTheMoneyTree) {
    playOwning({jokers::JokerId::Fifty, jokers::JokerId::Audience, jokers::JokerId::Phone});
    untilAnswers();
    ASSERT_TRUE(press(joker(jokers::JokerId::Fifty)));
    ASSERT_TRUE(press(control(correct())));
    until([&] { return ui().moneyTreePanel->activeSelf(); }, 6, "the money tree");
    EXPECT_EQ(node("@UIManager.moneyTreePanel/#0")["sprite"], "art/jokers/02.svg");
    EXPECT_EQ(node("@UIManager.moneyTreePanel/#1")["sprite"], "art/jokers/04.svg");
    EXPECT_EQ(node("@UIManager.moneyTreePanel/#2")["sprite"], "art/jokers/07.svg");
}

}  // namespace
}  // namespace zv::test
