// The main menu as the game ships it: the menu start routine on fresh and older profiles, the
// nick panels and the registration states as far as the menu takes them, the sound switches,
// the labels in both languages, Escape, the diamond bar and count-up, the store links, and
// profiles holding values no menu wrote. The leaderboard service is the real one with the board
// off: what the menu hands it shows as the nick it could not check.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "menu/NickRules.h"
#include "menu/mainmenu.h"
#include "platform/Codecs.h"
#include "platform/ProfileStore.h"
#include "platform/Scene.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

using nlohmann::json;

class MainMenuTest : public SceneTest {
protected:
    // The shipped menu scene on the device language LANG; PROFILE writes what an earlier session
    // would have left before the menu's first frame.
    void launchMenu(const std::string& lang, const std::function<void()>& profile = {}, bool fresh = true,
                    bool drainLog = true) {
        if (assets_.empty()) assets_ = ZV_ASSETS_DIR;
        if (fresh) freshData();
        start("main", lang, 1);
        if (profile) profile();
        frames(1);
        if (drainLog) cmd("log");
    }

    mainmenu& menu() { return *app().scene().findComponent<mainmenu>(); }
    // The nicks the menu has handed the leaderboard service so far, to register or to rename to:
    // with the board off, the service logs each one it cannot check.
    std::vector<std::string>& boardCalls() {
        const std::string mark = "so nick \"", tail = "\" cannot be checked";
        for (const std::string& line : driver_ ? log() : std::vector<std::string>{}) {
            size_t at = line.find(mark), end = line.rfind(tail);
            if (at != std::string::npos && end != std::string::npos) sent_.push_back(line.substr(at + mark.size(), end - at - mark.size()));
        }
        return sent_;
    }
    std::vector<std::string> sent_;
    json prefs() { return cmd("prefs")["prefs"]; }
    int pref(const std::string& key) { return prefs().value(key, 0); }
    bool shown(const std::string& path) { return node(path)["activeInHierarchy"]; }
    std::string text(const std::string& path) { return node(path)["text"]; }
    std::string sprite(const std::string& path) { return node(path)["sprite"]; }
    std::vector<std::string> log() { return cmd("log")["lines"]; }
    // Types TYPED into the nick entry panel (as the input takes it) and presses create.
    void createNick(const std::string& typed) {
        menu().iField->setText(typed);
        ASSERT_TRUE(press("@mainmenu.panel_nick_crt_btn"));
    }
};

const char* kNickPanel = "@mainmenu.panel_nick";
const char* kOffer = "@mainmenu.panel_nick_change_1_time";

TEST_F(MainMenuTest, AFreshProfileGetsEveryDefaultAndNoRegistration) {
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        launchMenu(lang);
        json p = prefs();
        EXPECT_EQ(p[profile::kFirstOpen], 1) << "the one-time check has run";
        EXPECT_FALSE(p.contains(profile::kRegistered));
        wait(1);
        EXPECT_TRUE(boardCalls().empty()) << "a new player is not registered";
        // Both switches on: the buttons that turn them off are shown.
        for (int i : {0, 1, 2, 3}) EXPECT_EQ(node("@mainmenu.sound_btns[" + std::to_string(i) + "]")["active"], i % 2 == 1) << i;
        EXPECT_EQ(sprite("@mainmenu.namePanel/#1"), "art/avatars/00.svg");
        EXPECT_EQ(sprite("@mainmenu.namePanel/#0"), "art/frame_backs/0.svg");
        EXPECT_EQ(sprite("@mainmenu.namePanel/#2"), "art/frames/0.svg");
        EXPECT_EQ(node("@mainmenu.d_slider")["value"], 0.0);
        EXPECT_EQ(text("@mainmenu.d_slider_text"), std::string(lang) == "tr" ? "$0 / $1.000.000 (0,00%) " : "$0 / $1.000.000 (0.00%) ");
    }
}

