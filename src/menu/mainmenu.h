#pragma once
// The main menu's controller, the one component that drives the scene "main": its buttons, the
// panels it opens and closes (nick, gender, settings, the store and its pages, the leaderboard,
// the purchase notice), the two sound switches, the English texts, the money and diamond labels,
// the diamond progress bar and the store links.
//
// Every start of the scene runs the menu start routine: the advert counters, the one-time
// automatic registration, the fixed flags, the language from the device, the default nick, the
// labels, the sound buttons, the profile picture and the progress bar. START loads the game
// scene, through the loading screen the first time after a launch.
//
// The methods live in one file per concern: mainmenu.cpp (start, panels, labels, switches,
// keys), mainmenu_nick.cpp (the nick panels and the profile picture), mainmenu_identity.cpp (what
// the leaderboard service calls back), mainmenu_rank.cpp (the leaderboard's rows) and
// mainmenu_store.cpp with AvatarShop.cpp, JokerShop.cpp and Rewards.cpp (the store).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lifelines/JokerCatalogue.h"
#include "menu/MenuViews.h"
#include "menu/StoreCatalogue.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Resources.h"
#include "platform/Widgets.h"

namespace zv {

class loading_screen;
class DBManager;
struct StoreViews;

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
    // The board's places the leaderboard shows: the podium's three, then the list's rows.
    static constexpr std::size_t kPodiumPlaces = 3, kListRows = 197;
    mainmenu();
    ~mainmenu() override;
    static void describe(Describe<mainmenu>& d);
    void Awake() override;
    void Start() override;
    void Update() override;
    // Escape (and the Android back key) closes the topmost open panel.
    void OnKey(std::string_view key) override;

    // The START button.
    void StartGame();

    // Panel X opened or closed by the menu's buttons; a number without a panel does nothing.
    void open_panels(int x);
    void close_panels(int x);

    // The sound switches: "ses_0_on_1_off" and "soundd_0_on_1_off", 0 on and 1 off.
    void ses_on();
    void ses_off();
    void sound_on();
    void sound_off();
    // Shows, of each pair of sound buttons, the one that matches its switch, and applies the
    // switches to the menu's sound (menu_sound.cpp).
    void sound_fix();

    // The menu's sound (menu_sound.cpp): the main theme loops on `musicSource` while the first
    // switch is on and stops when it is turned off; `effectsSource` plays every button's click
    // and the purchase sound, silent while the second switch is off.
    void applyMenuSound();
    void OnButtonClicked(Node& button) override;
    void OnApplicationPause(bool paused) override;
    void playPurchaseSound();
    AudioSource* musicSource = nullptr;
    AudioSource* effectsSource = nullptr;
    ClipRef mainTheme, clickSound, purchaseSound;

    // Puts the English texts on the labels the scene lays out in Turkish.
    void language_fix();
    void fix_lang_info();
    void fix_lang_info_jokers();

    // Every money label in "C0" of `us`, every diamond label as a whole number.
    void set_my_moneys();
    // The diamond progress bar and its text from "dd_point".
    void do_slider();
    // Counts the label `bcount` from 0 up to 1000.
    void test_count();
    // The game's own page and the maker's page in the app store.
    void oyver();
    void othergames();
    void test_review();

    // The leaderboard button: the leaderboard screen for a registered player, else the panel
    // that asks for a nick first (mainmenu_rank.cpp).
    void open_leader();
    // 0.2 s after the screen opens, asks the leaderboard service for the board.
    Task opening_ra();

    // Player identity (mainmenu_nick.cpp).
    void nick_1_time();
    void nick_change();
    void close_nc_bought();
    void nick_gerek();
    void auto_register();
    Task wait_for_init();
    void cinsiyet();
    void do_gender(int gender);
    // The nick entry panel's create button: refuses a nick the board cannot hold, with a notice
    // in the panel, and hands any other to the leaderboard service.
    void create_nick();

    // What the leaderboard service calls back (mainmenu_identity.cpp).
    void testerrr();
    Task trkarakterkontrol();
    void test_nick();
    void nick_done();
    void nick_gerek_close();

    // The leaderboard's rows (mainmenu_rank.cpp), as the service delivers them: position SIRA
    // (0 the best) on the podium or in the list, the player's own position, and last the own
    // row, which also shows the rows delivered and hides the others.
    void set_rank(int sira, std::string nick, int avatar, std::int64_t score, int frame);
    void set_me_rank_real(int siram);
    void set_me_rank();
    // Bold rank, nick and score on list row SIRA - 3, the others normal.
    void set_if_10_rank(int sira);

