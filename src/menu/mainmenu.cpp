#include "menu/mainmenu.h"

#include <algorithm>
#include <cmath>

#include "menu/loading_screen.h"
#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Settings.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Web.h"
#include "services/DBManager.h"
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
constexpr int kNickPlaceholder = 9;

// The store front in English: `languages` 19 to 31.
constexpr shell::Label kStoreFrontLabels[] = {
    {19, "MORE.."}, {20, "MORE.."}, {21, "MORE.."}, {22, "MORE.."}, {23, "BUY"}, {24, "BUY"}, {25, "BUY"},
    {26, "NOW"},    {27, "NOW"},    {28, "NOW"},    {29, "BUY"},    {30, "BUY"}, {31, "BUY"},
};

// The English texts of the menu's own panels that the table above does not cover, by position
// in `more_languages`.
constexpr shell::Label kMoreEnglishLabels[] = {
    {0, "SETTINGS"},      {1, "MUSIC"},       {2, "SOUND EFFECTS"}, {3, "OFF"},
    {4, "ON"},            {5, "OFF"},         {6, "ON"},            {7, "LEADERBOARD"},
    {8, "REWARDS"},       {9, "At most 20 characters"},             {10, "WOMAN"},
    {11, "MAN"},          {12, "The rankings will appear here."},   {13, "CHANGE NAME"},
    {14, "NICK REQUIRED"}, {15, "GENDER"},
};

// A counter left at 0 was never initialised; 255 (reward won) and every other value stay.
void initCounter(const char* key) {
    if (Prefs().getInt(key) == 0) Prefs().setInt(key, 21);
}

bool isBackKey(std::string_view key) { return key == "Escape" || key == "AC Back"; }

// The places of TARGETS in the scene's drawing order (depth first, parents before children),
// found in one walk; one that is not in the scene comes after every node.
std::vector<size_t> drawOrder(const Scene& scene, const std::vector<const Node*>& targets) {
    constexpr size_t kNotFound = static_cast<size_t>(-1);
    std::vector<size_t> places(targets.size(), kNotFound);
    size_t count = 0;
    scene.forEachNode([&](const Node& n) {
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i] == &n && places[i] == kNotFound) places[i] = count;
        ++count;
    });
    for (size_t& p : places)
        if (p == kNotFound) p = count;
    return places;
}
}  // namespace