// A player of an earlier version (a score and a nick, the one-time marker never written) is
// registered once, half a second after the first menu start; no one else is, and never twice.
TEST_F(MainMenuTest, AnEarlierVersionsPlayerIsRegisteredOnceHalfASecondAfterTheFirstStart) {
    struct Case { int score; const char* nick; int firstOpen; bool registered; };
    for (Case c : {Case{100, "Ayşe", 0, true}, {5000000, "Old Timer", 0, true}, {99, "Ayşe", 0, false},
                   {100, "", 0, false}, {100, "Ayşe", 1, false}}) {
        SCOPED_TRACE(std::to_string(c.score) + " '" + c.nick + "' " + std::to_string(c.firstOpen));
        boardCalls().clear();
        launchMenu("tr", [&] {
            setPref(profile::kTotalScore, c.score);
            if (*c.nick) setPref(profile::kNick, std::string(c.nick));
            if (c.firstOpen) setPref(profile::kFirstOpen, c.firstOpen);
        });
        wait(0.45);
        EXPECT_TRUE(boardCalls().empty()) << "not before half a second";
        wait(0.1);
        std::vector<std::string> want;
        if (c.registered) want.push_back(c.nick);
        EXPECT_EQ(boardCalls(), want);
        EXPECT_EQ(pref(profile::kFirstOpen), 1);

        launchMenu("tr", {}, /*fresh=*/false);  // the next launch
        wait(1);
        EXPECT_EQ(boardCalls(), want) << "the check runs once in a profile's life";
    }
}

TEST_F(MainMenuTest, TheNickButtonFollowsTheRegistrationState) {
    struct Case { int state; bool entryPanel; };
    for (Case c : {Case{0, true}, {1, false}, {255, true}, {7, false}}) {
        SCOPED_TRACE(c.state);
        launchMenu("tr", [&] { if (c.state) setPref(profile::kRegistered, c.state); });
        ASSERT_TRUE(press("Canvas/NickButton"));
        EXPECT_EQ(shown(kNickPanel), c.entryPanel);
        EXPECT_EQ(shown(kOffer), !c.entryPanel);
    }
}

// A registered player pays one diamond to change the nick; without one, the offer turns red and
// nothing changes. After paying, the nick button opens the entry panel directly, even after the
// menu is loaded again, until a new nick is accepted.
TEST_F(MainMenuTest, APaidNickChangeCostsOneDiamondOnce) {
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        const bool en = std::string(lang) == "en";
        launchMenu(lang, [&] { setPref(profile::kRegistered, 1); });
        ASSERT_TRUE(press("Canvas/NickButton"));
        EXPECT_EQ(text(std::string(kOffer) + "/Message"),
                  en ? "To change nick the nick you need: 1 Diamond" : "Nick degistirmek için gereken: 1 Elmas");
        EXPECT_EQ(node(std::string(kOffer) + "/Message")["textColor"], json::array({255, 255, 255, 255}));
        EXPECT_EQ(text(std::string(kOffer) + "/Change/Label"), en ? "Change" : "Degistir");
        EXPECT_EQ(text(std::string(kOffer) + "/Back/Label"), en ? "Back" : "Geri");
        ASSERT_TRUE(press(std::string(kOffer) + "/Change"));
        EXPECT_EQ(text(std::string(kOffer) + "/Message"), en ? "Diamond is insufficient." : "Elmas yetersiz.");
        EXPECT_EQ(node(std::string(kOffer) + "/Message")["textColor"], json::array({232, 49, 63, 255}));
        EXPECT_EQ(pref(profile::kRegistered), 1);
        EXPECT_EQ(pref(profile::kDiamonds), 0);
        ASSERT_TRUE(press(std::string(kOffer) + "/Back"));
        EXPECT_FALSE(shown(kOffer));

        setPref(profile::kDiamonds, 3);
        ASSERT_TRUE(press("Canvas/NickButton"));
        EXPECT_EQ(node(std::string(kOffer) + "/Message")["textColor"], json::array({255, 255, 255, 255})) << "white again";
        ASSERT_TRUE(press(std::string(kOffer) + "/Change"));
        EXPECT_EQ(pref(profile::kDiamonds), 2);
        EXPECT_EQ(pref(profile::kRegistered), 255);
        EXPECT_FALSE(shown(kOffer));
        EXPECT_TRUE(shown(kNickPanel));

        launchMenu(lang, {}, /*fresh=*/false);
        ASSERT_TRUE(press("Canvas/NickButton"));
        EXPECT_TRUE(shown(kNickPanel)) << "no second payment";
        EXPECT_EQ(pref(profile::kDiamonds), 2);
    }
}

