// The store's side of the menu: the reward box, the purchase notice and the refreshes of the
// store front and its avatar, joker and frame pages. The panels open and close through
// open_panels and close_panels (mainmenu.cpp), which call these.
#include "menu/mainmenu.h"

namespace zv {

void mainmenu::open_box() {}

Task mainmenu::openNoMoney(std::string, std::string, int) { co_return; }

void mainmenu::refreshStoreFront() {}
void mainmenu::refreshAvatarPage() {}
void mainmenu::refreshJokerPage() {}
void mainmenu::refreshFramePage() {}
void mainmenu::avatarPricesInEnglish() {}

void mainmenu::storeEscapes(std::vector<std::pair<Node*, std::function<void()>>>&) {}

}  // namespace zv
