// The game screen's cues as a run plays them on the round's third source: a pick at every
// question, the clock's last five seconds and the time running out, the walk-away and the result
// panels of a walk-away and of a lost run, and an in-game purchase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "round/ScreenCues.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

TEST(LastSecondsTick, EachOfTheLastFiveWholeSecondsOnceAndNothingElse) {
    struct Case { float before, after; int tick; };
    const Case cases[] = {
        {30.0f, 29.98f, 0}, {6.01f, 5.99f, 0}, {5.01f, 4.99f, 5}, {5.0f, 4.98f, 0},  // 5 was reached by the frame before
        {5.02f, 5.0f, 5},   {4.6f, 4.4f, 0},   {3.01f, 2.99f, 3}, {1.01f, 0.99f, 1},
        {0.99f, 0.97f, 0},  {0.01f, -0.01f, 0},  // the time-up, not a tick
        {4.0f, 4.0f, 0},    // a timer standing still (a joker's freeze) ticks nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastSecondsTick(c.before, c.after), c.tick) << c.before << " -> " << c.after;
}

class CueTest : public RunTest {
protected:
    // The clips the game screen's cue source played since the last call.
    std::vector<std::string> cues() {
        std::vector<std::string> clips;
        const json answer = cmd("audio");
        for (const json& e : answer["events"])
            if (e["source"] == "GameManager#2" && e["action"] == "playOneShot") clips.push_back(e["clip"]);
        return clips;
    }
    using Clips = std::vector<std::string>;
};

TEST_F(CueTest, EveryPickSoundsAtOnceFromTheFirstQuestionOn) {
    play("en", 0.05, 9);
    for (int q = 1; q <= 6; ++q) {
        SCOPED_TRACE(q);
        untilAnswers();
        cues();
        ASSERT_TRUE(press(control(correct())));
        EXPECT_EQ(cues(), Clips{"Sounds/pick"});
        until([&] { return game().currentQuestionNumber == q + 1; }, 20, "the next question");
        // Nothing else of the screen's own sounded on the way: the verdict is the round's music.
        EXPECT_EQ(cues(), Clips{});
    }
}

TEST_F(CueTest, TheClockTicksInItsLastFiveSecondsThenTheTimeRunsOut) {
    play("en", 0.02, 4);
    untilAnswers();
    cues();
    std::vector<double> ticks;  // the timer's value at each tick
    bool timeUp = false;
    until(
        [&] {
            for (const std::string& clip : cues()) {
                if (clip == "Sounds/tick") ticks.push_back(ui().timer_game);
                else if (clip == "Sounds/time_up") timeUp = true;
                else ADD_FAILURE() << clip;
            }
            EXPECT_FALSE(timeUp && ui().timer_game > 0) << "time-up before the time ran out";
            return timeUp;
        },
        35, "the time-up");
    ASSERT_EQ(ticks.size(), 5u);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(ticks[static_cast<size_t>(k)], 5 - k, 0.021) << "tick " << k;
    EXPECT_TRUE(ui().timeEndPanel->activeSelf());
    wait(2);
    EXPECT_EQ(cues(), Clips{}) << "the clock stops with the time-up";
}

TEST_F(CueTest, AWalkAwayAndALostRunEachHaveTheirSting) {
    struct Case { const char* how; Clips cues; };
    const Case cases[] = {{"walk", {"Sounds/walk_away", "Sounds/result_walk_away"}},
                          {"wrong", {"Sounds/pick", "Sounds/result_lost"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        freshData();
        play("tr", 0.05, 17);
        setPref(profile::kLostAds, 0);  // the second chance is spent: a miss ends the run
        winUpTo(3);
        ASSERT_FALSE(HasFatalFailure());
        untilAnswers();
        cues();
        if (std::string(c.how) == "walk") cmd("call UIManager.money_taken");
        else ASSERT_TRUE(press(control(wrong())));
        untilResult();
        EXPECT_EQ(cues(), c.cues);
    }
}

TEST_F(CueTest, AnInGamePurchaseSoundsOnlyWhenMade) {
    for (int money : {1000, 999}) {
        SCOPED_TRACE(money);
        freshData();
        play("tr", 0.05, 5);
        setPref(profile::kFirstJokerTime, 255);
        setPref(profile::kPoint, money);
        untilAnswers();
        ASSERT_TRUE(press("@UIManager.lozengoUp/BuyJoker"));
        cues();
        ASSERT_TRUE(press("@UIManager.satin_als[0]"));  // the phone, 1,000
        EXPECT_EQ(cues(), money >= 1000 ? Clips{"Sounds/purchase"} : Clips{});
    }
}

}  // namespace
}  // namespace zv::test