// The service's callbacks as far as the menu takes them: an accepted nick sets state 1 and the
// labels, a taken one shows the notice for one second, the nick-required panel opens and closes.
TEST_F(MainMenuTest, TheServicesAnswersReachTheMenu) {
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        launchMenu(lang, [&] { setPref(profile::kPoint, 1234567); setPref(profile::kDiamonds, 4); });
        ASSERT_TRUE(press("Canvas/NickButton"));  // the notice shows in the entry panel
        cmd("call mainmenu.testerrr");
        EXPECT_TRUE(shown("@mainmenu.ltfntr"));
        EXPECT_EQ(text("@mainmenu.ltfntr"), std::string(lang) == "en" ? "This nick is used by someone else."
                                                                       : "Bu isim başkası tarafından kullanılıyor.");
        wait(0.9);
        EXPECT_TRUE(shown("@mainmenu.ltfntr"));
        wait(0.2);
        EXPECT_FALSE(shown("@mainmenu.ltfntr"));
        cmd("key Escape");

        cmd("call mainmenu.nick_gerek");
        EXPECT_TRUE(shown("@mainmenu.nick_gerek_panel"));
        ASSERT_TRUE(press("@mainmenu.nick_gerek_panel/Create"));
        EXPECT_TRUE(shown(kNickPanel)) << "the nick-required panel leads to the entry panel";
        cmd("call mainmenu.close_panels 0");
        cmd("call mainmenu.nick_gerek_close");
        EXPECT_FALSE(shown("@mainmenu.nick_gerek_panel"));

        setPref(profile::kNick, std::string("Deniz"));
        cmd("call mainmenu.test_nick");
        EXPECT_EQ(pref(profile::kRegistered), 1);
        EXPECT_EQ(text("@mainmenu.test_text"), "Deniz");
        EXPECT_EQ(text("@mainmenu.my_dolars[0]"), "$1,234,567");
        EXPECT_EQ(text("@mainmenu.my_diamonds[0]"), "4");
    }
}

// A nick the board cannot hold as a key is refused in the panel, in the player's language, and
// never sent; any other goes to the service as typed.
TEST_F(MainMenuTest, TheNickPanelRefusesWhatTheBoardCannotHold) {
    struct Case { std::string typed; const char* tr; const char* en; };
    const Case cases[] = {
        {"", "Önce bir isim yazın.", "Type a nick first."},
        {"ali.veli", "İsimde . $ # [ ] / olamaz.", "A nick cannot hold . $ # [ ] /"},
        {"$$$", "İsimde . $ # [ ] / olamaz.", "A nick cannot hold . $ # [ ] /"},
        {"[x]", "İsimde . $ # [ ] / olamaz.", "A nick cannot hold . $ # [ ] /"},
        {"a/b", "İsimde . $ # [ ] / olamaz.", "A nick cannot hold . $ # [ ] /"},
        {"#1", "İsimde . $ # [ ] / olamaz.", "A nick cannot hold . $ # [ ] /"},
        {"tab\there", "İsimde kontrol karakteri olamaz.", "A nick cannot hold control characters."},
        {"del\x7f", "İsimde kontrol karakteri olamaz.", "A nick cannot hold control characters."},
    };
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        launchMenu(lang);
        ASSERT_TRUE(press("Canvas/NickButton"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            createNick(c.typed);
            EXPECT_TRUE(shown("@mainmenu.nick_refusal"));
            EXPECT_EQ(text("@mainmenu.nick_refusal"), std::string(lang) == "en" ? c.en : c.tr);
            EXPECT_TRUE(shown(kNickPanel));
        }
        EXPECT_TRUE(boardCalls().empty());
        wait(3);
        EXPECT_FALSE(shown("@mainmenu.nick_refusal")) << "the notice goes by itself";

        createNick("Şule Işık_21");
        frames(1);  // the service's check waits a frame for its start-up check
        EXPECT_FALSE(shown("@mainmenu.nick_refusal"));
        EXPECT_EQ(boardCalls(), std::vector<std::string>{"Şule Işık_21"});
        EXPECT_EQ(prefs()[profile::kNick], "Şule Işık_21") << "the service keeps a first nick as typed";
        EXPECT_FALSE(node("@mainmenu.panel_nick_crt_btn")["interactable"]) << "while the check runs";
        boardCalls().clear();
    }
}

