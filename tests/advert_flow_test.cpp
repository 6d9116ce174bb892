// The adverts of a run, driven through the headless fixture with our house adverts: the rewards
// of the time-out, the second chance and the doublings, the once-only reward, an unpaid close,
// no fill; the in-game joker purchase; the pause rule; the one-time review prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "lifelines/JokerCatalogue.h"
#include "platform/Adverts.h"
#include "platform/Audio.h"
#include "platform/Codecs.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "services/PlayerProfile.h"
#include "services/VexoAds.h"

namespace zv::test {
namespace {

using nlohmann::json;

class AdvertTest : public RunTest {
protected:
    VexoAds& vexo() { return *app().scene().findComponent<VexoAds>(); }
    json advert() { return cmd("advert"); }
    void untilShowing() {
        until([&] { return ads::provider().rewardedPhase() == ads::Phase::Showing; }, 10, "an advert on screen");
    }
    // The advert on screen runs out and its reward is granted (0.2 s after the event).
    void watchToTheEnd() {
        untilShowing();
        cmd("advert finish");
        wait(0.3);
    }
    // The music source's recorded actions since the last call.
    std::vector<std::string> musicActions() {
        std::vector<std::string> out;
        const json events = cmd("audio")["events"];
        for (const json& e : events)
            if (e["source"] == "GameManager#0") out.push_back(e["action"]);
        return out;
    }
    static bool has(const std::vector<std::string>& v, const char* what) {
        return std::find(v.begin(), v.end(), what) != v.end();
    }
    void closeAdvert() {
        untilShowing();
        cmd("advert close");
    }
    // Until the time-end panel is up and takes taps (it ignores them for its first half second).
    void untilTimeOut() {
        untilAnswers();
        until([&] { return ui().timeEndPanel->activeSelf(); }, 35, "the time-end panel");
        wait(UIManager::kTimeUpDeafness + 0.05);
    }
};

// The doubling of a result credits what the result credited once more and counts up to twice it.
TEST_F(AdvertTest, DoublingAResultCreditsItOnceMoreAndCountsToTwice) {
    struct Case { const char* how; int question; int amount; const char* control; };
    const Case cases[] = {
        {"wrong", 6, 1000, "DoubleLost"},  {"wrong", 10, 1000, "DoubleLost"},
        {"wrong", 11, 32000, "DoubleLost"}, {"walk", 8, 4000, "DoubleTaken"},  // question 7's prize
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " at " + std::to_string(c.question));
        freshData();
        play("tr", 0.05, 17);
        winUpTo(c.question);
        ASSERT_FALSE(HasFatalFailure());
        untilAnswers();
        if (std::string(c.how) == "walk") cmd("call UIManager.money_taken");
        else ASSERT_TRUE(press(control(wrong())));
        untilResult();
        ASSERT_EQ(pref(profile::kPoint), c.amount);
        ASSERT_TRUE(press(std::string("@UIManager.currentPrizePanel/") + c.control));
        watchToTheEnd();
        EXPECT_EQ(pref(profile::kPoint), 2 * c.amount);
        EXPECT_EQ(pref(profile::kTotalScore), 2 * c.amount);
        EXPECT_EQ(fields("VexoAds")["counter_a"], 2 * c.amount);
        EXPECT_EQ(fields("UIManager")["max_no"], 2 * c.amount);
        for (const char* shown : {"Congrats", "Counter"}) EXPECT_TRUE(node(std::string("@UIManager.currentPrizePanel/") + shown)["active"]);
        for (const char* gone : {"DoubleLost", "DoubleTaken", "Reward"})
            EXPECT_FALSE(node(std::string("@UIManager.currentPrizePanel/") + gone)["active"]);
        wait(2);
        EXPECT_EQ(node("@UIManager.currentPrizePanel/Counter")["text"], "ÖDÜL: $" + std::to_string(2 * c.amount));
        EXPECT_EQ(pref(profile::kPoint), 2 * c.amount);  // once
    }
}

TEST_F(AdvertTest, TopPrizeDoublingCountsToTheNewBalance) {
    play("en", 0.1, 5);
    setPref(profile::kPoint, 2500);
    winTheTopPrize();
    ASSERT_FALSE(HasFatalFailure());
    wait(1);
    ASSERT_TRUE(press("@UIManager.millionWinPanel/Double"));
    watchToTheEnd();
    EXPECT_EQ(pref(profile::kPoint), 2002500);
    EXPECT_EQ(pref(profile::kDiamonds), 2);
    EXPECT_EQ(fields("UIManager")["max_no"], 2002500);  // the balance, not twice the prize
    EXPECT_TRUE(node("@UIManager.millionWinPanel/Congrats")["active"]);
    EXPECT_FALSE(node("@UIManager.millionWinPanel/Double")["active"]);
    EXPECT_FALSE(node("@UIManager.millionWinPanel/Amount")["active"]);
}

TEST_F(AdvertTest, SecondChanceAtTwelveAsksANewQuestionOfTheTopBand) {
    play("tr", 0.05, 9);
    setPref(profile::kLostAds, 1);
    winUpTo(12);
    ASSERT_FALSE(HasFatalFailure());
    untilAnswers();
    const std::string before = game().question.question;
    ASSERT_TRUE(press(control(wrong())));
    until([&] { return ui().panel_lostads->activeSelf(); }, 10, "the second-chance panel");
    ASSERT_TRUE(press("@UIManager.panel_lostads/Watch"));
    watchToTheEnd();
    EXPECT_FALSE(ui().panel_lostads->activeSelf());
    untilAnswers();
    EXPECT_EQ(game().currentQuestionNumber, 12);
    EXPECT_EQ(game().question.part, 3);
    EXPECT_NE(game().question.question, before);
    EXPECT_EQ(pref(profile::kPoint), 0);  // nothing credited: the run goes on
}

// Every request subscribes the handlers once more, so a watched advert raises its rewarded
// event many times over; the reward is granted once. Until the provider fills, the request is
// repeated every frame, and the advert shows as soon as one has loaded.
TEST_F(AdvertTest, NoFillThenAFillShowsTheAdvertAtOnceAndPaysOnce) {
    play("tr", 0.05, 17);
    winUpTo(6);
    ASSERT_FALSE(HasFatalFailure());
    untilAnswers();
    ASSERT_TRUE(press(control(wrong())));
    untilResult();
    ASSERT_EQ(pref(profile::kPoint), 1000);
    ads::settings().noFill = true;
    wait(1);  // the preloaded advert, if any, stays loaded: use it up first
    if (ads::provider().rewardedPhase() == ads::Phase::Loaded) {
        cmd("call VexoAds.jokeraldik");
        cmd("advert close");
    }
    ASSERT_TRUE(press("@UIManager.currentPrizePanel/DoubleLost"));
    wait(2);
    EXPECT_NE(advert()["rewarded"], "showing");
    EXPECT_TRUE(fields("VexoAds")["new_reklam_active"]);
    EXPECT_GT(fields("VexoAds")["rewardedSubscriptions"].get<int>(), 10);
    ads::settings().noFill = false;
    // One load's time (0.5 s) and a frame later it is on screen.
    wait(0.55 + 0.1);
    EXPECT_EQ(advert()["rewarded"], "showing");
    EXPECT_FALSE(fields("VexoAds")["new_reklam_active"]);
    watchToTheEnd();
    wait(1);
    EXPECT_EQ(pref(profile::kPoint), 2000);
    EXPECT_EQ(pref(profile::kTotalScore), 2000);
}

// A close before the countdown ends pays nothing; the music paused for the advert comes back and
// the time-end panel still offers its ways out.
TEST_F(AdvertTest, ACloseBeforeTheEndPaysNothingAndBringsTheMusicBack) {
    play("tr", 0.05, 3);
    untilTimeOut();
    ASSERT_FALSE(HasFatalFailure());
    musicActions();
    ASSERT_TRUE(press("@UIManager.timeEndPanel/Card/MoreTime"));
    untilShowing();
    EXPECT_TRUE(has(musicActions(), "pause"));
    EXPECT_TRUE(press("HouseAdvert/Close"));
    wait(1);
    EXPECT_EQ(advert()["rewarded"], "none");
    EXPECT_TRUE(has(musicActions(), "resume"));
    EXPECT_FALSE(node("@UIManager.timeEndPanel/Continue")["active"]);
    EXPECT_TRUE(node("@UIManager.timeEndPanel/Card")["active"]);
    EXPECT_TRUE(press("@UIManager.timeEndPanel/Menu"));
    wait(UIManager::kRightAnswerMoment + 0.1);
    EXPECT_EQ(sceneName(), "main");
}

TEST_F(AdvertTest, MoreTimeContinuesTheQuestionWithAFreshThirtySeconds) {
    play("tr", 0.05, 3);
    untilTimeOut();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(press("@UIManager.timeEndPanel/Card/MoreTime"));
    watchToTheEnd();
    EXPECT_TRUE(node("@UIManager.timeEndPanel/Continue")["active"]);
    for (const char* gone : {"Card", "Menu", "Replay"}) EXPECT_FALSE(node(std::string("@UIManager.timeEndPanel/") + gone)["active"]);
    ASSERT_TRUE(press("@UIManager.timeEndPanel/Continue"));
    EXPECT_FALSE(ui().timeEndPanel->activeSelf());
    EXPECT_FALSE(ui().timer_p_on);
    wait(1);
    EXPECT_NEAR(ui().timer_game, 29, 0.1);
    EXPECT_EQ(game().state, State::WAITING_ANSWER);
    // Ready for the next time-out: the card and the ways out are back, continue hidden.
    EXPECT_TRUE(node("@UIManager.timeEndPanel/Card")["active"]);
    EXPECT_FALSE(node("@UIManager.timeEndPanel/Continue")["active"]);
}

// ---------------------------------------------------------------------------------------------
// The in-game purchase

class PurchaseTest : public AdvertTest {
protected:
    void start(int money, std::vector<int> owned = {}) {
        play("tr", 0.05, 5);
        setPref(profile::kFirstJokerTime, 255);
        for (int k : owned) setPref(jokers::kJokers[static_cast<size_t>(k)].storeKey, 1);
        setPref(profile::kPoint, money);
        untilAnswers();
    }
    static std::string buy(jokers::JokerId id) {
        return "call UIManager.innerJokerAl '" + std::string(jokers::joker(id).nameTr) + "'";
    }
    static std::string joker(jokers::JokerId id) { return "@UIManager.jokerler[" + std::to_string(static_cast<int>(id)) + "]"; }
    json priceLabel(jokers::JokerId id) {
        return node("@UIManager.satin_als[" + std::to_string(jokers::joker(id).purchaseButton) + "]/Price");
    }
};

TEST_F(PurchaseTest, PricesReadGreenWhenAffordableAndExactlyThePriceBuys) {
    start(1000);
    ASSERT_TRUE(press("@UIManager.lozengoUp/BuyJoker"));
    ASSERT_TRUE(ui().jokerSatPanel->activeSelf());
    using jokers::JokerId;
    for (JokerId id : {JokerId::Phone, JokerId::Audience}) EXPECT_EQ(priceLabel(id)["textColor"], json({0, 255, 0, 255}));
    for (JokerId id : {JokerId::Fifty, JokerId::Eye}) EXPECT_EQ(priceLabel(id)["textColor"], json({255, 0, 0, 255}));
    ASSERT_TRUE(press("@UIManager.satin_als[0]"));  // the phone, 1,000
    EXPECT_EQ(pref(profile::kPoint), 0);
    EXPECT_EQ(pref(profile::kJokerPhone), 0);  // for this run only
    EXPECT_TRUE(node(joker(JokerId::Phone))["interactable"]);
    EXPECT_TRUE(node("@UIManager.panel_nomoney/Bought")["active"]);
    EXPECT_FALSE(node("@UIManager.panel_nomoney/NoMoney")["active"]);
    EXPECT_EQ(node("@UIManager.panel_nomoney/Heading")["text"], "TELEFON JOKER");
    // The one purchase of the run is made: every purchase button and the buy-joker button grey out.
    EXPECT_FALSE(node("@UIManager.satin_als[3]")["interactable"]);
    EXPECT_EQ(priceLabel(JokerId::Phone)["textColor"], json({128, 128, 128, 255}));
    EXPECT_FALSE(node("@UIManager.lozengoUp/BuyJoker")["interactable"]);
    wait(0.3);
    EXPECT_FALSE(ui().panel_nomoney->activeSelf());
    EXPECT_TRUE(ui().timer_p_on);
    EXPECT_EQ(fields("VexoAds")["ads_no"], 5);
    EXPECT_NE(advert()["rewarded"], "none");  // an advert is loading or on screen
}

TEST_F(PurchaseTest, AFailedAttemptThenASuccessfulOneAndNoMoreAfterIt) {
    start(3000);
    using jokers::JokerId;
    cmd("call UIManager.buyjokers");
    cmd(buy(JokerId::Expert));
    EXPECT_TRUE(ui().jokeral);
    EXPECT_EQ(pref(profile::kPoint), 3000);
    EXPECT_TRUE(node("@UIManager.panel_nomoney/NoMoney")["active"]);
    EXPECT_EQ(node("@UIManager.panel_nomoney/Amount")["text"], "Gereken miktar : $300.000");
    wait(0.3);
    EXPECT_FALSE(ui().panel_nomoney->activeSelf());
    EXPECT_NE(advert()["rewarded"], "none");  // an advert after a failed attempt too
    closeAdvert();
    cmd(buy(JokerId::Phone));
    EXPECT_FALSE(ui().jokeral);
    EXPECT_EQ(pref(profile::kPoint), 2000);
    wait(0.3);
    closeAdvert();
    cmd("call UIManager.canceljokers");
    EXPECT_FALSE(ui().jokerSatPanel->activeSelf());
    cmd("call UIManager.buyjokers");
    EXPECT_FALSE(ui().jokerSatPanel->activeSelf());
    EXPECT_TRUE(ui().gamestarted);
}

TEST_F(PurchaseTest, TheFiftyFiftyBoughtAfterItsUseWorksAgainOnTheSameQuestion) {
    using jokers::JokerId;
    start(5000, {0});
    ASSERT_TRUE(press(joker(JokerId::Fifty)));
    EXPECT_FALSE(node(joker(JokerId::Fifty))["interactable"]);
    const int slot = jokers::joker(JokerId::Fifty).useSlot;
    EXPECT_EQ(ui().jokers_usar[static_cast<size_t>(slot)], 0);
    cmd("call UIManager.buyjokers");
    cmd(buy(JokerId::Fifty));
    wait(0.3);
    closeAdvert();
    cmd("call UIManager.canceljokers");
    EXPECT_TRUE(node(joker(JokerId::Fifty))["interactable"]);
    EXPECT_EQ(ui().jokers_usar[static_cast<size_t>(slot)], 0);  // the use slot is left alone
    EXPECT_TRUE(press(joker(JokerId::Fifty)));
    EXPECT_FALSE(node(joker(JokerId::Fifty))["interactable"]);
}

TEST_F(PurchaseTest, TheTimerStandsWhileThePanelIsOpen) {
    start(0);
    until([&] { return ui().timer_game <= 12.0f; }, 20, "12 seconds left");
    const float left = ui().timer_game;
    ASSERT_TRUE(press("@UIManager.lozengoUp/BuyJoker"));
    wait(3);
    cmd(buy(jokers::JokerId::Phone));  // refused: no money
    wait(6);
    if (ads::provider().rewardedPhase() == ads::Phase::Showing) cmd("advert close");
    EXPECT_FLOAT_EQ(ui().timer_game, left);
    ASSERT_TRUE(press("@UIManager.jokerSatPanel/Close"));
    EXPECT_FLOAT_EQ(ui().timer_game, left);
    EXPECT_FALSE(ui().timer_p_on);
    wait(1);
    EXPECT_NEAR(ui().timer_game, left - 1, 0.06);
}

// The pointer over an answer's control is over its lozenge too: the control takes the highlight,
// the lozenge the press tint.
TEST_F(PurchaseTest, PressTintOnlyBeforeAnAnswerAndLeavingClearsAll) {
    start(0);
    cmd("enter " + control(3));
    EXPECT_EQ(node(lozenge(3))["color"], json({97, 152, 236, 255}));
    EXPECT_EQ(node(lozenge(3))["sprite"], "art/lozenge_left_highlight.svg");
    cmd("call UIManager.pointer_enter 1");
    cmd("leave " + control(3));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(node(lozenge(k))["color"], json({255, 255, 255, 255})) << k;
    ASSERT_TRUE(press(control(1)));
    cmd("enter " + control(2));
    EXPECT_EQ(node(lozenge(2))["color"], json({255, 255, 255, 255}));
}

// ---------------------------------------------------------------------------------------------
// The pause rule and the review prompt

TEST_F(AdvertTest, LeavingTheApplicationEndsOnlyAQuestionThatWaits) {
    enum class Where { Waiting, TimeEnd, TimeEndAdvert, Result };
    struct Case { Where where; const char* name; bool ends; };
    const Case cases[] = {{Where::Waiting, "waiting", true}, {Where::TimeEnd, "time-end panel", false},
                          {Where::TimeEndAdvert, "time-end advert", false}, {Where::Result, "result panel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshData();
        play("tr", 0.05, 3);
        setPref(profile::kPoint, 700);
        untilAnswers();
        if (c.where == Where::TimeEnd || c.where == Where::TimeEndAdvert) untilTimeOut();
        if (c.where == Where::TimeEndAdvert) {
            ASSERT_TRUE(press("@UIManager.timeEndPanel/Card/MoreTime"));
            untilShowing();
        }
        if (c.where == Where::Result) {
            cmd("call UIManager.money_taken");
            wait(UIManager::kRightAnswerMoment + 1);
        }
        ASSERT_FALSE(HasFatalFailure());
        cmd("pause");
        wait(0.2);
        cmd("resume");
        wait(0.2);
        EXPECT_EQ(sceneName(), c.ends ? "main" : "Start");
        if (!c.ends) {
            Node* panel = c.where == Where::Result ? ui().currentPrizePanel : ui().timeEndPanel;
            EXPECT_TRUE(panel->activeSelf());  // the panel stays
        }
        EXPECT_EQ(pref(profile::kPoint), 700);
        EXPECT_EQ(pref(profile::kTotalScore), 0);
    }
}

// The first lost run asks for a review; no later run does, also when that first request failed.
TEST_F(AdvertTest, TheReviewIsAskedForOnceEvenAfterAFailedRequest) {
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed request" : "request answered");
        freshData();
        play("tr", 0.05, 3);
        if (fails) cmd("review fail");
        untilAnswers();
        ASSERT_TRUE(press(control(wrong())));
        untilResult();
        EXPECT_EQ(cmd("review")["steps"], fails ? json({"request"}) : json({"request", "launch"}));
        EXPECT_EQ(pref(profile::kAskReview), 255);
        ASSERT_TRUE(press("@UIManager.currentPrizePanel/Replay"));
        wait(0.2);
        setPref(profile::kLostAds, 0);  // play again offers the second chance: refuse it by not having it
        untilAnswers();
        ASSERT_TRUE(press(control(wrong())));
        untilResult();
        EXPECT_EQ(cmd("review")["steps"], json::array());
    }
}

// Both store links of the game screen open the game's own store page; the review dialog's rate
// control opens it too and closes the dialog, and its later control only closes it.
TEST_F(AdvertTest, StoreLinksAndTheReviewDialogOpenTheStorePage) {
    play("en", 0.05, 3);
    untilAnswers();
    const std::string page = Settings::text(Settings::kStorePage);
    cmd("call UIManager.oyver");
    cmd("call UIManager.othergames");
    EXPECT_EQ(cmd("opened")["opened"], json({page, page}));
    cmd("review dialog");
    for (const char* choice : {"RateNow", "Later"}) {
        SCOPED_TRACE(choice);
        cmd("call UIManager.RequestReview");
        wait(0.1);
        EXPECT_EQ(cmd("review")["steps"], json({"request", "launch"}));
        EXPECT_TRUE(node("ReviewDialog")["active"]);
        EXPECT_FALSE(press(control(1)));  // the dialog is in front of the answers
        ASSERT_TRUE(press(std::string("ReviewDialog/") + choice));
        EXPECT_FALSE(node("ReviewDialog")["active"]);
        EXPECT_EQ(cmd("opened")["opened"], std::string(choice) == "RateNow" ? json({page}) : json::array());
    }
}

// The banner is asked for 2 s after the scene starts and an advert 4 s later; each load takes
// 0.5 s. After a granted reward the next advert is asked for 0.2 s later.
TEST_F(AdvertTest, StartUpAsksForTheBannerThenAnAdvertAndAGrantAsksForTheNext) {
    play("tr", 0.05, 3);
    struct Step { double at; const char* banner; const char* rewarded; };
    const Step steps[] = {{1.9, "none", "none"}, {2.1, "loading", "none"}, {2.6, "showing", "none"},
                          {6.1, "showing", "loading"}, {6.6, "showing", "loaded"}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        wait(s.at - now);
        now = s.at;
        json a = advert();
        EXPECT_EQ(a["banner"], s.banner);
        EXPECT_EQ(a["rewarded"], s.rewarded);
    }
    EXPECT_EQ(advert()["unit"], ads::settings().rewardedUnit);
    cmd("call VexoAds.jokeraldik");
    watchToTheEnd();  // granted 0.2 s after the event
    EXPECT_EQ(advert()["rewarded"], "none");
    wait(0.2);
    EXPECT_EQ(advert()["rewarded"], "loading");
}

// The banner is a strip at the bottom that covers no answer, no timer and no joker; it goes
// before the game screen changes scene.
TEST_F(AdvertTest, TheBannerSitsBelowEveryControlAndGoesBeforeASceneChange) {
    play("tr", 0.05, 3);
    untilAnswers();
    wait(2.5);
    json a = advert();
    EXPECT_EQ(a["banner"], "showing");
    EXPECT_EQ(a["bannerUnit"], ads::settings().bannerUnit);
    std::vector<std::string> above = {"@UIManager.lozengoUp/Timer", "@UIManager.lozengoUp/JokerEye",
                                      "@UIManager.lozengoUp/BuyJoker", "@UIManager.lozengePanel/WalkAway"};
    for (int k = 1; k <= 4; ++k) above.push_back(lozenge(k));
    for (const std::string& path : above) {
        std::string why;
        Node* n = app().scene().resolve(path, &why);
        ASSERT_TRUE(n) << why;
        Rect r = worldRect(*n);
        EXPECT_LE(r.y + r.h, ads::kBannerTop) << path;
    }
    ASSERT_TRUE(press("@UIManager.lozengoUp/Back"));
    ASSERT_TRUE(press("@UIManager.panel_backconfirm/Yes"));
    EXPECT_EQ(advert()["banner"], "none");  // destroyed before the load takes effect
}

}  // namespace
}  // namespace zv::test
