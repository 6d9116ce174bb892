// The menu store as a whole: its fields and bindings, its views, the prices the scene may
// override, the refreshes that opening a page runs (open_panels and close_panels in mainmenu.cpp
// call them), the store's English texts and the purchase notice. The pages' own rules are in
// AvatarShop.cpp, JokerShop.cpp and Rewards.cpp.
#include "menu/StoreShared.h"

#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Scene.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {

std::string store::priceText(int price, Currency currency, bool english) {
    if (currency == Currency::Diamonds) return std::to_string(price) + (english ? " Diamond" : " Elmas");
    return Culture::format(price, "C0", "en-US");
}

namespace {
// The store's English titles and back labels, by position in store_texts.
constexpr shell::Label kStoreEnglish[] = {
    {0, "STORE"}, {1, "AVATARS"}, {2, "JOKERS"}, {3, "REWARDS"}, {4, "AVATARS"},
    {5, "JOKERS"}, {6, "FRAMES"}, {7, "BACK"}, {8, "BACK"}, {9, "BACK"},
};

std::string priceFieldName(const char* family, size_t i) { return family + std::to_string(i); }
}  // namespace

mainmenu::mainmenu() {
    for (size_t n = 0; n < store::kAvatarCount; ++n) avatar_prices[n] = store::kAvatars[n].price;
    for (size_t n = 0; n < store::kFrameCount; ++n) frame_prices[n] = store::kFrames[n].price;
    for (const jokers::Joker& j : jokers::kJokers) joker_prices[j.index()] = j.menuPrice;
}

mainmenu::~mainmenu() = default;

bool mainmenu::english() const { return shell::english(); }

void mainmenu::describeStore(Describe<mainmenu>& d) {
    d.field("panel_avatar_alt", &mainmenu::panel_avatar_alt).field("panel_frames_alt", &mainmenu::panel_frames_alt)
        .field("panel_genel", &mainmenu::panel_genel).field("panel_box", &mainmenu::panel_box)
        .field("panel_winads", &mainmenu::panel_winads).field("satin_als", &mainmenu::satin_als)
        .field("jokerler", &mainmenu::jokerler).field("jokerimages", &mainmenu::jokerimages)
        .field("joker_names", &mainmenu::joker_names).field("store_texts", &mainmenu::store_texts)
        .field("avatar_select_sprites", &mainmenu::avatar_select_sprites).field("mmain_sprites", &mainmenu::mmain_sprites)
        .state("avatar_price", &mainmenu::avatar_price).state("frame_price", &mainmenu::frame_price)
        .state("avatar_price_diamond", &mainmenu::avatar_price_diamond)
        .state("frame_price_diamond", &mainmenu::frame_price_diamond).state("avatar_gereken", &mainmenu::avatar_gereken)
        .state("frame_gereken", &mainmenu::frame_gereken);
    for (size_t n = 0; n < store::kAvatarCount; ++n)
        d.element(priceFieldName("avatar_price_", n), &mainmenu::avatar_prices, n);
    for (size_t n = 0; n < store::kFrameCount; ++n) d.element(priceFieldName("frame_price_", n), &mainmenu::frame_prices, n);
    for (const jokers::Joker& j : jokers::kJokers)
        if (j.menuPrice > 0) d.element(j.priceField, &mainmenu::joker_prices, j.index());

    d.method("refreshStoreFront", &mainmenu::refreshStoreFront).method("refreshAvatarPage", &mainmenu::refreshAvatarPage)
        .method("refreshJokerPage", &mainmenu::refreshJokerPage).method("refreshFramePage", &mainmenu::refreshFramePage)
        .method("setting_avatars", &mainmenu::setting_avatars)
        .method("setting_frames", &mainmenu::setting_frames).method("buy_avatars", &mainmenu::buy_avatars)
        .method("buy_avatars_diamond", &mainmenu::buy_avatars_diamond).method("buy_frames", &mainmenu::buy_frames)
        .method("buy_frames_diamond", &mainmenu::buy_frames_diamond).method("set_avatars_color", &mainmenu::set_avatars_color)
        .method("set_frames_color", &mainmenu::set_frames_color).method("cleanothers", &mainmenu::cleanothers)
        .method("cleanother_frames", &mainmenu::cleanother_frames).method("choose_avatar", &mainmenu::choose_avatar)
        .method("choose_frames", &mainmenu::choose_frames).method("fix_languages_frame", &mainmenu::fix_languages_frame)
        .method("activate_panelmmains_framesy", &mainmenu::activate_panelmmains_framesy)
        .method("buy_jokers", &mainmenu::buy_jokers).method("set_satinals", &mainmenu::set_satinals)
        .method("set_jokerbuys", &mainmenu::set_jokerbuys)
        .method("activate_panelmmains_jokers", &mainmenu::activate_panelmmains_jokers)
        .method("open_infos", &mainmenu::open_infos).method("close_infos", &mainmenu::close_infos)
        .method("close_box", &mainmenu::close_box)
        .method("joker_kazan", &mainmenu::joker_kazan).method("close_jokeravatar", &mainmenu::close_jokeravatar)
        .method("joker_adssss", &mainmenu::joker_adssss).method("avataradsssss", &mainmenu::avataradsssss);
}

void mainmenu::checkPrices() const {
    auto refuse = [&](const std::string& field, int value) {
        if (value < 0)
            throw SceneError(scene().file() + ": " + node().path() + ": mainmenu." + field + " is " + std::to_string(value) +
                             ": a price cannot be negative");
    };
    for (size_t n = 0; n < store::kAvatarCount; ++n) refuse(priceFieldName("avatar_price_", n), avatar_prices[n]);
    for (size_t n = 0; n < store::kFrameCount; ++n) refuse(priceFieldName("frame_price_", n), frame_prices[n]);
    for (const jokers::Joker& j : jokers::kJokers) refuse(j.priceField, joker_prices[j.index()]);
}

