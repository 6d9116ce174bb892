// The menu store on the shipped menu scene: purchases of avatars, frames and jokers (what they
// spend, grant and choose, and the notice when the player is short), ownership across a restart,
// the advert counters and their one-time prizes, a hostile profile's pictures, the English store
// texts, and a scene that overrides a price with a negative value.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "SceneFixture.h"
#include "platform/Scene.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

constexpr const char* kNotice = "Canvas/panel_nomoney";
constexpr const char* kNamePanel = "Canvas/Profile";

class StoreTest : public SceneTest {
protected:
    void openMenu(const std::string& lang, bool fresh = true) {
        if (fresh) freshData();
        launch("main", lang);
        frames(1);
    }
    json prefs() { return cmd("prefs")["prefs"]; }
    int pref(const std::string& key) {
        json p = prefs();
        return p.contains(key) ? p[key].get<int>() : 0;
    }
    void call(const std::string& what) { cmd("call mainmenu." + what); }
    std::string text(const std::string& path) { return node(path)["text"]; }
    bool shown(const std::string& path) { return node(path)["activeInHierarchy"]; }
    std::string sprite(const std::string& path) { return node(path)["sprite"]; }
    // The picture named NAME (Avatar, Frame, FrameBack) on the name panel, wherever it sits in it.
    std::string namePanelPicture(const std::string& name) {
        std::function<std::string(const json&)> find = [&](const json& n) -> std::string {
            if (n.value("name", "") == name && n.contains("sprite")) return n["sprite"];
            for (const json& c : n.value("children", json::array()))
                if (std::string s = find(c); !s.empty()) return s;
            return "";
        };
        return find(node(kNamePanel));
    }
    std::vector<std::string> log() { return cmd("log")["lines"].get<std::vector<std::string>>(); }
    // The clips the menu's effects source played since the last call.
    std::vector<std::string> effects() {
        std::vector<std::string> clips;
        const json answer = cmd("audio");
        for (const json& e : answer["events"])
            if (e["source"] == "Menu#1" && e["action"] == "playOneShot") clips.push_back(e["clip"]);
        return clips;
    }
};

// What a purchase should leave: the balances, the key granted, the choice, and the notice.
struct Purchase {
    const char* what;
    const char* lang;
    int money, diamonds;
    const char* press;  // a mainmenu call
    int moneyAfter, diamondsAfter;
    std::string ownedKey;  // granted (1) when the purchase is made, untouched otherwise
    const char* choiceKey;
    int choice;          // the choice after the press
    bool made;           // the purchase was made (or an owned item chosen)
    const char* notice;  // the notice's title; "" for no notice
    const char* required;  // the required-amount text when short
    const char* icon;    // "Coin" or "Diamond" when short
};

