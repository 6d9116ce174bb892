#pragma once
// The eight jokers in one table. Everything that tells one joker from another (its store key,
// its use slot and tag, its button on the upper bar, its looks in the joker sprite list, its
// names and its prices) reads it from here: the game screen, the in-game purchase, the menu's
// shop and the test that holds the game scene to it.
#include <array>
#include <cstddef>
#include <string_view>

#include "services/PlayerProfile.h"

namespace zv::jokers {

// The joker index: the order of the owned flags (jokers_valuesx) and the buttons (jokerler).
enum class JokerId : size_t { Fifty, Phone, Audience, Double, Change, Mystery, Expert, Eye };

struct Joker {
    JokerId id;
    const char* storeKey;    // the profile key holding 1 once the joker is owned for good
    int useSlot;             // its place in jokers_usar and jokers_images; -1 for none
    const char* tag;         // "joker" + the use slot's digit; "" for none
    size_t upperBarChild;    // its button's position on the upper bar
    const char* handler;     // the game screen's method its button calls
    size_t availableSprite;  // entries of the joker sprite list: usable again after the mystery joker,
    size_t boughtSprite;     // bought during a run,
    size_t usedSprite;       // used
    const char* nameTr;      // the panel names by which purchase buttons name it
    const char* nameEn;
    const char* priceField;  // the price's field on the game screen and in the menu
    int price;               // in-game price, for this run only
    const char* requiredText;  // what the in-game purchase notice says it needs
    size_t purchaseButton;   // its place among the in-game purchase buttons (satin_als)
    int menuPrice;           // the menu shop's price, owned for good; 0: the shop does not sell it
    const char* menuRequiredText;
    size_t shopPriceLabel;   // the shop's joker page: its price label and info pages (satin_als order),
    size_t shopButton;       // and its buy button and picture (jokerler order); kNotSold for neither

    constexpr size_t index() const { return static_cast<size_t>(id); }
    constexpr bool hasUseSlot() const { return useSlot >= 0; }
};

inline constexpr size_t kNotSold = 99;

// By joker index. The in-game required texts are fixed: the audience's reads "$1.000" although
// its price is 500, and none follows a price that the scene overrides.
inline constexpr std::array<Joker, 8> kJokers = {{
    {JokerId::Fifty, profile::kJoker5050, 2, "joker2", 3, "Lifeline5050", 0, 0, 2, "YARI YARIYA JOKER", "50:50 JOKER",
     "fiftyprice", 5000, "$5.000", 1, 50000, "50.000", 1, 0},
    {JokerId::Phone, profile::kJokerPhone, 1, "joker1", 1, "LifelinePhone", 6, 6, 8, "TELEFON JOKER", "PHONE JOKER",
     "phoneprice", 1000, "$1.000", 0, 10000, "10.000", 0, 1},
    {JokerId::Audience, profile::kJokerAudience, 0, "joker0", 2, "LifelineAudiense", 3, 3, 5, "seyirci joker",
     "AUDIENCE JOKER", "audieprice", 500, "$1.000", 7, 0, "", kNotSold, kNotSold},
    {JokerId::Double, profile::kJokerX2, 3, "joker3", 8, "Lifelinex2", 9, 19, 10, "cift cevap joker",
     "DOUBLE ANSWER JOKER", "iksikprice", 10000, "$10.000", 2, 100000, "100.000", 2, 2},
    {JokerId::Change, profile::kJokerChange, 4, "joker4", 10, "LifelineChange", 17, 17, 18, "soru degisim joker",
     "QUESTION CHANGE JOKER", "changprice", 50000, "$50.000", 3, 500000, "500.000", 3, 3},
    {JokerId::Mystery, profile::kJokerQuestionMark, -1, "", 11, "LifelineQuestionMark", 13, 13, 14, "gizemli joker",
     "MYSTERIOUS JOKER", "questprice", 100000, "$100.000", 4, 1000000, "1.000.000", 4, 5},
    {JokerId::Expert, profile::kJokerExpert, 5, "joker5", 12, "LifelineExpert", 11, 11, 12, "UZMAN JOKER", "EXPERT JOKER",
     "experprice", 300000, "$300.000", 5, 3000000, "3.000.000", 5, 4},
    {JokerId::Eye, profile::kJokerEye, 6, "joker6", 13, "LifelineGoz", 15, 15, 16, "kahin joker", "ORACLE JOKER",
     "eyeseprice", 500000, "$500.000", 6, 5000000, "5.000.000", 6, 6},
}};

inline constexpr size_t kUseSlots = 7;

constexpr bool inIndexOrder() {
    for (size_t k = 0; k < kJokers.size(); ++k)
        if (kJokers[k].index() != k) return false;
    return true;
}
static_assert(inIndexOrder(), "kJokers is listed by joker index");

// The jokers the menu's shop sells, in the order of its price labels and info pages.
inline constexpr size_t kShopJokers = 7;
constexpr bool shopOrdersComplete() {
    for (size_t k = 0; k < kShopJokers; ++k) {
        int labels = 0, buttons = 0;
        for (const Joker& j : kJokers) {
            labels += j.shopPriceLabel == k;
            buttons += j.shopButton == k;
        }
        if (labels != 1 || buttons != 1) return false;
    }
    for (const Joker& j : kJokers)
        if ((j.menuPrice > 0) != (j.shopPriceLabel != kNotSold)) return false;
    return true;
}
static_assert(shopOrdersComplete(), "each shop place holds one sold joker");

constexpr const Joker& joker(JokerId id) { return kJokers[static_cast<size_t>(id)]; }

// The joker whose button carries TAG; nullptr for none.
constexpr const Joker* byTag(std::string_view tag) {
    for (const Joker& j : kJokers)
        if (j.hasUseSlot() && tag == j.tag) return &j;
    return nullptr;
}

// The sold joker whose Turkish panel name (the header the shop's buttons pass) is HEADER, exactly.
constexpr const Joker* byShopHeader(std::string_view header) {
    for (const Joker& j : kJokers)
        if (j.menuPrice > 0 && header == j.nameTr) return &j;
    return nullptr;
}

}  // namespace zv::jokers