// The rule itself at its edges: the board's key limit is 768 bytes, whatever the characters.
TEST(NickRules, KeysTheBoardCannotHold) {
    struct Case { std::string nick; nick::Problem want; };
    const Case cases[] = {
        {"Ayşe", nick::Problem::None},
        {std::string(768, 'a'), nick::Problem::None},
        {std::string(769, 'a'), nick::Problem::TooLong},
        {std::string(764, 'a') + "ğğ", nick::Problem::None},      // 768 bytes
        {std::string(767, 'a') + "ğ", nick::Problem::TooLong},    // 769 bytes
        {"İ-_ ()!?", nick::Problem::None},
        {std::string("a\0b", 3), nick::Problem::ControlCharacter},
        {"line\nbreak", nick::Problem::ControlCharacter},
        {"]", nick::Problem::ForbiddenCharacter},
    };
    for (const Case& c : cases) EXPECT_EQ(nick::problem(c.nick), c.want) << c.nick.size() << " bytes";
    // What a label shows of a stored nick no panel could have made.
    EXPECT_EQ(nick::shown("a\tb\nc"), "abc");
    EXPECT_EQ(nick::shown(std::string(5000, 'x')), std::string(20, 'x') + "…");
    EXPECT_EQ(nick::shown("ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ"), "ŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞŞ") << "20 characters fit";
}

TEST_F(MainMenuTest, EachSoundSwitchSetsOnlyItsOwnPairOfButtons) {
    launchMenu("en");
    auto buttons = [&] {
        std::vector<bool> on;
        for (int i = 0; i < 4; ++i) on.push_back(node("@mainmenu.sound_btns[" + std::to_string(i) + "]")["active"]);
        return on;
    };
    ASSERT_TRUE(press("Canvas/SettingsButton"));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, false, true}));
    ASSERT_TRUE(press("Canvas/settingsPanel/Music/TurnOff"));
    EXPECT_EQ(pref(profile::kMusicSwitch), 1);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false, true}));
    ASSERT_TRUE(press("Canvas/settingsPanel/Sounds/TurnOff"));
    EXPECT_EQ(pref(profile::kSoundSwitch), 1);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, true, false}));
    ASSERT_TRUE(press("Canvas/settingsPanel/Music/TurnOn"));
    EXPECT_EQ(pref(profile::kMusicSwitch), 0);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, false}));

    // The switches last; a value no switch writes leaves its pair as the scene laid it out.
    launchMenu("en", {}, /*fresh=*/false);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, false}));
    launchMenu("en", [&] { setPref(profile::kMusicSwitch, 7); });
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, false, true}));
}

// The menu's sound: what its two sources played since the last call, as "source clip action".
std::vector<std::string> menuSound(const json& answer) {
    std::vector<std::string> out;
    for (const json& e : answer["events"]) {
        const std::string source = e["source"], action = e["action"];
        if ((source == "Menu#0" || source == "Menu#1") && action != "volume")
            out.push_back(source + " " + e["clip"].get<std::string>() + " " + action);
    }
    return out;
}

TEST_F(MainMenuTest, TheThemePlaysWhileTheMusicSwitchIsOnAndButtonsClick) {
    launchMenu("en");
    // The menu's first frame started the theme, looping, from the stream.
    const json started = cmd("audio");
    EXPECT_EQ(menuSound(started), (std::vector<std::string>{"Menu#0  stop", "Menu#0 Sounds/main_theme play"}));
    for (const json& e : started["events"]) {
        if (e["action"] == "play") {
            EXPECT_EQ(e["streamed"], true);
        }
    }
    EXPECT_TRUE(menu().musicSource->isPlaying());
    EXPECT_TRUE(menu().musicSource->loop);
    ASSERT_TRUE(press("Canvas/SettingsButton"));
    EXPECT_EQ(menuSound(cmd("audio")), (std::vector<std::string>{"Menu#1 Sounds/click playOneShot"}));
    ASSERT_TRUE(press("Canvas/settingsPanel/Music/TurnOff"));
    EXPECT_EQ(menuSound(cmd("audio")), (std::vector<std::string>{"Menu#1 Sounds/click playOneShot", "Menu#0  stop"}));
    wait(1);
    EXPECT_FALSE(menu().musicSource->isPlaying());
    ASSERT_TRUE(press("Canvas/settingsPanel/Music/TurnOn"));
    EXPECT_EQ(menuSound(cmd("audio")), (std::vector<std::string>{"Menu#1 Sounds/click playOneShot", "Menu#0  stop",
                                                                 "Menu#0 Sounds/main_theme play"}));
    EXPECT_TRUE(menu().musicSource->isPlaying());
    // The sound-effects switch silences the clicks, not the theme.
    ASSERT_TRUE(press("Canvas/settingsPanel/Sounds/TurnOff"));
    EXPECT_EQ(menu().effectsSource->volume(), 0.0f);
    EXPECT_EQ(menu().musicSource->volume(), 0.5f);
    EXPECT_TRUE(menu().musicSource->isPlaying());
}

