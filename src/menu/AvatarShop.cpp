// The avatar and frame pages of the store and the featured frames of its front: what each entry
// shows, choosing an owned item for free, and buying one (which chooses it too). A purchase is
// one commit of the profile: the money or diamonds, the ownership and the choice, or none.
#include "menu/StoreShared.h"

#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {

using store::Currency;

namespace {
bool owned(const std::string& key) { return Prefs().getInt(key) == 1; }
int balance(Currency c) { return Prefs().getInt(c == Currency::Diamonds ? profile::kDiamonds : profile::kPoint); }
void look(Image& image, const std::vector<SpriteRef>& sprites, size_t entry) {
    if (entry < sprites.size() && sprites[entry]) image.sprite = sprites[entry];
}
void affordColour(Text& label, Currency c, int price) {
    label.color = balance(c) < price ? store::kTooDear : store::kAffordable;
}

// Entry looks in avatar_select_sprites, and the frame cards' in mmain_sprites.
constexpr size_t kAvatarLook = 0, kDiamondLook = 2, kChosenLook = 3, kFrameLook = 4;
constexpr size_t kFrame3Card = 8, kFrame3CardChosen = 9, kFrame2Card = 10, kFrame2CardChosen = 11;

const char* chooseText() { return shell::tr_en("SEÇ", "CHOOSE"); }
const char* chosenText() { return shell::tr_en("SEÇİLDİ", "CHOSEN"); }
const char* buyText() { return shell::tr_en("SATIN AL", "BUY"); }
const char* activeText() { return shell::tr_en("AKTİF", "ACTIVE"); }
}  // namespace

// ---- Avatars --------------------------------------------------------------------------------

void mainmenu::set_avatars_color() {
    if (!store_) return;
    for (size_t n = 0; n < store::kAvatarCount; ++n)
        affordColour(store().avatars.entries[n].label, store::kAvatars[n].currency, avatar_prices[n]);
}

// The chosen entry's main label is left to choose_avatar, which always follows: writing "choose"
// and then "chosen" on it would rasterise it afresh at every opening of the page.
void mainmenu::cleanothers() {
    if (!store_) return;
    const bool en = english();
    const int chosen = Prefs().getInt(profile::kAvatar);
    for (size_t n = 0; n < store::kAvatarCount; ++n) {
        const StoreEntry& e = store().avatars.entries[n];
        const store::Item& item = store::kAvatars[n];
        const bool isChosen = static_cast<int>(n) == chosen;
        look(e.background, avatar_select_sprites, item.currency == Currency::Diamonds ? kDiamondLook : kAvatarLook);
        if (owned(profile::avatarOwnedKey(static_cast<int>(n)))) {
            e.picture.color = store::kWhite;
            e.label.color = store::kAffordable;
            if (!isChosen) e.label.setText(chooseText());
            e.status.setText(activeText());
        } else {
            if (!isChosen) e.label.setText(store::priceText(avatar_prices[n], item.currency, en));
            e.status.setText(buyText());
        }
    }
}

void mainmenu::choose_avatar() {
    if (!store_) return;
    int chosen = Prefs().getInt(profile::kAvatar);
    if (store::inCatalogue(chosen, store::kAvatarCount)) {
        const StoreEntry& e = store().avatars.entries[static_cast<size_t>(chosen)];
        look(e.background, avatar_select_sprites, kChosenLook);
        e.picture.color = store::kWhite;
        e.label.color = store::kGrey;
        e.label.setText(chosenText());
    }
    cinsiyet();
}

void mainmenu::setting_avatars(int y) {
    if (!store_) return;
    if (!store::inCatalogue(y, store::kAvatarCount)) return;
    if (!owned(profile::avatarOwnedKey(y))) {
        buy_avatars(y);
        return;
    }
    Prefs().setInt(profile::kAvatar, y);
    cleanothers();
    choose_avatar();
}