TEST_F(StoreTest, PurchasesSpendExactlyTheirPriceOrShowTheNoticeAndSurviveARestart) {
    const Purchase cases[] = {
        {"avatar 8 with exactly its price", "tr", 10000, 0, "setting_avatars 8", 0, 0, profile::avatarOwnedKey(8),
         profile::kAvatar, 8, true, "AVATAR", "", ""},
        {"avatar 8 one short", "tr", 9999, 0, "setting_avatars 8", 9999, 0, profile::avatarOwnedKey(8), profile::kAvatar,
         0, false, "AVATAR", "Gereken miktar : 10.000", "Coin"},
        {"avatar 23 a diamond short", "en", 500000, 74, "buy_avatars 23", 500000, 74, profile::avatarOwnedKey(23),
         profile::kAvatar, 0, false, "AVATAR", "Required amount : 75", "Diamond"},
        {"avatar 23 with exactly 75 diamonds", "en", 500000, 75, "buy_avatars 23", 500000, 0,
         profile::avatarOwnedKey(23), profile::kAvatar, 23, true, "AVATAR", "", ""},
        {"avatar 17 charges avatar 6's price", "en", 50000000, 0, "buy_avatars 17", 0, 0, profile::avatarOwnedKey(17),
         profile::kAvatar, 17, true, "AVATAR", "", ""},
        {"an owned avatar is chosen for free", "tr", 0, 0, "setting_avatars 1", 0, 0, profile::avatarOwnedKey(1),
         profile::kAvatar, 1, true, "", "", ""},
        {"a money frame in Turkish", "tr", 250000, 3, "setting_frames 2", 0, 3, profile::frameOwnedKey(2), profile::kFrame,
         2, true, "ÇERÇEVE", "", ""},
        {"a money frame short in English", "en", 9999, 0, "setting_frames 1", 9999, 0, profile::frameOwnedKey(1),
         profile::kFrame, 0, false, "FRAME", "Required amount : 10.000", "Coin"},
        {"the diamond frame is titled in English in Turkish too", "tr", 7, 75, "setting_frames 3", 7, 0,
         profile::frameOwnedKey(3), profile::kFrame, 3, true, "FRAME", "", ""},
        {"the phone joker with exactly its price", "tr", 10000, 0, "buy_jokers 'TELEFON JOKER'", 0, 0,
         profile::kJokerPhone, "", 0, true, "TELEFON JOKER", "", ""},
        {"a joker one short in English", "en", 2999999, 0, "buy_jokers 'UZMAN JOKER'", 2999999, 0, profile::kJokerExpert,
         "", 0, false, "EXPERT JOKER", "Required amount : 3.000.000", "Coin"},
        {"the Turkish title is the header as it is", "tr", 100000, 0, "buy_jokers 'cift cevap joker'", 0, 0,
         profile::kJokerX2, "", 0, true, "cift cevap joker", "", ""},
    };
    for (const Purchase& c : cases) {
        SCOPED_TRACE(c.what);
        openMenu(c.lang);
        setPref(profile::kPoint, c.money);
        setPref(profile::kDiamonds, c.diamonds);
        call("open_panels 3");
        effects();
        call(c.press);
        // The purchase sound goes with a purchase made, not with a refusal or a free choice.
        EXPECT_EQ(effects(), c.made && *c.notice ? std::vector<std::string>{"Sounds/purchase"} : std::vector<std::string>{});
        EXPECT_EQ(pref(profile::kPoint), c.moneyAfter);
        EXPECT_EQ(pref(profile::kDiamonds), c.diamondsAfter);
        EXPECT_EQ(pref(c.ownedKey), c.made ? 1 : 0) << c.ownedKey;
        if (*c.choiceKey) {
            EXPECT_EQ(pref(c.choiceKey), c.choice);
        }
        EXPECT_EQ(shown(kNotice), *c.notice != '\0');
        if (*c.notice) {
            EXPECT_EQ(text(std::string(kNotice) + "/Title"), c.notice);
            EXPECT_EQ(shown(std::string(kNotice) + "/Failure"), !c.made);
            EXPECT_EQ(shown(std::string(kNotice) + "/Required"), !c.made);
            EXPECT_EQ(shown(std::string(kNotice) + (std::string(c.lang) == "tr" ? "/SuccessTr" : "/SuccessEn")), c.made);
        }
        if (!c.made) {
            EXPECT_EQ(text(std::string(kNotice) + "/Required"), c.required);
            EXPECT_EQ(text(std::string(kNotice) + "/Failure"),
                      std::string(c.lang) == "tr" ? "Bakiye yetersiz." : "Money is insufficient.");
            EXPECT_TRUE(shown(std::string(kNotice) + "/" + c.icon));
        }
        if (c.made && std::string(c.choiceKey) == profile::kAvatar) {
            char file[32];
            std::snprintf(file, sizeof file, "art/avatars/%02d.svg", c.choice);
            EXPECT_EQ(namePanelPicture("Avatar"), file) << "the name panel shows the new choice";
        }
        wait(1.1);
        EXPECT_FALSE(shown(kNotice)) << "the notice goes after a second";

        // A new process on the same data folder keeps what was bought and chosen.
        openMenu(c.lang, /*fresh=*/false);
        EXPECT_EQ(pref(c.ownedKey), c.made ? 1 : 0) << c.ownedKey << " after a restart";
        if (*c.choiceKey) {
            EXPECT_EQ(pref(c.choiceKey), c.choice) << "after a restart";
        }
        EXPECT_EQ(pref(profile::kPoint), c.moneyAfter) << "after a restart";
    }
}

TEST_F(StoreTest, AJokerHeldIsNotSoldAndItsButtonsAreDisabled) {
    openMenu("en");
    setPref(profile::kPoint, 20000);
    call("open_panels 3");
    call("buy_jokers 'TELEFON JOKER'");
    EXPECT_EQ(text("@mainmenu.my_dolars[0]"), "$10,000");
    EXPECT_FALSE(node("@mainmenu.panel_mainn_alt/CardPhone")["interactable"]) << "the featured card";
    call("close_panels 3");
    wait(1.1);
    call("open_panels 3");
    call("open_panels 5");
    json buy = node("Canvas/panel_market/panel_jokers/Rows/RowPhone/Buy");
    EXPECT_FALSE(buy["interactable"]);
    EXPECT_EQ(buy["color"], json({255, 255, 255, 128}));
    call("buy_jokers 'TELEFON JOKER'");
    EXPECT_EQ(pref(profile::kPoint), 10000) << "a held joker is not sold again";
    EXPECT_FALSE(shown(kNotice));
    call("buy_jokers 'seyirci joker'");
    call("buy_jokers 'NO SUCH JOKER'");
    EXPECT_EQ(pref(profile::kPoint), 10000) << "the audience joker is not sold, an unknown header buys nothing";
}