void mainmenu::describe(Describe<mainmenu>& d) {
    d.field("LS", &mainmenu::LS);
    d.state("inrank", &mainmenu::inrank);
    d.field("test_text", &mainmenu::test_text);
    d.field("my_dolars", &mainmenu::my_dolars);
    d.field("my_diamonds", &mainmenu::my_diamonds);
    d.field("us", &mainmenu::us);
    d.field("panel_nick", &mainmenu::panel_nick);
    d.field("genderPanel", &mainmenu::genderPanel);
    d.field("settingsPanel", &mainmenu::settingsPanel);
    d.field("panel_market", &mainmenu::panel_market);
    d.field("panel_mainn", &mainmenu::panel_mainn);
    d.field("panel_mainn_alt", &mainmenu::panel_mainn_alt);
    d.field("panel_avatar", &mainmenu::panel_avatar);
    d.field("panel_jokers", &mainmenu::panel_jokers);
    d.field("panel_frames", &mainmenu::panel_frames);
    d.field("panel_cup", &mainmenu::panel_cup);
    d.field("panel_nomoney", &mainmenu::panel_nomoney);
    d.field("sound_btns", &mainmenu::sound_btns);
    d.field("musicSource", &mainmenu::musicSource).field("effectsSource", &mainmenu::effectsSource);
    d.field("mainTheme", &mainmenu::mainTheme).field("clickSound", &mainmenu::clickSound);
    d.field("purchaseSound", &mainmenu::purchaseSound);
    d.field("languages", &mainmenu::languages);
    d.field("more_languages", &mainmenu::more_languages);
    d.field("txt_infos", &mainmenu::txt_infos);
    d.field("joker_headers", &mainmenu::joker_headers);
    d.field("frame_title", &mainmenu::frame_title);
    d.field("d_slider", &mainmenu::d_slider);
    d.field("d_slider_text", &mainmenu::d_slider_text);
    d.field("d_slider_fill", &mainmenu::d_slider_fill);
    d.field("bcount", &mainmenu::bcount);
    d.state("number_count", &mainmenu::number_count);
    d.state("hedef", &mainmenu::hedef);
    d.state("numberclon", &mainmenu::numberclon);
    d.state("xy_t", &mainmenu::xy_t);
    d.state("bought", &mainmenu::bought);
    d.state("jokers_valuesy", &mainmenu::jokers_valuesy);
    d.field("iField", &mainmenu::iField);
    d.field("panel_nick_crt_btn", &mainmenu::panel_nick_crt_btn);
    d.field("panel_nick_change_1_time", &mainmenu::panel_nick_change_1_time);
    d.field("nick_gerek_panel", &mainmenu::nick_gerek_panel);
    d.field("ltfntr", &mainmenu::ltfntr);
    d.field("nick_refusal", &mainmenu::nick_refusal);
    d.field("namePanel", &mainmenu::namePanel);
    d.field("genderSprites", &mainmenu::genderSprites);
    d.field("frameSprites", &mainmenu::frameSprites);
    d.field("frameBackSprites", &mainmenu::frameBackSprites);
    d.field("DB", &mainmenu::DB);
    d.field("panel_cup_alt", &mainmenu::panel_cup_alt);
    d.field("nicking", &mainmenu::nicking);
    d.field("sirammages", &mainmenu::sirammages);
    d.field("sira_frames", &mainmenu::sira_frames);
    d.field("sira_frames_back", &mainmenu::sira_frames_back);
    d.field("sccoring", &mainmenu::sccoring);
    d.field("my_frames", &mainmenu::my_frames);
    d.field("sira_me", &mainmenu::sira_me);
    d.field("rank_empty", &mainmenu::rank_empty);
    d.state("rank_rows", &mainmenu::rank_rows);
    d.state("rank_me", &mainmenu::rank_me);
    d.state("rank_me_row", &mainmenu::rank_me_row);

    d.method("StartGame", &mainmenu::StartGame);
    d.method("open_panels", &mainmenu::open_panels);
    d.method("close_panels", &mainmenu::close_panels);
    d.method("ses_on", &mainmenu::ses_on);
    d.method("ses_off", &mainmenu::ses_off);
    d.method("sound_on", &mainmenu::sound_on);
    d.method("sound_off", &mainmenu::sound_off);
    d.method("sound_fix", &mainmenu::sound_fix);
    d.method("language_fix", &mainmenu::language_fix);
    d.method("fix_lang_info", &mainmenu::fix_lang_info);
    d.method("fix_lang_info_jokers", &mainmenu::fix_lang_info_jokers);
    d.method("set_my_moneys", &mainmenu::set_my_moneys);
    d.method("do_slider", &mainmenu::do_slider);
    d.method("test_count", &mainmenu::test_count);
    d.method("oyver", &mainmenu::oyver);
    d.method("othergames", &mainmenu::othergames);
    d.method("test_review", &mainmenu::test_review);
    d.method("open_leader", &mainmenu::open_leader);
    d.method("opening_ra", &mainmenu::opening_ra);
    d.method("set_me_rank_real", &mainmenu::set_me_rank_real);
    d.method("set_if_10_rank", &mainmenu::set_if_10_rank);
    d.method("open_box", &mainmenu::open_box);
    d.method("nick_1_time", &mainmenu::nick_1_time);
    d.method("nick_change", &mainmenu::nick_change);
    d.method("close_nc_bought", &mainmenu::close_nc_bought);
    d.method("nick_gerek", &mainmenu::nick_gerek);
    d.method("nick_gerek_close", &mainmenu::nick_gerek_close);
    d.method("auto_register", &mainmenu::auto_register);
    d.method("wait_for_init", &mainmenu::wait_for_init);
    d.method("cinsiyet", &mainmenu::cinsiyet);
    d.method("do_gender", &mainmenu::do_gender);
    d.method("create_nick", &mainmenu::create_nick);
    d.method("testerrr", &mainmenu::testerrr);
    d.method("test_nick", &mainmenu::test_nick);
    d.method("nick_done", &mainmenu::nick_done);
    d.method("set_me_rank", &mainmenu::set_me_rank);
    describeStore(d);
}

