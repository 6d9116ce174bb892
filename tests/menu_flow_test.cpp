// From launch to the game scene and back: the bootstrap scene, the loading screen, the menu's
// start routine (profile defaults, language, labels) and START, driven through the headless
// fixture on the game's own bootstrap and menu scenes with a stand-in game scene.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/Codecs.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

// What the loading screen showed, one entry each time it changed.
struct Sample {
    std::string text;
    float bar = 0;
    float fill = 0;
    bool panelShown = false;
    bool operator==(const Sample&) const = default;
};

std::vector<Sample>& samples() {
    static std::vector<Sample> s;
    return s;
}

// Watches a loading screen's label, bar, bar picture and panel. The screen writes them in its
// task after every component's Update, and the frame that shows 100% is the frame in which the
// next scene replaces this one, so the last state is read when the scene is torn down (its
// components go before its nodes).
class LoadRecorder : public Component {
public:
    static void describe(Describe<LoadRecorder>& d) {
        d.field("label", &LoadRecorder::label);
        d.field("bar", &LoadRecorder::bar);
        d.field("fill", &LoadRecorder::fill);
        d.field("panel", &LoadRecorder::panel);
    }
    ~LoadRecorder() override { note(); }
    void Update() override { note(); }

    Text* label = nullptr;
    Slider* bar = nullptr;
    Image* fill = nullptr;
    Node* panel = nullptr;

private:
    void note() {
        Sample s{label->text(), bar->value(), fill->fillAmount, panel->activeSelf()};
        if (samples().empty() || !(samples().back() == s)) samples().push_back(s);
    }
};

const char* kStandInStart = R"J({
  "scene": "Start",
  "nodes": [
    { "name": "Back", "box": [0, 0, 1080, 300], "image": {},
      "button": { "onClick": "loading_screen.LoadScreemExample('main')" } },
    { "name": "Loader", "components": [ { "type": "loading_screen" } ] }
  ]
})J";

class MenuFlowTest : public SceneTest {
protected:
    void SetUp() override {
        registerComponent<LoadRecorder>("LoadRecorder");
        samples().clear();
    }

    // A private asset folder with the game's bootstrap and menu scenes as written in the source
    // tree, the art they show and (unless told otherwise) a stand-in game scene "Start".
    void useMenuAssets(bool withStart = true, bool recordLoading = false) {
        useTestAssets();
        fs::path src = fs::path(ZV_SOURCE_DIR) / "assets";
        fs::copy(src / "art", assets_ / "art", fs::copy_options::recursive);
        for (const char* scene : {"bootstrap", "main"}) {
            std::ifstream in(src / "scenes" / (std::string(scene) + ".json"));
            json doc = json::parse(in);
            if (recordLoading) {
                const std::string p = "LoadingScreen/LoadingPanel";
                json watched = {{"label", p + "/Percent"}, {"bar", p + "/Bar"}, {"fill", p + "/Bar/Fill"}, {"panel", p}};
                json recorder = {{"type", "LoadRecorder"}, {"fields", watched}};
                doc["nodes"].push_back({{"name", "Recorder"}, {"components", json::array({recorder})}});
            }
            writeScene(scene, doc.dump(2));
        }
        if (withStart) writeScene("Start", kStandInStart);
    }

    // Ends the running game (if any) and starts again on SCENE, keeping the player data unless
    // FRESH asks for a new data folder.
    void relaunch(const std::string& scene, const std::string& lang, bool fresh = false) {
        driver_.reset();
        app_.reset();
        if (fresh) freshData();
        start(scene, lang, 1);
    }

    // Steps frames until the named scene is running; returns how many it took (-1: never).
    int framesUntil(const std::string& scene, int limit = 120) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (sceneName() == scene) return i;
        }
        return -1;
    }

    json prefs() { return cmd("prefs")["prefs"]; }
    std::string text(const std::string& path) { return node(path)["text"]; }
    bool loadingShown() { return node("LoadingScreen/LoadingPanel")["active"]; }
};