    // The store (mainmenu_store.cpp, AvatarShop.cpp, JokerShop.cpp, Rewards.cpp): the reward
    // box, the purchase notice and each page's refresh.
    void open_box();
    // The purchase notice for one second: `bought` says whether the purchase was made;
    // CURRENCY is 0 for money, 1 for diamonds.
    Task openNoMoney(std::string heada, std::string amount, int currency);
    // What opening or leaving a store page refreshes.
    void refreshStoreFront();  // the store's English titles, the featured jokers and frames
    void refreshAvatarPage();  // colours, prices, owned looks, the chosen one
    void refreshJokerPage();   // the jokers' names and prices in the player's language, colours, held jokers
    void refreshFramePage();
    // In English, the price labels of the diamond avatars read "75 Diamond".
    void avatarPricesInEnglish();
    // Called once from Awake: binds the store's views (a scene of the wrong shape stops there)
    // and adds the store's panels that Escape closes, each with how it closes.
    void storeEscapes(std::vector<std::pair<Node*, std::function<void()>>>& out);

    // Avatars and frames: Y and X are catalogue numbers.
    void setting_avatars(int y);
    void setting_frames(int y);
    void buy_avatars(int x);
    void buy_avatars_diamond(int x);
    void buy_frames(int x);
    void buy_frames_diamond(int x);
    void set_avatars_color();
    void set_frames_color();
    void cleanothers();
    void cleanother_frames();
    void choose_avatar();
    void choose_frames();
    void fix_languages_frame(int cod);
    void activate_panelmmains_framesy();

    // Jokers: HEADER is a joker's Turkish panel name.
    void buy_jokers(std::string header);
    void set_satinals();
    void set_jokerbuys();
    void activate_panelmmains_jokers();
    void open_infos(std::string header);
    void close_infos();

    // The reward box and the advert reward panel (A: 1 the joker prize, 2 the avatar prize).
    void close_box();
    void joker_kazan(int a);
    void close_jokeravatar();
    // Called by the advert controller once a rewarded joker or avatar advert has been watched.
    void joker_adssss();
    void avataradsssss();

    Node* panel_avatar_alt = nullptr;
    Node* panel_frames_alt = nullptr;
    Node* panel_genel = nullptr;
    Node* panel_box = nullptr;
    Node* panel_winads = nullptr;
    std::vector<Text*> satin_als;          // joker price labels, by the joker's shopPriceLabel
    std::vector<Node*> jokerler;           // joker buy buttons, by the joker's shopButton
    std::vector<Image*> jokerimages;       // joker pictures, by shopButton
    std::vector<Text*> joker_names;        // the joker page's names, by shopPriceLabel
    // The store's own titles and back labels, English in kStoreEnglish order.
    std::vector<Text*> store_texts;
    // Entry looks: 0 avatar, 2 diamond-priced, 3 chosen, 4 frame.
    std::vector<SpriteRef> avatar_select_sprites;
    // Store-front card looks: 8/9 the frame 3 card normal/chosen, 10/11 the frame 2 card.
    std::vector<SpriteRef> mmain_sprites;

    // Prices (the scene may override them): each avatar's and frame's own field, and the
    // jokers' by joker index (the fields phoneprice, fiftyprice and so on).
    std::array<int, store::kAvatarCount> avatar_prices{};
    std::array<int, store::kFrameCount> frame_prices{};
    std::array<int, jokers::kJokers.size()> joker_prices{};
    // The purchase under way.
    int avatar_price = 0, frame_price = 0, avatar_price_diamond = 0, frame_price_diamond = 0;
    std::string avatar_gereken, frame_gereken;

    // Scene start.
    loading_screen* LS = nullptr;
    bool inrank = false;
    Text* test_text = nullptr;
    std::vector<Text*> my_dolars;
    std::vector<Text*> my_diamonds;
    // Every money text is formatted in this culture, whatever the device's language.
    std::string us = "en-US";

    // Panels.
    Node* panel_nick = nullptr;
    Node* genderPanel = nullptr;
    Node* settingsPanel = nullptr;
    Node* panel_market = nullptr;
    Node* panel_mainn = nullptr;
    Node* panel_mainn_alt = nullptr;
    Node* panel_avatar = nullptr;
    Node* panel_jokers = nullptr;
    Node* panel_frames = nullptr;
    Node* panel_cup = nullptr;
    Node* panel_nomoney = nullptr;

