// Whole runs on the game scene "Start", driven through the headless fixture: the start delay,
// the timer, picks, the money tree, the second chance, every outcome's credit, the music and the
// English screen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>

#include "RunFixture.h"
#include "platform/Audio.h"
#include "platform/Codecs.h"
#include "platform/ProfileStore.h"
#include "platform/Time.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

class RoundTest : public RunTest {};

TEST_F(RoundTest, RunStartsOneTenthOfASecondAfterTheScene) {
    play();
    frames(5);  // 5/60 s: not yet
    EXPECT_EQ(game().currentQuestionNumber, 0);
    EXPECT_FALSE(ui().x);
    frames(3);
    EXPECT_TRUE(ui().x);
    EXPECT_EQ(game().currentQuestionNumber, 1);
    EXPECT_EQ(fields("GameProcess")["state"], "WAITING_ANSWER");
    // The very first question of an installation is the warm-up question.
    EXPECT_EQ(game().question.part, 4);
    EXPECT_EQ(pref(profile::kFirstJokerTime), 255);
    EXPECT_EQ(node("@UIManager.lozengePanel/Question/Text")["text"], "Türkiye'nin başkenti neresidir?");
    EXPECT_EQ(node("@UIManager.lozengePanel/C/Text")["text"], "ANKARA");
    // The city's name begins with a dotted capital İ in Turkish, and keeps it in upper case.
    EXPECT_EQ(node("@UIManager.lozengePanel/D/Text")["text"], "İSTANBUL");
}

TEST_F(RoundTest, TimerCountsInWholeSecondsChangesColourAndRunsOut) {
    play();
    untilAnswers();
    frames(1);
    EXPECT_EQ(node("@UIManager.txt_timer")["text"], "30");
    auto colourAt = [&](double left) {
        until([&] { return ui().timer_game <= left; }, 35, "the timer");
        return node("@UIManager.loadingbar")["color"];
    };
    EXPECT_EQ(colourAt(25), FieldCodec<Color>::write(ui().back_logo_green));
    EXPECT_EQ(node("@UIManager.txt_timer")["text"], "25");
    EXPECT_EQ(colourAt(15), FieldCodec<Color>::write(ui().back_logo_orange));
    EXPECT_EQ(colourAt(5), FieldCodec<Color>::write(ui().back_logo_red));
    EXPECT_NEAR(node("@UIManager.loadingbar")["fill"].get<double>(), 5.0 / 30, 0.01);
    EXPECT_FALSE(node("@UIManager.timeEndPanel")["active"]);
    wait(5.1);
    EXPECT_TRUE(node("@UIManager.timeEndPanel")["active"]);
    EXPECT_EQ(fields("GameProcess")["state"], "WAITING_ANSWER");
    // The panel covers the answers: a pick cannot reach them.
    EXPECT_FALSE(cmd("press " + control(1))["reached"]);
}

TEST_F(RoundTest, APickLocksTheOtherAnswersAndANewQuestionUnlocksThemAll) {
    play();
    untilAnswers();
    ASSERT_TRUE(press(control(correct())));
    EXPECT_EQ(fields("GameProcess")["state"], "FINAL_ANSWER_GIVEN");
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(node(control(k))["interactable"]) << k;
    EXPECT_FALSE(cmd("press " + control(wrong()))["reached"]);
    until([&] { return game().currentQuestionNumber == 2; }, 20, "question 2");
    untilAnswers();
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(node(control(k))["interactable"]) << k;
}

TEST_F(RoundTest, NoPickBeforeAllFourAnswersHaveAppeared) {
    play();
    until([&] { return game().currentQuestionNumber == 1; }, 2, "question 1");
    wait(0.9);  // the first lozenges are in, the last ones are still coming
    ASSERT_FALSE(ui().allAnswersAreDisplayed);
    for (int k = 1; k <= 4; ++k) cmd("press " + control(k));
    EXPECT_EQ(game().state, State::WAITING_ANSWER);
    untilAnswers();
    ASSERT_TRUE(press(control(1)));
    EXPECT_EQ(game().state, State::FINAL_ANSWER_GIVEN);
}

TEST_F(RoundTest, KeysPickThroughTheSamePathAsAPress) {
    play();
    frames(8);
    cmd("key B");  // the question is up but its answers are still appearing: nothing happens
    EXPECT_EQ(fields("GameProcess")["state"], "WAITING_ANSWER");
    untilAnswers();
    cmd("key " + std::to_string(correct()));
    EXPECT_EQ(fields("GameProcess")["state"], "FINAL_ANSWER_GIVEN");
    EXPECT_EQ(game().answerButtonNo, correct());
}

