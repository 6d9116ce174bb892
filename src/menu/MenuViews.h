#pragma once
// The main menu's panels as its code reaches them by position: each position that carries
// meaning is named once here, bound once when the scene has loaded and checked against the
// scene's shape (platform/PanelBinder.h).
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/PanelBinder.h"
#include "round/ScreenViews.h"

namespace zv {

class Button;
class Image;
class Node;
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

// A row of the leaderboard's list (a child of mainmenu.panel_cup_alt): the rank laid out in the
// scene, the profile picture, the nick and the score.
struct LeaderRowView {
    static constexpr size_t kRank = 0, kPictures = 1, kNick = 4, kScore = 5;
    Node& node;
    Text& rank;
    ProfilePictures pictures;
    Text& nick;
    Text& score;
};

// The leaderboard's list: the rows of the content mainmenu.panel_cup_alt. The scene holds the
// first (the content as tall as one row and the space after it, which is how far apart the
// rows stand); the others are copies of it, made as the board fills them, each ranked one more
// than the row above it. A menu whose board never opens builds one row instead of 197.
struct LeaderListView {
    Node& content;
    std::vector<LeaderRowView> rows;
    float rowHeight = 0;  // from the top of one row to the top of the next
    size_t most = 0;      // how many rows the list may have
    // The first row as the scene has it, before any board filled it: what the rows made later
    // are copies of.
    std::unique_ptr<Node> pattern;
    // Binds the rows the scene holds and stacks them one under the other from the content's top.
    static LeaderListView bind(const PanelBinder& content, size_t most);
    // Makes rows until there are COUNT; false when COUNT is more than `most`, or a row cannot
    // be copied (it holds more than pictures and texts), and then it makes none.
    bool reach(size_t count);
    // Shows the first COUNT rows (made if need be) and hides the rest; the content becomes as
    // tall as the rows shown, so the list scrolls over them and no further, and starts again
    // from its top.
    void show(size_t count);
};

}  // namespace zv