TEST_F(StoreTest, TwentyAdvertsWinEachPrizeOnce) {
    openMenu("en");
    call("joker_kazan 1");
    const std::string panel = "Canvas/panel_winads";
    EXPECT_EQ(text(panel + "/Message"), "Watch 20 ads and win 'Mysterious Joker'!");
    EXPECT_EQ(text(panel + "/JokerAds/Label"), "WIN REWARD (20)");
    for (int i = 0; i < 19; ++i) call("joker_adssss");
    EXPECT_EQ(pref(profile::kJokerAdsLeft), 2);
    EXPECT_EQ(pref(profile::kJokerQuestionMark), 0);
    EXPECT_EQ(text(panel + "/Message"), "Watch 1 ads and win 'Mysterious Joker'!");
    call("joker_adssss");
    EXPECT_EQ(pref(profile::kJokerAdsLeft), 255);
    EXPECT_EQ(pref(profile::kJokerQuestionMark), 1);
    EXPECT_EQ(text(panel + "/Message"), "Congratulations you have won the 'Mysterious Joker'!");
    EXPECT_EQ(text(panel + "/JokerAds/Label"), "WIN REWARD (0)");
    EXPECT_FALSE(node(panel + "/JokerAds")["interactable"]);
    EXPECT_FALSE(shown(panel + "/Header"));
    EXPECT_TRUE(shown(panel + "/JokerPrize"));
    setPref(profile::kJokerQuestionMark, 0);  // spent in a game
    call("joker_adssss");
    EXPECT_EQ(pref(profile::kJokerQuestionMark), 0) << "a later report wins nothing";
    EXPECT_EQ(pref(profile::kJokerAdsLeft), 255);

    // The avatar prize, in Turkish: avatars 10 and 11, 10 chosen and on the name panel.
    openMenu("tr");
    call("joker_kazan 2");
    EXPECT_EQ(text(panel + "/Message"), "20 Reklam izle 'AVATAR' kazan!");
    EXPECT_FALSE(shown(panel + "/JokerAds"));
    for (int i = 0; i < 20; ++i) call("avataradsssss");
    json p = prefs();
    EXPECT_EQ(p[profile::kAvatarAdsLeft], 255);
    EXPECT_EQ(p[profile::avatarOwnedKey(10)], 1);
    EXPECT_EQ(p[profile::avatarOwnedKey(11)], 1);
    EXPECT_EQ(p[profile::kAvatar], 10);
    EXPECT_EQ(namePanelPicture("Avatar"), "art/avatars/10.svg");
    EXPECT_EQ(text(panel + "/Message"), "Tebrikler 'AVATAR' kazandınız!");
    setPref(profile::kAvatar, 3);
    call("avataradsssss");
    EXPECT_EQ(pref(profile::kAvatar), 3) << "the prize is not given twice";
    // A counter a hand-edited profile left below 2 is not counted down either.
    setPref(profile::kJokerAdsLeft, 1);
    call("joker_adssss");
    EXPECT_EQ(pref(profile::kJokerAdsLeft), 1);
    EXPECT_EQ(pref(profile::kJokerQuestionMark), 0);
}

TEST_F(StoreTest, AHostileProfileShowsTheDefaultPictureLogsOnceAndKeepsItsValues) {
    struct Case { int avatar, frame; const char* line; };
    for (Case c : {Case{99, 2, "\"avatar\" holds 99"}, {-4, -1, "\"frame\" holds -1"}, {3, 2147483647, "\"frame\" holds 2147483647"}}) {
        SCOPED_TRACE(c.line);
        freshData();
        launch("main", "tr");
        setPref(profile::kAvatar, c.avatar);
        setPref(profile::kFrame, c.frame);
        frames(1);
        call("open_panels 3");
        call("open_panels 4");
        call("close_panels 6");
        call("open_panels 7");
        const bool avatarOk = c.avatar >= 0 && c.avatar < 26, frameOk = c.frame >= 0 && c.frame < 4;
        char avatar[32];
        std::snprintf(avatar, sizeof avatar, "art/avatars/%02d.svg", avatarOk ? c.avatar : 0);
        EXPECT_EQ(namePanelPicture("Avatar"), avatar);
        const std::string frame = std::to_string(frameOk ? c.frame : 0);
        EXPECT_EQ(namePanelPicture("Frame"), "art/frames/" + frame + ".svg");
        EXPECT_EQ(namePanelPicture("FrameBack"), "art/frame_backs/" + frame + ".svg");
        int lines = 0;
        for (const std::string& l : log()) lines += l.find(c.line) != std::string::npos;
        EXPECT_EQ(lines, 1) << "one line names the key and the value";
        EXPECT_EQ(pref(profile::kAvatar), c.avatar) << "not rewritten";
        EXPECT_EQ(pref(profile::kFrame), c.frame) << "not rewritten";
    }
}

