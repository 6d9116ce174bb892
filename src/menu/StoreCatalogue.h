#pragma once
// The menu store's avatars and frames in two tables: what each costs by default, which price
// field a purchase charges, in which currency, and the required-amount text the purchase notice
// shows when the player is short. The store code, the scene's price fields and the tests read
// them from here.
#include <array>
#include <cstddef>

namespace zv::store {

enum class Currency { Money = 0, Diamonds = 1 };

struct Item {
    int price;           // the default of the item's own price field
    size_t chargedField;  // the price field a purchase charges (several items share one)
    Currency currency;
    const char* required;  // fixed text: it does not follow a price the scene overrides
    constexpr bool free() const { return price == 0; }
};

inline constexpr size_t kAvatarCount = 26, kFrameCount = 4;

// By avatar number. Avatars 16 and 17 charge avatar 6's field, as the store always has.
inline constexpr std::array<Item, kAvatarCount> kAvatars = {{
    {0, 0, Currency::Money, ""},
    {0, 0, Currency::Money, ""},
    {10000000, 2, Currency::Money, "10.000.000"},
    {10000000, 2, Currency::Money, "10.000.000"},
    {20000000, 4, Currency::Money, "20.000.000"},
    {20000000, 4, Currency::Money, "20.000.000"},
    {50000000, 6, Currency::Money, "50.000.000"},
    {50000000, 6, Currency::Money, "50.000.000"},
    {10000, 8, Currency::Money, "10.000"},
    {10000, 8, Currency::Money, "10.000"},
    {50000, 10, Currency::Money, "50.000"},
    {50000, 10, Currency::Money, "50.000"},
    {100000, 12, Currency::Money, "100.000"},
    {100000, 12, Currency::Money, "100.000"},
    {500000, 14, Currency::Money, "500.000"},
    {500000, 14, Currency::Money, "500.000"},
    {50000000, 6, Currency::Money, "50.000.000"},
    {50000000, 6, Currency::Money, "50.000.000"},
    {75000000, 18, Currency::Money, "75.000.000"},
    {75000000, 18, Currency::Money, "75.000.000"},
    {75000000, 18, Currency::Money, "75.000.000"},
    {75000000, 18, Currency::Money, "75.000.000"},
    {75, 22, Currency::Diamonds, "75"},
    {75, 22, Currency::Diamonds, "75"},
    {75, 24, Currency::Diamonds, "75"},
    {75, 24, Currency::Diamonds, "75"},
}};

// By frame number; each frame charges its own field.
inline constexpr std::array<Item, kFrameCount> kFrames = {{
    {0, 0, Currency::Money, ""},
    {10000, 1, Currency::Money, "10.000"},
    {250000, 2, Currency::Money, "250.000"},
    {75, 3, Currency::Diamonds, "75"},
}};

// The avatars the advert reward gives together, the first of them chosen.
inline constexpr int kRewardAvatars[2] = {10, 11};

constexpr bool inCatalogue(int n, size_t count) { return n >= 0 && static_cast<size_t>(n) < count; }

}  // namespace zv::store