    // The sound buttons: 0 turns the first switch on (shown while it is off), 1 turns it off,
    // 2 and 3 the same for the second switch.
    std::vector<Node*> sound_btns;
    // Menu texts that change with the language, by fixed index (0 is the START label); the
    // texts of the menu's own panels beyond that table are in `more_languages`.
    std::vector<Text*> languages;
    std::vector<Text*> more_languages;
    std::vector<Text*> txt_infos;
    std::vector<Text*> joker_headers;
    // The store front's title label that reads "FRAME" in English.
    Text* frame_title = nullptr;

    Slider* d_slider = nullptr;
    // The bar's picture, cut to the slider's value.
    Image* d_slider_fill = nullptr;
    Text* d_slider_text = nullptr;
    Text* bcount = nullptr;
    float number_count = 0;
    int hedef = 0;
    float numberclon = 0;
    bool xy_t = false;
    bool bought = false;
    std::vector<int> jokers_valuesy = std::vector<int>(7);

    // Identity.
    TextInput* iField = nullptr;
    Button* panel_nick_crt_btn = nullptr;
    // Message label, change button and back button (MenuViews.h).
    Node* panel_nick_change_1_time = nullptr;
    Node* nick_gerek_panel = nullptr;
    Text* ltfntr = nullptr;
    // The notice of the nick entry panel that says why a nick was refused.
    Text* nick_refusal = nullptr;
    // Frame background, avatar and frame pictures, then the nick.
    Node* namePanel = nullptr;
    std::vector<SpriteRef> genderSprites;
    std::vector<SpriteRef> frameSprites;
    std::vector<SpriteRef> frameBackSprites;
    DBManager* DB = nullptr;
    // The leaderboard screen: the list's content (ranks 4 to 200), the podium's (0 to 2) and
    // the own row's (3) nick, avatar and score, the podium's frames and frame backgrounds, the
    // own row's frame background (0) and frame (1), the player's rank, and the text shown
    // while the board has no rows.
    Node* panel_cup_alt = nullptr;
    std::vector<Text*> nicking;
    std::vector<Image*> sirammages;
    std::vector<Image*> sira_frames;
    std::vector<Image*> sira_frames_back;
    std::vector<Text*> sccoring;
    std::vector<Image*> my_frames;
    Text* sira_me = nullptr;
    Text* rank_empty = nullptr;
    // The leaderboard as delivered: rows by position (0 the best), the player's rank text
    // ("200+" when the player is not among them) and the player's own row from the profile.
    std::vector<RankRow> rank_rows;
    std::string rank_me;
    RankRow rank_me_row;

private:
    void refreshLabels();
    // The stored nick as the labels show it (NickRules.h), with one log line when it is clipped.
    std::string shownNick();
    // A profile integer the menu shows: negative values are shown as 0, with one log line.
    int shownAmount(const char* key);
    // Logs once per scene start that KEY holds a value the menu cannot show as it is.
    void logOddValue(const std::string& key, const std::string& value, const std::string& shownAs);
    // A score in the money format.
    std::string shownScore(std::int64_t score) const;
    // Whether LIST has a picture NUMBER; picture NUMBER of LIST, or picture 0 for a number it has none for.
    static bool hasPicture(const std::vector<SpriteRef>& list, int number);
    static SpriteRef picture(const std::vector<SpriteRef>& list, int number);
    void show(Node* panel, bool on);
    void openLink(const std::string& url);
    Task showRefusal(const char* notice);

    std::optional<NamePanelView> name_;
    std::optional<ChangeOfferView> offer_;
    std::optional<LeaderListView> leaders_;
    // Positions delivered since the last own row: the rows the board has.
    size_t delivered_ = 0;
    long long shownCount_ = -1;  // what `bcount` shows
    std::set<std::string> loggedKeys_;
    // The panels Escape closes, in drawing order, each with its close action.
    std::vector<std::pair<Node*, std::function<void()>>> escapes_;
    TaskSlot refusal_;

    // The store's.
    static void describeStore(Describe<mainmenu>& d);
    void bindStore();
    const StoreViews& store() const { return *store_; }
    // Refuses a negative price from the scene, naming the node and the field.
    void checkPrices() const;
    bool english() const;
    // Buying avatar or frame X in CURRENCY (AvatarShop.cpp); an item priced in the other
    // currency is not bought.
    void buyAvatar(int x, store::Currency currency);
    void buyFrame(int x, store::Currency currency);
    void settlePurchase(bool made, const std::string& title, const std::string& required, store::Currency currency,
                        const std::function<void()>& refresh);
    std::unique_ptr<StoreViews> store_;
};

}  // namespace zv