TEST_F(StoreTest, TheStoreFrontAndJokerPageAreEnglishOnlyInEnglish) {
    const std::string front = "Canvas/panel_market/panel_mainn";
    struct Case { const char* lang; const char* more; const char* buy; const char* now; const char* info; const char* frame; const char* header; };
    for (Case c : {Case{"tr", "DAHA FAZLA..", "SATIN", "AL", "BİLGİ", "ÇERÇEVE", "SATIN AL"},
                   {"en", "MORE..", "BUY", "NOW", "INFO", "FRAME", "BUY"}}) {
        SCOPED_TRACE(c.lang);
        openMenu(c.lang);
        call("open_panels 3");
        for (int i = 19; i <= 22; ++i) EXPECT_EQ(text("@mainmenu.languages[" + std::to_string(i) + "]"), c.more) << i;
        for (int i = 23; i <= 25; ++i) EXPECT_EQ(text("@mainmenu.languages[" + std::to_string(i) + "]"), c.buy) << i;
        for (int i = 26; i <= 28; ++i) EXPECT_EQ(text("@mainmenu.languages[" + std::to_string(i) + "]"), c.now) << i;
        EXPECT_EQ(text("@mainmenu.txt_infos[0]"), c.info);
        EXPECT_EQ(text(front + "/FramesTitle"), c.frame);
        call("open_panels 5");
        EXPECT_EQ(text("@mainmenu.joker_headers[0]"), c.header);
        EXPECT_EQ(text("Canvas/panel_market/panel_jokers/Rows/RowDouble/Name"),
                  std::string(c.lang) == "tr" ? "CİFT CEVAP JOKER" : "DOUBLE ANSWER JOKER");
        call("open_infos 'gizemli joker'");
        EXPECT_EQ(text("Canvas/panel_genel/Title"), std::string(c.lang) == "tr" ? "gizemli joker" : "MYSTERIOUS JOKER");
        EXPECT_EQ(shown(std::string("Canvas/panel_genel/Mystery") + (std::string(c.lang) == "tr" ? "Tr" : "En")), true);
        EXPECT_EQ(shown(std::string("Canvas/panel_genel/Mystery") + (std::string(c.lang) == "tr" ? "En" : "Tr")), false);
        call("open_box");
        EXPECT_EQ(text("Canvas/panel_box/JokerButton/Label"), std::string(c.lang) == "tr" ? "Joker Kazan" : "Win Joker");
    }
}

TEST_F(StoreTest, TheFrameCardsShowTheChosenFrame) {
    openMenu("en");
    setPref(profile::kDiamonds, 75);
    call("open_panels 3");
    call("setting_frames 3");
    const std::string alt = "Canvas/panel_market/panel_mainn/panel_mainn_alt";
    EXPECT_EQ(sprite(alt + "/CardFrame3"), "art/store/card_chosen.svg");
    EXPECT_EQ(text(alt + "/CardFrame3/Price"), "CHOSEN");
    EXPECT_EQ(sprite(alt + "/CardFrame2"), "art/store/card_normal.svg");
    EXPECT_EQ(text(alt + "/CardFrame2/Status"), "BUY");
}

// A price the scene overrides with a negative value stops the load, naming the node and field.
TEST_F(StoreTest, ANegativePriceInTheSceneIsRefusedAtLoad) {
    std::ifstream in(fs::path(ZV_ASSETS_DIR) / "scenes" / "main.json");
    const json shipped = json::parse(in);
    useTestAssets();
    for (const char* field : {"avatar_price_8", "frame_price_3", "phoneprice"}) {
        SCOPED_TRACE(field);
        json scene = shipped;
        for (json& root : scene["nodes"])
            if (root["name"] == "Menu") root["components"][0]["fields"][field] = -1;
        writeScene("main", scene.dump());
        try {
            start("main", "tr", 1);
            ADD_FAILURE() << "the scene loaded";
        } catch (const SceneError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("main.json: Menu: mainmenu." + std::string(field) + " is -1"), std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace zv::test