TEST_F(MainMenuTest, WithTheMusicSwitchOffTheMenuStartsSilent) {
    launchMenu("tr", [&] { setPref(profile::kMusicSwitch, 1); });
    wait(1);
    EXPECT_FALSE(menu().musicSource->isPlaying());
    for (const std::string& e : menuSound(cmd("audio"))) EXPECT_EQ(e.find("main_theme"), std::string::npos) << e;
}

TEST_F(MainMenuTest, PanelsSpeakThePlayersLanguage) {
    struct Case { const char* path; const char* tr; const char* en; };
    const Case cases[] = {
        {"Canvas/SettingsButton/Label", "AYARLAR", "SETTINGS"},
        {"Canvas/NickButton/Label", "isim değiştir", "change name"},
        {"Canvas/settingsPanel/Title", "AYARLAR", "SETTINGS"},
        {"Canvas/settingsPanel/Music/TurnOff/Label", "AÇIK", "ON"},
        {"Canvas/settingsPanel/Sounds/TurnOn/Label", "KAPALI", "OFF"},
        {"Canvas/settingsPanel/Back/Label", "geri", "back"},
        {"Canvas/panel_nick/Title", "isim oluştur", "create name"},
        {"Canvas/panel_nick/Create/Label", "oluştur", "create"},
        {"Canvas/panel_nick/Field/Input/Text", "İsim Girin...", "Enter Name..."},
        {"Canvas/nick_gerek_panel/Message", "İsim 1 kez oluşturulmalı.", "Nick must be created 1 time."},
        {"Canvas/genderPanel/Title", "CİNSİYET", "GENDER"},
        {"Canvas/panel_cup/Title", "ZENTROVANCILAR", "Zentrovans"},
    };
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        launchMenu(lang);
        for (const Case& c : cases) EXPECT_EQ(text(c.path), std::string(lang) == "en" ? c.en : c.tr) << c.path;
        // The input keeps its placeholder in the player's language after a typed text is erased.
        menu().iField->setText("x");
        menu().iField->setText("");
        EXPECT_EQ(text("Canvas/panel_nick/Field/Input/Text"), std::string(lang) == "en" ? "Enter Name..." : "İsim Girin...");
    }
}

// Escape and the back key close the panel on top and nothing else; on the bare menu they do
// nothing.
TEST_F(MainMenuTest, EscapeClosesTheTopmostPanel) {
    launchMenu("tr", [&] { setPref(profile::kRegistered, 1); setPref(profile::kDiamonds, 1); });
    ASSERT_TRUE(press("Canvas/LeaderButton"));
    cmd("call mainmenu.nick_gerek");
    ASSERT_TRUE(press("@mainmenu.nick_gerek_panel/Create"));  // the change offer
    ASSERT_TRUE(press(std::string(kOffer) + "/Change"));       // paid: the entry panel
    std::vector<std::string> open = {"@mainmenu.panel_cup", "@mainmenu.nick_gerek_panel", kNickPanel};
    for (const std::string& p : open) EXPECT_TRUE(shown(p)) << p;
    for (const char* key : {"Escape", "AC Back", "Escape"}) {
        cmd(std::string("key ") + key);
        EXPECT_FALSE(shown(open.back())) << key << " closes " << open.back();
        open.pop_back();
        for (const std::string& p : open) EXPECT_TRUE(shown(p)) << p << " stays";
    }
    cmd("key Escape");  // the bare menu
    EXPECT_EQ(sceneName(), "main");
    EXPECT_TRUE(shown("Canvas/StartButton"));
    EXPECT_EQ(pref(profile::kDiamonds), 0);
    EXPECT_EQ(pref(profile::kRegistered), 255);
}