TEST_F(MenuFlowTest, FirstMenuStartWritesTheDefaultsForTheDeviceLanguage) {
    useMenuAssets();
    struct Case { const char* lang; const char* nick; int flag; const char* startLabel; };
    for (Case c : {Case{"tr", "OYUNCU", 0, "BAŞLA"}, {"en", "PLAYER", 1, "START"}, {"fr", "PLAYER", 1, "START"}}) {
        SCOPED_TRACE(c.lang);
        relaunch("main", c.lang, /*fresh=*/true);
        frames(1);
        json p = prefs();
        EXPECT_EQ(p[profile::kNick], c.nick);
        EXPECT_EQ(p[profile::kLanguage], c.flag);
        for (const char* key : {profile::kJokerAdsLeft, profile::kAvatarAdsLeft}) EXPECT_EQ(p[key], 21) << key;
        for (const std::string& key : {std::string(profile::kLostAds), std::string(profile::kJokerAudience),
                                       profile::avatarOwnedKey(0), profile::avatarOwnedKey(1), profile::frameOwnedKey(0)})
            EXPECT_EQ(p[key], 1) << key;
        EXPECT_FALSE(p.contains(profile::kFirstOpeningLs)) << "only the bootstrap and START write it";
        EXPECT_EQ(text("@mainmenu.test_text"), c.nick);
        EXPECT_EQ(text("@mainmenu.my_dolars[0]"), "$0");
        EXPECT_EQ(text("@mainmenu.my_diamonds[0]"), "0");
        EXPECT_EQ(text("@mainmenu.languages[0]"), c.startLabel);
        EXPECT_EQ(fields("mainmenu")["inrank"], true);
    }
}

TEST_F(MenuFlowTest, StoredNickCountersAndBalancesAreKept) {
    useMenuAssets();
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        relaunch("main", lang, /*fresh=*/true);
        // Written before the scene's first frame, as an earlier session would have left them.
        setPref(profile::kNick, "Şule Işık");
        setPref(profile::kJokerAdsLeft, 255);
        setPref(profile::kAvatarAdsLeft, 7);
        setPref(profile::kLostAds, 0);
        setPref(profile::kPoint, 1234567);
        setPref(profile::kDiamonds, 1234);
        frames(1);
        json p = prefs();
        EXPECT_EQ(p[profile::kNick], "Şule Işık");
        EXPECT_EQ(p[profile::kJokerAdsLeft], 255);
        EXPECT_EQ(p[profile::kAvatarAdsLeft], 7);
        EXPECT_EQ(p[profile::kLostAds], 1);
        EXPECT_EQ(text("@mainmenu.test_text"), "Şule Işık");
        // Money is US-English currency on every device; diamonds a plain number.
        EXPECT_EQ(text("@mainmenu.my_dolars[0]"), "$1,234,567");
        EXPECT_EQ(text("@mainmenu.my_diamonds[0]"), "1234");
    }
}

TEST_F(MenuFlowTest, EveryMenuStartFollowsTheDeviceLanguage) {
    useMenuAssets();
    relaunch("main", "tr", /*fresh=*/true);
    frames(1);
    ASSERT_EQ(prefs()[profile::kLanguage], 0);
    relaunch("main", "en");
    frames(1);
    json p = prefs();
    EXPECT_EQ(p[profile::kLanguage], 1);
    EXPECT_EQ(p[profile::kNick], "OYUNCU") << "the nick given on the Turkish start stays";
    EXPECT_EQ(text("@mainmenu.languages[0]"), "START");
    relaunch("main", "tr");
    frames(1);
    EXPECT_EQ(prefs()[profile::kLanguage], 0);
    EXPECT_EQ(text("@mainmenu.languages[0]"), "BAŞLA");
}