// A menu scene without the store's pages (none of its own panels set) has no store: its
// methods then do nothing. A scene with any of them must have all of them, in their shape.
void mainmenu::bindStore() {
    checkPrices();
    if (!panel_avatar_alt && !panel_frames_alt && !panel_genel && !panel_box && !panel_winads && jokerler.empty()) return;
    std::vector<JokerBuyView> buys;
    if (jokerler.size() != jokers::kShopJokers)
        throw SceneError(scene().file() + ": " + node().path() + ": mainmenu.jokerler holds " +
                         std::to_string(jokerler.size()) + " buttons, the shop sells " +
                         std::to_string(jokers::kShopJokers) + " jokers");
    for (size_t k = 0; k < jokerler.size(); ++k)
        buys.push_back(JokerBuyView::bind(PanelBinder(*this, "jokerler[" + std::to_string(k) + "]", jokerler[k])));
    store_ = std::make_unique<StoreViews>(StoreViews{
        StorePageView::bind(PanelBinder(*this, "panel_avatar_alt", panel_avatar_alt), store::kAvatarCount),
        StorePageView::bind(PanelBinder(*this, "panel_frames_alt", panel_frames_alt), store::kFrameCount),
        StoreFrontView::bind(PanelBinder(*this, "panel_mainn_alt", panel_mainn_alt)),
        std::move(buys),
        StoreNoticeView::bind(PanelBinder(*this, "panel_nomoney", panel_nomoney)),
        JokerInfoView::bind(PanelBinder(*this, "panel_genel", panel_genel)),
        RewardBoxView::bind(PanelBinder(*this, "panel_box", panel_box)),
        WinAdsView::bind(PanelBinder(*this, "panel_winads", panel_winads)),
    });
}

void mainmenu::storeEscapes(std::vector<std::pair<Node*, std::function<void()>>>& out) {
    bindStore();
    if (!store_) return;
    out.push_back({panel_genel, [this] { close_infos(); }});
    out.push_back({panel_box, [this] { close_box(); }});
    out.push_back({panel_winads, [this] { close_jokeravatar(); }});
}

// ---- Refreshes ------------------------------------------------------------------------------

void mainmenu::refreshStoreFront() {
    if (!store_) return;
    if (english()) shell::applyLabels(kStoreEnglish, store_texts);
    activate_panelmmains_jokers();
    activate_panelmmains_framesy();
}

void mainmenu::avatarPricesInEnglish() {
    if (!store_) return;
    for (size_t n = 0; n < store::kAvatarCount; ++n)
        if (store::kAvatars[n].currency == store::Currency::Diamonds && Prefs().getInt(profile::avatarOwnedKey(static_cast<int>(n))) != 1)
            store().avatars.entries[n].label.setText(store::priceText(avatar_prices[n], store::Currency::Diamonds, true));
}

// The not-owned entries show their price from the price field, in English "75 Diamond" for the
// diamond ones, so a price the scene overrides is the price the page shows.
void mainmenu::refreshAvatarPage() {
    if (!store_) return;
    set_avatars_color();
    cleanothers();
    choose_avatar();
}

// The names and prices come from the catalogue and the price fields, in the player's language.
void mainmenu::refreshJokerPage() {
    if (!store_) return;
    for (const jokers::Joker& j : jokers::kJokers)
        if (j.shopPriceLabel < joker_names.size() && joker_names[j.shopPriceLabel])
            joker_names[j.shopPriceLabel]->setText(english() ? j.nameEn : Culture::toUpper(j.nameTr, "tr-TR"));
    for (const jokers::Joker& j : jokers::kJokers)
        if (j.shopPriceLabel < satin_als.size() && satin_als[j.shopPriceLabel])
            satin_als[j.shopPriceLabel]->setText(store::priceText(joker_prices[j.index()], store::Currency::Money, english()));
    set_satinals();
    set_jokerbuys();
}

void mainmenu::refreshFramePage() {
    if (!store_) return;
    set_frames_color();
    cleanother_frames();
    choose_frames();
    fix_languages_frame(english() ? 1 : 0);
}

// ---- The purchase notice ----------------------------------------------------------------------

Task mainmenu::openNoMoney(std::string heada, std::string amount, int currency) {
    if (!store_) co_return;
    const StoreNoticeView& v = store().notice;
    const bool en = english();
    panel_nomoney->SetActive(true);
    v.title.setText(heada);
    if (bought) {
        v.failure.SetActive(false);
        v.required.SetActive(false);
        v.successTr.SetActive(!en);
        v.successEn.SetActive(en);
        bought = false;
        playPurchaseSound();
        set_satinals();
        set_jokerbuys();
    } else {
        v.diamondIcon.SetActive(currency == 1);
        v.moneyIcon.SetActive(currency == 0);
        v.failure.SetActive(true);
        v.required.SetActive(true);
        v.successTr.SetActive(false);
        v.successEn.SetActive(false);
        v.required.text()->setText((en ? "Required amount : " : "Gereken miktar : ") + amount);
        v.failure.text()->setText(en ? "Money is insufficient." : "Bakiye yetersiz.");
    }
    co_await seconds(1.0);
    v.diamondIcon.SetActive(false);
    v.moneyIcon.SetActive(false);
    panel_nomoney->SetActive(false);
}

}  // namespace zv
