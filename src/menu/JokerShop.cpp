// The store's joker page, the featured jokers of its front and the joker info pages. A joker is
// sold while its key is not 1; buying one is one commit of the money and the key.
#include "menu/StoreShared.h"

#include "platform/Culture.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv {

using jokers::Joker;

namespace {
bool held(const Joker& j) { return Prefs().getInt(j.storeKey) == 1; }
// Yields null for an index past the end of the list, so callers skip a label or picture the list
// does not reach.
template <class T>
T* at(const std::vector<T*>& list, size_t i) { return i < list.size() ? list[i] : nullptr; }
}  // namespace

// HEADER both finds the joker and is the notice's title when the language is not English.
void mainmenu::buy_jokers(std::string header) {
    if (!store_) return;
    const Joker* j = jokers::byShopHeader(header);
    if (!j || held(*j)) return;  // not sold, or already held: its buttons are disabled
    ProfileStore& p = Prefs();
    const int point = p.getInt(profile::kPoint);
    const int price = joker_prices[j->index()];
    const std::string title = english() ? j->nameEn : header;
    if (point < price) {
        // Both outcomes open the same notice, with the required amount or the money left as its
        // text, and set this flag before starting it.
        bought = false;
        start(openNoMoney(title, j->menuRequiredText, 0));
        return;
    }
    bought = true;
    {
        // The braces end the transaction before any label is touched. With 12000 money and a price
        // of 5000, the 7000 left and the held mark are written together.
        ProfileStore::Transaction purchase(p);
        p.setInt(profile::kPoint, point - price);
        p.setInt(j->storeKey, 1);
    }
    // Only the first money label follows at once; the others at the next full refresh.
    if (Text* first = at(my_dolars, 0)) first->setText(Culture::format(point - price, "C0", us));
    start(openNoMoney(title, std::to_string(point - price), 0));
    // A featured joker also has a card on the store front. Redrawing after the key is written lets
    // held() see it and disable that card.
    for (jokers::JokerId featured : StoreFrontView::kFeaturedJokers)
        if (j->id == featured) activate_panelmmains_jokers();
}

void mainmenu::set_satinals() {
    if (!store_) return;
    const int point = Prefs().getInt(profile::kPoint);
    // A menuPrice of 0 only marks a joker as not sold here; the amount compared is from
    // joker_prices. Money equal to the price counts as affordable, as in buy_jokers().
    for (const Joker& j : jokers::kJokers)
        if (Text* label = j.menuPrice > 0 ? at(satin_als, j.shopPriceLabel) : nullptr)
            label->color = point < joker_prices[j.index()] ? store::kTooDear : store::kAffordable;
}

// Works one way: a held joker's button is disabled and dimmed, while the button of a joker not
// held is left as it stands.
void mainmenu::set_jokerbuys() {
    if (!store_) return;
    for (const Joker& j : jokers::kJokers) {
        if (j.menuPrice == 0) continue;
        const size_t i = j.shopButton;
        jokers_valuesy[i] = Prefs().getInt(j.storeKey);
        if (jokers_valuesy[i] != 1) continue;
        const JokerBuyView& buy = store().buys[i];
        buy.node.button()->interactable = false;
        buy.node.image()->color = store::kHeld;
        if (Image* picture = at(jokerimages, i)) picture->color = store::kHeld;
        buy.label.color = store::kGrey;
    }
}

void mainmenu::activate_panelmmains_jokers() {
    if (!store_) return;
    const int point = Prefs().getInt(profile::kPoint);
    for (size_t c = 0; c < StoreFrontView::kFeaturedJokers.size(); ++c) {
        const Joker& j = jokers::joker(StoreFrontView::kFeaturedJokers[c]);
        const JokerCardView& card = store().front.jokers[c];
        card.price.setText(store::priceText(joker_prices[j.index()], store::Currency::Money, english()));
        card.price.color = point < joker_prices[j.index()] ? store::kTooDear : store::kAffordable;
        // Must follow the affordability colour, so that grey wins for a held joker whatever the
        // money.
        if (held(j)) {
            card.button.interactable = false;
            card.price.color = store::kGrey;
        }
    }
}

void mainmenu::open_infos(std::string header) {
    if (!store_) return;
    const JokerInfoView& v = store().info;
    panel_genel->SetActive(true);
    // Hiding the pages of both languages first keeps one opened earlier from staying under the new
    // one. An unknown header therefore leaves the panel open with no page.
    for (size_t k = 0; k < jokers::kShopJokers; ++k) {
        v.turkish[k]->SetActive(false);
        v.english[k]->SetActive(false);
    }
    const Joker* j = jokers::byShopHeader(header);
    if (!j) return;
    const bool en = english();
    v.title.setText(en ? j->nameEn : header);
    (en ? v.english : v.turkish)[j->shopPriceLabel]->SetActive(true);
}

void mainmenu::close_infos() {
    if (store_) panel_genel->SetActive(false);
}

}  // namespace zv
