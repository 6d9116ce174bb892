// The platform's advert layer with our house adverts: a load takes its time and is not restarted
// by asking again, a shown advert pays only when its countdown ends, a close pays nothing, no
// fill leaves nothing loaded, the banner comes and goes; the shipped game scene binds every
// purchase button to the joker at its place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "lifelines/JokerCatalogue.h"
#include "platform/Adverts.h"

namespace zv::test {
namespace {

using nlohmann::json;

class AdvertLayerTest : public SceneTest {
protected:
    void SetUp() override {
        launchScene(R"({"nodes": [{"name": "Root"}]})");
        const_cast<AppOptions&>(app().options()).dt = 0.05;
        ad().OnAdRewarded.subscribe(this, [this] { events.push_back("rewarded"); });
        ad().OnAdClosed.subscribe(this, [this] { events.push_back("closed"); });
    }
    ~AdvertLayerTest() override {
        ad().OnAdRewarded.unsubscribeAll(this);
        ad().OnAdClosed.unsubscribeAll(this);
    }
    static ads::RewardBasedVideoAd& ad() { return ads::RewardBasedVideoAd::Instance(); }
    void load() { ad().LoadAd(ads::AdRequest::Builder().Build(), "unit-7"); }
    std::vector<std::string> events;
};

TEST_F(AdvertLayerTest, ALoadTakesItsTimeAndAskingAgainDoesNotRestartIt) {
    load();
    EXPECT_EQ(cmd("advert")["rewarded"], "loading");
    EXPECT_EQ(cmd("advert")["unit"], "unit-7");
    for (int i = 0; i < 8; ++i) {  // 0.4 s of asking every frame
        frames(1);
        load();
    }
    EXPECT_FALSE(ad().IsLoaded());
    frames(2);
    EXPECT_TRUE(ad().IsLoaded());
}

TEST_F(AdvertLayerTest, AnAdvertPaysAtTheEndOfItsCountdownAndACloseBeforePaysNothing) {
    struct Case { const char* how; std::vector<std::string> events; };
    const Case cases[] = {{"runs out", {"rewarded", "closed"}}, {"finish", {"rewarded", "closed"}},
                          {"close", {"closed"}}, {"close control", {"closed"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        events.clear();
        load();
        wait(0.6);
        ad().Show();
        EXPECT_EQ(cmd("advert")["rewarded"], "showing");
        EXPECT_TRUE(node("HouseAdvert")["active"]);
        wait(1);
        EXPECT_EQ(node("HouseAdvert/Countdown")["text"], "4");
        EXPECT_TRUE(events.empty());
        const std::string how = c.how;
        if (how == "runs out") wait(4.1);
        else if (how == "close control") EXPECT_TRUE(press("HouseAdvert/Close"));
        else cmd("advert " + how);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(node("HouseAdvert")["active"]);
        EXPECT_EQ(cmd("advert")["rewarded"], "none");  // a shown advert is used up
        refused("advert close");
    }
}

TEST_F(AdvertLayerTest, NoFillLeavesNothingLoadedUntilItIsTurnedOff) {
    ads::settings().noFill = true;
    load();
    wait(2);
    EXPECT_FALSE(ad().IsLoaded());
    EXPECT_EQ(cmd("advert")["rewarded"], "none");
    ads::settings().noFill = false;
    load();
    wait(0.55);
    EXPECT_TRUE(ad().IsLoaded());
}

TEST_F(AdvertLayerTest, UnsubscribingTakesAwayOneSubscriptionOfItsOwner) {
    ads::AdEvent e;
    int a = 0, b = 0;
    for (int i = 0; i < 3; ++i) e.subscribe(&a, [&] { ++a; });
    e.subscribe(&b, [&] { ++b; });
    e.unsubscribe(&a);
    e.raise();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    e.unsubscribeAll(&a);
    EXPECT_EQ(e.count(&a), 0u);
    EXPECT_EQ(e.count(&b), 1u);
}

TEST_F(AdvertLayerTest, TheBannerShowsAfterItsLoadAndGoesWhenDestroyed) {
    auto banner = std::make_unique<ads::BannerView>("banner-3", ads::AdSize::SmartBanner, ads::AdPosition::Bottom);
    EXPECT_EQ(cmd("advert")["banner"], "none");
    banner->LoadAd(ads::AdRequest::Builder().Build());
    wait(0.6);
    json a = cmd("advert");
    EXPECT_EQ(a["banner"], "showing");
    EXPECT_EQ(a["bannerUnit"], "banner-3");
    EXPECT_TRUE(node("AdvertBanner")["active"]);
    banner->Destroy();
    EXPECT_FALSE(node("AdvertBanner")["active"]);
    EXPECT_EQ(cmd("advert")["banner"], "none");
    banner.reset();  // destroying twice is harmless
}

// The advert settings come from the settings layer: a deployment's file in the data folder sets
// the units, the countdown, the load time and no fill.
class AdvertSettingsTest : public SceneTest {};

TEST_F(AdvertSettingsTest, TheDataFoldersSettingsReachTheAdverts) {
    data_ = TempDir("zv-data");
    writeFile(data_ / "settings.json",
              R"({"rewarded_unit": "deploy-7", "banner_unit": "deploy-b", "house_advert_seconds": "2",
                  "house_advert_load_seconds": "0.25", "house_advert_no_fill": "on"})");
    launchScene(R"({"nodes": [{"name": "Root"}]})");
    const_cast<AppOptions&>(app().options()).dt = 0.05;
    const ads::AdvertSettings& a = ads::settings();
    EXPECT_EQ(a.rewardedUnit, "deploy-7");
    EXPECT_EQ(a.bannerUnit, "deploy-b");
    EXPECT_DOUBLE_EQ(a.countdownSeconds, 2);
    EXPECT_DOUBLE_EQ(a.loadSeconds, 0.25);
    EXPECT_TRUE(a.noFill);
    ads::RewardBasedVideoAd& ad = ads::RewardBasedVideoAd::Instance();
    ad.LoadAd(ads::AdRequest::Builder().Build(), a.rewardedUnit);
    wait(1);
    EXPECT_FALSE(ad.IsLoaded());  // no fill
    ads::settings().noFill = false;
    ad.LoadAd(ads::AdRequest::Builder().Build(), a.rewardedUnit);
    wait(0.3);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    EXPECT_NEAR(cmd("advert")["secondsLeft"].get<double>(), 2, 1e-9);
}

// Each purchase button names the joker that the catalogue puts at its place, in its panel's
// language, so that the attempt buys the joker the button shows.
TEST(GameSceneAdverts, EveryPurchaseButtonNamesTheJokerAtItsPlace) {
    std::ifstream in(std::string(ZV_ASSETS_DIR) + "/scenes/Start.json");
    json doc = json::parse(in);
    std::function<const json*(const json&, const std::string&)> find = [&](const json& n, const std::string& name) -> const json* {
        if (!n.is_object()) return nullptr;
        if (n.value("name", "") == name) return &n;
        if (n.contains("children"))
            for (const json& c : n["children"])  // by reference: the result points into the document
                if (const json* f = find(c, name)) return f;
        return nullptr;
    };
    const json* canvas = nullptr;
    for (const json& r : doc["nodes"])
        if (r["name"] == "Canvas") canvas = &r;
    ASSERT_TRUE(canvas);
    for (bool english : {false, true}) {
        const json* panel = find(*canvas, english ? "jokerSatPanel_eng" : "jokerSatPanel");
        ASSERT_TRUE(panel);
        const json* buttons = find(*panel, "Buttons");
        ASSERT_TRUE(buttons);
        for (const jokers::Joker& j : jokers::kJokers) {
            const json& b = (*buttons)["children"][j.purchaseButton];
            EXPECT_EQ(b["button"]["onClick"], std::string("UIManager.innerJokerAl('") + (english ? j.nameEn : j.nameTr) + "')")
                << b["name"];
        }
    }
}

}  // namespace
}  // namespace zv::test