void mainmenu::Awake() {
    if (namePanel) name_.emplace(NamePanelView::bind(PanelBinder(*this, "namePanel", namePanel)));
    if (panel_nick_change_1_time)
        offer_.emplace(ChangeOfferView::bind(PanelBinder(*this, "panel_nick_change_1_time", panel_nick_change_1_time)));
    if (panel_cup_alt) leaders_.emplace(LeaderListView::bind(PanelBinder(*this, "panel_cup_alt", panel_cup_alt), kListRows));
    // Until the board answers the list holds no rows: blank copies of the template would stand
    // under the "rankings will appear here" line.
    if (leaders_) leaders_->show(0);

    // What Escape closes, in the order the panels are drawn: the last one open is on top.
    escapes_ = {
        {genderPanel, [this] { close_panels(1); }},
        {settingsPanel, [this] { close_panels(2); }},
        {panel_nick, [this] { close_panels(0); }},
        {panel_nick_change_1_time, [this] { close_nc_bought(); }},
        {nick_gerek_panel, [this] { nick_gerek_close(); }},
        {panel_cup, [this] { close_panels(5); }},
        {panel_market, [this] { close_panels(3); }},
        {panel_avatar, [this] { close_panels(6); }},
        {panel_jokers, [this] { close_panels(7); }},
        {panel_frames, [this] { close_panels(9); }},
    };
    storeEscapes(escapes_);
    std::erase_if(escapes_, [](const auto& e) { return e.first == nullptr; });
    std::vector<const Node*> targets;
    for (const auto& e : escapes_) targets.push_back(e.first);
    const std::vector<size_t> places = drawOrder(scene(), targets);
    std::vector<std::pair<size_t, size_t>> order;  // (drawing place, entry)
    for (size_t i = 0; i < escapes_.size(); ++i) order.emplace_back(places[i], i);
    std::sort(order.begin(), order.end());
    decltype(escapes_) sorted;
    for (auto [place, i] : order) sorted.push_back(std::move(escapes_[i]));
    escapes_ = std::move(sorted);
}

void mainmenu::Start() {
    inrank = true;
    initCounter(profile::kJokerAdsLeft);
    initCounter(profile::kAvatarAdsLeft);
    auto_register();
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
    sound_fix();
    cinsiyet();
    do_slider();
}

void mainmenu::Update() {
    if (xy_t) return;
    if (number_count <= static_cast<float>(hedef)) {
        number_count += Time::deltaTime() * numberclon;
    } else {
        number_count = static_cast<float>(hedef);
        xy_t = true;
    }
    // The label changes only when its whole number does, so a waiting menu formats nothing.
    const auto shown = static_cast<long long>(std::nearbyint(number_count));  // "0" rounds half to even
    if (bcount && shown != shownCount_) {
        shownCount_ = shown;
        bcount->setText(std::to_string(shown));
    }
}

