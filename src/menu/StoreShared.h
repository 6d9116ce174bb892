#pragma once
// What the store's source files share: the component, its views and the colours of its labels.
#include "menu/StoreViews.h"
#include "menu/mainmenu.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace zv::store {

// Price labels: affordable, too dear, and chosen or no longer for sale.
inline const Color kAffordable = Color::rgb(94, 226, 122);
inline const Color kTooDear = Color::rgb(232, 49, 63);
inline const Color kGrey = Color::rgb(150, 154, 170);
inline const Color kWhite = Color::rgb(255, 255, 255);
// A joker already held: its picture and button at half opacity.
inline const Color kHeld = Color::unit(1, 1, 1, 0.5f);

// The main label of an item not yet owned: money as "$10,000", diamonds as "75 Elmas" or
// "75 Diamond".
std::string priceText(int price, Currency currency, bool english);

}  // namespace zv::store