TEST_F(MainMenuTest, DiamondBarCountUpAndStoreLinks) {
    launchMenu("en", [&] { setPref(profile::kDiamondProgress, 250000); });
    EXPECT_FLOAT_EQ(node("@mainmenu.d_slider")["value"].get<float>(), 0.25f);
    EXPECT_EQ(text("@mainmenu.d_slider_text"), "$250,000 / $1.000.000 (25.00%) ");
    launchMenu("tr", [&] { setPref(profile::kDiamondProgress, 999999); });
    EXPECT_EQ(text("@mainmenu.d_slider_text"), "$999,999 / $1.000.000 (100,00%) ");

    frames(10);
    EXPECT_EQ(text("@mainmenu.bcount"), "0") << "until test_count";
    cmd("call mainmenu.test_count");
    wait(1.2);
    EXPECT_LT(std::stoi(text("@mainmenu.bcount")), 1000);
    wait(0.1);
    EXPECT_EQ(text("@mainmenu.bcount"), "1000");
    EXPECT_EQ(fields("mainmenu")["xy_t"], true);

    cmd("opened");
    ASSERT_TRUE(press("Canvas/RateButton"));
    ASSERT_TRUE(press("Canvas/OtherGamesButton"));
    json opened = cmd("opened")["opened"];
    ASSERT_EQ(opened.size(), 2u);
    for (const auto& url : opened) EXPECT_EQ(url.get<std::string>().rfind("https://", 0), 0u) << url;
    EXPECT_NE(opened[0], opened[1]);
}

// A profile written by hand or by an older version: the menu shows the default picture, a
// clipped nick or 0 for what it cannot show, logs one line naming the key and its value, and
// writes none of those keys back.
TEST_F(MainMenuTest, OddProfileValuesAreShownSafelyLoggedOnceAndKept) {
    const std::string longNick = std::string(3000, 'x') + "\n" + std::string(3000, 'y');
    launchMenu("en", [&] {
        setPref(profile::kAvatar, 99);
        setPref(profile::kFrame, -3);
        setPref(profile::kPoint, -5);
        setPref(profile::kDiamonds, INT_MAX);
        setPref(profile::kDiamondProgress, INT_MIN);
        Prefs().setString(profile::kNick, longNick);
    }, /*fresh=*/true, /*drainLog=*/false);
    std::vector<std::string> lines = log();
    struct Named { const char* key; const char* value; };
    for (Named n : {Named{"\"avatar\"", "99"}, {"\"frame\"", "-3"}, {"\"point\"", "-5"},
                    {"\"dd_point\"", "-2147483648"}, {"\"nick\"", "6001 bytes"}}) {
        int count = 0;
        for (const std::string& l : lines) count += l.find(n.key) != std::string::npos && l.find(n.value) != std::string::npos;
        EXPECT_EQ(count, 1) << n.key << " " << n.value << " in " << json(lines).dump();
    }
    EXPECT_EQ(sprite("@mainmenu.namePanel/#1"), "art/avatars/00.svg");
    EXPECT_EQ(sprite("@mainmenu.namePanel/#2"), "art/frames/0.svg");
    EXPECT_EQ(text("@mainmenu.test_text"), std::string(20, 'x') + "…");
    EXPECT_EQ(text("@mainmenu.my_dolars[0]"), "$0");
    EXPECT_EQ(text("@mainmenu.my_diamonds[0]"), "2147483647");
    EXPECT_EQ(text("@mainmenu.d_slider_text"), "$0 / $1.000.000 (0.00%) ");
    cmd("call mainmenu.set_my_moneys");
    cmd("call mainmenu.cinsiyet");
    lines = log();
    EXPECT_TRUE(lines.empty()) << "each key is logged once per menu start: " << lines.front();

    json p = prefs();
    EXPECT_EQ(p[profile::kAvatar], 99);
    EXPECT_EQ(p[profile::kFrame], -3);
    EXPECT_EQ(p[profile::kPoint], -5);
    EXPECT_EQ(p[profile::kDiamondProgress], INT_MIN);
    EXPECT_EQ(p[profile::kNick], longNick);
}