TEST_F(RoundTest, MoneyTreeRowsStayLitAfterThreeWins) {
    play();
    winUpTo(4);
    ASSERT_FALSE(HasFatalFailure());
    for (int n = 1; n <= 15; ++n) {
        json row = node("@UIManager.moneyTreePanel/#" + std::to_string(18 - n));
        bool lit = n <= 3;
        for (int c : {0, 1, 3}) EXPECT_EQ(row["children"][c]["active"], lit) << "row " << n << " child " << c;
        // Closing the tree gives every prize text its resting colour again; the lit rows keep
        // their highlight and marker.
        json expected = (n == 5 || n == 10 || n == 15) ? json::array({255, 255, 255, 255})
                                                        : json::array({246, 162, 0, 255});
        EXPECT_EQ(row["children"][2]["textColor"], expected) << "row " << n;
    }
    EXPECT_EQ(node("@UIManager.moneyTreePanel/Row15/Prize")["text"], "1 000 000 $");
}

// From the verdict of a won question to the next one: the blink, the prize, the lit tree and its
// closing follow each other at their own times.
TEST_F(RoundTest, AWonQuestionMovesFromBlinkToPrizeToTreeToTheNextQuestion) {
    play("tr", 0.01);
    untilAnswers();
    ASSERT_TRUE(press(control(correct())));
    until([&] { return game().state == State::CORRECT_ANSWER; }, 5, "the verdict");
    const double verdict = Time::time();
    Node* marker = ui().moneyTreePanel->child(17)->child(3);  // question 1's row
    struct Step {
        const char* what;
        double at;
        std::function<bool()> seen;
    };
    const Step steps[] = {
        {"the prize panel", 1.2, [&] { return !ui().lozengePanel->activeSelf() && ui().currentPrizePanel->activeSelf(); }},
        {"the lit row", 2.2, [&] { return marker->activeSelf(); }},
        {"the next question", 3.45, [&] { return game().currentQuestionNumber == 2; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        until(s.seen, 5, s.what);
        EXPECT_NEAR(Time::time() - verdict, s.at, 0.015);  // a frame is 0.01 s
    }
    EXPECT_FALSE(ui().moneyTreePanel->activeSelf());
    EXPECT_FALSE(ui().currentPrizePanel->activeSelf());
}

// Every way a run ends and what it leaves in the profile.
TEST_F(RoundTest, EveryOutcomeCreditsTheProfileOnce) {
    struct Case { const char* how; int question; int money; int diamonds; const char* reward; };
    const Case cases[] = {
        {"wrong", 1, 0, 0, "ÖDÜL $0"},       {"wrong", 5, 0, 0, "ÖDÜL $0"},
        {"wrong", 6, 1000, 0, "ÖDÜL $1.000"}, {"wrong", 10, 1000, 0, "ÖDÜL $1.000"},
        {"wrong", 11, 32000, 0, "ÖDÜL $32.000"}, {"wrong", 15, 32000, 0, "ÖDÜL $32.000"},
        {"walk", 1, 0, 0, "ÖDÜL: $0"},        {"walk", 6, 1000, 0, "ÖDÜL: $1000"},
        {"walk", 15, 500000, 0, "ÖDÜL: $500000"}, {"top", 15, 1000000, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " at " + std::to_string(c.question));
        freshData();
        play("tr", 0.05, 17);
        setPref(profile::kNick, "Deniz");
        winUpTo(c.question);
        ASSERT_FALSE(HasFatalFailure());
        untilAnswers();
        if (std::string(c.how) == "walk") {
            cmd("call UIManager.money_taken");
        } else {
            ASSERT_TRUE(press(control(std::string(c.how) == "top" ? correct() : wrong())));
        }
        untilResult();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(pref(profile::kPoint), c.money);
        EXPECT_EQ(pref(profile::kTotalScore), c.money);
        EXPECT_EQ(pref(profile::kDiamonds), c.diamonds);
        EXPECT_EQ(pref(profile::kDiamondProgress), c.diamonds ? 0 : c.money);
        if (c.reward) {
            json reward = node("@UIManager.currentPrizePanel/Reward");
            EXPECT_EQ(reward["text"], c.reward);
            bool red = c.money == 0;
            EXPECT_EQ(reward["textColor"][0].get<int>() > reward["textColor"][1].get<int>(), red);
            EXPECT_EQ(node("@UIManager.currentPrizePanel/Title")["text"], "DENİZ TOPLAM KAZANÇ");
            EXPECT_EQ(pref(profile::kAskReview), 255);  // the review prompt was asked for
        } else {
            EXPECT_EQ(fields("GameProcess")["state"], "GAME_IS_NOT_STARTED");
            EXPECT_EQ(node("@UIManager.millionWinPanel/Nick")["text"], "Deniz");
            EXPECT_EQ(pref(profile::kAskReview), 0);
        }
        wait(10);  // nothing credits twice
        EXPECT_EQ(pref(profile::kPoint), c.money);
    }
}

// The command line accepts frame times up to a tenth of a second (the window's own limit); at
// that length every timed step of a run still lands and fifteen right answers win.
TEST_F(RoundTest, RightAnswersWinTheTopPrizeAtTheLongestFrameTime) {
    play("en", 0.1, 5);
    winTheTopPrize();
    ASSERT_FALSE(HasFatalFailure());
    wait(5.5);
    EXPECT_EQ(pref("point"), 1000000);
}

TEST_F(RoundTest, WalkAwayTurnsProgressIntoADiamond) {
    play("tr", 0.05, 3);
    setPref(profile::kDiamondProgress, 999500);
    winUpTo(6);
    ASSERT_FALSE(HasFatalFailure());
    untilAnswers();
    cmd("call UIManager.money_taken");
    untilResult();
    EXPECT_EQ(pref(profile::kDiamondProgress), 500);
    EXPECT_EQ(pref(profile::kDiamonds), 1);
    EXPECT_EQ(pref(profile::kPoint), 1000);
}

TEST_F(RoundTest, SecondChanceIsOfferedOnceAndRefusingShowsTheResult) {
    play("tr", 0.05, 9);
    setPref(profile::kLostAds, 1);
    winUpTo(7);
    ASSERT_FALSE(HasFatalFailure());
    untilAnswers();
    ASSERT_TRUE(press(control(wrong())));
    until([&] { return ui().panel_lostads->activeSelf(); }, 10, "the second-chance panel");
    EXPECT_EQ(pref(profile::kLostAds), 0);
    EXPECT_FALSE(node("@UIManager.currentPrizePanel")["active"]);
    cmd("call GameProcess.after_lostads_lost");
    EXPECT_FALSE(node("@UIManager.panel_lostads")["active"]);
    untilResult();
    EXPECT_EQ(pref(profile::kPoint), 1000);
    EXPECT_FALSE(node("@UIManager.panel_lostads")["active"]);
}

// A profile file that refuses every write from now on, as a full disk does (the store's own
// connection is already open, so a trigger stands in for the disk).
void refuseWrites(const fs::path& profile) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(profile.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER full_i BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;"
                           "CREATE TRIGGER full_u BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

std::vector<std::string> savedKeys(const fs::path& profile) {
    sqlite3* db = nullptr;
    std::vector<std::string> keys;
    sqlite3_open(profile.c_str(), &db);
    sqlite3_exec(
        db, "SELECT key FROM prefs ORDER BY key",
        [](void* out, int, char** cols, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(cols[0]);
            return 0;
        },
        &keys, nullptr);
    sqlite3_close(db);
    return keys;
}

// When the disk refuses the profile's writes, the player is told once, for a few seconds, and
// the run goes on from memory: the walk-away shows and holds its reward, a later refusal says
// nothing more, and nothing reaches the file.
TEST_F(RoundTest, ARefusingDiskIsToldOnceAndTheRunGoesOnFromMemory) {
    play("en", 0.05, 17);
    setPref(profile::kLanguage, 1);
    frames(2);
    const fs::path profile = dataDir() / "profile.db";
    const auto before = savedKeys(profile);
    refuseWrites(profile);
    const std::string notice = "@SaveNotice.panel";
    EXPECT_FALSE(node(notice)["active"]);
    setPref(profile::kNick, "Deniz");
    frames(1);
    EXPECT_TRUE(node(notice)["active"]);
    EXPECT_EQ(node(notice + "/Text")["text"], "Your progress could not be saved");
    wait(5.1);
    EXPECT_FALSE(node(notice)["active"]) << "up for a few seconds";

    winUpTo(6);
    ASSERT_FALSE(HasFatalFailure());
    untilAnswers();
    cmd("call UIManager.money_taken");
    until([&] { return ui().currentPrizePanel->activeSelf(); }, 5, "the result panel");
    EXPECT_EQ(node("@UIManager.currentPrizePanel/Reward")["text"], "REWARD: $1000");
    EXPECT_EQ(pref(profile::kPoint), 1000);
    EXPECT_EQ(pref(profile::kTotalScore), 1000);
    EXPECT_EQ(node("@UIManager.currentPrizePanel/Title")["text"], "DENIZ TOTAL PRIZE");
    frames(2);
    EXPECT_FALSE(node(notice)["active"]) << "told once per launch";
    EXPECT_EQ(savedKeys(profile), before);
}

// The second-chance offer is used up in memory when the disk will not take it, so refusing it
// ends the run with its result instead of offering it again.
TEST_F(RoundTest, SecondChanceIsNotOfferedAgainWhenItsMarkCannotBeSaved) {
    play("tr", 0.05, 9);
    setPref(profile::kLostAds, 1);
    refuseWrites(dataDir() / "profile.db");
    untilAnswers();
    ASSERT_TRUE(press(control(wrong())));
    until([&] { return ui().panel_lostads->activeSelf(); }, 10, "the second-chance panel");
    ASSERT_TRUE(press("@UIManager.panel_lostads/Refuse"));
    untilResult();
    EXPECT_FALSE(node("@UIManager.panel_lostads")["active"]);
    EXPECT_TRUE(node("@UIManager.currentPrizePanel")["active"]);
    EXPECT_EQ(node("@UIManager.currentPrizePanel/Reward")["text"], "ÖDÜL $0");
    EXPECT_EQ(pref(profile::kLostAds), 0);
    EXPECT_EQ(fields("GameProcess")["state"], "GAME_IS_NOT_STARTED");
}

TEST_F(RoundTest, ReplaySetsTheOfferAgainAndMenuLeavesItAlone) {
    play();
    frames(2);
    setPref(profile::kLostAds, 0);
    cmd("call UIManager.Menu");
    frames(2);
    EXPECT_EQ(sceneName(), "main");
    EXPECT_EQ(pref(profile::kLostAds), 1);  // the menu's own start routine sets it, not Menu()
    freshData();
    play();
    frames(2);
    setPref(profile::kLostAds, 0);
    cmd("call UIManager.Replay");
    EXPECT_EQ(pref(profile::kLostAds), 1);
    frames(1);
    EXPECT_EQ(sceneName(), "Start");
}

TEST_F(RoundTest, MusicFollowsTheQuestionNumber) {
    play("tr", 0.05, 21);
    auto musicPlays = [&] {
        std::vector<std::string> clips;
        const json answer = cmd("audio");
        for (auto& e : answer["events"])
            if (e["action"] == "playOneShot" && e["source"] == "GameManager#0") clips.push_back(e["clip"]);
        return clips;
    };
    frames(4);
    EXPECT_EQ(musicPlays(), (std::vector<std::string>{"Sounds/start_sting", "Music/Classic/genel2"}));
    winUpTo(2);
    EXPECT_TRUE(musicPlays().empty());  // question 2 starts nothing new
    winUpTo(6);
    auto six = musicPlays();
    EXPECT_NE(std::find(six.begin(), six.end(), "Music/Classic/12 - Glarvendish - Questions 1-5"), six.end());
    untilAnswers();
    ASSERT_TRUE(press(control(correct())));
    EXPECT_EQ(musicPlays(), (std::vector<std::string>{"Music/Classic/18 - Glarvendish - Question 6 Final Answer"}));
    winUpTo(10);
    auto ten = musicPlays();
    EXPECT_NE(std::find(ten.begin(), ten.end(), "Music/Classic/8arti"), ten.end());
}

TEST_F(RoundTest, SoundSwitchesSetTheSourceVolumes) {
    struct Case { int music, sounds; float v0, v12; };
    for (Case c : {Case{1, 0, 0.0f, 1.0f}, {0, 1, 0.5f, 0.0f}, {0, 0, 0.5f, 1.0f}}) {
        freshData();
        play();
        setPref(profile::kMusicSwitch, c.music);
        setPref(profile::kSoundSwitch, c.sounds);
        frames(1);  // the screen applies the switches when it starts
        auto& src = game().node().audioSources();
        ASSERT_GE(src.size(), 3u);
        EXPECT_FLOAT_EQ(src[0]->volume(), c.v0);
        EXPECT_FLOAT_EQ(src[1]->volume(), c.v12);
        EXPECT_FLOAT_EQ(src[2]->volume(), c.v12);
    }
}

TEST_F(RoundTest, EnglishScreenUsesTheEnglishTableAndQuestions) {
    play("en");
    setPref(profile::kLanguage, 1);
    frames(2);
    EXPECT_EQ(ui().langwhich, 1);
    ASSERT_GE(ui().languages.size(), 20u);
    EXPECT_EQ(ui().languages[1]->text(), "WITHDRAW");
    EXPECT_EQ(ui().languages[13]->text(), "Watch ad to win 1 more chance!");
    EXPECT_EQ(node("@UIManager.timeEndPanel/Card/Title")["text"], "TIME IS UP");
    EXPECT_EQ(node("@UIManager.counter_text")["text"], "REWARD: $0");
    frames(10);
    EXPECT_EQ(node("@UIManager.lozengePanel/Question/Text")["text"], "What is the capital city of England?");
}

// The result panel composes its texts in the screen's language: the English literals, and the
// nick upper-cased by English rules (a plain I, no dotted İ).
TEST_F(RoundTest, EnglishResultPanelComposesEnglishTexts) {
    struct Case { const char* how; const char* reward; };
    for (Case c : {Case{"wrong", "REWARD $0"}, Case{"walk", "REWARD: $0"}}) {
        SCOPED_TRACE(c.how);
        freshData();
        play("en", 0.05, 17);
        setPref(profile::kLanguage, 1);
        setPref(profile::kNick, "Deniz");
        untilAnswers();
        if (std::string(c.how) == "walk") cmd("call UIManager.money_taken");
        else ASSERT_TRUE(press(control(wrong())));
        untilResult();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(node("@UIManager.currentPrizePanel/Reward")["text"], c.reward);
        EXPECT_EQ(node("@UIManager.currentPrizePanel/Title")["text"], "DENIZ TOTAL PRIZE");
        EXPECT_EQ(node("@UIManager.currentPrizePanel/Report/Label")["text"], "Report Error!");
    }
}

TEST_F(RoundTest, TurkishRewardLabelAndUpperCaseAnswers) {
    play();
    frames(10);
    EXPECT_EQ(node("@UIManager.counter_text")["text"], "ÖDÜL: $0");
    ui().ShowQuestion("Soru?", {"istanbul", "izmir", "Iğdır", "çorum"});
    EXPECT_EQ(node("@UIManager.lozengePanel/A/Text")["text"], "İSTANBUL");
    EXPECT_EQ(node("@UIManager.lozengePanel/B/Text")["text"], "İZMİR");
    EXPECT_EQ(node("@UIManager.lozengePanel/C/Text")["text"], "IĞDIR");
    EXPECT_EQ(node("@UIManager.lozengePanel/D/Text")["text"], "ÇORUM");
}

// The packaged assets with a question bank from which no question can be drawn: the real bank
// with rows removed by DELETE_SQL. The bank is sound (schema and file intact), so nothing can
// repair it: the questions simply are not there.
class NoQuestionTest : public RoundTest {
protected:
    void useBankWithout(const std::string& deleteSql) {
        ownAssets_ = TempDir("zv-assets");
        assets_ = ownAssets_.path();
        fs::copy(ZV_ASSETS_DIR, assets_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((assets_ / "questions.bytes").c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, deleteSql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }
    json profile() { return cmd("prefs")["prefs"]; }
};

// When no question can be drawn the run ends on a panel that says so in the player's language
// and leads to the menu; it credits nothing and changes nothing in the profile.
TEST_F(NoQuestionTest, ARunWithoutAQuestionEndsOnAPanelThatLeadsToTheMenu) {
    struct Case { const char* lang; int question; const char* removed; const char* title; const char* line; const char* menu; };
    const Case cases[] = {
        // the first question of a later run, drawn from band 1: the panel came up with empty
        // answers, and a pick blinked an answer that does not exist
        {"tr", 1, "DELETE FROM questions; DELETE FROM questions_eng;", "SORU YÜKLENEMEDİ",
         "Soru bankası okunamadı. Yarışma ödülsüz sona eriyor.", "ANA MENÜ"},
        // the warm-up question is built in; the first question from the bank is number 2
        {"en", 2, "DELETE FROM questions; DELETE FROM questions_eng;", "NO QUESTION COULD BE LOADED",
         "The question bank could not be read. The run ends without a prize.", "MAIN MENU"},
        // band 2 is empty: questions 1 to 4 are won, then nothing can be drawn
        {"tr", 5, "DELETE FROM questions WHERE difficulty_level = 2;", "SORU YÜKLENEMEDİ",
         "Soru bankası okunamadı. Yarışma ödülsüz sona eriyor.", "ANA MENÜ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " at question " + std::to_string(c.question));
        useBankWithout(c.removed);
        ASSERT_FALSE(HasFatalFailure());
        freshData();
        play(c.lang, 0.05, 4);
        const bool english = std::string(c.lang) == "en";
        setPref(profile::kLanguage, english ? 1 : 0);
        setPref(profile::kFirstJokerTime, c.question == 2 ? 0 : 255);
        setPref(profile::kPoint, 4200);
        setPref(profile::kNick, "Deniz");
        json before = profile();
        if (c.question > 1) {
            winUpTo(c.question - 1);
            ASSERT_FALSE(HasFatalFailure());
            untilAnswers();
            before = profile();  // the warm-up has set its marker by now
            ASSERT_TRUE(press(control(correct())));
        }
        cmd("log");
        until([&] { return ui().panel_noquestion->activeSelf(); }, 20, "the no-question panel");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(game().currentQuestionNumber, c.question);
        EXPECT_EQ(fields("GameProcess")["state"], "GAME_IS_NOT_STARTED");
        EXPECT_EQ(node("@UIManager.panel_noquestion/Title")["text"], c.title);
        EXPECT_EQ(node("@UIManager.panel_noquestion/Line")["text"], c.line);
        EXPECT_EQ(node("@UIManager.panel_noquestion/Menu/Label")["text"], c.menu);
        for (const char* gone : {"lozengePanel", "moneyTreePanel", "currentPrizePanel", "timeEndPanel"})
            EXPECT_FALSE(node(std::string("@UIManager.") + gone)["activeInHierarchy"]) << gone;
        bool named = false;
        const json lines = cmd("log")["lines"];
        for (auto& l : lines) named |= l.get<std::string>().find("questions.bytes") != std::string::npos;
        EXPECT_TRUE(named) << "the log names the bank: " << lines.dump();

        // Nothing else can happen: no pick, no walk-away, no time-out, and a second request
        // for the next question (the correct-answer music makes one) brings nothing back.
        for (int k = 1; k <= 4; ++k) cmd("key " + std::to_string(k));
        cmd("call UIManager.money_taken");
        cmd("call GameProcess.LoadQuestion");
        wait(35);
        EXPECT_EQ(game().currentQuestionNumber, c.question);
        EXPECT_EQ(fields("GameProcess")["state"], "GAME_IS_NOT_STARTED");
        EXPECT_TRUE(node("@UIManager.panel_noquestion")["active"]);
        EXPECT_FALSE(node("@UIManager.lozengePanel")["active"]);
        EXPECT_FALSE(node("@UIManager.timeEndPanel")["active"]);
        EXPECT_EQ(profile(), before);

        ASSERT_TRUE(press("@UIManager.panel_noquestion/Menu"));
        frames(2);
        EXPECT_EQ(sceneName(), "main");
        EXPECT_EQ(pref(profile::kPoint), 4200);
    }
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// A player's whole way: launch, the loading screen, START, a run lost at its first question
// (refusing the second chance), the result, and back to the menu.
TEST_F(RoundTest, FromLaunchThroughARunAndBackToTheMenu) {
    launch("bootstrap", "tr", 2);
    until([&] { return app().scene().name() == "main"; }, 10, "the menu");
    frames(2);
    EXPECT_EQ(node("Canvas/Profile/Nick")["text"], "OYUNCU");
    ASSERT_TRUE(press("Canvas/StartButton"));
    until([&] { return app().scene().name() == "Start"; }, 10, "the game scene");
    EXPECT_EQ(pref(profile::kFirstOpeningLs), 1);
    untilAnswers();
    ASSERT_TRUE(press(control(wrong())));
    until([&] { return ui().panel_lostads->activeSelf(); }, 10, "the second-chance offer");
    ASSERT_TRUE(press("@UIManager.panel_lostads/Refuse"));
    untilResult();
    EXPECT_EQ(node("@UIManager.currentPrizePanel/Reward")["text"], "ÖDÜL $0");
    EXPECT_EQ(pref(profile::kPoint), 0);
    ASSERT_TRUE(press("@UIManager.currentPrizePanel/Menu"));
    frames(2);
    EXPECT_EQ(sceneName(), "main");
    // The second START of this launch goes straight to the game.
    ASSERT_TRUE(press("Canvas/StartButton"));
    frames(1);
    EXPECT_EQ(sceneName(), "Start");
}

}  // namespace
}  // namespace zv::test
