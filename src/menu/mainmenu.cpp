#include "menu/mainmenu.h"

#include "menu/loading_screen.h"
#include "services/DBManager.h"
#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {

namespace {
// The English texts by position in `languages`; the Turkish ones are laid out in the scene.
constexpr shell::Label kEnglishLabels[] = {
    {0, "START"},          {1, "SETTINGS"},     {2, "STORE"},       {3, "change name"},
    {4, "Vote Us"},        {5, "other games"},  {6, "create name"}, {7, "create"},
    {8, "cancel"},         {9, "Enter Name..."}, {10, "cancel"},     {11, "back"},
    {12, "gender"},        {13, "Win Joker"},   {14, "Win Avatar"},
    {15, "Nick must be created 1 time."},       {16, "BACK"},       {17, "BACK"},
    {18, "CREATE"},        {32, "Win Diamond"}, {33, "Zentrovans"},
};

// A counter left at 0 was never initialised; 255 (reward won) and every other value stay.
void initCounter(const char* key) {
    if (Prefs().getInt(key) == 0) Prefs().setInt(key, 21);
}
}  // namespace

void mainmenu::describe(Describe<mainmenu>& d) {
    d.field("LS", &mainmenu::LS);
    d.state("inrank", &mainmenu::inrank);
    d.field("test_text", &mainmenu::test_text);
    d.field("my_dolars", &mainmenu::my_dolars);
    d.field("my_diamonds", &mainmenu::my_diamonds);
    d.field("languages", &mainmenu::languages);
    d.field("us", &mainmenu::us);
    d.field("DB", &mainmenu::DB);
    d.field("panel_nick", &mainmenu::panel_nick);
    d.field("iField", &mainmenu::iField);
    d.field("panel_nick_crt_btn", &mainmenu::panel_nick_crt_btn);
    d.field("nick_gerek_panel", &mainmenu::nick_gerek_panel);
    d.field("ltfntr", &mainmenu::ltfntr);
    d.state("rank_rows", &mainmenu::rank_rows);
    d.state("rank_me", &mainmenu::rank_me);
    d.state("rank_me_row", &mainmenu::rank_me_row);
    d.method("StartGame", &mainmenu::StartGame);
    d.method("language_fix", &mainmenu::language_fix);
    d.method("testerrr", &mainmenu::testerrr);
    d.method("test_nick", &mainmenu::test_nick);
    d.method("nick_done", &mainmenu::nick_done);
    d.method("close_panels", &mainmenu::close_panels);
    d.method("nick_gerek_close", &mainmenu::nick_gerek_close);
    d.method("set_me_rank", &mainmenu::set_me_rank);
}

void mainmenu::Start() {
    inrank = true;
    initCounter(profile::kJokerAdsLeft);
    initCounter(profile::kAvatarAdsLeft);
    // The one-time automatic registration belongs here, once the player identity exists.
    for (const char* key : {profile::kLostAds, profile::kJokerAudience}) Prefs().setInt(key, 1);
    for (int avatar : {0, 1}) Prefs().setInt(profile::avatarOwnedKey(avatar), 1);
    Prefs().setInt(profile::frameOwnedKey(0), 1);
    if (Device::systemLanguage() == SystemLanguage::Turkish) {
        if (Prefs().getString(profile::kNick).empty()) Prefs().setString(profile::kNick, "OYUNCU");
        Prefs().setInt(profile::kLanguage, 0);
        refreshLabels();
    } else {
        Prefs().setInt(profile::kLanguage, 1);
        if (Prefs().getString(profile::kNick).empty()) Prefs().setString(profile::kNick, "PLAYER");
        refreshLabels();
        language_fix();
    }
}

void mainmenu::refreshLabels() {
    if (test_text) test_text->setText(Prefs().getString(profile::kNick));
    if (!my_dolars.empty() && my_dolars[0]) my_dolars[0]->setText(Culture::format(Prefs().getInt(profile::kPoint), "C0", us));
    if (!my_diamonds.empty() && my_diamonds[0]) my_diamonds[0]->setText(std::to_string(Prefs().getInt(profile::kDiamonds)));
}

void mainmenu::language_fix() { shell::applyLabels(kEnglishLabels, languages); }

void mainmenu::StartGame() {
    if (Prefs().getInt(profile::kFirstOpeningLs) != 0) {
        SceneManager::LoadScene("Start");
        return;
    }
    Prefs().setInt(profile::kFirstOpeningLs, 1);
    if (LS) LS->start(LS->LoadingScreen("Start"));
    else SceneManager::LoadScene("Start");
}

}  // namespace zv