// The percentages climb in whole steps up to 90% and the last one shown is 100% with a full
// bar, for the launch (bootstrap to menu) and for the first START (menu to game).
TEST_F(MenuFlowTest, LoadingScreenShowsWholePercentagesThenHundred) {
    useMenuAssets(/*withStart=*/true, /*recordLoading=*/true);
    struct Case { const char* from; const char* to; };
    for (Case c : {Case{"bootstrap", "main"}, {"main", "Start"}}) {
        SCOPED_TRACE(c.from);
        relaunch(c.from, "tr", /*fresh=*/true);
        frames(1);
        if (std::string(c.from) == "main") {
            samples().clear();  // only what START shows
            ASSERT_TRUE(press("Canvas/StartButton"));
        }
        ASSERT_GT(framesUntil(c.to), 0);

        const std::vector<Sample>& s = samples();
        ASSERT_GE(s.size(), 3u);
        const Sample& last = s.back();
        EXPECT_EQ(last.text, "100%");
        EXPECT_FLOAT_EQ(last.bar, 1.0f);
        EXPECT_FLOAT_EQ(last.fill, 1.0f);
        EXPECT_TRUE(last.panelShown);
        int previous = -1;
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            if (!s[i].panelShown) continue;  // the menu before START
            std::smatch m;
            ASSERT_TRUE(std::regex_match(s[i].text, m, std::regex("(\\d+)%"))) << s[i].text;
            int percent = std::stoi(m[1]);
            EXPECT_LE(percent, 90);
            EXPECT_GE(percent, previous);
            EXPECT_NEAR(s[i].bar * 100, percent, 0.5) << "bar and label agree";
            EXPECT_FLOAT_EQ(s[i].fill, s[i].bar);
            previous = percent;
        }
        EXPECT_GE(previous, 0) << "the panel showed progress before 100%";
    }
}

TEST_F(MenuFlowTest, LoadingScreenOnlyForTheFirstStartOfALaunch) {
    useMenuAssets();
    relaunch("bootstrap", "tr", /*fresh=*/true);
    setPref(profile::kFirstOpeningLs, 1);  // left over from the previous launch
    frames(1);
    EXPECT_EQ(prefs()[profile::kFirstOpeningLs], 0);
    ASSERT_GT(framesUntil("main"), 0);
    frames(1);
    EXPECT_FALSE(loadingShown());

    // First START: through the loading screen.
    ASSERT_TRUE(press("Canvas/StartButton"));
    EXPECT_EQ(prefs()[profile::kFirstOpeningLs], 1);
    EXPECT_TRUE(loadingShown());
    ASSERT_GT(framesUntil("Start"), 1);

    // Back to the menu; the second START loads the game at the end of the same frame.
    ASSERT_TRUE(press("Back"));
    ASSERT_GT(framesUntil("main"), 0);
    frames(1);
    ASSERT_TRUE(press("Canvas/StartButton"));
    EXPECT_FALSE(loadingShown());
    frames(1);
    EXPECT_EQ(sceneName(), "Start");
    EXPECT_EQ(prefs()[profile::kFirstOpeningLs], 1);

    // A new launch shows the loading screen again.
    relaunch("bootstrap", "tr");
    ASSERT_GT(framesUntil("main"), 0);
    frames(1);
    ASSERT_TRUE(press("Canvas/StartButton"));
    EXPECT_TRUE(loadingShown());
    EXPECT_EQ(prefs()[profile::kFirstOpeningLs], 1);
}

TEST_F(MenuFlowTest, FailedGameLoadGivesTheMenuBack) {
    useMenuAssets(/*withStart=*/false);
    relaunch("main", "en", /*fresh=*/true);
    frames(1);
    cmd("log");
    ASSERT_TRUE(press("Canvas/StartButton"));
    frames(10);
    EXPECT_EQ(sceneName(), "main");
    EXPECT_FALSE(loadingShown());
    bool named = false;
    json lines = cmd("log")["lines"];
    for (const auto& line : lines) named |= line.get<std::string>().find("Start") != std::string::npos;
    EXPECT_TRUE(named) << "the log says which scene did not load";
    EXPECT_TRUE(press("Canvas/StartButton")) << "START still answers";
}

}  // namespace
}  // namespace zv::test