namespace {
// Takes PRICE from the balance of CURRENCY and grants OWNED_KEY and CHOICE_KEY = N, in one commit.
// False, with nothing changed, when the balance is short.
bool pay(Currency currency, int price, const std::string& ownedKey, const char* choiceKey, int n) {
    ProfileStore& p = Prefs();
    const char* wallet = currency == Currency::Diamonds ? profile::kDiamonds : profile::kPoint;
    int have = p.getInt(wallet);
    if (have < price) return false;
    ProfileStore::Transaction purchase(p);
    p.setInt(wallet, have - price);
    p.setInt(ownedKey, 1);
    p.setInt(choiceKey, n);
    return true;
}
}  // namespace

// A purchase made or refused: the notice, and once made the refresh of the page, the money
// labels and the notice's success texts.
void mainmenu::settlePurchase(bool made, const std::string& title, const std::string& required, Currency currency,
                              const std::function<void()>& refresh) {
    const int notice = currency == Currency::Diamonds ? 1 : 0;
    if (!made) {
        bought = false;
        start(openNoMoney(title, required, notice));
        return;
    }
    refresh();
    bought = true;
    start(openNoMoney(title, title, notice));
    set_my_moneys();
}

// buy_avatars hands a diamond avatar on to buy_avatars_diamond, which buys nothing else.
void mainmenu::buy_avatars(int x) {
    if (store::inCatalogue(x, store::kAvatarCount) && store::kAvatars[static_cast<size_t>(x)].currency == Currency::Diamonds)
        buy_avatars_diamond(x);
    else
        buyAvatar(x, Currency::Money);
}

void mainmenu::buy_avatars_diamond(int x) { buyAvatar(x, Currency::Diamonds); }

void mainmenu::buyAvatar(int x, Currency currency) {
    if (!store_) return;
    if (!store::inCatalogue(x, store::kAvatarCount)) return;
    const store::Item& item = store::kAvatars[static_cast<size_t>(x)];
    if (item.currency != currency) return;
    int& price = currency == Currency::Diamonds ? avatar_price_diamond : avatar_price;
    price = avatar_prices[item.chargedField];
    avatar_gereken = item.required;
    settlePurchase(pay(currency, price, profile::avatarOwnedKey(x), profile::kAvatar, x), "AVATAR", avatar_gereken,
                   currency, [this] {
                       set_avatars_color();
                       cleanothers();
                       choose_avatar();
                   });
}

// ---- Frames ---------------------------------------------------------------------------------

void mainmenu::set_frames_color() {
    if (!store_) return;
    for (size_t n = 0; n < store::kFrameCount; ++n)
        affordColour(store().frames.entries[n].label, store::kFrames[n].currency, frame_prices[n]);
}

// As on the avatar page, the chosen entry's main label is left to choose_frames.
void mainmenu::cleanother_frames() {
    if (!store_) return;
    const bool en = english();
    const int chosen = Prefs().getInt(profile::kFrame);
    for (size_t n = 0; n < store::kFrameCount; ++n) {
        const StoreEntry& e = store().frames.entries[n];
        const store::Item& item = store::kFrames[n];
        const bool isChosen = static_cast<int>(n) == chosen;
        look(e.background, avatar_select_sprites, item.currency == Currency::Diamonds ? kDiamondLook : kFrameLook);
        if (owned(profile::frameOwnedKey(static_cast<int>(n)))) {
            e.picture.color = store::kWhite;
            e.back.color = store::kWhite;
            e.label.color = store::kAffordable;
            if (!isChosen) e.label.setText(chooseText());
        } else if (!isChosen) {
            e.label.setText(store::priceText(frame_prices[n], item.currency, en));
        }
    }
    fix_languages_frame(en ? 1 : 0);
}

void mainmenu::fix_languages_frame(int cod) {
    if (!store_) return;
    for (size_t n = 0; n < store::kFrameCount; ++n) {
        bool has = owned(profile::frameOwnedKey(static_cast<int>(n)));
        store().frames.entries[n].status.setText(shell::tr_en(cod, has ? "AKTİF" : "SATIN AL", has ? "ACTIVE" : "BUY"));
    }
    activate_panelmmains_framesy();
}