// The store's panels as plain stand-ins, with the labels the store front and the joker page
// turn into English: open_panels and close_panels by their numbers, and Escape through them.
const char* kStoreScene = R"J({ "nodes": [
  { "name": "Canvas", "children": [
      { "name": "Market", "active": false, "image": {}, "children": [
          { "name": "Front", "children": [
              { "name": "Title", "text": { "text": "ÇERÇEVE" } },
              { "name": "Info", "text": { "text": "BİLGİ" } },
              { "name": "More", "text": { "text": "DAHA.." } },
              { "name": "Now", "text": { "text": "HEMEN" } } ] },
          { "name": "Avatars", "active": false, "image": {} },
          { "name": "Jokers", "active": false, "image": {}, "children": [
              { "name": "Buy", "text": { "text": "SATIN AL" } } ] },
          { "name": "Frames", "active": false, "image": {} } ] },
      { "name": "Cup", "active": false, "image": {} } ] },
  { "name": "Menu", "components": [ { "type": "mainmenu", "fields": {
      "panel_market": "Canvas/Market", "panel_mainn": "Canvas/Market/Front",
      "panel_avatar": "Canvas/Market/Avatars", "panel_jokers": "Canvas/Market/Jokers",
      "panel_frames": "Canvas/Market/Frames", "panel_cup": "Canvas/Cup",
      "frame_title": "Canvas/Market/Front/Title", "txt_infos": ["Canvas/Market/Front/Info"],
      "joker_headers": ["Canvas/Market/Jokers/Buy"],
      "languages": [null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,
                    null, null, null, null, "Canvas/Market/Front/More", null, null, null, null, null, null,
                    "Canvas/Market/Front/Now"] } } ] } ] })J";

TEST_F(MainMenuTest, StorePagesOpenAndCloseByTheirNumbers) {
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        const bool en = std::string(lang) == "en";
        useTestAssets();
        writeScene("main", kStoreScene);
        freshData();
        start("main", lang, 1);
        frames(1);
        auto open = [&] {
            std::string s;
            for (const char* p : {"Canvas/Market", "Canvas/Market/Front", "Canvas/Market/Avatars", "Canvas/Market/Jokers",
                                  "Canvas/Market/Frames", "Canvas/Cup"})
                s += node(p)["active"].get<bool>() ? "1" : "0";
            return s;
        };
        cmd("call mainmenu.open_panels 3");
        EXPECT_EQ(open(), "110000");
        EXPECT_EQ(text("Canvas/Market/Front/Title"), en ? "FRAME" : "ÇERÇEVE");
        EXPECT_EQ(text("Canvas/Market/Front/Info"), en ? "INFO" : "BİLGİ");
        EXPECT_EQ(text("Canvas/Market/Front/More"), en ? "MORE.." : "DAHA..");
        EXPECT_EQ(text("Canvas/Market/Front/Now"), en ? "NOW" : "HEMEN");
        cmd("call mainmenu.open_panels 5");
        EXPECT_EQ(open(), "100100");
        EXPECT_EQ(text("Canvas/Market/Jokers/Buy"), en ? "BUY" : "SATIN AL");
        cmd("call mainmenu.close_panels 7");
        EXPECT_EQ(open(), "110000");
        cmd("call mainmenu.open_panels 4");
        EXPECT_EQ(open(), "101000");
        cmd("call mainmenu.close_panels 4");
        EXPECT_EQ(open(), "100000") << "4 only hides the avatar page";
        cmd("call mainmenu.close_panels 6");
        EXPECT_EQ(open(), "110000");
        cmd("call mainmenu.open_panels 7");
        EXPECT_EQ(open(), "100010");
        cmd("key Escape");
        EXPECT_EQ(open(), "110000") << "Escape goes back from a page to the front";
        cmd("key Escape");
        EXPECT_EQ(open(), "010000") << "and then leaves the store";
        cmd("call mainmenu.open_panels 3");
        cmd("call mainmenu.open_panels 7");
        cmd("call mainmenu.close_panels 3");
        EXPECT_EQ(open(), "000000") << "leaving the store from the frame page hides that page too";
        cmd("call mainmenu.open_panels 3");
        EXPECT_EQ(open(), "110000") << "so the store opens on its front page alone";
        cmd("call mainmenu.close_panels 3");
        for (int unknown : {-1, 6, 8, 10, 255}) cmd("call mainmenu.open_panels " + std::to_string(unknown));
        for (int unknown : {-1, 8, 10, 255}) cmd("call mainmenu.close_panels " + std::to_string(unknown));
        EXPECT_EQ(open(), "010000") << "numbers without a panel do nothing";
        setPref(profile::kRegistered, 1);  // only a registered player sees the leaderboard
        cmd("call mainmenu.open_leader");
        EXPECT_EQ(open(), "010001");
        cmd("call mainmenu.close_panels 5");
        EXPECT_EQ(open(), "010000");
    }
}

}  // namespace
}  // namespace zv::test
