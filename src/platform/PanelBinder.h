#pragma once
// Binds the nodes a component reaches by their position among a panel's children, once, when
// the scene has loaded (from Awake). Each node is checked for the widget the code uses; a node
// that is missing or lacks it is a SceneError in the loader's form, "FILE: NODE/PATH: problem",
// naming the component's field, the position and its role, so a scene of the wrong shape never
// starts:
//
//   PanelBinder prize(*this, "currentPrizePanel", currentPrizePanel);
//   Node& reward = prize.at(7, "reward text", Widget::Text);
#include <cstddef>
#include <string>

namespace zv {

class Component;
class Node;

enum class Widget { Any, Text, Image, Button, ImageButton };

class PanelBinder {
public:
    // PANEL is what the owner's reference field FIELD holds (nullptr if the scene left it unset).
    PanelBinder(const Component& owner, const std::string& field, Node* panel);

    Node& panel() const { return *panel_; }
    // Child POSITION of the panel, used as ROLE, carrying WIDGET.
    Node& at(size_t position, const char* role, Widget widget = Widget::Any) const;
    // The panel itself, used as ROLE, carrying WIDGET (an entry that is its own button).
    Node& self(const char* role, Widget widget) const;
    // Child POSITION as a panel of its own, whose children are bound in turn.
    PanelBinder group(size_t position, const char* role) const;

private:
    PanelBinder(std::string file, std::string what, Node& panel) : file_(std::move(file)), what_(std::move(what)), panel_(&panel) {}
    [[noreturn]] void fail(const Node& where, const std::string& problem) const;

    std::string file_;
    std::string what_;  // "UIManager.currentPrizePanel", then " child 20" for a group inside it
    Node* panel_;
};

}  // namespace zv