void mainmenu::choose_frames() {
    if (!store_) return;
    int chosen = Prefs().getInt(profile::kFrame);
    if (store::inCatalogue(chosen, store::kFrameCount)) {
        const StoreEntry& e = store().frames.entries[static_cast<size_t>(chosen)];
        e.picture.color = store::kWhite;
        e.back.color = store::kWhite;
        e.label.color = store::kGrey;
        look(e.background, avatar_select_sprites, kChosenLook);
        fix_languages_frame(english() ? 1 : 0);
        e.label.setText(chosenText());
    }
    cinsiyet();
}

void mainmenu::setting_frames(int y) {
    if (!store_) return;
    if (!store::inCatalogue(y, store::kFrameCount)) return;
    if (!owned(profile::frameOwnedKey(y))) {
        buy_frames(y);
        return;
    }
    Prefs().setInt(profile::kFrame, y);
    cleanother_frames();
    choose_frames();
}

// buy_frames hands the diamond frame on to buy_frames_diamond, which buys nothing else.
void mainmenu::buy_frames(int x) {
    if (store::inCatalogue(x, store::kFrameCount) && store::kFrames[static_cast<size_t>(x)].currency == Currency::Diamonds)
        buy_frames_diamond(x);
    else
        buyFrame(x, Currency::Money);
}

void mainmenu::buy_frames_diamond(int x) { buyFrame(x, Currency::Diamonds); }

void mainmenu::buyFrame(int x, Currency currency) {
    if (!store_) return;
    if (!store::inCatalogue(x, store::kFrameCount)) return;
    const store::Item& item = store::kFrames[static_cast<size_t>(x)];
    if (item.currency != currency) return;
    int& price = currency == Currency::Diamonds ? frame_price_diamond : frame_price;
    price = frame_prices[item.chargedField];
    frame_gereken = item.required;
    // The diamond frame's notice is titled in English in both languages, as it always was.
    const std::string title = currency == Currency::Diamonds ? "FRAME" : shell::tr_en("ÇERÇEVE", "FRAME");
    settlePurchase(pay(currency, price, profile::frameOwnedKey(x), profile::kFrame, x), title, frame_gereken, currency,
                   [this] {
                       set_frames_color();
                       cleanother_frames();
                       choose_frames();
                       activate_panelmmains_framesy();
                   });
}

// ---- The featured frames of the store front -------------------------------------------------

void mainmenu::activate_panelmmains_framesy() {
    if (!store_) return;
    const bool en = english();
    struct Card {
        const FrameCardView& view;
        int frame;
        size_t normal, chosen;
    };
    const Card cards[] = {{store().front.frame2, 2, kFrame2Card, kFrame2CardChosen},
                          {store().front.frame3, 3, kFrame3Card, kFrame3CardChosen}};
    const int chosenFrame = Prefs().getInt(profile::kFrame);
    for (const Card& c : cards) {
        const store::Item& item = store::kFrames[static_cast<size_t>(c.frame)];
        const int price = frame_prices[static_cast<size_t>(c.frame)];
        c.view.status.setText(buyText());
        affordColour(c.view.price, item.currency, price);
        if (owned(profile::frameOwnedKey(c.frame))) {
            c.view.price.color = store::kAffordable;
            c.view.price.setText(chooseText());
            c.view.status.setText(activeText());
        } else {
            c.view.price.setText(store::priceText(price, item.currency, en));
        }
        look(c.view.look, mmain_sprites, c.normal);
        if (chosenFrame == c.frame) {
            look(c.view.look, mmain_sprites, c.chosen);
            c.view.price.color = store::kGrey;
            c.view.price.setText(chosenText());
            c.view.status.setText(activeText());
        }
    }
    cinsiyet();
}

}  // namespace zv
