// The main menu's prize adverts on the shipped menu scene: each advert button of the reward panel
// shows a house advert, and one watched to its end counts its prize down by one step; a close
// before the end counts nothing.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "platform/Adverts.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

class MenuAdvertTest : public SceneTest {
protected:
    int pref(const char* key) { return cmd("prefs")["prefs"].value(key, 0); }
    void untilShowing() {
        for (int i = 0; i < 600 && ads::provider().rewardedPhase() != ads::Phase::Showing; ++i) frames(1);
        ASSERT_EQ(ads::provider().rewardedPhase(), ads::Phase::Showing);
    }
};

TEST_F(MenuAdvertTest, AWatchedAdvertCountsItsPrizeDownAndAClosedOneDoesNot) {
    struct Case { int panel; const char* button; const char* key; };
    const Case cases[] = {{1, "JokerAds", profile::kJokerAdsLeft}, {2, "AvatarAds", profile::kAvatarAdsLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        freshData();
        launch("main", "en");
        wait(2.6);  // the menu asks for an advert 2 s after it starts; it loads in 0.5 s
        EXPECT_EQ(cmd("advert")["rewarded"], "loaded");
        cmd("call mainmenu.joker_kazan " + std::to_string(c.panel));
        const int left = pref(c.key);
        const std::string button = std::string("Canvas/panel_winads/") + c.button;
        ASSERT_TRUE(press(button));
        untilShowing();
        cmd("advert close");
        wait(0.5);
        EXPECT_EQ(pref(c.key), left);
        ASSERT_TRUE(press(button));  // not loaded now: asked for, and shown once it has loaded
        untilShowing();
        cmd("advert finish");
        wait(0.3);
        EXPECT_EQ(pref(c.key), left - 1);
        EXPECT_EQ(node(button + "/Label")["text"], "WIN REWARD (" + std::to_string(left - 2) + ")");
        wait(1);
        EXPECT_EQ(pref(c.key), left - 1);  // once
    }
}

}  // namespace
}  // namespace zv::test