void mainmenu::OnKey(std::string_view key) {
    if (!isBackKey(key)) return;
    for (auto it = escapes_.rbegin(); it != escapes_.rend(); ++it) {
        if (it->first->activeInHierarchy()) {
            it->second();
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Labels

void mainmenu::logOddValue(const std::string& key, const std::string& value, const std::string& shownAs) {
    if (!loggedKeys_.insert(key).second) return;
    Log::error("profile key \"" + key + "\" holds " + value + ", which the menu shows as " + shownAs);
}

int mainmenu::shownAmount(const char* key) {
    const int v = Prefs().getInt(key);
    if (v >= 0) return v;
    logOddValue(key, std::to_string(v), "0");
    return 0;
}

void mainmenu::refreshLabels() {
    if (test_text) test_text->setText(shownNick());
    if (!my_dolars.empty() && my_dolars[0])
        my_dolars[0]->setText(Culture::format(shownAmount(profile::kPoint), "C0", us));
    if (!my_diamonds.empty() && my_diamonds[0])
        my_diamonds[0]->setText(std::to_string(shownAmount(profile::kDiamonds)));
}

void mainmenu::set_my_moneys() {
    const std::string diamonds = std::to_string(shownAmount(profile::kDiamonds));
    const std::string money = Culture::format(shownAmount(profile::kPoint), "C0", us);
    for (Text* t : my_diamonds)
        if (t) t->setText(diamonds);
    for (Text* t : my_dolars)
        if (t) t->setText(money);
}

void mainmenu::do_slider() {
    const int progress = shownAmount(profile::kDiamondProgress);
    if (d_slider) d_slider->setValue(static_cast<float>(progress / 1000000.0));
    if (d_slider && d_slider_fill) d_slider_fill->fillAmount = d_slider->value();
    if (d_slider_text) {
        d_slider_text->setText(Culture::format(progress, "C0", us) + " / $1.000.000 (" +
                               Culture::format(progress / 10000.0, "0.00", shell::culture(shell::english())) + "%) ");
    }
}

void mainmenu::test_count() {
    hedef = 1000;
    number_count = 0;
    numberclon = 800;
    xy_t = false;
}

void mainmenu::language_fix() {
    shell::applyLabels(kEnglishLabels, languages);
    shell::applyLabels(kMoreEnglishLabels, more_languages);
    if (ltfntr) ltfntr->setText("This nick is used by someone else.");
    // The input shows its placeholder itself, so it learns the English one too.
    if (iField && languages.size() > kNickPlaceholder && languages[kNickPlaceholder])
        iField->placeholder = languages[kNickPlaceholder]->text();
}

void mainmenu::fix_lang_info() {
    if (frame_title) frame_title->setText("FRAME");
    for (Text* t : txt_infos)
        if (t) t->setText("INFO");
    shell::applyLabels(kStoreFrontLabels, languages);
}

void mainmenu::fix_lang_info_jokers() {
    for (Text* t : joker_headers)
        if (t) t->setText("BUY");
}

// ---------------------------------------------------------------------------------------------
// Panels

void mainmenu::show(Node* panel, bool on) {
    if (panel) panel->SetActive(on);
}

void mainmenu::open_panels(int x) {
    switch (x) {
        case 0:
            if (const int state = Prefs().getInt(profile::kRegistered); state != 0 && state != profile::kDone) {
                nick_1_time();
            } else {
                show(panel_nick, true);
            }
            break;
        case 1: show(genderPanel, true); break;
        case 2: show(settingsPanel, true); break;
        case 3:
            show(panel_market, true);
            show(panel_mainn, true);
            refreshStoreFront();
            set_my_moneys();
            if (shell::english()) fix_lang_info();
            break;
        case 4:
            show(panel_mainn, false);
            show(panel_avatar, true);
            if (shell::english()) avatarPricesInEnglish();
            refreshAvatarPage();
            break;
        case 5:
            show(panel_mainn, false);
            show(panel_jokers, true);
            if (shell::english()) fix_lang_info_jokers();
            refreshJokerPage();
            break;
        case 7:
            show(panel_mainn, false);
            show(panel_frames, true);
            refreshFramePage();
            break;
        default: break;
    }
}

void mainmenu::close_panels(int x) {
    switch (x) {
        case 0: show(panel_nick, false); break;
        case 1: show(genderPanel, false); break;
        case 2: show(settingsPanel, false); break;
        case 3:
            // Leaving the store from any page, the frame page too, so that opening the store
            // again shows the front page alone.
            show(panel_market, false);
            show(panel_avatar, false);
            show(panel_jokers, false);
            show(panel_frames, false);
            break;
        case 4: show(panel_avatar, false); break;
        case 5: show(panel_cup, false); break;
        case 6:
            show(panel_mainn, true);
            show(panel_avatar, false);
            refreshStoreFront();
            break;
        case 7:
            show(panel_mainn, true);
            show(panel_jokers, false);
            refreshStoreFront();
            break;
        case 9:
            show(panel_mainn, true);
            show(panel_frames, false);
            refreshStoreFront();
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Sound switches

void mainmenu::ses_on() {
    Prefs().setInt(profile::kMusicSwitch, 0);
    sound_fix();
}
void mainmenu::ses_off() {
    Prefs().setInt(profile::kMusicSwitch, 1);
    sound_fix();
}
void mainmenu::sound_on() {
    Prefs().setInt(profile::kSoundSwitch, 0);
    sound_fix();
}
void mainmenu::sound_off() {
    Prefs().setInt(profile::kSoundSwitch, 1);
    sound_fix();
}

void mainmenu::sound_fix() {
    // Each switch sets its own pair: the button that turns it on (first) is shown while it is off.
    auto pair = [this](const char* key, size_t turnOn) {
        const int v = Prefs().getInt(key);
        if (v != 0 && v != 1) return;  // any other stored value leaves the pair as it is
        if (turnOn < sound_btns.size()) show(sound_btns[turnOn], v == 1);
        if (turnOn + 1 < sound_btns.size()) show(sound_btns[turnOn + 1], v == 0);
    };
    pair(profile::kMusicSwitch, 0);
    pair(profile::kSoundSwitch, 2);
    applyMenuSound();
}

// ---------------------------------------------------------------------------------------------
// Links and the way into a run

void mainmenu::openLink(const std::string& url) {
    // The settings accept only web addresses; an empty one (no settings loaded) goes nowhere either.
    if (!(url.starts_with("https://") || url.starts_with("http://"))) {
        Log::error("refusing to open \"" + url + "\": only http and https addresses are opened");
        return;
    }
    Web::openURL(url);
}

void mainmenu::oyver() { openLink(Settings::text(Settings::kStorePage)); }
void mainmenu::othergames() { openLink(Settings::text(Settings::kDeveloperPage)); }
void mainmenu::test_review() {}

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
