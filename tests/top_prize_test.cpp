// The top prize's look: the celebration around the top-prize panel, within the round's timings.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "platform/Input.h"

namespace zv::test {
namespace {

class TopPrizeTest : public RunTest {};

// The top prize's celebration: the prize ladder climbs over the card and lifts away before the
// round ends, and neither the ladder nor the confetti ever stands between the player and the
// panel's controls.
TEST_F(TopPrizeTest, TheLadderClimbsToTheTopAndLiftsAwayWithoutEverCoveringTheControls) {
    play("en", 0.05, 5);
    winTheTopPrize();
    ASSERT_FALSE(HasFatalFailure());
    Node& panel = *ui().millionWinPanel;
    Node* climb = panel.childByName("Climb");
    Node* top = climb ? climb->find("Row15") : nullptr;
    ASSERT_TRUE(climb && top && panel.childByName("Confetti"));
    Node& topLit = *top->childByName("Lit");
    auto controlsTakePresses = [&](const char* when) {
        for (const char* name : {"Double", "Menu", "Replay"}) {
            Node& c = *panel.childByName(name);
            Node* hit = app().engine().input().hitTest(app().scene(), worldRect(c).center());
            EXPECT_EQ(Input::handlerOf(hit), &c) << name << " " << when << ": under " << (hit ? hit->path() : "nothing");
        }
    };
    EXPECT_TRUE(climb->activeInHierarchy());
    EXPECT_LT(topLit.alpha, 0.5f) << "the climb starts at the bottom of the ladder";
    controlsTakePresses("while the ladder climbs");
    bool reachedTop = false;
    until([&] {
        reachedTop = reachedTop || topLit.alpha >= 1.0f;
        return !climb->activeSelf();
    }, 5, "the ladder lifting away");
    EXPECT_TRUE(reachedTop) << "the ladder climbs all the way to the top prize";
    EXPECT_EQ(fields("GameProcess")["state"], "MILLION_WON") << "the celebration ends within the panel's five seconds";
    wait(1);
    controlsTakePresses("while the confetti falls");
    until([&] { return game().state == State::GAME_IS_NOT_STARTED; }, 6, "the end of the round");
}

}  // namespace
}  // namespace zv::test
