#pragma once
// The main menu's controller. Every start of the "main" scene runs the menu start routine: the
// advert counters, the fixed flags, the language from the device, the default nick and the
// nick, money and diamond labels. START loads the game scene, through the loading screen the
// first time after a launch.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Component.h"
#include "platform/Widgets.h"

namespace zv {

class loading_screen;
class DBManager;

// One leaderboard row as the leaderboard service hands it over.
struct RankRow {
    std::string nick;
    int avatar = 0;
    std::int64_t score = 0;
    int frame = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(RankRow, nick, avatar, score, frame)

class mainmenu : public Component {
public:
    static void describe(Describe<mainmenu>& d);
    void Start() override;

    // The START button.
    void StartGame();
    // Puts the English texts on the labels the scene lays out in Turkish.
    void language_fix();

    // Player identity (mainmenu_identity.cpp): what the leaderboard service calls back.
    // The nick-taken notice for one second.
    void testerrr();
    Task trkarakterkontrol();
    // The nick was accepted: "nick_alındı" 1 and the nick, money and diamond labels again.
    void test_nick();
    void nick_done();
    // Hides panel X (0: the nick entry panel).
    void close_panels(int x);
    void nick_gerek_close();

    // The leaderboard's rows (mainmenu_rank.cpp), as the service delivers them.
    void set_rank(int sira, std::string nick, int avatar, std::int64_t score, int frame);
    void set_me_rank_real(int siram);
    void set_me_rank();

    loading_screen* LS = nullptr;
    bool inrank = false;
    Text* test_text = nullptr;
    std::vector<Text*> my_dolars;
    std::vector<Text*> my_diamonds;
    // Menu texts that change with the language, by fixed index (0 is the START label).
    std::vector<Text*> languages;
    // Every money text is formatted in this culture, whatever the device's language.
    std::string us = "en-US";

    DBManager* DB = nullptr;
    // The nick entry panel, its input and create button, the nick-required panel and the
    // nick-taken notice; each may be absent from a scene.
    Node* panel_nick = nullptr;
    TextInput* iField = nullptr;
    Button* panel_nick_crt_btn = nullptr;
    Node* nick_gerek_panel = nullptr;
    Text* ltfntr = nullptr;
    // The leaderboard as delivered: rows by position (0 the best), the player's rank text
    // ("200+" when the player is not among them) and the player's own row from the profile.
    std::vector<RankRow> rank_rows;
    std::string rank_me;
    RankRow rank_me_row;

private:
    void refreshLabels();
};

}  // namespace zv
