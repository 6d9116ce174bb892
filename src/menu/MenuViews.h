#pragma once
// The main menu's panels as its code reaches them by position: each position that carries
// meaning is named once here, bound once when the scene has loaded and checked against the
// scene's shape (platform/PanelBinder.h).
#include <cstddef>

#include "platform/PanelBinder.h"
#include "round/ScreenViews.h"

namespace zv {

class Button;
class Text;

// The name panel (mainmenu.namePanel): the profile picture first; the nick label after it is
// the menu's `test_text`.
struct NamePanelView {
    static constexpr size_t kPictures = 0;
    ProfilePictures pictures;
    static NamePanelView bind(const PanelBinder& panel);
};

// The paid nick change offer (mainmenu.panel_nick_change_1_time): its card, the message, the
// change button and the back button, each button's label its child 0.
struct ChangeOfferView {
    static constexpr size_t kMessage = 1, kChange = 2, kBack = 3, kLabel = 0;
    Text& message;
    Button& change;
    Text& changeLabel;
    Button& back;
    Text& backLabel;
    static ChangeOfferView bind(const PanelBinder& panel);
};

}  // namespace zv
