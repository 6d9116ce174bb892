// Buying one joker during a run with in-game money: the purchase panel (one per language), the
// attempt, the notice that tells its outcome and hands over to an advert, and the answer
// lozenges' press tint, a small piece of the screen kept here with the purchase.
#include "lifelines/JokerCatalogue.h"
#include "platform/ProfileStore.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "services/VexoAds.h"
#include "shell/Localisation.h"

namespace zv {
using namespace screen;
using jokers::JokerId;

namespace {
const Color kAfford = Color::unit(0, 1, 0);
const Color kTooDear = Color::unit(1, 0, 0);
const Color kSpent = Color::unit(0.5f, 0.5f, 0.5f);

// A purchase button's label, which shows its price: the button's first child.
Node* priceLabel(Node* button) { return button ? button->child(0) : nullptr; }

// The joker whose purchase button sits at position I of the panels.
const jokers::Joker* atPurchasePosition(size_t i) {
    for (const jokers::Joker& j : jokers::kJokers)
        if (j.purchaseButton == i) return &j;
    return nullptr;
}
}  // namespace

void UIManager::describePurchase(Describe<UIManager>& d) {
    d.method("buyjokers", &UIManager::buyjokers).method("innerJokerAl", &UIManager::innerJokerAl)
        .method("canceljokers", &UIManager::canceljokers)
        .method("pointer_enter", &UIManager::pointer_enter).method("pointer_exit", &UIManager::pointer_exit);
}

int UIManager::priceOf(JokerId id) const {
    switch (id) {
        case JokerId::Fifty: return fiftyprice;
        case JokerId::Phone: return phoneprice;
        case JokerId::Audience: return audieprice;
        case JokerId::Double: return iksikprice;
        case JokerId::Change: return changprice;
        case JokerId::Mystery: return questprice;
        case JokerId::Expert: return experprice;
        case JokerId::Eye: return eyeseprice;
    }
    return 0;
}

// Opens the panel and stands the answer timer still until it closes; each price reads green
// when the player can pay it and red when not.
void UIManager::buyjokers() {
    if (!jokeral || !allAnswersAreDisplayed) return;
    gamestarted = false;
    jokerpenopen = true;
    show(langwhich == 1 ? jokerSatPanel_eng : jokerSatPanel);
    const int money = Prefs().getInt(profile::kPoint);
    for (size_t i = 0; i < jokers::kJokers.size(); ++i) {
        const jokers::Joker* j = atPurchasePosition(i);
        if (!j) continue;
        const Color c = money < priceOf(j->id) ? kTooDear : kAfford;
        for (const auto* panel : {&satin_als, &satin_als_eng})
            if (i < panel->size()) setColour(priceLabel((*panel)[i]), c);
    }
}

// One attempt. Success makes the joker's button usable for the rest of the run whatever its
// state (owned, used, still there); the use slot and the owned flags stay as they are.
void UIManager::innerJokerAl(std::string header) {
    const int money = Prefs().getInt(profile::kPoint);
    const jokers::Joker* joker = nullptr;
    for (const jokers::Joker& j : jokers::kJokers)
        if (header == j.nameTr || header == j.nameEn) joker = &j;
    if (!joker) return;
    std::string amount;
    const int price = priceOf(joker->id);
    if (money < price) {
        bought = false;
        amount = joker->requiredText;
    } else {
        jokeral = false;
        bought = true;
        Prefs().setInt(profile::kPoint, money - price);
        Node* button = joker->index() < jokerler.size() ? jokerler[joker->index()] : nullptr;
        if (button) {
            show(button);
            if (button->button()) button->button()->interactable = true;
            if (Image* im = button->image()) {
                im->color = Color::unit(1, 1, 1, 1);
                if (joker->boughtSprite < moneyTreeSprites.size()) im->sprite = moneyTreeSprites[joker->boughtSprite];
            }
        }
    }
    start(openNoMoney(header, amount));
}

Task UIManager::openNoMoney(std::string heada, std::string amount) {
    const bool english = langwhich == 1;
    Node* notice = english ? panel_nomoney_eng : panel_nomoney;
    const PurchaseNoticeView& v = english ? view().noticeEng : view().notice;
    show(notice);
    setText(v.heading, heada);
    if (bought) {
        show(v.noMoney, false);
        show(v.amount, false);
        show(v.bought);
        // The one purchase of the run is made: the panel's buttons and the buy-joker button grey out.
        for (Node* b : english ? satin_als_eng : satin_als) {
            if (b && b->button()) b->button()->interactable = false;
            setColour(priceLabel(b), kSpent);
        }
        Node& buy = view().upperBar.buyJoker;
        if (buy.button()) buy.button()->interactable = false;
        setColour(buy.child(0), kSpent);
        bought = false;
        cues_.play(ScreenCues::Purchase);
    } else {
        show(v.noMoney);
        show(v.amount);
        show(v.bought, false);
        setText(v.amount, std::string(english ? "Required Amount : " : "Gereken miktar : ") + amount);
    }
    co_await seconds(0.25);
    timer_p_on = true;
    show(notice, false);
    if (vexods) vexods->jokeraldik();
}

// Closes the panel; the timer goes on from where it stood.
void UIManager::canceljokers() {
    show(jokerSatPanel, false);
    show(jokerSatPanel_eng, false);
    timer_p_on = false;
    gamestarted = true;
    jokerpenopen = false;
}

void UIManager::pointer_enter(int x) {
    if (answergiven || x < 0 || x > 3) return;
    if (Image* im = lozenge(x + 1).node.image()) im->color = pressed_image;
}

void UIManager::pointer_exit() {
    for (int k = 1; k <= 4; ++k)
        if (Image* im = lozenge(k).node.image()) im->color = kWhite;
}

}  // namespace zv
